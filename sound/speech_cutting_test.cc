#include <gtest/gtest.h>

#include <cstdlib>

#include "sound/wave_out.h"
#include "testing/test_support.h"

namespace lq::sound {
namespace {

using lq::testing::Bytes;

// A pulse train: silence (128) with a peak every period samples from first.
Bytes pulses(size_t n, size_t first, size_t period, const std::vector<uint8_t>& heights = {250}) {
  Bytes b(n, 128);
  size_t k = 0;
  for (size_t i = first; i < n; i += period, ++k) b[i] = heights[k % heights.size()];
  return b;
}

Bytes cut(Bytes data, uint16_t bits, uint32_t rate) {
  data.resize(cutSpeech(data.data(), data.size(), bits, rate));
  return data;
}

TEST(SpeechCutting, DropsEveryOtherPeriodOfAPulseTrain) {
  // Peaks every 100 samples from 250: the first peak after sample 200 starts
  // the cut; then periods 350-450, 550-650, ... are kept, each taken with
  // both of its peaks, and the periods between them are dropped.
  const Bytes in = pulses(3000, 250, 100);
  Bytes expected(in.begin(), in.begin() + 250);
  size_t p = 250;
  while (3000 > p + 260) {
    expected.insert(expected.end(), in.begin() + p + 100, in.begin() + p + 201);
    p += 200;
  }
  // The tail stops on the first byte already near silence.
  const Bytes out = cut(in, 8, 11025);
  EXPECT_EQ(out, expected);
  EXPECT_NEAR(static_cast<double>(out.size()) / in.size(), 0.5, 0.1);
}

TEST(SpeechCutting, FollowsTheLargestPeakOfEachSearchWindow) {
  // Two peaks per window: the larger one, 30 samples later, marks the period.
  Bytes in = pulses(2000, 210, 100, {200});
  for (size_t i = 240; i < in.size(); i += 100) in[i] = 240;
  const Bytes out = cut(in, 8, 11025);
  // Kept: 0-239, then 340-440, 540-640, ... (both ends on the big peaks).
  EXPECT_TRUE(std::equal(in.begin(), in.begin() + 240, out.begin()));
  EXPECT_EQ(out[240], 240);
  EXPECT_EQ(out[240 + 100], 240);
  EXPECT_EQ(out[341], 240) << "the next kept period starts on its peak";
  EXPECT_EQ(out[341 + 100], 240);
}

TEST(SpeechCutting, SixteenBitSamplesBecomeTheirHighBytesUnsigned) {
  Bytes in;
  for (int16_t v : {0, 32767, -32768, 256, -256}) {
    in.push_back(static_cast<uint8_t>(v & 0xFF));
    in.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  EXPECT_EQ(cut(in, 16, 11025), (Bytes{128, 255, 0, 129, 127}));
}

TEST(SpeechCutting, ShortPiecesAreLeftWhole) {
  const Bytes in = pulses(999, 250, 100);
  EXPECT_EQ(cut(in, 8, 11025), in);
  EXPECT_EQ(cut(Bytes{1}, 16, 11025).size(), 0u);
}

TEST(SpeechCutting, OtherRatesSearchFourTimesWider) {
  // At 22050 Hz the periods searched are 320 to 520 samples long.
  const Bytes in = pulses(6000, 850, 400);
  const Bytes out = cut(in, 8, 22050);
  EXPECT_TRUE(std::equal(in.begin(), in.begin() + 850, out.begin()));
  EXPECT_EQ(out[850], 250);
  EXPECT_EQ(out[850 + 400], 250);
  EXPECT_NEAR(static_cast<double>(out.size()) / in.size(), 0.5, 0.1);
}

TEST(SpeechCutting, StaysInsideThePieceAndAlwaysEnds) {
  // Just long enough to be cut at 22050 Hz, too short for its first search
  // window; a stretch of the lowest value; random bytes. Every case must end,
  // inside the data (the sanitizer build checks the reads).
  for (size_t n : {1000u, 1001u, 1320u, 1500u, 8192u}) {
    Bytes low(n, 0);
    EXPECT_LE(cut(low, 8, 22050).size(), n);
    EXPECT_LE(cut(low, 8, 11025).size(), n);
    Bytes noise(n);
    std::srand(static_cast<unsigned>(n));
    for (auto& b : noise) b = static_cast<uint8_t>(std::rand());
    EXPECT_LE(cut(noise, 8, 22050).size(), n);
    EXPECT_LE(cut(noise, 8, 11025).size(), n);
  }
}

}  // namespace
}  // namespace lq::sound
