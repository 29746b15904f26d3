// Playing units into the sample buffer: database units with their cut and
// fallbacks, recorded units from WAV files, silences and noise.
#include "diphone/diphone_units.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "diphone/diphone.h"
#include "platform/event_loop.h"
#include "wav/wav_header.h"

namespace lq::diphone {
namespace {

// Plays named units into one shared sample buffer. playUnit tries a recorded WAV file (a name
// starting with '_') or a unit from the sorted database index; on a miss it splits the name into
// smaller units and plays those, or plays noise for a name of two characters or fewer.
// appendSamples copies samples in after the header space. It calls reserveSamples, which flushes
// the buffer to the sink as a WAV image and waits while the sink is still speaking. sampleBuffer
// must already be kSampleBufferSize long and fillPosition start at kImageHeaderSize; otherwise
// nothing is appended.
constexpr size_t kMaxUnitName = 12;

bool isUnitVowel(char c) {
  // strchr also matches the terminating NUL, so the extra test keeps '\0' from counting as a
  // vowel.
  return std::strchr("AEIOUaeiouwy", c) != nullptr && c != '\0';
}

void report(std::string_view name, bool found) {
  const DiphoneState& s = diphoneState();
  if (s.unitObserver) s.unitObserver(name, found, s.observerContext);
}

// The index must be sorted by name for lower_bound; only an exact match is returned.
const DiphoneIndexEntry* findUnit(const std::string& name) {
  const auto& index = diphoneState().index;
  auto it =
      std::lower_bound(index.begin(), index.end(), name,
                       [](const DiphoneIndexEntry& e, const std::string& n) { return e.name < n; });
  return (it != index.end() && it->name == name) ? &*it : nullptr;
}

// How many samples of a unit are played.
long unitLength(const DiphoneIndexEntry& unit, size_t nameLength, bool full, double factor) {
  const DiphoneTiming& t = diphoneState().timing;
  long n = unit.sampleCount;
  if (!full && nameLength > 2) {
    // Names of one or two characters are always played whole. Example: 1000 samples with unitCut
    // 400 leave 600, and factor 0.9 makes 540. With 300 samples and unitMinimum 200, 300 - 400 is
    // below the minimum, so 200 are kept.
    n = long{unit.sampleCount} - t.unitCut;
    if (n < t.unitMinimum) n = std::min<long>(unit.sampleCount, t.unitMinimum);
  }
  n = static_cast<long>(static_cast<double>(n) * factor);
  return std::clamp<long>(n, 0, unit.sampleCount);
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

void playUnit(std::string_view unitName, bool full, double factor) {
  // Names longer than 12 characters are cut before any lookup or fallback, and a cut name is what
  // the fallbacks split.
  const std::string_view name = unitName.substr(0, kMaxUnitName);
  const bool recorded = !name.empty() && name[0] == '_';
  if (recorded ? playRecordedUnit(name) : playDatabaseUnit(name, full, factor)) return;
  if (name.size() <= 2) return appendNoise();
  const std::string n(name);
  // A missing "$BA" plays "$B" at 0.9 of its length, then "$A". Each fallback name is shorter, and
  // a name of two or fewer characters ends in noise, so the recursion stops.
  if (isUnitVowel(n.back())) {
    playUnit(n.substr(0, n.size() - 1), full, factor * 0.9);
    return playUnit(std::string("$") + n.back(), full, factor);
  }
  // The vowel before CIRC moves to the second unit: "$BACIRC" plays "$B", then "$ACIRC".
  if (endsWith(n, "CIRC") && n.size() > 6) {
    playUnit(n.substr(0, n.size() - 5), full, factor * 0.9);
    return playUnit("$" + n.substr(n.size() - 5), full, factor);
  }
  // A bare "TIL" names no vowel to nasalize: nothing to fall back on.
  if (endsWith(n, "TIL") && n.size() > 3) {
    const std::string vowel = n.substr(0, n.size() - 3);
    const char last = vowel.back();
    if (last == 'I' || last == 'U' || last == 'i' || last == 'u') {
      playUnit(vowel, full, factor * 0.9);
    } else {
      playUnit(vowel + "CIRC", true, factor * 0.9);
    }
    playUnit("$nn", false, 0.9);
  }
}

// Lower-case ASCII is uppercased before the lookup, and every lookup is reported, found or not.
bool playDatabaseUnit(std::string_view unitName, bool full, double factor) {
  DiphoneState& s = diphoneState();
  std::string name(unitName.substr(0, kMaxUnitName));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  const DiphoneIndexEntry* unit = findUnit(name);
  report(name, unit != nullptr);
  if (!unit) return false;
  const long n = unitLength(*unit, name.size(), full, factor);
  std::vector<uint8_t> samples(static_cast<size_t>(n));
  const ssize_t got = n > 0 && unit->dataOffset >= 0 && s.difFd >= 0
                          ? pread(s.difFd, samples.data(), samples.size(), unit->dataOffset)
                          : 0;
  // A failed or short read appends only what arrived, yet the unit still counts as played.
  if (got > 0) appendSamples(samples.data(), static_cast<size_t>(got));
  return true;
}

bool playRecordedUnit(std::string_view name) {
  const DiphoneState& s = diphoneState();
  std::FILE* file = std::fopen((s.lettersDir + std::string(name) + ".wav").c_str(), "rb");
  if (!file) return report(name, false), false;
  // Lengths are taken modulo 65536, so one recorded unit holds fewer than 65536 samples.
  const uint32_t length = findDataChunk(file) % 65536;
  if (length == 0) {
    std::fclose(file);
    return report(name, false), false;
  }
  std::vector<uint8_t> samples(length);
  const size_t got = std::fread(samples.data(), 1, samples.size(), file);
  std::fclose(file);
  appendSamples(samples.data(), got);
  report(name, true);
  return true;
}

uint32_t findDataChunk(std::FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return 0;
  // Skipping a body counts as reading it: a body cut short by the end of
  // the file fails like a short read.
  const auto skip = [&](uint32_t size) {
    const long at = std::ftell(file);
    // size is checked against the bytes left after the current position before seeking past the
    // body.
    return at >= 0 && size <= info.st_size - at && std::fseek(file, size, SEEK_CUR) == 0;
  };
  uint8_t head[12];
  if (std::fread(head, 1, 12, file) != 12 || !wav::sameChunkId(head, "RIFF")) return 0;
  uint8_t chunk[8];
  if (std::fread(chunk, 1, 8, file) != 8 || !wav::sameChunkId(chunk, "fmt ")) return 0;
  for (;;) {
    // The first body skipped is the "fmt " chunk's; each later chunk that is not "data" is skipped
    // the same way.
    if (!skip(wav::readLe32(chunk + 4))) return 0;
    if (std::fread(chunk, 1, 8, file) != 8) return 0;
    if (wav::sameChunkId(chunk, "data")) return wav::readLe32(chunk + 4);
  }
}

void reserveSamples(size_t n) {
  DiphoneState& s = diphoneState();
  // A buffer is flushed only when fill plus n would reach the buffer size.
  if (s.fillPosition + n < kSampleBufferSize) return;
  flushSamples();
  while (s.sink && s.sink->isSpeaking()) events::waitAndPump(10);
}

void appendSamples(const uint8_t* samples, size_t n) {
  DiphoneState& s = diphoneState();
  // After a flush, the header plus one piece stays below kSampleBufferSize, so the strict test in
  // reserveSamples passes and memcpy stays inside the buffer.
  constexpr size_t kRoom = kSampleBufferSize - kImageHeaderSize - 1;
  if (s.sampleBuffer.size() != kSampleBufferSize) return;  // not started
  while (n > 0) {
    const size_t piece = std::min(n, kRoom);
    reserveSamples(piece);
    std::memcpy(s.sampleBuffer.data() + s.fillPosition, samples, piece);
    s.fillPosition += piece;
    samples += piece;
    n -= piece;
  }
}

void appendSilence(int samples) {
  // Only whole blocks of 100 are added: 250 samples give 200.
  static const std::vector<uint8_t> block(100, 128);
  for (int i = 0; i < samples / 100; ++i) appendSamples(block.data(), block.size());
}

void appendNoise() {
  DiphoneState& s = diphoneState();
  uint8_t noise[300];
  // Noise bytes range from 88 to 167 around the 128 centre.
  for (uint8_t& b : noise) b = static_cast<uint8_t>(88 + s.noise() % 80);
  appendSamples(noise, sizeof noise);
}

void flushSamples() {
  DiphoneState& s = diphoneState();
  if (s.fillPosition == kImageHeaderSize) return;
  // The header describes 11025 Hz, 8-bit mono, with a data size equal to the fill minus the
  // header.
  wav::buildWavHeader(s.sampleBuffer.data(), 11025, 8, 1,
                      static_cast<int32_t>(s.fillPosition - kImageHeaderSize));
  // Without a sink the image goes to silentSink and is dropped.
  DiphoneSink& sink = s.sink ? *s.sink : silentSink();
  sink.playWaveImage(s.sampleBuffer.data(), s.fillPosition);
  s.fillPosition = kImageHeaderSize;
}

DiphoneSink& silentSink() {
  struct Silent : DiphoneSink {
    void playWaveImage(const uint8_t*, size_t) override {}
    bool isSpeaking() override { return false; }
  };
  static Silent sink;
  return sink;
}

}  // namespace lq::diphone
