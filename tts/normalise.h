// First text stage: numbers, signs, lone characters, all-consonant words and
// abbreviations become Portuguese words; blanks and the punctuation that
// carries prosody stay. Windows-1252 in and out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tts/dictionaries.h"

namespace lq::tts {

bool isTextLetter(unsigned char c);
bool isTextConsonant(unsigned char c);

// The punctuation that carries prosody: the first stage keeps it (with the
// blanks) and the letter-to-phoneme stage makes each mark a pause.
bool isPauseMark(unsigned char c);

std::string normaliseText(const Abbreviations& abbreviations, std::string_view text);

// The spoken name of a character; empty for controls and unnamed bytes.
std::string charName(unsigned char c);

// Cardinal words for 0 to 999 999 999 999 999; a larger number is read
// digit by digit.
std::string cardinalWords(uint64_t value);
enum class Gender { kMasculine, kFeminine };
std::string ordinalWords(uint64_t value, Gender gender);

// Reads the number starting at index pos (0-based) and moves pos past it.
std::string readNumber(std::string_view text, size_t& pos);

}  // namespace lq::tts
