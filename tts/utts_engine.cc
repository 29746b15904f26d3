/*
 * Holds the engine's single state in a function-local static and drives a start: it closes
 * whatever an earlier failed start left open, loads the synthesizer library and its voice, fills
 * in default data-file names, and loads the text stages. After that it either opens a WAV output
 * file (file mode) or prepares for playing. uttsFinish completes the file header, releases the
 * stages and closes and unloads the library. recoverMbrola reloads the library and the voice found
 * at start after a rejected line, and resetEngine returns everything to a fresh state for tests.
 */
#include "tts/utts_engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/fd_io.h"
#include "platform/text_encoding.h"
#include "speech/tts_config.h"
#include "tts/mbrola_binding.h"
#include "tts/utts_state.h"
#include "tts/utts_text_stages.h"
#include "wav/wav_header.h"

namespace lq::tts {
namespace {}  // namespace

TextStages inputLinesAsGiven() {
  TextStages s;
  s.load = [](const std::array<std::string, 5>&) { return TextStages::kLoaded; };
  s.release = [] {};
  s.makeInput = [](std::string_view text, double, double) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The test uses <= so that a text ending in a line feed yields a final empty line. For
    // example, "a\n" gives {"a", ""}, and an empty text gives one empty line.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string line(text.substr(start, end - start));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      start = end + 1;
    }
    return lines;
  };
  return s;
}

namespace {

bool fileExists(const std::string& path) {
  return access(toUtf8(path).c_str(), F_OK) == 0;
}

std::string findVoice() {
  const std::string folder = engineFolder();
  // The voice is looked for as br4 in the engine folder first. Otherwise dovazuze/br4 is returned
  // unchecked, and init_MBR then refuses it if it is absent.
  if (fileExists(folder + "br4")) return folder + "br4";
  return folder + "dovazuze/br4";
}

// Step 10 of a start: the output file, with the header of an empty one.
bool openOutputFile(EngineState& s) {
  // O_TRUNC discards any earlier content. The zero-length header written next keeps the file a
  // valid WAV even if nothing is ever spoken.
  s.outputFd = open(toUtf8(s.outputName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // A failed open sets no message, so uttsLastError keeps its earlier text.
  if (s.outputFd < 0) return false;
  uint8_t header[wav::kHeaderSize];
  wav::buildWavHeader(header, kEngineRate, 16, 1, 0);
  if (!writeFully(s.outputFd, header, sizeof header)) {
    s.lastError = fromUtf8("Arquivo de saída não pode ser criado");
    close(s.outputFd);
    s.outputFd = -1;
    return false;
  }
  // File mode is set only once the header is on disk, so a failed start leaves the engine in play
  // mode.
  s.fileMode = true;
  return true;
}

void completeOutputFile(EngineState& s) {
  if (s.outputFd < 0) return;
  refreshOutputHeader(s);
  close(s.outputFd);
  s.outputFd = -1;
}

}  // namespace

bool refreshOutputHeader(EngineState& s) {
  struct stat info {};
  // This fails when there is no file or the file is shorter than a header.
  if (s.outputFd < 0 || fstat(s.outputFd, &info) != 0 || info.st_size < off_t(wav::kHeaderSize))
    return false;
  // The header is built from a signed 32-bit size.
  const off_t data = std::min<off_t>(info.st_size - off_t(wav::kHeaderSize), 0x7FFFFFFF - 44);
  uint8_t header[wav::kHeaderSize];
  wav::buildWavHeader(header, kEngineRate, 16, 1, static_cast<int32_t>(data));
  // pwrite at offset 0 leaves the file offset where it was, so later sample writes keep appending
  // at the end.
  return pwrite(s.outputFd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
}

EngineState& engineState() {
  // Built on the first call only, with the Portuguese stages already in place.
  static EngineState state = [] {
    EngineState s;
    s.stages = portugueseTextStages();
    return s;
  }();
  return state;
}

void setTextStages(TextStages stages) {
  // Stages without makeInput, such as default-constructed ones, put the Portuguese stages back.
  engineState().stages = stages.makeInput ? std::move(stages) : portugueseTextStages();
}

void setEngineFolder(std::string folder) {
  // The slash is added so that folder + "br4" forms a path. An empty folder stays empty, so
  // engineFolder falls back to the installed folder.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  engineState().folder = std::move(folder);
}

std::string engineFolder() {
  const std::string& f = engineState().folder;
  return f.empty() ? speech::uttsEngineDir() : f;
}

void uttsSetOutputFile(std::string name) {
  engineState().outputName = std::move(name);
}

bool uttsStart(std::string_view, std::string rulesFile, std::string exceptionsFile,
               std::string abbreviationsFile, std::string prosodyFile,
               std::string diphoneListFile) {
  EngineState& s = engineState();
  // A start after a failed one (which is never finished) closes what that
  // one left loaded, so that its voice is not lost with the library.
  if (mbrolaLoaded()) mbrola().close_MBR();
  if (s.outputFd >= 0) close(s.outputFd);
  s.outputFd = -1;
  if (!loadMbrola(engineFolder())) return false;
  std::array<std::string, 5> files = {rulesFile, exceptionsFile, abbreviationsFile, prosodyFile,
                                      diphoneListFile};
  const char* defaults[] = {"portug.nrl", "portug.exc", "portug.abr", "portug.pro", "portug.dfn"};
  // Each empty name takes its "portug" default in the same position.
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].empty()) files[i] = defaults[i];
  s.voicePath = findVoice();
  // A refused voice unloads the library again without setting lastError.
  if (mbrola().init_MBR(toUtf8(s.voicePath).c_str()) < 0) {
    unloadMbrola();
    return false;
  }
  // Releasing before loading drops the data of any earlier start.
  s.stages.release();
  // A failed load returns with the library still loaded; the next start or finish closes it.
  switch (s.stages.load(files)) {
    case TextStages::kLoaded:
      break;
    case TextStages::kRulesFailed:
      s.lastError = fromUtf8("Erro na base de dados de português");
      return false;
    case TextStages::kAbbreviationsFailed:
      s.lastError = fromUtf8("Erro no arquivo de abreviaturas");
      return false;
    case TextStages::kProsodyFailed:
      s.lastError = fromUtf8("Erro no arquivo de prosódia");
      return false;
  }
  s.fileMode = false;
  if (s.outputName.empty()) {
    mbrola().setNoError_MBR(0);
    return true;
  }
  return openOutputFile(s);
}

void uttsSetFactors(double durationFactor, double pitchFactor) {
  engineState().durationFactor = durationFactor;
  engineState().pitchFactor = pitchFactor;
}

bool uttsBusy() {
  // Always false in file mode, whatever the sound output reports.
  return !engineState().fileMode && engineSound().busy();
}

void uttsStop() {
  if (!engineState().fileMode) engineSound().stop();
}

void uttsFinish() {
  EngineState& s = engineState();
  // A second finish finds the file closed already and leaves it alone.
  if (s.fileMode) completeOutputFile(s);
  s.stages.release();
  if (mbrolaLoaded()) {
    mbrola().close_MBR();
    unloadMbrola();
  }
}

// If the reload fails, mbrolaLoaded stays false and uttsSpeak skips the remaining lines of the
// text.
void recoverMbrola() {
  if (mbrolaLoaded()) mbrola().close_MBR();
  unloadMbrola();
  if (loadMbrola(engineFolder())) mbrola().init_MBR(toUtf8(engineState().voicePath).c_str());
}

const std::string& uttsVoicePath() {
  return engineState().voicePath;
}
std::string& uttsLastError() {
  return engineState().lastError;
}
std::string& uttsLogFile() {
  return engineState().logFile;
}
bool uttsFileMode() {
  return engineState().fileMode;
}

// Closes the file without refreshing its header. Replacing the whole state also drops the
// installed sound, so engineSound makes a new SoundOutput.
void resetEngine() {
  EngineState& s = engineState();
  if (s.outputFd >= 0) close(s.outputFd);
  if (mbrolaLoaded()) mbrola().close_MBR();
  unloadMbrola();
  s = EngineState{};
  s.stages = portugueseTextStages();
}

}  // namespace lq::tts
