/*
 * Checks the WAV images buildToneImage makes (sizes, header fields, the square wave) and the
 * images startTone and stopTone hand to the installed hook.
 */
#include "console/tone.h"

#include <gtest/gtest.h>

#include "wav/wav_header.h"

namespace lq::console {
namespace {

TEST(Tone, ImageSizesAndHeader) {
  // At 1000 Hz a period is 11 samples, and the loop stops once a period would start past 11014,
  // here at byte 11024, leaving 10980 data bytes; at 2 Hz it holds one period of 5512 samples.
  const struct {
    int frequency;
    uint32_t dataSize;  // 0: any
  } cases[] = {{1000, 10980}, {2, 5512}, {800, 0}, {1378, 0}, {20000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    const std::vector<uint8_t> image = buildToneImage(c.frequency);
    ASSERT_GE(image.size(), 44u);
    const uint32_t dataSize = wav::readLe32(image.data() + 40);
    EXPECT_EQ(image.size(), 44u + dataSize);
    EXPECT_EQ(wav::readLe32(image.data() + 4), dataSize + 36);
    // Bytes 8 to 39 must match the template; bytes 4 and 40 hold the sizes checked just above.
    EXPECT_TRUE(
        std::equal(image.begin() + 8, image.begin() + 40, wav::wavHeaderTemplate.begin() + 8));
    if (c.dataSize != 0) {
      EXPECT_EQ(dataSize, c.dataSize);
    }
    EXPECT_EQ(image.back(), 128);
  }
}

TEST(Tone, SquareWaveOfTheRightPeriod) {
  const std::vector<uint8_t> image = buildToneImage(1000);
  // Period 11 samples: 5 low then 6 high, starting at the data.
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + 44, image.begin() + 55),
            (std::vector<uint8_t>{96, 96, 96, 96, 96, 160, 160, 160, 160, 160, 160}));
  // The last byte is the closing 128, so it is left out of the 96-or-160 check.
  for (size_t i = 44; i + 1 < image.size(); ++i) {
    ASSERT_TRUE(image[i] == 96 || image[i] == 160) << i;
  }
}

TEST(Tone, ZeroAndOutOfRangeFrequenciesAreRefused) {
  std::vector<size_t> played;
  // The hook records the size of each image it is handed; a stop hands it an empty one, so 0.
  setToneHook([&played](const std::vector<uint8_t>& image) { played.push_back(image.size()); });
  EXPECT_TRUE(buildToneImage(0).empty());
  EXPECT_TRUE(buildToneImage(-5).empty());
  startTone(0);
  EXPECT_TRUE(played.empty());
  EXPECT_TRUE(currentTone().empty());
  EXPECT_FALSE(buildToneImage(65535).empty());  // the highest pitch still builds
  // stopTone inside this call finds no image and sends nothing, so the first record is this tone's
  // image.
  startTone(440);
  startTone(880);  // replaces the first: stop, then play
  stopTone();
  stopTone();  // nothing left to stop
  ASSERT_EQ(played.size(), 4u);
  EXPECT_GT(played[0], 44u);
  EXPECT_EQ(played[1], 0u);
  EXPECT_GT(played[2], 44u);
  EXPECT_EQ(played[3], 0u);
  // The tone state is static and shared by every test, and the hook captures the local played, so
  // it is cleared before played goes out of scope.
  setToneHook(nullptr);
}

}  // namespace
}  // namespace lq::console
