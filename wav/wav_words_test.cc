// Recordings described in words: lengths, formats and what differs.
#include "wav/wav_words.h"

#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace lq::wav {
namespace {

// Each result goes through toUtf8 before it is compared, so accented letters in the UTF-8 literals
// match.
TEST(WavWords, DurationsAreRoundedToTheSecondAndReadAsAPersonWould) {
  struct Case {
    uint64_t frames;
    uint32_t rate;
    const char* words;
  } cases[] = {
      {133 * 22050, 22050, "dois minutos e treze segundos"},
      {0, 22050, "zero segundos"},
      {100, 0, "zero segundos"},  // a rate of 0 describes no time at all
      {4000, 11025, "menos de um segundo"},
      {6000, 11025, "um segundo"},  // rounded up from 0.54 s
      {8000 * 60, 8000, "um minuto"},
      {44100 * 3601, 44100, "uma hora e um segundo"},
      {8000ull * (2 * 3600 + 60 + 5), 8000, "duas horas, um minuto e cinco segundos"},
      {8000ull * 21 * 3600, 8000, "vinte e uma horas"},
      {8000 * 22 + 3999, 8000, "vinte e dois segundos"},  // just under the half
      {8000 * 59 + 4000, 8000, "um minuto"},              // the half rounds up
  };
  // The frame count and rate are printed with a failure to show which case broke.
  for (const auto& c : cases)
    EXPECT_EQ(toUtf8(durationWords(c.frames, c.rate)), c.words) << c.frames << " at " << c.rate;
}

TEST(WavWords, FormatsNameRateChannelsAndSampleSize) {
  EXPECT_EQ(toUtf8(formatWords(22050, 1, 16)),
            "vinte e dois mil e cinqüenta hertz, mono, dezesseis bits");
  EXPECT_EQ(toUtf8(formatWords(44100, 2, 24)),
            "quarenta e quatro mil e cem hertz, estéreo, "
            "vinte e quatro bits");
  EXPECT_EQ(toUtf8(formatWords(8000, 6, 8)), "oito mil hertz, seis canais, oito bits");
  EXPECT_EQ(toUtf8(formatWords(192000, 3, 32)),
            "cento e noventa e dois mil hertz, três canais, trinta e dois bits");
}

// all differs in every compared field, so both lists name three properties joined by commas.
TEST(WavWords, ADifferenceNamesOnlyWhatDiffers) {
  const PcmFormat first{1, 1, 22050, 44100, 2, 16};
  PcmFormat rate = first;
  rate.samplesPerSec = 11025;
  PcmFormat all{1, 2, 44100, 0, 0, 8};
  PcmFormat layoutOnly = first;  // tag, align and byte rate are not the format
  layoutOnly.formatTag = 0xFFFE;
  layoutOnly.blockAlign = 9;
  EXPECT_EQ(toUtf8(formatDifference(rate, first)),
            "este tem onze mil e vinte e cinco hertz; o primeiro tem vinte e dois mil e "
            "cinqüenta hertz");
  EXPECT_EQ(toUtf8(formatDifference(all, first)),
            "este tem quarenta e quatro mil e cem hertz, estéreo, oito bits; o primeiro tem "
            "vinte e dois mil e cinqüenta hertz, mono, dezesseis bits");
  // Compared without conversion because an empty result has no letters to convert.
  EXPECT_EQ(formatDifference(layoutOnly, first), "");
}

// 0 shows the "nenhum" form, 1 the singular, and 1000 that a round number takes no trailing blank.
TEST(WavWords, CountsAgreeWithTheirNoun) {
  EXPECT_EQ(countWords(0, "arquivo", "arquivos"), "nenhum arquivo");
  EXPECT_EQ(countWords(1, "arquivo", "arquivos"), "um arquivo");
  EXPECT_EQ(toUtf8(countWords(3, "arquivo", "arquivos")), "três arquivos");
  EXPECT_EQ(countWords(1000, "arquivo", "arquivos"), "mil arquivos");
}

}  // namespace
}  // namespace lq::wav
