// The token readers of the normalisation. The text is cut at blanks into
// chunks; each reader looks at the chunk in hand (and the ones after or
// before it) and, when the chunk is of its kind, says it in words. What no
// reader takes goes on unchanged to the character-by-character stage.
// Windows-1252 throughout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tts/dictionaries.h"
#include "tts/readings.h"

namespace lq::tts {

// One blank-delimited piece of the text, with the marks around it set aside:
// "(13/12/2026)," is "(", "13/12/2026", "),".
struct Chunk {
  std::string_view lead;
  std::string_view core;
  std::string_view trail;
  std::string_view space;  // the blanks after it
};

std::vector<Chunk> splitChunks(std::string_view text);

struct TokenContext {
  const Abbreviations& abbreviations;
  const Readings& readings;
  const std::vector<Chunk>& chunks;
  size_t index;

  // The chunk offset places after the one in hand (before it when negative);
  // an empty chunk beyond either end.
  const Chunk& at(long offset) const;
  // True when the chunk at offset exists and no mark ends it, so that a
  // reading may run on into the next chunk ("R$ 10").
  bool runsOn(long offset) const;
};

// A reader appends its words and returns how many chunks it read, 0 when the
// chunk in hand is not of its kind.
size_t readAddress(const TokenContext& context, std::string& words);
size_t readDate(const TokenContext& context, std::string& words);
size_t readTime(const TokenContext& context, std::string& words);
size_t readMoney(const TokenContext& context, std::string& words);
size_t readMeasure(const TokenContext& context, std::string& words);
size_t readTimesSign(const TokenContext& context, std::string& words);
// A number that agrees with the feminine noun after it: "duas semanas".
size_t readCounted(const TokenContext& context, std::string& words);
size_t readRomanNumeral(const TokenContext& context, std::string& words);
size_t readAcronym(const TokenContext& context, std::string& words);

// Every chunk of the text through the readers, in the order above.
std::string readTokens(const Abbreviations& abbreviations, const Readings& readings,
                       std::string_view text);

// A number at the start of a text: digits, thousands points ("1.234.567")
// and a decimal comma.
struct NumberToken {
  uint64_t whole = 0;
  std::string_view wholeText;  // as written, thousands points included
  std::string_view fraction;   // the digits after the comma; empty when none
  size_t length = 0;           // of all that was read
};
std::optional<NumberToken> scanNumber(std::string_view text);
// The whole chunk is one number.
std::optional<NumberToken> wholeNumber(std::string_view text);
std::string numberWords(const Readings& readings, const NumberToken& number, Gender gender);
// Singular for one (and for less than two with a fraction: "1,5 quilômetro").
bool takesSingular(const NumberToken& number);

// Letter by letter, each name behind a blank.
std::string spelled(std::string_view letters);
// True when the upper-case letters fall into syllables of the shapes the
// readings list ("ONU", "PROCON"; not "IBGE").
bool isSayable(const Readings& readings, std::string_view upper);
bool isDigitChar(unsigned char c);
// What parts tokens: a blank or a line break. A full stop before one ends a
// sentence or an abbreviation.
bool isBlankOrLineEnd(unsigned char c);
bool isLowerLetter(unsigned char c);

}  // namespace lq::tts
