// Character classes of the letter-to-diphone translation. Membership is
// exact: the accent marks are the bytes the transliteration writes.
#pragma once

#include "platform/text_encoding.h"

namespace lq::diphone {

inline bool isRuleVowel(unsigned char c) {
  switch (c) {
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
      return true;
    default:
      return false;
  }
}

inline bool isLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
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

inline unsigned char lowerAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace lq::diphone
