#include "sound/wave_listen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "sound/wave_test_support.h"
#include "testing/pcm_signals.h"

namespace lq::sound::testing {
namespace {

using wav::SampleFormat;

TEST(ListeningFormat, SixteenBitsAtMostTwoChannelsAndACommonRate) {
  const struct {
    SampleFormat file, heard;
  } cases[] = {
      {{8000, 1, 8}, {8000, 1, 16}},    {{44100, 2, 32}, {44100, 2, 16}},
      {{96000, 2, 24}, {48000, 2, 16}}, {{88200, 6, 16}, {44100, 2, 16}},
      {{12000, 1, 16}, {48000, 1, 16}}, {{192000, 8, 32}, {48000, 2, 16}},
      {{22050, 3, 24}, {22050, 2, 16}},
  };
  for (const auto& c : cases) EXPECT_EQ(listeningFormat(c.file), c.heard) << c.file.rate;
}

class ListenTest : public SoundTest {
 protected:
  // Writes the file and plays it; what the device was given comes back.
  ListenEnd listen(const std::string& name, const Bytes& image) {
    const std::string path = writeWav(name, image);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const wav::WavFileInfo info = wav::inspectWavFile(fd);
    EXPECT_EQ(info.kind, wav::WavKind::pcm);
    const ListenEnd end = listenToWav(fd, info);
    close(fd);
    return end;
  }
};

struct PlayedCase {
  const char* name;
  SampleFormat format;
  bool extensible;
};

// What the device gets is the file's samples through the converter, in the
// listening format, in whole buffers: only the very end may be filled up
// with silence.
TEST_F(ListenTest, TheDeviceGetsTheFileConvertedInWholeBuffers) {
  const PlayedCase cases[] = {
      {"8bit_mono_11025", {11025, 1, 8}, false},
      {"24bit_stereo_96000", {96000, 2, 24}, false},
      {"32bit_six_channels_44100", {44100, 6, 32}, true},
      {"16bit_four_channels_12000", {12000, 4, 16}, true},
  };
  for (const PlayedCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto log = record("nulo");
    // The tricks that make speech fast are not for recordings.
    waveOutOptions().rate15 = true;
    waveOutOptions().speechCutting = true;
    const Bytes samples = lq::testing::sineSamples(c.format, c.format.rate * 7 / 10, 300);
    ASSERT_EQ(
        listen(std::string(c.name) + ".wav", lq::testing::wavOf(c.format, samples, c.extensible)),
        ListenEnd::kPlayed);
    const SampleFormat heard = listeningFormat(c.format);
    const Bytes expected = wav::convertWhole(c.format, heard, samples);

    for (const auto& e : log->events) {
      if (e.kind == "open") {
        EXPECT_EQ(e.format, (WaveFormat{heard.rate, heard.bits, heard.channels}));
      }
    }
    const std::vector<size_t> lengths = log->writeLengths();
    ASSERT_FALSE(lengths.empty());
    for (size_t i = 0; i + 1 < lengths.size(); ++i) EXPECT_EQ(lengths[i], kBufferSize) << i;
    const Bytes written = log->written();
    ASSERT_GE(written.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin()));
    EXPECT_TRUE(std::all_of(written.begin() + static_cast<long>(expected.size()), written.end(),
                            [](uint8_t b) { return b == 0; }));
    resetWaveOut();
  }
}

// A file whose header promises more than it holds plays what it holds.
TEST_F(ListenTest, ACutFilePlaysWhatItHolds) {
  auto log = record("nulo");
  const SampleFormat format{22050, 1, 16};
  Bytes image = lq::testing::wavOf(format, lq::testing::sineSamples(format, 22050, 500));
  image.resize(image.size() - 22050);  // half the samples gone
  ASSERT_EQ(listen("cut.wav", image), ListenEnd::kPlayed);
  const size_t written = log->written().size();
  EXPECT_GE(written, 22050u);
  EXPECT_LT(written, 22050u + kMinimumBuffer);
}

// On a device that plays in real time, a key stops a long file at once: the
// queue is emptied and the rest of the file is never read.
TEST_F(ListenTest, AKeyStopsItAndIsLeftForTheCaller) {
  auto log = record("tempo");
  setKeyWaitingTest([&log] { return log->finished >= 2; });
  const SampleFormat format{44100, 2, 16};
  const Bytes samples = lq::testing::sineSamples(format, 44100 * 20, 440);
  EXPECT_EQ(listen("long.wav", lq::testing::wavOf(format, samples)), ListenEnd::kStoppedByKey);
  EXPECT_EQ(buffersInFlight(), 0);
  EXPECT_EQ(log->kinds().back(), "reset");
  EXPECT_LT(log->written().size(), samples.size() / 10);
  EXPECT_TRUE(keyWaiting());
}

// A device that stops moving is given up, rather than waited on for ever.
TEST_F(ListenTest, AStalledDeviceEndsIt) {
  auto log = record("nulo");
  log->stuck = true;
  waveOutOptions().stallMarginMs = 100;
  const SampleFormat format{48000, 2, 16};
  const Bytes samples = lq::testing::sineSamples(format, 48000 * 5, 440);
  EXPECT_EQ(listen("stall.wav", lq::testing::wavOf(format, samples)), ListenEnd::kDeviceFailed);
  EXPECT_EQ(buffersInFlight(), 0);
  EXPECT_EQ(log->writeLengths().size(), static_cast<size_t>(kRingBuffers));
}

}  // namespace
}  // namespace lq::sound::testing
