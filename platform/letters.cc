/*
 * Classifies Windows-1252 bytes through a 256-entry table built at compile time, with one bit for
 * letter and one for vowel, and folds case by fixed offsets of 32. The string overloads apply the
 * byte functions to a copy of the text.
 */
#include "platform/letters.h"

#include <array>

namespace lq {
namespace {

// A consonant is exactly kLetter without kVowel, which is how isPortugueseConsonant tests it.
enum : unsigned char { kLetter = 1, kVowel = 2 };

// The accented letters of Portuguese, as capitals; the small letters are 32
// above them.
constexpr unsigned char kAccentedVowels[] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC9, 0xCA, 0xCC,
                                             0xCD, 0xD3, 0xD4, 0xD5, 0xD9, 0xDA, 0xDC};
constexpr unsigned char kAccentedConsonants[] = {0xC7, 0xD1};

// Each capital and its small form, 32 above, get the same class; vowels are written after the
// letter pass, replacing its class.
constexpr std::array<unsigned char, 256> makeClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = classes[c + 32] = kLetter;
  for (unsigned char c : {'A', 'E', 'I', 'O', 'U'}) classes[c] = classes[c + 32] = kLetter | kVowel;
  for (unsigned char c : kAccentedVowels) classes[c] = classes[c + 32] = kLetter | kVowel;
  for (unsigned char c : kAccentedConsonants) classes[c] = classes[c + 32] = kLetter;
  return classes;
}

constexpr std::array<unsigned char, 256> kClasses = makeClasses();

}  // namespace

unsigned char upperLatin1(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // Every byte from 224 up drops 32 with no exception, whereas lowerLatin1 skips 215, so the two
  // are not inverses at 247.
  if (c >= 224) return static_cast<unsigned char>(c - 32);
  return c;
}

std::string upperLatin1(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(upperLatin1(static_cast<unsigned char>(c)));
  return out;
}

unsigned char lowerLatin1(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
    return static_cast<unsigned char>(c + 32);
  return c;
}

std::string lowerLatin1(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(lowerLatin1(static_cast<unsigned char>(c)));
  return out;
}

bool isPortugueseLetter(unsigned char c) {
  return (kClasses[c] & kLetter) != 0;
}

bool isPortugueseVowel(unsigned char c) {
  return (kClasses[c] & kVowel) != 0;
}

bool isPortugueseConsonant(unsigned char c) {
  // Equality, not a bit test: a vowel carries both bits and fails, and a non-letter is 0.
  return kClasses[c] == kLetter;
}

}  // namespace lq
