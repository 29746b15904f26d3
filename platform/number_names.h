// Portuguese cardinal numbers in words, one table for every part of the
// program that reads a number aloud. Windows-1252 out.
#pragma once

#include <cstdint>
#include <string>

namespace lq {

// Two spellings of the same words. The recorded word files are named without
// the circumflex of "três" and the diaeresis of "cinqüenta"; the text that a
// synthesizer's letter rules read needs them, as written Portuguese has them.
enum class NumberSpelling {
  kWritten,   // "três", "cinqüenta"
  kRecorded,  // "tres", "cinquenta"
};

// The word for one digit (0 to 9): "zero", "um", ... "nove".
const char* digitWord(int digit, NumberSpelling spelling);

// n in words: 1 "um", 21 "vinte e um", 1000 "mil " (scale words keep their
// trailing blank), 1002003 "um milhão dois mil e três". Above the trillions
// there are no scale words: such a number is read digit by digit.
std::string cardinalNumberWords(uint64_t n, NumberSpelling spelling);

}  // namespace lq
