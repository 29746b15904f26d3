// Tokens of capital letters: Roman numerals ("século XXI", "Dom Pedro II")
// and acronyms, spelled ("IBGE") or said as words ("ONU").
#include <algorithm>
#include <optional>

#include "platform/letters.h"
#include "tts/normalise.h"
#include "tts/token_readings.h"

namespace lq::tts {

namespace {

// An all-capital acronym longer than this is taken for a word written in
// capitals ("ATENÇÃO") unless it is listed.
constexpr size_t kLongestSpelledAcronym = 5;
// An all-capital numeral shorter than this is read as a number only after a
// word that takes one: "II" alone may be anything.
constexpr size_t kShortestLoneNumeral = 3;

int romanDigit(char c) {
  switch (c) {
    case 'I':
      return 1;
    case 'V':
      return 5;
    case 'X':
      return 10;
    case 'L':
      return 50;
    case 'C':
      return 100;
    case 'D':
      return 500;
    case 'M':
      return 1000;
    default:
      return 0;
  }
}

std::string romanOf(int value) {
  static constexpr std::pair<int, const char*> kParts[] = {
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string roman;
  for (const auto& [part, letters] : kParts) {
    for (; value >= part; value -= part) roman += letters;
  }
  return roman;
}

// The value of a numeral written the one regular way ("XIX", not "XVIIII").
std::optional<int> romanValue(std::string_view text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  int value = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int digit = romanDigit(text[i]);
    if (digit == 0) return std::nullopt;
    const int next = i + 1 < text.size() ? romanDigit(text[i + 1]) : 0;
    value += digit < next ? -digit : digit;
  }
  if (value <= 0 || value >= 4000 || romanOf(value) != text) return std::nullopt;
  return value;
}

// The word of the chunk at offset when nothing but an abbreviation's full
// stop stands between it and the next one; "Cap." is "capítulo".
std::string wordAt(const TokenContext& context, long offset) {
  const Chunk& chunk = context.at(offset);
  if (chunk.core.empty() || !context.at(offset + 1).lead.empty()) return "";
  if (chunk.trail.empty()) return std::string(chunk.core);
  if (chunk.trail != ".") return "";
  const std::string expansion = lookupAbbreviation(context.abbreviations, chunk.core);
  return expansion.empty() ? std::string(chunk.core) : expansion;
}

// The word that makes the numeral a number: the one before it, or a title
// before a name ("Dom Pedro").
const RomanWord* numeralWord(const TokenContext& context) {
  const RomanWord* before = findRomanWord(context.readings, wordAt(context, -1));
  if (before && !before->title) return before;
  const std::string name = wordAt(context, -1);
  if (name.empty() || !isTextLetter(static_cast<unsigned char>(name[0]))) return nullptr;
  const RomanWord* title = findRomanWord(context.readings, wordAt(context, -2));
  return title && title->title ? title : nullptr;
}

bool isListedAcronym(const Readings& readings, std::string_view upper) {
  return !sayableAcronym(readings, upper).empty() || isSpelledAcronym(readings, upper);
}

bool listedShape(const std::vector<std::string>& shapes, std::string_view group) {
  return std::find(shapes.begin(), shapes.end(), group) != shapes.end();
}

bool isOnset(const Readings& readings, std::string_view group) {
  return group.size() <= 1 || listedShape(readings.onsets, group);
}

bool isCoda(const Readings& readings, std::string_view group) {
  return group.empty() || listedShape(readings.codas, group);
}

// A consonant group between two vowels: the end of one syllable and the
// start of the next.
bool splitsIntoSyllables(const Readings& readings, std::string_view group) {
  for (size_t k = 0; k <= group.size(); ++k) {
    if (isCoda(readings, group.substr(0, k)) && isOnset(readings, group.substr(k))) return true;
  }
  return false;
}

}  // namespace

bool isSayable(const Readings& readings, std::string_view upper) {
  if (upper.empty()) return false;
  size_t p = 0;
  bool first = true;
  while (p < upper.size()) {
    const size_t start = p;
    while (p < upper.size() && !isPortugueseVowel(upper[p])) {
      if (!isTextLetter(static_cast<unsigned char>(upper[p]))) return false;
      ++p;
    }
    const std::string_view group = upper.substr(start, p - start);
    const bool last = p == upper.size();
    if (first && last) return false;  // no vowel at all
    if (first  ? !isOnset(readings, group)
        : last ? !isCoda(readings, group)
               : !splitsIntoSyllables(readings, group)) {
      return false;
    }
    first = false;
    while (p < upper.size() && isPortugueseVowel(upper[p])) ++p;
    if (p == upper.size()) break;
  }
  return true;
}

size_t readRomanNumeral(const TokenContext& context, std::string& words) {
  const std::string_view core = context.at(0).core;
  const auto value = romanValue(core);
  if (!value) return 0;
  const uint64_t number = static_cast<uint64_t>(*value);
  if (const RomanWord* word = numeralWord(context)) {
    words =
        word->ordinal && number <= 10 ? ordinalWords(number, word->gender) : cardinalWords(number);
    return 1;
  }
  if (core.size() < kShortestLoneNumeral || isListedAcronym(context.readings, core)) return 0;
  words = cardinalWords(number);
  return 1;
}

namespace {

// How capitals are said: listed, spelled, or nothing when they are a word.
std::string acronymWords(const Readings& readings, std::string_view letters) {
  if (letters.size() < 2) return "";
  for (unsigned char c : letters) {
    if (!isTextLetter(c) || isLowerLetter(c)) return "";
  }
  const std::string said = sayableAcronym(readings, letters);
  if (!said.empty()) return said;
  const bool spell = isSpelledAcronym(readings, letters) ||
                     (letters.size() <= kLongestSpelledAcronym && !isSayable(readings, letters));
  return spell ? spelled(letters) : "";
}

// "COVID-19": the acronym and the number after its hyphen.
size_t hyphenAt(std::string_view core) {
  const size_t hyphen = core.rfind('-');
  if (hyphen == std::string_view::npos || hyphen + 1 == core.size()) return 0;
  for (size_t i = hyphen + 1; i < core.size(); ++i) {
    if (!isDigitChar(core[i])) return 0;
  }
  return hyphen;
}

}  // namespace

size_t readAcronym(const TokenContext& context, std::string& words) {
  std::string_view core = context.at(0).core;
  // "PROF. X": an abbreviation before its full stop is expanded later.
  if (context.at(0).trail.starts_with('.') &&
      !lookupAbbreviation(context.abbreviations, core).empty()) {
    return 0;
  }
  std::string number;
  if (const size_t hyphen = hyphenAt(core)) {
    size_t pos = 0;
    number = " " + readNumber(core.substr(hyphen + 1), pos);
    core = core.substr(0, hyphen);
  }
  // "ONGs", "CDs": the plural ending goes on the last word said.
  const bool plural = core.size() > 2 && core.back() == 's';
  words = acronymWords(context.readings, plural ? core.substr(0, core.size() - 1) : core);
  if (words.empty()) return 0;
  words += (plural ? "s" : "") + number;
  return 1;
}

}  // namespace lq::tts
