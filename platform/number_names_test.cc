/*
 * Checks that the written and recorded spellings differ only in the words for three and fifty,
 * with scale words and their trailing blank the same in both. It also checks that numbers from
 * 10^15 up are read digit by digit in the chosen spelling. Results pass through toUtf8 so that the
 * expected strings can be typed as UTF-8.
 */
#include "platform/number_names.h"

#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace lq {
namespace {

TEST(NumberNames, SpellingsDifferOnlyInThreeAndFifty) {
  const struct {
    uint64_t n;
    const char* written;  // UTF-8 here, Windows-1252 in the program
    const char* recorded;
  } cases[] = {
      {3, "três", "tres"},
      {53, "cinqüenta e três", "cinquenta e tres"},
      {350, "trezentos e cinqüenta", "trezentos e cinquenta"},
      {3000000, "três milhões ", "tres milhões "},
      {1013, "mil e treze", "mil e treze"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toUtf8(cardinalNumberWords(c.n, NumberSpelling::kWritten)), c.written) << c.n;
    EXPECT_EQ(toUtf8(cardinalNumberWords(c.n, NumberSpelling::kRecorded)), c.recorded) << c.n;
  }
}

TEST(NumberNames, BeyondTheTrillionsEachDigitInTheChosenSpelling) {
  EXPECT_EQ(toUtf8(cardinalNumberWords(3000000000000005ULL, NumberSpelling::kWritten)),
            "três zero zero zero zero zero zero zero zero zero zero zero zero zero zero cinco");
  // The largest uint64_t value has twenty digits, and each of them is spoken singly, in the
  // recorded spelling here.
  EXPECT_EQ(toUtf8(cardinalNumberWords(18446744073709551615ULL, NumberSpelling::kRecorded)),
            "um oito quatro quatro seis sete quatro quatro zero sete tres sete zero nove "
            "cinco cinco um seis um cinco");
  EXPECT_EQ(toUtf8(digitWord(3, NumberSpelling::kWritten)), "três");
  EXPECT_EQ(toUtf8(digitWord(0, NumberSpelling::kRecorded)), "zero");
}

}  // namespace
}  // namespace lq
