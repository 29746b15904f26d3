// The Windows-1252 letters of the whole suite: which bytes are letters,
// which of them are Portuguese vowels, and the upper and lower case of a
// byte or a text. Every unit that classes or folds letters asks here, so
// that the TTS engine, the diphone translator, the speech unit and the file
// chooser agree on what a letter is.
#pragma once

#include <string>
#include <string_view>

namespace lq {

// Upper case of ASCII letters only; every other byte stays.
inline unsigned char upperAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}
// Lower case of ASCII letters only; every other byte stays.
inline unsigned char lowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// Upper case of a Windows-1252 byte: "a"-"z" and every byte 224-255 lose 32
// (the division sign and y-diaeresis included, as the letter tables expect).
unsigned char upperLatin1(unsigned char c);
std::string upperLatin1(std::string_view text);
// Lower case: "A"-"Z" and the capitals 192-222 (not the multiplication
// sign 215) gain 32.
unsigned char lowerLatin1(unsigned char c);
std::string lowerLatin1(std::string_view text);

inline bool isAsciiLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// A letter of Portuguese text, in either case: "a"-"z" and the accented
// letters the language writes (à á â ã ç é ê ì í ñ ó ô õ ù ú ü).
bool isPortugueseLetter(unsigned char c);
// A vowel among those letters, in either case, accented or not.
bool isPortugueseVowel(unsigned char c);
// A letter that is not a vowel ("y", "w" and "k" are consonants; so are
// "ç" and "ñ").
bool isPortugueseConsonant(unsigned char c);

}  // namespace lq
