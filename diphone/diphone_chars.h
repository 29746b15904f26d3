// Character classes of the letter-to-diphone translation. Membership is
// exact: the accent marks are the bytes the transliteration writes.
#pragma once

#include "platform/letters.h"

namespace lq::diphone {

inline bool isLetter(unsigned char c) {
  return isAsciiLetter(c);
}

inline bool isRuleVowel(unsigned char c) {
  return isAsciiLetter(c) && isPortugueseVowel(c);
}

inline bool isRuleConsonant(unsigned char c) {
  return isLetter(c) && !isRuleVowel(c);
}

// The accent marks: double quote, apostrophe, circumflex, grave, tilde.
inline bool isMark(unsigned char c) {
  return c == '"' || c == '\'' || c == '^' || c == '`' || c == '~';
}

inline bool isSeparator(unsigned char c) {
  return c == ' ' || c == '!' || c == ',' || c == '.' || c == ':' || c == ';' || c == '?';
}

inline bool isWordChar(unsigned char c) {
  return isLetter(c) || isMark(c);
}

inline bool isFrontVowel(unsigned char c) {
  return c == 'E' || c == 'I' || c == 'e' || c == 'i';
}

}  // namespace lq::diphone
