// The one synthesizer of the library, behind the C entry points.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "tts/mbrola/sample_format.h"
#include "tts/mbrola/synthesizer.h"
#include "tts/mbrola/voice_format.h"

namespace lq::mbrola {

struct LibraryState {
  std::string voicePath;
  std::unique_ptr<Voice> voice;
  std::unique_ptr<Synthesizer> synthesizer;
  std::string partialLine;      // input after the last line end
  bool discardingLine = false;  // the rest of an over-long line is skipped
  int lastError = 0;
  std::string lastErrorText;
  int noError = 0;
  int frequency = 0;  // 0: the voice's own rate
  float volume = 1.0f;
  void* parser = nullptr;
  RateChanger rateChanger;
  std::deque<float> atVoiceRate, atOutputRate;
};

LibraryState& libraryState();
// Back to the state of a process that has called nothing.
void resetLibraryState();

// Records an error and returns its number.
int fail(int code, std::string text);
// Copies text into a caller's buffer of length bytes, cut and
// zero-terminated; returns the length of the whole text.
int copyOut(const std::string& text, char* buffer, int length);

// The voice at path with renames and clones applied; false with the error
// recorded.
bool loadVoiceInto(LibraryState& s, const char* path, const char* renames, const char* clones);

}  // namespace lq::mbrola
