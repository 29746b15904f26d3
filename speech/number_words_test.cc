/*
 * Checks the number words against fixed results, the recorded-file names made from them, and the
 * sound lists of spoken times and dates. The words come back in the program's single-byte
 * encoding, so the first test converts them with toUtf8 before comparing them with UTF-8 literals.
 * In the time and date lists a number word carries a "#" prefix, and "#F" marks the feminine form
 * used for hours.
 */
#include "speech/number_words.h"

#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace lq::speech {
namespace {

// Exact thousands and millions keep the scale word's trailing blank, and from 10^15 up each digit
// is named on its own, as the last case shows.
TEST(NumberToWords, ReferenceResults) {
  struct Case {
    uint64_t n;
    const char* words;  // UTF-8 here, Windows-1252 in the program
  } cases[] = {
      {0, "zero"},
      {1, "um"},
      {10, "dez"},
      {16, "dezesseis"},
      {17, "dezessete"},
      {20, "vinte"},
      {21, "vinte e um"},
      {100, "cem"},
      {101, "cento e um"},
      {110, "cento e dez"},
      {200, "duzentos"},
      {999, "novecentos e noventa e nove"},
      {1000, "mil "},
      {1001, "mil e um"},
      {1005, "mil e cinco"},
      {1100, "mil e cem"},
      {1500, "mil e quinhentos"},
      {1520, "mil e quinhentos e vinte"},
      {2000, "dois mil "},
      {2026, "dois mil e vinte e seis"},
      {100000, "cem mil "},
      {101000, "cento e um mil "},
      {999999, "novecentos e noventa e nove mil e novecentos e noventa e nove"},
      {1000000, "um milhão "},
      {1002003, "um milhão dois mil e tres"},
      {2000000, "dois milhões "},
      {1000001, "um milhão e um"},
      {3000000000, "tres bilhões "},
      {1000000000000, "um trilhão "},
      {999000000000000, "novecentos e noventa e nove trilhões "},
      {1000000000000000,
       "um zero zero zero zero zero zero zero zero zero zero zero zero zero zero zero"},
  };
  // The number is streamed into the failure message so the report names the failing case.
  for (const auto& c : cases) EXPECT_EQ(toUtf8(numberToWords(c.n)), c.words) << c.n;
}

TEST(NumberWordSounds, NamesAreCutAndFeminineTouchesOnlyTheLastWord) {
  using Names = std::vector<std::string>;
  // Only the final "um" of 21 turns feminine; "vinte" and "e" stay as they are.
  EXPECT_EQ(numberWordSounds(numberToWords(21), true), (Names{"_vinte", "_e", "_uma"}));
  EXPECT_EQ(numberWordSounds(numberToWords(12), true), (Names{"_doze"}));
  EXPECT_EQ(numberWordSounds(numberToWords(2), true), (Names{"_duas"}));
  EXPECT_EQ(numberWordSounds(numberToWords(1), false), (Names{"_um"}));
  // Seventeen is mapped to "_dezeset"; a plain cut to eight characters would give "_dezesse", the
  // name sixteen gets below.
  EXPECT_EQ(numberWordSounds(numberToWords(17), false), (Names{"_dezeset"}));
  EXPECT_EQ(numberWordSounds(numberToWords(16), false), (Names{"_dezesse"}));
  EXPECT_EQ(numberWordSounds(numberToWords(500), false), (Names{"_quinhen"}));
  // The accented plural reaches the file name with its accent byte mapped to a plain letter.
  EXPECT_EQ(numberWordSounds(numberToWords(2000000), false), (Names{"_dois", "_milhoes"}));
  EXPECT_EQ(numberWordSounds(numberToWords(1000000), false), (Names{"_um", "_milhao"}));
}

TEST(TimeAndDateSounds, ShortAndLongForms) {
  using Sounds = std::vector<std::string>;
  EXPECT_EQ(timeSounds(1, 0, true), (Sounds{"#Fum", "_hora"}));
  EXPECT_EQ(timeSounds(0, 0, false), (Sounds{"#Fzero", "_hora"}));
  // In the short form the joined sound "_EHORA" sits between hour and minutes, and no unit words
  // follow.
  EXPECT_EQ(timeSounds(1, 2, false), (Sounds{"#Fum", "_EHORA", "#dois"}));
  EXPECT_EQ(timeSounds(14, 5, false), (Sounds{"#Fquatorze", "_EHORA", "#cinco"}));
  EXPECT_EQ(timeSounds(14, 5, true), (Sounds{"#Fquatorze", "_horas", "#cinco", "_minutos"}));
  // 21 is feminine as an hour but masculine as minutes, and one minute takes the singular
  // "_minuto".
  EXPECT_EQ(timeSounds(21, 1, true), (Sounds{"#Fvinte e um", "_horas", "#um", "_minuto"}));
  EXPECT_EQ(timeSounds(15, 0, false), (Sounds{"#Fquinze", "_horas"}));
  // 12 December 2026 is a Saturday; 1 March 2026 a Sunday.
  EXPECT_EQ(dateSounds(12, 12, 2026),
            (Sounds{"_Sabado", "#doze", "_de", "_Dezembr", "_de", "#dois mil e vinte e seis"}));
  // The first of the month is a named sound, not the number one.
  EXPECT_EQ(dateSounds(1, 3, 2026),
            (Sounds{"_Domingo", "_primeir", "_de", "_Marco", "_de", "#dois mil e vinte e seis"}));
}

}  // namespace
}  // namespace lq::speech
