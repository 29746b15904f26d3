/*
 * Tests the Windows-1252 and UTF-8 conversions, the "?" given for unknown and invalid input, and
 * the clean-name check. It also tests upper-casing of single bytes and trimming of spaces.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace lq {
namespace {

TEST(TextEncoding, EveryWindows1252ByteRoundTrips) {
  std::string all;
  // Every byte from 1 to 255, the undefined ones included, must survive a trip to UTF-8 and back.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(fromUtf8(toUtf8(all)), all);
}

TEST(TextEncoding, KnownCharacters) {
  EXPECT_EQ(toUtf8("Diret\xF3rio \x80 \x93x\x94"), "Diretório € “x”");
  EXPECT_EQ(fromUtf8("ação – ™"), "a\xE7\xE3o \x96 \x99");
}

TEST(TextEncoding, UnknownAndInvalidBecomeQuestionMarks) {
  EXPECT_EQ(fromUtf8("日本"), "??");
  EXPECT_EQ(fromUtf8("a\xFF"
                     "b"),
            "a?b");
  EXPECT_EQ(fromUtf8("\xC3"), "?");            // cut sequence
  EXPECT_EQ(fromUtf8("\xC0\xAF"), "??");       // overlong form
  EXPECT_EQ(fromUtf8("\xED\xA0\x80"), "???");  // surrogate
}

TEST(TextEncoding, CleanNames) {
  EXPECT_TRUE(isCleanUtf8("canção.wav"));
  // The same name as Windows-1252 bytes is not valid UTF-8.
  EXPECT_FALSE(isCleanUtf8("can\xE7\xE3o.wav"));
  EXPECT_FALSE(isCleanUtf8("a\nb"));
  EXPECT_FALSE(isCleanUtf8("\xC2\x85"));  // a C1 control
}

TEST(TextEncoding, UpperLatin1) {
  EXPECT_EQ(upperLatin1('a'), 'A');
  EXPECT_EQ(upperLatin1(0xE7), 0xC7);  // ç
  // 0xFF loses 32 like every byte from 224, while 0xB5 stays as it is.
  EXPECT_EQ(upperLatin1(0xFF), 0xDF);
  EXPECT_EQ(upperLatin1('1'), '1');
  EXPECT_EQ(upperLatin1(0xB5), 0xB5);
}

TEST(TextEncoding, TrimBlanksTakesOnlySpacesFromTheEnds) {
  EXPECT_EQ(trimBlanks("  a b  "), "a b");
  EXPECT_EQ(trimBlanks("\ta \r"), "\ta \r");
  EXPECT_EQ(trimBlanks("   "), "");
  EXPECT_EQ(trimBlanks(""), "");
}

}  // namespace
}  // namespace lq
