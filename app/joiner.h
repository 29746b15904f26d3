// The WAV joiner: asks for a destination, a source folder and then, one
// prompt at a time, the files to append; checks each file's format against
// the first accepted one and appends its samples; writes the final header.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "wav/wav_header.h"

namespace lq::joiner {

// The format fixed by the first accepted file and the running total.
struct JoinState {
  uint32_t samplesPerSec = 0;  // 0: no file accepted yet
  uint16_t bitsPerSample = 0;
  uint16_t channels = 0;
  uint32_t total = 0;  // sample bytes appended so far
};

constexpr size_t kCopyBufferSize = 16384;

// How the program ended, for scripts: 0 only when the join was finished;
// 2 is taken by a command line the program does not understand.
// A stop by a signal ends the program by that signal.
enum ExitStatus : int {
  kExitJoined = 0,            // "Fim do programa": the destination is complete
  kExitCancelled = 1,         // no destination name, or "Programa cancelado"
  kExitWriteFailed = 3,       // a write failed while joining: the join stopped
  kExitHeaderNotWritten = 4,  // the end was reached, but the final header or close failed
  // 5 is speech::kSpeechStartFailedStatus: the synthesizer could not start.
  kExitNoDestination = 6,  // the destination could not be replaced or created
};

struct JoinerState {
  std::string startDirectory;   // ends in "/"
  std::string destinationName;  // completed, Windows-1252
  int destination = -1;
  dev_t destinationDevice = 0;
  ino_t destinationInode = 0;
  std::vector<uint8_t> copyBuffer = std::vector<uint8_t>(kCopyBufferSize);
  JoinState join;
};

JoinerState& joinerState();
void resetJoiner();

// The whole program: never returns.
[[noreturn]] void runJoiner();

// Greeting, destination and source folder; every failure ends the program.
void prepareDestination();
// Checks and appends one source file, and says how it went.
void appendSourceFile(const std::string& name);
// Why a walked source file cannot be joined (UTF-8), or null when it is a
// usable PCM WAV file.
const char* sourceRefusal(const wav::WavFileInfo& info);
// Plays a source file (OS name) for the user to hear, converted to what the
// sound card plays; says what a join would say of a file that cannot be
// joined. True when a key stopped the sound.
bool listenToSource(const std::string& osName);
// Takes a file's data size into the running total when the file may join,
// and says why when it may not: the first accepted file fixes the format,
// later ones must match it, and the total must fit the header.
bool admitFormat(const wav::PcmFormat& format, int32_t dataSize);
// Ends the program after a write to the destination failed, leaving it a
// valid WAV file of the samples that did reach it.
[[noreturn]] void abandonOnWriteError();
// A file of another format than the first accepted one.
bool differsFromFirst(const wav::PcmFormat& format);
// After such a file was refused: asks whether to convert it to the first
// file's format (in plain-line mode converts only when told to beforehand)
// and, if so, appends its count sample bytes converted, answered as any
// other file. damaged: the file holds less than its header says.
void offerConversion(int source, const wav::WavFileInfo& info, uint32_t count, bool damaged);
// "--converter": files of another format are converted without asking.
void setConvertWithoutAsking(bool on);
// Writes the final header and ends the program.
[[noreturn]] void finishDestination();
// A destination name without "/" goes into the start folder (when the
// start folder could be read); a file name without a full stop gets ".WAV",
// whatever the folders on its path are called.
void completeFileName(std::string& name);

}  // namespace lq::joiner
