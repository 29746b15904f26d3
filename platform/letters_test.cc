#include "platform/letters.h"

#include <gtest/gtest.h>

#include <string>

namespace lq {
namespace {

struct LetterCase {
  unsigned char byte;
  bool letter, vowel;
};

// Both cases of every kind: plain and accented vowels, consonants with and
// without a cedilla or tilde, and bytes that only look like letters.
const LetterCase kLetterCases[] = {
    {'a', true, true},     {'A', true, true},     {'u', true, true},     {'y', true, false},
    {'K', true, false},    {'b', true, false},    {0xE1, true, true},    {0xC1, true, true},
    {0xE3, true, true},    {0xD5, true, true},    {0xFC, true, true},    {0xDC, true, true},
    {0xE7, true, false},   {0xC7, true, false},   {0xF1, true, false},   {0xD1, true, false},
    {0xC4, false, false},  {0xD7, false, false},  {0xF7, false, false},  {0xDF, false, false},
    {'1', false, false},   {'@', false, false},   {'[', false, false},   {0, false, false},
};

TEST(Letters, ClassesOfTheBytes) {
  for (const LetterCase& c : kLetterCases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(isPortugueseLetter(c.byte), c.letter);
    EXPECT_EQ(isPortugueseVowel(c.byte), c.vowel);
    EXPECT_EQ(isPortugueseConsonant(c.byte), c.letter && !c.vowel);
  }
}

TEST(Letters, CaseOfBytesAndTexts) {
  // Upper-casing takes 32 off every byte from 224, the division sign too;
  // lower-casing gives 32 to true capitals only.
  EXPECT_EQ(upperLatin1(std::string_view("a\xE7z1\xFF\xF7")), "A\xC7Z1\xDF\xD7");
  EXPECT_EQ(lowerLatin1(std::string_view("A\xC7Z1\xD7\xDE\xDF")), "a\xE7z1\xD7\xFE\xDF");
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    if (isPortugueseLetter(b)) {
      SCOPED_TRACE(c);
      EXPECT_EQ(lowerLatin1(upperLatin1(b)), lowerLatin1(b));
      EXPECT_TRUE(isPortugueseLetter(upperLatin1(b)));
    }
  }
  EXPECT_EQ(upperAscii(0xE7), 0xE7);
  EXPECT_EQ(lowerAscii('Q'), 'q');
  EXPECT_EQ(lowerAscii(0xC7), 0xC7);
}

}  // namespace
}  // namespace lq
