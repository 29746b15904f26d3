#include "speech/number_words.h"

#include <array>
#include <cstdio>

#include "platform/text_encoding.h"

namespace lq::speech {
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

std::string groupWords(int h, int t, int u) {
  if (h == 0 && t == 0 && u == 0) return {};
  if (h == 1 && t == 0 && u == 0) return "cem";
  std::string words;
  if (h != 0) {
    words = kHundreds[h];
    if (t == 0 && u == 0) return words;
    words += " e ";
  }
  if (t == 1) return words + kTeens[u];
  if (t >= 2) {
    words += kTens[t];
    if (u == 0) return words;
    words += " e ";
  }
  if (u >= 1) words += kUnits[u];
  return words;
}

// Beyond the trillions there are no scale words: such a number is read digit
// by digit rather than wrongly.
std::string digitByDigit(uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string words;
  for (char d : digits) {
    if (!words.empty()) words += ' ';
    words += kUnits[d - '0'];
  }
  return words;
}

}  // namespace

std::string numberToWords(uint64_t n) {
  if (n == 0) return "zero";
  if (n >= 1000000000000000ULL) return digitByDigit(n);
  char digits[32];
  std::snprintf(digits, sizeof digits, "%015llu", static_cast<unsigned long long>(n));
  std::array<std::string, 5> groups;
  int last = 4;
  for (int g = 0; g < 5; ++g) {
    const int h = digits[3 * g] - '0', t = digits[3 * g + 1] - '0', u = digits[3 * g + 2] - '0';
    groups[g] = groupWords(h, t, u);
    if (g < 4 && !groups[g].empty()) {
      const bool one = h == 0 && t == 0 && u == 1;
      groups[g] += std::string(" ") + (one ? kScaleOne[g] : kScaleMany[g]);
    }
  }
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
  if (result.starts_with("um mil") && !result.starts_with("um milh")) result.erase(0, 3);
  return result;
}

std::vector<std::string> numberWordSounds(std::string_view words, bool feminine) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= words.size()) {
    size_t end = words.find(' ', start);
    if (end == std::string_view::npos) end = words.size();
    std::string word(words.substr(start, end - start));
    start = end + 1;
    if (word.empty()) continue;
    for (char& c : word) {
      if (c == '\xE3') c = 'a';
      if (c == '\xF5') c = 'o';
    }
    if (word == "dezessete") word = "dezeset";
    std::string name = "_" + word;
    if (name.size() > 8) name.resize(8);
    names.push_back(name);
  }
  if (feminine && !names.empty()) {
    if (names.back() == "_um") names.back() = "_uma";
    if (names.back() == "_dois") names.back() = "_duas";
  }
  return names;
}

}  // namespace lq::speech
