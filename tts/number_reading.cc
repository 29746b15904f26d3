// Numbers read as Portuguese words: cardinals up to fifteen digits, ordinals,
// digit strings with hyphens, leading zeros and the thousands point.
#include <array>
#include <string>
#include <vector>

#include "platform/number_names.h"
#include "tts/normalise.h"
#include "tts/text_file.h"

namespace lq::tts {

namespace {

// Ordinal words for the units, tens and hundreds digits, all masculine and ending in "o". Index 0
// is empty, so a zero digit adds nothing; ordinalWord turns the final letter into "a" for the
// feminine.
constexpr std::array<const char*, 10> kOrdinalUnits = {"",       "primeiro", "segundo", "terceiro",
                                                       "quarto", "quinto",   "sexto",   "s\xE9timo",
                                                       "oitavo", "nono"};
constexpr std::array<const char*, 10> kOrdinalTens = {"",
                                                      "d\xE9"
                                                      "cimo",
                                                      "vig\xE9simo",
                                                      "trig\xE9simo",
                                                      "quadrag\xE9simo",
                                                      "quinquag\xE9simo",
                                                      "sexag\xE9simo",
                                                      "septuag\xE9simo",
                                                      "octag\xE9simo",
                                                      "nonag\xE9simo"};
constexpr std::array<const char*, 10> kOrdinalHundreds = {"",
                                                          "cent\xE9simo",
                                                          "ducent\xE9simo",
                                                          "tricent\xE9simo",
                                                          "quadrigent\xE9simo",
                                                          "quingent\xE9simo",
                                                          "seiscent\xE9simo",
                                                          "septigent\xE9simo",
                                                          "octigent\xE9simo",
                                                          "nongent\xE9simo"};

// Indexed by the units digit when the tens digit is 1: kTeens[4] is "quatorze".
constexpr std::array<const char*, 10> kTeens = {"dez",      "onze",    "doze",      "treze",
                                                "quatorze", "quinze",  "dezesseis", "dezessete",
                                                "dezoito",  "dezenove"};
// Indexed by the tens digit. Entries 0 and 1 stay empty because groupWords takes a tens digit of 1
// from kTeens and adds nothing for 0.
constexpr std::array<const char*, 10> kTens = {"",
                                               "",
                                               "vinte",
                                               "trinta",
                                               "quarenta",
                                               "cinq\xFC"
                                               "enta",
                                               "sessenta",
                                               "setenta",
                                               "oitenta",
                                               "noventa"};
// kHundreds[1] is "cento"; a group of exactly 100 never reaches this table, since groupWords
// returns "cem" first.
constexpr std::array<const char*, 10> kHundreds = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// From the trillions down to the thousands.
constexpr std::array<const char*, 5> kScaleOne = {"trilh\xE3o", "bilh\xE3o", "milh\xE3o", "mil",
                                                  ""};
// Plural scale words, used whenever the group in front is not 1. "mil" is the same in both tables,
// and the last, empty, entry belongs to the units group, which gets no scale word.
constexpr std::array<const char*, 5> kScaleMany = {
    "trilh\xF5"
    "es",
    "bilh\xF5"
    "es",
    "milh\xF5"
    "es",
    "mil", ""};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Only the last byte changes, so each masculine entry ending in "o" becomes its feminine in "a":
// "segundo" gives "segunda".
std::string ordinalWord(const char* masculine, Gender gender) {
  std::string word = masculine;
  if (gender == Gender::kFeminine && !word.empty()) word.back() = 'a';
  return word;
}

// The words of one group of three digits; in the feminine "um", "dois" and
// the hundreds agree with the noun ("duzentas e uma horas").
std::string groupWords(int value, Gender gender) {
  // Exactly one hundred is "cem", but 101 to 199 fall through to "cento".
  if (value == 100) return "cem";
  const bool feminine = gender == Gender::kFeminine;
  std::string words;
  auto join = [&](std::string word) { words += (words.empty() ? "" : " e ") + word; };
  if (value >= 100) {
    std::string hundreds = kHundreds[value / 100];
    // Only the plural hundreds end in "os", so "duzentos" becomes "duzentas" while "cento" keeps
    // its form ("cento e uma").
    if (feminine && hundreds.ends_with("os")) hundreds.replace(hundreds.size() - 2, 2, "as");
    join(hundreds);
  }
  // Example 234: the hundreds, tens 3 and units 4 give "duzentos e trinta e quatro", each piece
  // joined by " e ". The teens take no gender ("doze").
  const int tens = value / 10 % 10, units = value % 10;
  if (tens == 1) {
    join(kTeens[units]);
  } else {
    if (tens >= 2) join(kTens[tens]);
    if (units == 1 && feminine)
      join("uma");
    else if (units == 2 && feminine)
      join("duas");
    else if (units >= 1)
      join(digitWord(units, NumberSpelling::kWritten));
  }
  // A group of zero gives an empty string; cardinalWords skips zero groups before calling.
  return words;
}

// Names each decimal digit in turn, separated by spaces; cardinalWords uses it for values of
// sixteen digits or more.
std::string digitByDigit(uint64_t value) {
  std::string words;
  for (char d : std::to_string(value)) {
    words += (words.empty() ? "" : " ") + std::string(digitWord(d - '0', NumberSpelling::kWritten));
  }
  return words;
}

}  // namespace

std::string cardinalWords(uint64_t value, Gender gender) {
  if (value == 0) return "zero";
  // Values of 10^15 and above are read as digits: 1 000 000 000 000 000 gives "um" followed by
  // fifteen "zero".
  if (value >= 1000000000000000ULL) return digitByDigit(value);
  std::vector<std::string> parts;
  uint64_t scale = 1000000000000ULL;
  int last = 0;
  // Walks five groups of three digits, with scale going 10^12, 10^9, 10^6, 10^3, 1 and g indexing
  // kScaleOne and kScaleMany. The division sits in the loop step, so a skipped zero group still
  // moves the scale on.
  for (size_t g = 0; g < kScaleOne.size(); ++g, scale /= 1000) {
    const int group = static_cast<int>(value / scale % 1000);
    if (group == 0) continue;
    // The thousands and the units agree with the noun; the scale words are
    // masculine nouns of their own ("duas mil", "dois milhões").
    const Gender agreeing = scale <= 1000 ? gender : Gender::kMasculine;
    // A lone 1 in the thousands is plain "mil", never "um mil"; a 1 at a higher scale still reads
    // "um milhão".
    std::string words = group == 1 && scale == 1000 ? "" : groupWords(group, agreeing);
    if (scale > 1)
      words += std::string(words.empty() ? "" : " ") + (group == 1 ? kScaleOne[g] : kScaleMany[g]);
    parts.push_back(words);
    // last ends up holding the lowest non-zero group, the one the joining rule below looks at.
    last = group;
  }
  std::string result;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Before the last group "e" only when that group is round or under a
    // hundred: "mil e duzentos", "mil e cinco", "mil duzentos e trinta".
    const bool joined = i + 1 == parts.size() && i > 0 && (last < 100 || last % 100 == 0);
    result += (i == 0 ? "" : joined ? " e " : " ") + parts[i];
  }
  return result;
}

// From 2000 up the reading falls back to the masculine cardinal, whatever the gender; 1000 to 1999
// get "milésimo" in front.
std::string ordinalWords(uint64_t value, Gender gender) {
  if (value >= 2000) return cardinalWords(value);
  if (value == 0) return "zero";
  std::string built;
  auto prepend = [&](const char* word) {
    if (*word) built = ordinalWord(word, gender) + " " + built;
  };
  // Built from the units up: each non-empty word is put in front with a trailing blank, which
  // trimmed removes. 310 in the feminine gives "tricentésima décima", the zero units adding
  // nothing.
  prepend(kOrdinalUnits[value % 10]);
  prepend(kOrdinalTens[value / 10 % 10]);
  prepend(kOrdinalHundreds[value / 100 % 10]);
  if (value >= 1000) prepend("mil\xE9simo");
  return std::string(trimmed(built));
}

namespace {

// Each digit and each hyphen becomes a word with a blank before it, so the result starts with a
// blank. "12-34" gives " um dois traço três quatro", and pos ends after the last digit or hyphen.
std::string digitString(std::string_view text, size_t& pos) {
  std::string words;
  while (pos < text.size() && (isDigit(text[pos]) || text[pos] == '-')) {
    words += std::string(" ") +
             (text[pos] == '-' ? "tra\xE7o" : digitWord(text[pos] - '0', NumberSpelling::kWritten));
    ++pos;
  }
  return words;
}

// True only for a point followed by exactly three digits and then a non-digit or the end.
// "1.234.567" passes at both points; "1.5" and "1.2345" do not.
bool thousandsPointAt(std::string_view text, size_t pos) {
  if (text[pos] != '.' || pos + 3 >= text.size()) return false;
  for (size_t i = pos + 1; i <= pos + 3; ++i) {
    if (!isDigit(text[i])) return false;
  }
  return pos + 4 >= text.size() || !isDigit(text[pos + 4]);
}

// An ordinal ending right after the digits, or nothing.
bool readOrdinalSuffix(std::string_view text, size_t& pos, uint64_t value, std::string& words) {
  const std::string_view rest = text.substr(pos);
  struct Suffix {
    std::string_view text;
    Gender gender;
    bool plural;
  };
  static constexpr Suffix kSuffixes[] = {
      {"\xBA", Gender::kMasculine, false},  {"\xAA", Gender::kFeminine, false},
      {".\xBA", Gender::kMasculine, false}, {".\xAA", Gender::kFeminine, false},
      {"os.", Gender::kMasculine, true},    {"as.", Gender::kFeminine, true},
      {"o.", Gender::kMasculine, false},    {"a.", Gender::kFeminine, false}};
  for (const Suffix& s : kSuffixes) {
    if (!rest.starts_with(s.text)) continue;
    words = ordinalWords(value, s.gender) + (s.plural ? "s" : "");
    pos += s.text.size();
    return true;
  }
  return false;
}

}  // namespace

// First looks ahead over the run of digits and hyphens without moving pos; one hyphen anywhere in
// it sends the whole run to digitString.
std::string readNumber(std::string_view text, size_t& pos) {
  size_t end = pos;
  bool hyphen = false;
  while (end < text.size() && (isDigit(text[end]) || text[end] == '-')) {
    hyphen = hyphen || text[end] == '-';
    ++end;
  }
  if (hyphen) return digitString(text, pos);

  std::string zeros;
  // Each zero followed by another digit is spoken and consumed, so "007" gives "zero zero sete"
  // and "0800" gives "zero oitocentos". A lone "0" is left for the value and reads "zero".
  while (pos + 1 < text.size() && text[pos] == '0' && isDigit(text[pos + 1])) {
    zeros += "zero ";
    ++pos;
  }
  uint64_t value = 0;
  while (pos < text.size()) {
    if (isDigit(text[pos])) {
      // Stops once value has fifteen digits: after 123456789012345, the last digit of
      // "1234567890123456" is left for the next read.
      if (value > 99999999999999ULL) break;
      value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
      ++pos;
    } else if (thousandsPointAt(text, pos)) {
      ++pos;
    } else {
      break;
    }
  }
  std::string ordinal;
  // A blank or the end right after the digits rules out an ordinal. A matched ordinal drops any
  // leading zeros read above.
  if (pos < text.size() && text[pos] != ' ' && readOrdinalSuffix(text, pos, value, ordinal)) {
    return ordinal;
  }
  return zeros + cardinalWords(value);
}

}  // namespace lq::tts
