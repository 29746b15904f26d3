// For the tests of the synthesizer and the engine: a small voice made of
// known signals, written where a test wants it, and sound measurements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tts/mbrola/voice_format.h"

namespace lq::tts::testing {

// Phonemes "a" and "i" (voiced, 100 Hz pulses of different colour), "s"
// (noise, unvoiced) and "p"; every diphone among them and "_", but "i-s",
// which is missing. 16000 Hz, the voice's own pitch 100 Hz.
mbrola::Voice smallVoice();
constexpr uint32_t kSmallVoicePeriod = 160;

// Writes the voice file into folder/name.
void writeVoice(const mbrola::Voice& voice, const std::string& path);

// The folder of the built library and its voice "br4" (ends in "/").
std::string builtEngineFolder();
// The library with one entry point left out (ends in "/").
std::string incompleteEngineFolder();

// The repeating period of x[from, to) in samples, looked for between
// minLag and maxLag by normalised autocorrelation; 0 when nothing repeats.
double measurePeriod(const std::vector<int16_t>& x, size_t from, size_t to, int minLag, int maxLag);

// Every sample the loaded library has ready (read in pieces of `piece`).
std::vector<int16_t> readAll(int piece = 1000);

}  // namespace lq::tts::testing
