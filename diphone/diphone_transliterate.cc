// Accented Windows-1252 letters become plain letters followed by marks, so
// that the rules see only ASCII letters and the five marks.
#include <array>
#include <string>
#include <string_view>

#include "diphone/diphone_chars.h"
#include "diphone/diphone_rules.h"

namespace lq::diphone {
namespace {

// What a byte from 0xC0 to 0xFF becomes; nullptr is an unknown character.
constexpr std::array<const char*, 64> kLatinLetters = {
    "a`",    "a'", "a^", "a~",  "a~", "aa", "ae", "ss",    // C0-C7
    "e`",    "e'", "e^", "e\"", "i`", "i'", "i^", "i\"",   // C8-CF
    nullptr, "nh", "o`", "o'",  "o^", "o~", "o`", "\xD7",  // D0-D7
    "oe",    "u`", "u'", "u^",  "u",  "y",  "th", "ss",    // D8-DF
    "a`",    "a'", "a^", "a~",  "a~", "aa", "ae", "ss",    // E0-E7
    "e`",    "e'", "e^", "e\"", "i`", "i'", "i^", "i\"",   // E8-EF
    nullptr, "nh", "o`", "o'",  "o^", "o~", "o`", "\xF7",  // F0-F7
    "oe",    "u`", "u'", "u^",  "u",  "y",  "th", "y",     // F8-FF
};

bool mapsToNothing(unsigned char c) {
  return (c >= 0x81 && c <= 0x84) || c == 0x88 || (c >= 0x8A && c <= 0x90) || c == 0x98 ||
         (c >= 0x9A && c <= 0x9F) || c == 0xA6 || c == 0xAD || c == 0xB6;
}

bool standsAlone(std::string_view text, size_t i) {
  const bool startSide = i == 0 || text[i - 1] == ' ';
  const bool endSide = i + 1 >= text.size() || text[i + 1] == ' ';
  return startSide && endSide;
}

bool letterBeside(std::string_view text, size_t i) {
  return (i > 0 && isLetter(text[i - 1])) || (i + 1 < text.size() && isLetter(text[i + 1]));
}

}  // namespace

std::string transliterate(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c == 'W' || c == 'w') && letterBeside(text, i)) {
      out += 'u';
    } else if ((c == 'Y' || c == 'y') && (letterBeside(text, i) || standsAlone(text, i))) {
      out += 'i';
    } else if (c == '\'' && i > 0 && (text[i - 1] == 'D' || text[i - 1] == 'd')) {
      // "d'agua" is read as one word.
    } else if (c < 32 || mapsToNothing(c) || c == 0xD0 || c == 0xF0) {
      out += std::string_view(" \0 ", 3);
    } else if (c == 0xA0) {
      out += ' ';
    } else if (c >= 0xC0) {
      out += kLatinLetters[c - 0xC0];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace lq::diphone
