// Starting and ending the synthesizer: locating the folders, reading the
// unit index, opening the sample file and loading the translation files.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "diphone/diphone.h"
#include "diphone/diphone_rules.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

namespace lq::diphone {
namespace {

std::string withSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// The folder named by a key of "TRADUTOR", as OS bytes; empty keys name the
// installed folder.
std::string configuredDir(const char* key, const std::string& fallback) {
  const std::string value = ini::iniRead("TRADUTOR", key);
  return value.empty() ? fallback : toUtf8(value);
}

// Enters dir and returns it as an absolute folder ending in "/", so that
// later opens do not depend on the current directory.
std::optional<std::string> enter(const std::string& dir) {
  if (dir.empty() || chdir(dir.c_str()) != 0) return std::nullopt;
  const std::string absolute = currentDirectory();
  return withSlash(absolute.empty() ? dir : absolute);
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool openFolders(DiphoneState& s) {
  const auto letters = enter(configuredDir("dirLetras", defaultLettersDir()));
  if (!letters) return false;
  s.lettersDir = *letters;
  const auto diphones = enter(configuredDir("DIRDIFONES", defaultDiphoneDir()));
  if (!diphones) return false;
  s.diphoneDir = *diphones;
  const std::string base = s.diphoneDir + toUtf8(s.diphoneDbName);
  const auto index = readWholeFile(base + ".IND");
  if (!index) return false;
  s.index = parseDiphoneIndex(*index);
  s.difFd = open((base + ".DIF").c_str(), O_RDONLY | O_CLOEXEC);
  return s.difFd >= 0;
}

// Opens the database; the current directory is restored on every path.
bool openDatabase(DiphoneState& s) {
  const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool opened = openFolders(s);
  if (here >= 0) {
    if (fchdir(here) != 0) {
      // The folder we came from is gone; nothing better can be done.
    }
    close(here);
  }
  return opened;
}

void closeDatabase(DiphoneState& s) {
  if (s.difFd >= 0) close(s.difFd);
  s.difFd = -1;
  s.index.clear();
}

}  // namespace

DiphoneState& diphoneState() {
  static DiphoneState state;
  return state;
}

void resetDiphone() {
  diphoneFinish();
  diphoneState() = DiphoneState{};
}

std::string defaultLettersDir() {
  return installedDataDir() + "/som/letras/";
}
std::string defaultDiphoneDir() {
  return installedDataDir() + "/som/difones/";
}

std::vector<DiphoneIndexEntry> parseDiphoneIndex(const std::vector<uint8_t>& bytes) {
  std::vector<DiphoneIndexEntry> index;
  index.reserve(bytes.size() / kIndexRecordSize);
  for (size_t at = 0; at + kIndexRecordSize <= bytes.size(); at += kIndexRecordSize) {
    const uint8_t* r = bytes.data() + at;
    DiphoneIndexEntry entry;
    const size_t length = std::min<size_t>(r[0], kMaxUnitNameLength);
    entry.name.assign(reinterpret_cast<const char*>(r + 1), length);
    entry.sampleCount = static_cast<uint16_t>(r[9] | (r[10] << 8));
    entry.dataOffset = static_cast<int32_t>(static_cast<uint32_t>(r[11]) | (uint32_t{r[12]} << 8) |
                                            (uint32_t{r[13]} << 16) | (uint32_t{r[14]} << 24));
    index.push_back(std::move(entry));
  }
  return index;
}

int diphoneStart() {
  DiphoneState& s = diphoneState();
  diphoneFinish();
  s.diphoneDbName = "DIFONES2";
  if (!openDatabase(s)) return kDiphoneNoDatabase;
  if (!loadDiphoneRules(s.diphoneDir + "regras.rgr")) return kDiphoneNoRules;
  // A restart (a new speech rate) reloads the list rather than doubling it.
  rulesState().exceptions.clear();
  if (!loadDiphoneExceptions(s.diphoneDir + "portug.exc")) return kDiphoneNoRules;
  s.sampleBuffer.assign(kSampleBufferSize, 128);
  s.fillPosition = kImageHeaderSize;
  return kDiphoneReady;
}

void diphoneFinish() {
  DiphoneState& s = diphoneState();
  s.sampleBuffer.clear();
  s.sampleBuffer.shrink_to_fit();
  releaseDiphoneRules();
  closeDatabase(s);
}

void setDiphoneTiming(int unitCut, int unitMinimum, int wordPause) {
  diphoneState().timing = DiphoneTiming{unitCut, unitMinimum, wordPause};
}

void setDiphoneSink(DiphoneSink* sink) {
  diphoneState().sink = sink;
}

void setUnitObserver(UnitObserver observer, void* context) {
  diphoneState().unitObserver = observer;
  diphoneState().observerContext = context;
}

}  // namespace lq::diphone
