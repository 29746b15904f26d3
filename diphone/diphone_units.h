// Inside the synthesizer: the tokenizer, the syllable and unit players and
// the sample buffer. Exposed for the tests; the rest of the library uses
// diphone.h.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lq::diphone {

// Reads the next token of notation at the read position (see speakDiphones).
std::string nextToken(std::string_view notation);
void splitToken(std::string_view token, double factor);
void speakSyllable(std::string_view syllable, double factor);
void playUnit(std::string_view name, bool full, double factor);
bool playDatabaseUnit(std::string_view name, bool full, double factor);
bool playRecordedUnit(std::string_view name);
// Positions file at the first sample of its "data" chunk and returns the
// chunk's length; 0 when it is not a WAV file with one.
uint32_t findDataChunk(std::FILE* file);

void appendSilence(int samples);
void appendNoise();
// Makes room for n samples, playing the buffer first when they do not fit.
void reserveSamples(size_t n);
// Appends samples, playing the buffer whenever it fills; a piece longer than
// the whole buffer is split, so nothing is ever written past its end.
void appendSamples(const uint8_t* samples, size_t n);
void flushSamples();

}  // namespace lq::diphone
