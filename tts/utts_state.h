// The engine's one state, shared by its files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tts/utts_engine.h"

namespace lq::tts {

struct EngineState {
  std::string folder;  // "" : the installed engine folder
  std::string voicePath;
  std::string outputName;
  bool fileMode = false;
  int outputFd = -1;
  double durationFactor = 1.0, pitchFactor = 1.0;
  std::string lastError, logFile;
  TextStages stages;
  std::unique_ptr<EngineSound> sound;
  // Allocated once for the life of the process.
  std::vector<int16_t> readBuffer = std::vector<int16_t>(kReadSamples);
  std::vector<uint8_t> playPiece = std::vector<uint8_t>(kPlayBytes);
  size_t queued = 0;
};

EngineState& engineState();
// Writes the size of the samples in the output file into its header: done
// after every piece, so that a program stopped mid-way leaves a WAV file
// that holds what was written. False when the file refused it.
bool refreshOutputHeader(EngineState& s);
EngineSound& engineSound();
// Closes MBROLA, reloads the library and reinitialises it with the voice.
void recoverMbrola();

}  // namespace lq::tts
