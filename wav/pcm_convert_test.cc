#include "wav/pcm_convert.h"

#include <gtest/gtest.h>

#include <cmath>

#include "testing/pcm_signals.h"
#include "testing/test_support.h"

namespace lq::wav {
namespace {

using lq::testing::Bytes;

Bytes convertAll(const SampleFormat& from, const SampleFormat& to, const Bytes& in,
                 uint64_t* clipped = nullptr) {
  EXPECT_TRUE(PcmConverter(from, to).ready());
  return convertWhole(from, to, in, clipped);
}

// One sample in, one sample out: rounding to the nearest step (half up),
// and clipping at the top counted.
struct SizeCase {
  const char* name;
  uint16_t fromBits, toBits;
  Bytes in, out;
  uint64_t clipped;
};

TEST(PcmConvertTest, SampleSizeRoundsToTheNearestStepAndCountsClipping) {
  const SizeCase cases[] = {
      {"8_to_16_exact", 8, 16, {0x00, 0x80, 0xFF}, {0x00, 0x80, 0x00, 0x00, 0x00, 0x7F}, 0},
      // 128 and -128 are half a step of 8 bits: both go up; 127 and -129 go
      // to the nearer step.
      {"16_to_8_rounds",
       16,
       8,
       {0x80, 0x00, 0x7F, 0x00, 0x80, 0xFF, 0x7F, 0xFF},
       {129, 128, 128, 127},
       0},
      {"16_to_8_top_clips", 16, 8, {0xFF, 0x7F, 0x00, 0x80}, {255, 0}, 1},
      {"24_to_16_rounds",
       24,
       16,
       {0x80, 0x01, 0x00, 0x7F, 0x01, 0x00},
       {0x02, 0x00, 0x01, 0x00},
       0},
      {"16_to_24_exact", 16, 24, {0x34, 0x12}, {0x00, 0x34, 0x12}, 0},
      {"32_to_16_rounds",
       32,
       16,
       {0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80},
       {0x01, 0x00, 0x00, 0x80},
       0},
      {"16_to_32_exact", 16, 32, {0xFF, 0x7F}, {0x00, 0x00, 0xFF, 0x7F}, 0},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t clipped = 0;
    EXPECT_EQ(convertAll({8000, 1, c.fromBits}, {8000, 1, c.toBits}, c.in, &clipped), c.out);
    EXPECT_EQ(clipped, c.clipped);
  }
}

struct MixCase {
  const char* name;
  uint16_t fromChannels, toChannels;
  std::vector<int16_t> in, out;
};

Bytes samples16(const std::vector<int16_t>& values) {
  Bytes out;
  for (int16_t v : values) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  }
  return out;
}

TEST(PcmConvertTest, ChannelsAreMixedDownAsMeansOrCopied) {
  const MixCase cases[] = {
      {"stereo_to_mono", 2, 1, {1000, 3000, -100, -300}, {2000, -200}},
      {"mono_to_stereo", 1, 2, {1234, -5}, {1234, 1234, -5, -5}},
      {"three_to_mono", 3, 1, {300, 600, 900}, {600}},
      // Left takes channels 0, 2 and 4; right 1 and 3.
      {"five_to_stereo", 5, 2, {100, 10, 200, 30, 300}, {200, 20}},
      {"stereo_to_four", 2, 4, {7, -7}, {7, -7, 7, -7}},
  };
  for (const MixCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convertAll({8000, c.fromChannels, 16}, {8000, c.toChannels, 16}, samples16(c.in)),
              samples16(c.out));
  }
}

struct RateCase {
  SampleFormat from, to;
};

// A sine converted to another rate is the same sine at that rate: the
// resampler's error stays far below what 16 bits can tell, and the length
// is the input's duration in output frames.
TEST(PcmConvertTest, RateChangeKeepsTheSignalAndTheDuration) {
  const RateCase cases[] = {
      {{44100, 1, 16}, {22050, 1, 16}},  {{8000, 2, 16}, {48000, 2, 16}},
      {{96000, 2, 24}, {44100, 1, 16}},  {{22050, 1, 8}, {16000, 1, 16}},
      {{192000, 1, 32}, {11025, 1, 16}}, {{11025, 4, 16}, {48000, 2, 16}},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.rate) + " to " + std::to_string(c.to.rate));
    const size_t frames = c.from.rate / 2;  // half a second
    const Bytes in = lq::testing::sineSamples(c.from, frames, 440);
    const Bytes out = convertAll(c.from, c.to, in);
    ASSERT_EQ(out.size() % c.to.frameBytes(), 0u);
    EXPECT_EQ(out.size() / c.to.frameBytes(), convertedFrames(frames, c.from, c.to));
    // What the output should be: the same sine made at the output rate (the
    // mixed-down channel for fewer channels).
    SampleFormat expectedFormat = c.to;
    expectedFormat.bits = 32;
    const Bytes expected =
        convertAll({c.to.rate, c.from.channels, 32}, expectedFormat,
                   lq::testing::sineSamples({c.to.rate, c.from.channels, 32},
                                            out.size() / c.to.frameBytes(), 440));
    const double floorDb = c.from.bits == 8 ? 40 : 80;
    for (int ch = 0; ch < c.to.channels; ++ch) {
      EXPECT_GT(lq::testing::snrDb(lq::testing::channelOf(expected, expectedFormat, ch),
                                   lq::testing::channelOf(out, c.to, ch), c.to.rate / 50),
                floorDb)
          << "channel " << ch;
    }
  }
}

// Pieces of any size (whole frames) give what one piece gives.
TEST(PcmConvertTest, StreamingInPiecesGivesTheSameOutput) {
  const SampleFormat from{44100, 2, 24};
  const SampleFormat to{16000, 1, 16};
  const Bytes in = lq::testing::sineSamples(from, 30000, 1000);
  const Bytes whole = convertAll(from, to, in);
  PcmConverter converter(from, to);
  Bytes pieces;
  const size_t sizes[] = {1, 7, 300, 4096, 13, 1000};
  size_t at = 0;
  for (size_t i = 0; at < in.size(); ++i) {
    const size_t n = std::min(sizes[i % std::size(sizes)] * from.frameBytes(), in.size() - at);
    converter.convert(in.data() + at, n, pieces);
    at += n;
  }
  converter.finish(pieces);
  EXPECT_EQ(pieces, whole);
}

// A full-scale square wave rings past full scale when its rate changes:
// the peaks are clipped, and counted.
TEST(PcmConvertTest, ResamplerOvershootIsClippedAndCounted) {
  Bytes square;
  for (int i = 0; i < 8000; ++i) {
    const uint16_t v = (i / 20) % 2 ? 0x8000 : 0x7FFF;
    square.push_back(static_cast<uint8_t>(v));
    square.push_back(static_cast<uint8_t>(v >> 8));
  }
  uint64_t clipped = 0;
  const Bytes out = convertAll({8000, 1, 16}, {44100, 1, 16}, square, &clipped);
  EXPECT_GT(clipped, 0u);
  EXPECT_LT(clipped, out.size() / 2);
  const std::vector<double> values = lq::testing::channelOf(out, {44100, 1, 16}, 0);
  EXPECT_EQ(*std::max_element(values.begin(), values.end()), 32767 / 32768.0);
}

TEST(PcmConvertTest, FormatsOutsideTheRangeAreRefused) {
  const SampleFormat good{22050, 1, 16};
  const SampleFormat bad[] = {{22050, 1, 12}, {22050, 0, 16}, {999, 1, 16}, {400000, 1, 16}};
  for (const SampleFormat& f : bad) {
    EXPECT_FALSE(PcmConverter(f, good).ready());
    EXPECT_FALSE(PcmConverter(good, f).ready());
  }
  PcmConverter refused({22050, 1, 12}, good);
  Bytes out;
  refused.convert(Bytes(100, 1).data(), 100, out);
  refused.finish(out);
  EXPECT_TRUE(out.empty());
}

// sox, at its default high quality and without dither, agrees with the
// converter on the samples (to well below what 16 bits tell) and on the
// length.
TEST(PcmConvertTest, AgreesWithSox) {
  lq::testing::TempDir dir;
  const SampleFormat from{96000, 2, 24};
  const SampleFormat to{44100, 1, 16};
  const Bytes in = lq::testing::sineSamples(from, 48000, 523.25, 0.7);
  lq::testing::writeFile(dir.file("in.wav"), lq::testing::wavOf(from, in));
  const auto sox = lq::testing::runCommand(
      "/usr/bin/sox", {"-D", "in.wav", "-r", "44100", "-c", "1", "-b", "16", "out.wav"}, "",
      dir.path());
  ASSERT_EQ(sox.exitCode, 0) << sox.output;
  const lq::testing::WavContents theirs = lq::testing::readWav(dir.file("out.wav"));
  ASSERT_EQ(theirs.format, to);
  const Bytes ours = convertAll(from, to, in);
  EXPECT_EQ(ours.size(), theirs.samples.size());
  EXPECT_GT(lq::testing::snrDb(lq::testing::channelOf(theirs.samples, to, 0),
                               lq::testing::channelOf(ours, to, 0), 0),
            60);
}

}  // namespace
}  // namespace lq::wav
