// Renders phoneme strings with the espeak-ng library, Brazilian Portuguese
// voice at a flat pitch, into 16-bit samples, with the start of every
// phoneme.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lq::voice {

struct Rendering {
  std::vector<int16_t> samples;
  int sampleRate = 0;
  std::vector<size_t> phonemeStarts;  // sample index of each phoneme, in order
  std::vector<std::string> phonemeNames;
};

// Starts espeak-ng (once per program). False when it or the voice is missing.
bool startRenderer();
void stopRenderer();

// phonemes are espeak-ng phoneme mnemonics, spoken as one word.
Rendering renderPhonemes(const std::string& phonemes);

}  // namespace lq::voice
