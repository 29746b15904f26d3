/*
 * Spells a number from 1 below 10^15 in Portuguese words. It pads the number to fifteen digits and
 * cuts them into five three-digit groups. groupWords words each group from the unit, teen, ten and
 * hundred tables, and a singular or plural scale word is added to it. The groups are then joined
 * with a single "e" before the last nonempty one. Larger numbers are read one digit at a time with
 * digitWord. The spelling choice reaches only the words for three and fifty; the scale words keep
 * their accents in both spellings.
 */
#include "platform/number_names.h"

#include <array>
#include <cstdio>

namespace lq {
namespace {

constexpr std::array<const char*, 10> kUnits = {"zero",  "um",   "dois", "tres", "quatro",
                                                "cinco", "seis", "sete", "oito", "nove"};
constexpr std::array<const char*, 10> kTeens = {"dez",      "onze",    "doze",      "treze",
                                                "quatorze", "quinze",  "dezesseis", "dezessete",
                                                "dezoito",  "dezenove"};
constexpr std::array<const char*, 10> kTens = {"",         "",          "vinte",    "trinta",
                                               "quarenta", "cinquenta", "sessenta", "setenta",
                                               "oitenta",  "noventa"};
constexpr std::array<const char*, 10> kHundreds = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// Windows-1252: "trilhão", "bilhão", "milhão" and their plurals.
constexpr std::array<const char*, 5> kScaleOne = {"trilh\xE3o ", "bilh\xE3o ", "milh\xE3o ", "mil ",
                                                  ""};
constexpr std::array<const char*, 5> kScaleMany = {
    "trilh\xF5"
    "es ",
    "bilh\xF5"
    "es ",
    "milh\xF5"
    "es ",
    "mil ", ""};

// The only words the two spellings write differently.
constexpr const char* kWrittenThree = "tr\xEAs";
constexpr const char* kWrittenFifty =
    "cinq\xFC"
    "enta";

// Called only with tens 2 to 9; entries 0 and 1 of kTens are empty because a tens digit of 1 is
// handled with kTeens.
const char* tensWord(int tens, NumberSpelling spelling) {
  if (tens == 5 && spelling == NumberSpelling::kWritten) return kWrittenFifty;
  return kTens[tens];
}

std::string groupWords(int h, int t, int u, NumberSpelling spelling) {
  if (h == 0 && t == 0 && u == 0) return {};
  // One hundred alone is "cem"; with anything after it, entry 1 gives "cento", as in 115 "cento e
  // quinze".
  if (h == 1 && t == 0 && u == 0) return "cem";
  std::string words;
  if (h != 0) {
    words = kHundreds[h];
    if (t == 0 && u == 0) return words;
    words += " e ";
  }
  // A tens digit of 1 picks the teen word by the units digit and ends the group, so 317 gives
  // "trezentos e dezessete".
  if (t == 1) return words + kTeens[u];
  if (t >= 2) {
    words += tensWord(t, spelling);
    if (u == 0) return words;
    words += " e ";
  }
  if (u >= 1) words += digitWord(u, spelling);
  return words;
}

std::string digitByDigit(uint64_t n, NumberSpelling spelling) {
  const std::string digits = std::to_string(n);
  std::string words;
  for (char d : digits) {
    if (!words.empty()) words += ' ';
    words += digitWord(d - '0', spelling);
  }
  return words;
}

}  // namespace

const char* digitWord(int digit, NumberSpelling spelling) {
  if (digit == 3 && spelling == NumberSpelling::kWritten) return kWrittenThree;
  return kUnits[digit];
}

std::string cardinalNumberWords(uint64_t n, NumberSpelling spelling) {
  if (n == 0) return "zero";
  // The padded buffer holds fifteen digits, so from 10^15 up there are no scale words and each
  // digit is spoken.
  if (n >= 1000000000000000ULL) return digitByDigit(n, spelling);
  char digits[32];
  std::snprintf(digits, sizeof digits, "%015llu", static_cast<unsigned long long>(n));
  std::array<std::string, 5> groups;
  int last = 4;
  for (int g = 0; g < 5; ++g) {
    const int h = digits[3 * g] - '0', t = digits[3 * g + 1] - '0', u = digits[3 * g + 2] - '0';
    groups[g] = groupWords(h, t, u, spelling);
    // The units group (g 4) never takes a scale word, and an empty group takes none, so zero
    // groups in the middle vanish. Only a group of exactly 1 takes the singular form.
    if (g < 4 && !groups[g].empty()) {
      const bool one = h == 0 && t == 0 && u == 1;
      groups[g] += std::string(" ") + (one ? kScaleOne[g] : kScaleMany[g]);
    }
  }
  // Finds the last nonempty group, the only one preceded by "e ": 1002003 joins "um milhão ",
  // "dois mil " and "três" into "um milhão dois mil e três".
  for (int g = 4; g >= 0; --g) {
    if (!groups[g].empty()) {
      last = g;
      break;
    }
  }
  std::string result;
  for (int g = 0; g <= last; ++g) {
    if (g == last && !result.empty()) result += "e ";
    result += groups[g];
  }
  // 1013 builds "um mil e treze" and comes out as "mil e treze", while a leading "um milhão" keeps
  // its "um".
  if (result.starts_with("um mil") && !result.starts_with("um milh")) result.erase(0, 3);
  return result;
}

}  // namespace lq
