// First text stage: numbers, signs, lone characters, all-consonant words and
// abbreviations become Portuguese words; blanks and the punctuation that
// carries prosody stay. Windows-1252 in and out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tts/dictionaries.h"
#include "tts/readings.h"

namespace lq::tts {

bool isTextLetter(unsigned char c);
bool isTextConsonant(unsigned char c);

// The punctuation that carries prosody: the first stage keeps it (with the
// blanks) and the letter-to-phoneme stage makes each mark a pause.
bool isPauseMark(unsigned char c);

// The readings of dates, times, money, measures, Roman numerals, acronyms
// and addresses come first (each kind of token by its own reader), then the
// rest of the text character by character.
std::string normaliseText(const Abbreviations& abbreviations, const Readings& readings,
                          std::string_view text);

// The spoken name of a character; empty for controls and unnamed bytes.
std::string charName(unsigned char c);

// Cardinal words for 0 to 999 999 999 999 999 as Brazilians say them ("mil
// duzentos e trinta e quatro", "mil e duzentos"), agreeing with a feminine
// noun ("duas horas"); a larger number is read digit by digit.
std::string cardinalWords(uint64_t value, Gender gender = Gender::kMasculine);
std::string ordinalWords(uint64_t value, Gender gender);

// Reads the number starting at index pos (0-based) and moves pos past it.
std::string readNumber(std::string_view text, size_t& pos);

}  // namespace lq::tts
