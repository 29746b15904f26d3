// Speaking one text: its input lines are written to the synthesizer one by
// one, and the samples are read back after every line, so that speech
// starts while the rest of a long text is still being made. In play mode
// the samples gather in the play piece, which is handed to the sound
// output whenever the next read would not fit.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/fd_io.h"
#include "platform/text_encoding.h"
#include "tts/mbrola_binding.h"
#include "tts/utts_state.h"

namespace lq::tts {
namespace {

bool blankText(std::string_view text) {
  for (unsigned char c : text)
    if (c > ' ') return false;
  return true;
}

void appendLog(const std::string& logFile, const std::vector<std::string>& lines) {
  std::ofstream log(toUtf8(logFile), std::ios::app);
  for (const std::string& line : lines) log << line << '\n';
  log << ';' << std::string(39, '-') << '\n';
}

void playQueued(EngineState& s) {
  engineSound().play(s.playPiece.data(), s.queued);
  s.queued = 0;
}

void queue(EngineState& s, const uint8_t* bytes, size_t n) {
  std::memcpy(s.playPiece.data() + s.queued, bytes, n);
  s.queued += n;
}

// Moves the n bytes just read to the file or the play image. False when the
// file refused them. A piece that would reach two seconds sends what is
// queued first; a read longer than that goes out in pieces of its own.
bool deliver(EngineState& s, size_t n) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.readBuffer.data());
  if (s.fileMode) return writeFully(s.outputFd, bytes, n) && refreshOutputHeader(s);
  if (s.queued > 0 && s.queued + n >= kPlayPiece) playQueued(s);
  while (n >= kPlayPiece) {
    queue(s, bytes, kPlayPiece - 2);
    playQueued(s);
    bytes += kPlayPiece - 2;
    n -= kPlayPiece - 2;
  }
  queue(s, bytes, n);
  return true;
}

// Reads until the synthesizer has nothing ready. False when a write failed.
bool readAvailable(EngineState& s) {
  bool ok = true;
  while (true) {
    const int samples = mbrola().read_MBR(s.readBuffer.data(), kReadSamples);
    if (samples <= 0) break;
    if (!deliver(s, 2 * static_cast<size_t>(samples))) ok = false;
  }
  return ok;
}

// The end of a text in play mode: what is left is played, never shorter
// than 256 bytes.
void playRest(EngineState& s) {
  if (s.fileMode || s.queued == 0) return;
  if (s.queued < kShortestPlay) {
    std::memset(s.playPiece.data() + s.queued, 0, kShortestPlay - s.queued);
    s.queued = kShortestPlay;
  }
  playQueued(s);
}

}  // namespace

bool uttsSpeak(std::string_view text) {
  EngineState& s = engineState();
  if (blankText(text)) return true;
  const std::vector<std::string> lines = s.stages.makeInput(text, s.durationFactor, s.pitchFactor);
  if (!s.logFile.empty()) appendLog(s.logFile, lines);
  bool result = true;
  mbrola().reset_MBR();
  mbrola().setNoError_MBR(-63);
  s.queued = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool last = i + 1 == lines.size();
    if (lines[i].empty() && !last) continue;
    const std::string line = lines[i] + "\r\n";
    if (mbrola().write_MBR(line.c_str()) < 0) {
      recoverMbrola();
      result = false;
    }
    if (!mbrolaLoaded()) continue;  // the library did not come back
    if (last) mbrola().flush_MBR();
    if (!readAvailable(s)) result = false;
  }
  playRest(s);
  return result;
}

}  // namespace lq::tts
