// The size and format checks of the joiner, in-process.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/joiner.h"
#include "console/console.h"
#include "console/silent_front_end.h"
#include "platform/text_encoding.h"
#include "speech/speech.h"

namespace lq::joiner {
namespace {

// Each test starts from an empty join (no format fixed, total 0) and records in spoken every text
// the program says, converted back to UTF-8 so it can be compared with the UTF-8 literals below.
class AdmitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Messages go to a console grid of their own, not to the test's output.
    console::resetConsole();
    console::useFrontEnd(std::make_unique<console::SilentFrontEnd>(false));
    resetJoiner();
    speech::resetSpeech();
    speech::setSpeechObserver([this](std::string_view kind, std::string_view text) {
      if (kind == "speak") spoken.push_back(toUtf8(text));
    });
  }
  // The observer captures this, so it is cleared before the fixture goes away.
  void TearDown() override {
    speech::setSpeechObserver({});
    console::resetConsole();
  }

  std::vector<std::string> spoken;
};

// Stereo, 16-bit, 22050 Hz: 4-byte frames, so 22050 × 4 = 88200 bytes a second.
const wav::PcmFormat kStereo{1, 2, 22050, 88200, 4, 16};

// A file that differs only in blockAlign and formatTag is still admitted, so neither field is
// compared: 1000 + 3000 = 4000 bytes, and nothing is said.
TEST_F(AdmitTest, FirstFileFixesTheFormatAndLaterOnesAddUp) {
  EXPECT_TRUE(admitFormat(kStereo, 1000));
  wav::PcmFormat otherAlign = kStereo;
  otherAlign.blockAlign = 3;
  otherAlign.formatTag = 7;
  EXPECT_TRUE(admitFormat(otherAlign, 3000));
  EXPECT_EQ(joinerState().join.total, 4000u);
  EXPECT_EQ(joinerState().join.channels, 2u);
  EXPECT_TRUE(spoken.empty());
}

// A zeroed format of size 0 is admitted but leaves samplesPerSec at 0, so the next file still
// fixes the format.
TEST_F(AdmitTest, ZeroedFormatDoesNotFixTheFormat) {
  EXPECT_TRUE(admitFormat(wav::PcmFormat{}, 0));
  EXPECT_EQ(joinerState().join.samplesPerSec, 0u);
  EXPECT_TRUE(admitFormat(kStereo, 10));  // still counts as the first
  EXPECT_EQ(joinerState().join.samplesPerSec, 22050u);
}

// The limit is inclusive: INT32_MAX − 100 plus 101 passes INT32_MAX and is refused with the total
// unchanged, while plus 100 lands exactly on it and is admitted.
TEST_F(AdmitTest, TotalThatWouldNotFitTheHeaderIsRefused) {
  ASSERT_TRUE(admitFormat(kStereo, INT32_MAX - 100));
  EXPECT_FALSE(admitFormat(kStereo, 101));
  EXPECT_EQ(joinerState().join.total, static_cast<uint32_t>(INT32_MAX - 100));
  EXPECT_TRUE(admitFormat(kStereo, 100));
  EXPECT_EQ(joinerState().join.total, static_cast<uint32_t>(INT32_MAX));
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0], "Arquivo final ficaria grande demais, arquivo não juntado");
}

// A negative declared size is refused before it can fix the format.
TEST_F(AdmitTest, NegativeDeclaredSizeIsRefusedEvenFirst) {
  EXPECT_FALSE(admitFormat(kStereo, INT32_MIN));
  EXPECT_EQ(joinerState().join.samplesPerSec, 0u);
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0], "Arquivo grande demais, não foi juntado");
}

// Only a name without "/" gets the start folder; ".WAV" is added only when the file's own name has
// no full stop.
TEST(CompleteFileName, PrefixesStartFolderAndAddsExtension) {
  resetJoiner();
  joinerState().startDirectory = "/home/ana/sons/";
  struct Case {
    const char* typed;
    const char* completed;
  } cases[] = {{"saida", "/home/ana/sons/saida.WAV"},
               {"saida.raw", "/home/ana/sons/saida.raw"},
               {"outra/saida", "outra/saida.WAV"},
               {"/tmp/x", "/tmp/x.WAV"}};
  for (const auto& c : cases) {
    std::string name = c.typed;
    completeFileName(name);
    EXPECT_EQ(name, c.completed);
  }
  // A full stop in a folder name does not count: only the file's own name.
  joinerState().startDirectory = "/home/joao.silva/";
  std::string name = "saida";
  completeFileName(name);
  EXPECT_EQ(name, "/home/joao.silva/saida.WAV");
  name = "/home/joao.silva/saida";
  completeFileName(name);
  EXPECT_EQ(name, "/home/joao.silva/saida.WAV");
}

}  // namespace
}  // namespace lq::joiner
