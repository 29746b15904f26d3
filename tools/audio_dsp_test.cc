#include "tools/audio_dsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/audio_probe.h"
#include "wav/wav_header.h"

namespace lq::sounds {
namespace {

constexpr double kPi = std::numbers::pi;

Samples sine(double hz, double amplitude, uint32_t rate, size_t count) {
  Samples s(count);
  for (size_t i = 0; i < count; ++i)
    s[i] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * i / rate));
  return s;
}

// The middle of a signal, away from the filter's start and end.
Samples middle(const Samples& s) {
  return Samples(s.begin() + static_cast<long>(s.size() / 4),
                 s.end() - static_cast<long>(s.size() / 4));
}

TEST(Decimate, KeepsTheSpeechBandAndRemovesWhatWouldFoldBackIntoIt) {
  struct Case {
    double hz;
    double lowestGain;  // output RMS / input RMS, in the steady middle
    double highestGain;
  };
  const Case cases[] = {
      {300, 0.995, 1.005}, {1000, 0.995, 1.005},
      {3500, 0.99, 1.01},  {6000, 0, 0.003},  // would fold to 5025 Hz
      {8000, 0, 0.001},                       // would fold to 3025 Hz
      {10500, 0, 0.001},                      // would fold to 525 Hz
  };
  for (const Case& c : cases) {
    const Samples in = sine(c.hz, 0.5, 22050, 22050);
    const Samples out = decimate(in, 2);
    ASSERT_EQ(out.size(), 11025u);
    const double gain = probe::rms(middle(out)) / probe::rms(middle(in));
    EXPECT_GE(gain, c.lowestGain) << c.hz << " Hz";
    EXPECT_LE(gain, c.highestGain) << c.hz << " Hz";
  }
  // A constant keeps its value; the rate reduction keeps every other sample.
  const Samples level(1001, 0.25f);
  const Samples out = decimate(level, 2);
  ASSERT_EQ(out.size(), 501u);
  EXPECT_NEAR(out[250], 0.25, 1e-5);
  // The kept 1 kHz tone sits where it should at the new rate.
  const Samples tone = middle(decimate(sine(1000, 0.5, 22050, 22050), 2));
  EXPECT_GT(probe::tonePower(tone, 1000, 11025), 100 * probe::tonePower(tone, 1500, 11025));
  // A factor of 1 changes nothing.
  EXPECT_EQ(decimate(level, 1), level);
}

TEST(TrimSilence, CutsTheQuietEndsKeepingShortFadedMargins) {
  const uint32_t rate = 11025;
  Samples s(2000, 0.0f);
  const Samples burst = sine(440, 0.5, rate, 3000);
  s.insert(s.end(), burst.begin(), burst.end());
  s.insert(s.end(), 4000, 0.001f);  // below 2% of the peak: hiss to drop
  const Samples out = trimSilence(s, rate);
  // The burst's own first and last samples are near zero too, so the kept
  // part starts at most 10 ms (110 samples) before its first loud sample and
  // ends at most 25 ms (275 samples) after its last one.
  EXPECT_GE(out.size(), 3000u - 40);
  EXPECT_LE(out.size(), 3000u + 110 + 275);
  EXPECT_NEAR(out.front(), 0.0, 1e-3);
  EXPECT_NEAR(out.back(), 0.0, 1e-3);
  EXPECT_NEAR(probe::rms(middle(out)), 0.5 / std::sqrt(2.0), 0.02);

  EXPECT_TRUE(trimSilence(Samples(500, 0.0f), rate).empty());
  EXPECT_TRUE(trimSilence(Samples(), rate).empty());
}

TEST(TrimSilence, KeepsASoftStartThatIsPartOfTheWord) {
  const uint32_t rate = 11025;
  Samples s(1000, 0.0f);
  const Samples soft = sine(3000, 0.05, rate, 1500);  // a quiet fricative, 10% of the peak
  const Samples loud = sine(300, 0.5, rate, 3000);
  s.insert(s.end(), soft.begin(), soft.end());
  s.insert(s.end(), loud.begin(), loud.end());
  const Samples out = trimSilence(s, rate);
  EXPECT_GE(out.size(), 4500u);
}

TEST(ActiveLevel, MeasuresTheVoicedPartOnly) {
  const uint32_t rate = 11025;
  const Samples tone = sine(500, 0.4, rate, 11025);
  EXPECT_NEAR(activeLevel(tone, rate), 0.4 / std::sqrt(2.0), 0.005);
  Samples gappy(11025, 0.0f);
  gappy.insert(gappy.end(), tone.begin(), tone.end());
  gappy.insert(gappy.end(), 5000, 0.0f);
  EXPECT_NEAR(activeLevel(gappy, rate), 0.4 / std::sqrt(2.0), 0.005);
  EXPECT_EQ(activeLevel(Samples(1000, 0.0f), rate), 0.0);
  EXPECT_EQ(activeLevel(Samples(), rate), 0.0);
}

TEST(LevelLoudness, BringsSoftAndLoudSoundsToOneLevelWithoutReachingFullScale) {
  const uint32_t rate = 11025;
  for (double amplitude : {0.02, 0.1, 0.5, 0.9}) {
    const Samples out = levelLoudness(sine(400, amplitude, rate, 5000), rate);
    EXPECT_NEAR(activeLevel(out, rate), kSpeechLevel, 0.01) << amplitude;
  }
  // A quiet body with a sharp peak: the peak is bent below full scale.
  Samples spiky = sine(400, 0.05, rate, 5000);
  spiky[2500] = 0.9f;
  spiky[2600] = -0.9f;
  const Samples out = levelLoudness(spiky, rate);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, kLimiterKnee);
  EXPECT_LT(peak, 0.99f);
  // Silence stays silence.
  EXPECT_EQ(levelLoudness(Samples(100, 0.0f), rate), Samples(100, 0.0f));
}

TEST(ReleaseIntoSilence, EasesASoundThatStopsDeadIntoAGap) {
  // A vowel cut off at its loudest by a pause between two words: once in 8
  // bits, no sample of 6 steps or more may be followed by flat silence.
  Samples s = sine(220, 0.4, 11025, 300);
  s.resize(400, 0.0f);  // the gap
  const Samples more = sine(220, 0.4, 11025, 300);
  s.insert(s.end(), more.begin(), more.end());
  const Samples untouched = s;
  releaseIntoSilence(s, kEightBitSilence);
  const std::vector<uint8_t> bytes = toUnsigned8Shaped(s);
  for (size_t i = 0; i + 21 < bytes.size(); ++i) {
    if (std::abs(bytes[i] - 128) < 6) continue;
    bool flatAfter = true;
    for (size_t k = i + 1; k <= i + 20; ++k) flatAfter = flatAfter && std::abs(bytes[k] - 128) <= 1;
    EXPECT_FALSE(flatAfter) << "dead stop at " << i;
  }
  // Only the last millisecond before the gap changes.
  for (size_t i = 0; i < s.size(); ++i) {
    if (i >= 289 && i < 300) continue;
    EXPECT_EQ(s[i], untouched[i]) << i;
  }
  EXPECT_LT(std::fabs(s[299]), kEightBitSilence);
}

TEST(ToUnsigned8Eased, NothingStopsDeadEvenWhereAFaintTailRoundsToSilence) {
  // A vowel cut off into a tail just above the silence level and then a
  // gap: in float the tail is sound, once rounded it is flat.
  Samples s = sine(220, 0.4, 11025, 300);
  s.insert(s.end(), 30, 1.6f / 128);
  s.resize(800, 0.0f);
  const std::vector<uint8_t> plain = toUnsigned8Shaped(s);
  const std::vector<uint8_t> eased = toUnsigned8Eased(s);
  const auto deadStops = [](const std::vector<uint8_t>& bytes) {
    size_t count = 0;
    for (size_t i = 0; i + 21 < bytes.size(); ++i) {
      if (std::abs(bytes[i] - 128) < 6) continue;
      bool flat = true;
      for (size_t k = i + 1; k <= i + 20; ++k) flat = flat && std::abs(bytes[k] - 128) <= 1;
      count += flat;
    }
    return count;
  };
  ASSERT_GT(deadStops(plain), 0u);  // the case this is about
  EXPECT_EQ(deadStops(eased), 0u);
  // The vowel itself is left as it was, up to its last millisecond.
  for (size_t i = 0; i < 280; ++i) EXPECT_EQ(eased[i], plain[i]) << i;
}

TEST(ToUnsigned8, RoundsAroundTheMidpointAndClips) {
  const Samples in = {0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 0.004f, 2.0f, -2.0f};
  const std::vector<uint8_t> expected = {128, 255, 1, 192, 64, 129, 255, 0};
  EXPECT_EQ(toUnsigned8(in), expected);
}

// The error of a conversion, as floats in the signal's own scale.
std::vector<double> conversionError(const Samples& in, const std::vector<uint8_t>& out) {
  std::vector<double> error(in.size());
  for (size_t i = 0; i < in.size(); ++i) error[i] = (out[i] - 128) / 127.0 - in[i];
  return error;
}

TEST(ToUnsigned8Shaped, MovesTheRoundingNoiseUnderTheSoundAndLeavesSilenceAlone) {
  // A vowel-like sound: strong low harmonics, nothing above 2 kHz.
  Samples vowel(11025, 0.0f);
  for (int h = 1; h <= 8; ++h) {
    const Samples harmonic = sine(220.0 * h, 0.25 / h, 11025, vowel.size());
    for (size_t i = 0; i < vowel.size(); ++i) vowel[i] += harmonic[i];
  }
  const std::vector<double> plain = conversionError(vowel, toUnsigned8(vowel));
  const std::vector<double> shaped = conversionError(vowel, toUnsigned8Shaped(vowel));
  // Where the sound has nothing (4 kHz), the shaped noise is well below the
  // flat noise of rounding; overall it is louder, but not by more than the
  // measured 7 dB or so.
  EXPECT_LT(probe::tonePower(shaped, 4000, 11025), probe::tonePower(plain, 4000, 11025) / 2);
  EXPECT_GT(probe::rms(shaped), probe::rms(plain));
  EXPECT_LT(probe::rms(shaped), probe::rms(plain) * 3);
  // The sound itself is kept: the error is small against it.
  EXPECT_LT(probe::rms(shaped), probe::rms(vowel) / 20);

  // Silence, and what is quieter than half a step, stay exactly 128.
  Samples quiet(2000, 0.0f);
  for (size_t i = 500; i < 1000; ++i) quiet[i] = 0.003f;
  const std::vector<uint8_t> out = toUnsigned8Shaped(quiet);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 128; }));
  // Full scale is clipped, not wrapped.
  EXPECT_EQ(toUnsigned8Shaped(Samples(50, 1.5f)).back(), 255);
  EXPECT_EQ(toUnsigned8Shaped(Samples(50, -1.5f)).back(), 0);
}

TEST(Dtmf, EveryKeyHasItsRowAndColumnFrequencies) {
  struct Case {
    char key;
    double low, high;
  };
  const Case cases[] = {{'1', 697, 1209}, {'2', 697, 1336}, {'3', 697, 1477}, {'4', 770, 1209},
                        {'5', 770, 1336}, {'6', 770, 1477}, {'7', 852, 1209}, {'8', 852, 1336},
                        {'9', 852, 1477}, {'*', 941, 1209}, {'0', 941, 1336}, {'#', 941, 1477}};
  const double all[] = {697, 770, 852, 941, 1209, 1336, 1477};
  for (const Case& c : cases) {
    double low = 0, high = 0;
    ASSERT_TRUE(dtmfFrequencies(c.key, low, high)) << c.key;
    EXPECT_EQ(low, c.low) << c.key;
    EXPECT_EQ(high, c.high) << c.key;

    const Samples tone = dtmfTone(c.key, kSoundRate);
    EXPECT_EQ(tone.size(), static_cast<size_t>(kDtmfSeconds * kSoundRate));
    const double lowPower = probe::tonePower(tone, c.low, kSoundRate);
    const double highPower = probe::tonePower(tone, c.high, kSoundRate);
    EXPECT_GT(highPower, lowPower) << "the high group is the stronger one";
    for (double f : all) {
      if (f == c.low || f == c.high) continue;
      EXPECT_LT(probe::tonePower(tone, f, kSoundRate), lowPower / 20) << c.key << " at " << f;
    }
    EXPECT_NEAR(tone.front(), 0.0, 1e-3);
    EXPECT_NEAR(tone.back(), 0.0, 0.02);
  }
  for (char key : {'A', 'X', 'a', ' ', '\0'}) {
    double low = 0, high = 0;
    EXPECT_FALSE(dtmfFrequencies(key, low, high)) << static_cast<int>(key);
    EXPECT_TRUE(dtmfTone(key, kSoundRate).empty());
  }
}

TEST(WavFileImage, IsACanonicalHeaderFollowedByTheSamples) {
  const std::vector<uint8_t> samples = {128, 200, 50, 128, 129};
  const std::vector<uint8_t> image = wavFileImage(samples);
  ASSERT_EQ(image.size(), wav::kHeaderSize + samples.size());
  wav::WavChunks chunks;
  ASSERT_TRUE(wav::findWavChunks(image.data(), image.size(), chunks));
  EXPECT_EQ(chunks.format.formatTag, 1);
  EXPECT_EQ(chunks.format.channels, 1);
  EXPECT_EQ(chunks.format.samplesPerSec, 11025u);
  EXPECT_EQ(chunks.format.avgBytesPerSec, 11025u);
  EXPECT_EQ(chunks.format.blockAlign, 1);
  EXPECT_EQ(chunks.format.bitsPerSample, 8);
  EXPECT_EQ(chunks.dataSize, 5);
  EXPECT_EQ(chunks.data, image.data() + 44);
  EXPECT_EQ(wav::readLe32(image.data() + 4), 36u + 5u);
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), image.begin() + 44));
}

}  // namespace
}  // namespace lq::sounds
