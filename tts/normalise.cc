#include "tts/normalise.h"

#include "platform/letters.h"
#include "tts/text_file.h"
#include "tts/token_readings.h"

namespace lq::tts {

namespace {

unsigned char at(std::string_view text, size_t i) {
  return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

bool isNumberSign(unsigned char c) {
  return c == 0xBA || c == 0xAA || c == 0xB0;
}

// "n\xBA" and its kin: an abbreviation whose last character is an ordinal or
// degree sign rather than a letter. Empty when the table does not list it.
std::string signedAbbreviation(const Abbreviations& abbreviations, std::string_view word,
                               unsigned char sign) {
  if (!isNumberSign(sign)) return "";
  return lookupAbbreviation(abbreviations, std::string(word) + static_cast<char>(sign));
}

// A run of letters (a hyphen right after a letter stays in the word); a word
// without vowels is spelled unless it is an abbreviation before a full stop.
std::string readWord(const Abbreviations& abbreviations, std::string_view text, size_t& pos) {
  const size_t start = pos;
  bool allConsonants = true;
  while (pos < text.size() && isTextLetter(at(text, pos))) {
    allConsonants = allConsonants && isTextConsonant(at(text, pos));
    ++pos;
    if (at(text, pos) == '-') ++pos;
  }
  std::string word(text.substr(start, pos - start));
  if (!allConsonants) return word;
  if (at(text, pos) == '.' && !lookupAbbreviation(abbreviations, word).empty()) return word;
  if (!signedAbbreviation(abbreviations, word, at(text, pos)).empty()) return word;
  std::string spelled;
  for (unsigned char c : word) spelled += " " + charName(c);
  return spelled;
}

void appendNumber(std::string_view text, size_t& pos, std::string& out) {
  out += " " + readNumber(text, pos) + " ";
  while ((at(text, pos) == ',' || at(text, pos) == '.') && isDigitChar(at(text, pos + 1))) {
    out += at(text, pos) == ',' ? "v\xEDrgula " : "ponto ";
    ++pos;
    out += readNumber(text, pos) + " ";
  }
}

void appendWord(const Abbreviations& abbreviations, std::string_view text, size_t& pos,
                std::string& out) {
  const std::string word = readWord(abbreviations, text, pos);
  const std::string signExpansion = signedAbbreviation(abbreviations, word, at(text, pos));
  if (!signExpansion.empty()) {
    out += signExpansion + " ";
    ++pos;
    return;
  }
  if (at(text, pos) == '.' && isBlankOrLineEnd(at(text, pos + 1))) {
    const std::string expansion = lookupAbbreviation(abbreviations, word);
    if (!expansion.empty()) {
      out += expansion;
      ++pos;
      return;
    }
  }
  out += word;
}

}  // namespace

bool isTextLetter(unsigned char c) {
  return isPortugueseLetter(c);
}

bool isTextConsonant(unsigned char c) {
  return isPortugueseConsonant(c);
}

bool isPauseMark(unsigned char c) {
  switch (c) {
    case '!':
    case '(':
    case ')':
    case ',':
    case '.':
    case ':':
    case ';':
    case '?':
      return true;
    default:
      return false;
  }
}

namespace {

// What the token readers left: numbers, signs, words and abbreviations, one
// character at a time.
std::string readCharacters(const Abbreviations& abbreviations, std::string_view text) {
  std::string out;
  size_t p = 0;
  while (p < text.size()) {
    const unsigned char c = at(text, p);
    if (p > 0 && at(text, p - 1) == ' ' && c == '-' && at(text, p + 1) == ' ') {
      out += ",";
      ++p;
    } else if (c == '-' && isDigitChar(at(text, p + 1))) {
      out += "menos ";
      ++p;
    } else if (isDigitChar(c)) {
      appendNumber(text, p, out);
    } else if (isTextLetter(c)) {
      appendWord(abbreviations, text, p, out);
    } else if (text.substr(p).starts_with("...")) {
      out += "... ";
      p += 3;
    } else if (c == '.' && p + 1 < text.size() && !isBlankOrLineEnd(at(text, p + 1))) {
      out += " ponto ";
      ++p;
    } else if (c == ' ' || isPauseMark(c)) {
      out += static_cast<char>(c);
      ++p;
    } else if (c == '\t' || c == '\n' || c == '\r') {
      out += ' ';  // a line break parts words as a blank does
      ++p;
    } else {
      out += " " + charName(c) + " ";
      ++p;
    }
  }
  return out;
}

}  // namespace

std::string normaliseText(const Abbreviations& abbreviations, const Readings& readings,
                          std::string_view text) {
  if (text.size() == 1) return charName(at(text, 0));
  return readCharacters(abbreviations, readTokens(abbreviations, readings, text));
}

}  // namespace lq::tts
