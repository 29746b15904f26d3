/*
 * Turns sound-list entries into 8-bit WAV file images and keeps a folder of them in step with the
 * list. A telephone tone is computed directly. Speech goes through the renderer, is decimated down
 * to kSoundRate, then silence-trimmed and loudness-levelled, in that order. writeSoundFolder
 * builds each entry in list order and rewrites only files whose bytes differ. It stops at the
 * first failure, and only after every entry succeeds does it delete .wav files the list no longer
 * names.
 */
#include "tools/sound_build.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <utility>

namespace lq::sounds {
namespace fs = std::filesystem;
namespace {

std::vector<uint8_t> readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file reads as empty, so it never equals a built image and is always
  // written.
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Writes through a temporary sibling renamed over the target.
bool replaceFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // The temporary sits beside the target, so the rename stays within one folder.
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    // The inner scope closes the stream before the rename.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

std::string entryError(const SoundEntry& entry, const std::string& what) {
  return "line " + std::to_string(entry.line) + ", \"" + entry.name + "\": " + what;
}

void removeStaleFiles(const std::vector<SoundEntry>& entries, const fs::path& folder) {
  std::set<std::string> wanted;
  for (const SoundEntry& e : entries) wanted.insert(e.name + ".wav");
  std::error_code ec;
  for (const fs::directory_entry& item : fs::directory_iterator(folder, ec)) {
    const fs::path& p = item.path();
    // Only regular files ending in ".wav" are candidates, so subfolders are left alone; errors
    // while listing or removing are ignored.
    if (item.is_regular_file() && p.extension() == ".wav" && !wanted.count(p.filename().string()))
      fs::remove(p, ec);
  }
}

}  // namespace

std::vector<uint8_t> buildSound(const SoundEntry& entry, const Renderer& render, int renderRate,
                                std::string& error) {
  Samples samples;
  if (entry.kind == SoundKind::Dtmf) {
    samples = dtmfTone(entry.key, kSoundRate);
  } else {
    // The rate must divide evenly to give a whole decimation factor; e.g. a renderer at
    // 3×kSoundRate gives factor 3, while any other rate is rejected.
    if (renderRate <= 0 || renderRate % static_cast<int>(kSoundRate) != 0) {
      error = "the synthesizer's rate " + std::to_string(renderRate) + " Hz is not a multiple of " +
              std::to_string(kSoundRate) + " Hz";
      return {};
    }
    if (!render(entry.words, samples)) {
      error = entryError(entry, "the synthesizer refused the words");
      return {};
    }
    const int factor = renderRate / static_cast<int>(kSoundRate);
    samples = levelLoudness(trimSilence(decimate(samples, factor), kSoundRate), kSoundRate);
  }
  // Tones are checked too, and speech that trimSilence cuts to nothing fails here.
  if (samples.empty()) {
    error = entryError(entry, "the sound came out silent");
    return {};
  }
  return wavFileImage(toUnsigned8Eased(std::move(samples)));
}

bool writeSoundFolder(const std::vector<SoundEntry>& entries, const std::string& folder,
                      const Renderer& render, int renderRate, std::string& error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    error = "cannot create the folder " + folder;
    return false;
  }
  for (const SoundEntry& entry : entries) {
    const std::vector<uint8_t> image = buildSound(entry, render, renderRate, error);
    // buildSound has already set error; files written before this entry stay, and stale files are
    // not removed.
    if (image.empty()) return false;
    const fs::path path = fs::path(folder) / (entry.name + ".wav");
    // A file with identical bytes is not rewritten.
    if (readWhole(path) == image) continue;
    if (!replaceFile(path, image)) {
      error = "cannot write " + path.string();
      return false;
    }
  }
  // Stale removal runs only once every entry has been built and written.
  removeStaleFiles(entries, folder);
  return true;
}

}  // namespace lq::sounds
