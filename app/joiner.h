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
  uint32_t total = 0;  // sum of the declared data sizes of accepted files
};

constexpr size_t kCopyBufferSize = 16384;

struct JoinerState {
  std::string startDirectory;   // ends in "/"
  std::string destinationName;  // completed, Windows-1252
  int destination = -1;
  dev_t destinationDevice = 0;
  ino_t destinationInode = 0;
  wav::WavHeader header{};  // zeros until the end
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
// Takes a file's declared size into the running total when the file may
// join, and says why when it may not: the first accepted file fixes the
// format, later ones must match it, and the total must fit the header.
bool admitFormat(const wav::PcmFormat& format, int32_t dataSize);
// Writes the final header and ends the program.
[[noreturn]] void finishDestination();
// A destination name without "/" goes into the start folder; a path without
// any full stop gets ".WAV".
void completeFileName(std::string& name);

}  // namespace lq::joiner
