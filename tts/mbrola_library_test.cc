// The synthesizer library through its C entry points, loaded as a program
// loads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "testing/test_support.h"
#include "tts/mbrola/sample_format.h"
#include "tts/mbrola_binding.h"
#include "tts/mbrola_test_support.h"

namespace lq::tts {
namespace {

using lq::testing::TempDir;
using namespace lq::tts::testing;

// Each test starts with the built library loaded and the small voice written to a temporary folder
// and initialised, with setNoError_MBR(0) so that a missing diphone is reported as an error.
class MbrolaLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(loadMbrola(builtEngineFolder()));
    voicePath_ = dir_.file("pequena");
    writeVoice(smallVoice(), voicePath_);
    ASSERT_EQ(mbrola().init_MBR(voicePath_.c_str()), 0);
    mbrola().setNoError_MBR(0);
  }
  void TearDown() override {
    // close_MBR is called only when the library is still loaded, since a failed SetUp or a test
    // may leave it unloaded.
    if (mbrolaLoaded()) mbrola().close_MBR();
    unloadMbrola();
  }
  std::string lastErrorText() {
    char text[200];
    mbrola().lastErrorStr_MBR(text, sizeof text);
    return text;
  }
  // The write must be accepted, and the flush makes the last phone final, so readAll drains the
  // whole utterance.
  std::vector<int16_t> speak(const std::string& input) {
    EXPECT_GT(mbrola().write_MBR(input.c_str()), 0) << lastErrorText();
    mbrola().flush_MBR();
    return readAll();
  }

  TempDir dir_;
  std::string voicePath_;
};

// Durations are in milliseconds at 16 samples per millisecond. For example, 50 + 200 + 50 = 300 ms
// gives 4800 samples, and 10 + 33.3 + 100 + 0 = 143.3 ms gives 2292.8, rounded to 2293.
TEST_F(MbrolaLibrary, EveryPhoneLastsExactlyItsDuration) {
  const struct {
    const char* input;
    size_t samples;
  } cases[] = {
      {"_ 50\na 200\n_ 50\n", 300 * 16},
      {"a 123\ni 77 50 150\np 61\n", 261 * 16},
      {"_ 10\np 33.3\na 100 0 80 100 140\n_ 0\n", size_t(std::lround(143.3 * 16))},
  };
  for (const auto& c : cases) {
    // Resetting before each case means each count covers only that case's input.
    mbrola().reset_MBR();
    EXPECT_EQ(speak(c.input).size(), c.samples) << c.input;
  }
}

TEST_F(MbrolaLibrary, PitchFollowsTheTargetsAndTheVoiceWithoutThem) {
  const struct {
    const char* input;
    double hertz;
  } cases[] = {
      {"_ 20\na 400 0 100 100 100\n_ 20\n", 100},
      {"_ 20\na 400 0 160 100 160\n_ 20\n", 160},
      {"_ 20\na 400 0 80 100 80\n_ 20\n", 80},
      {"_ 20\na 400\n_ 20\n", 100},  // the voice's own pitch
  };
  for (const auto& c : cases) {
    mbrola().reset_MBR();
    const std::vector<int16_t> sound = speak(c.input);
    // The window is 100 to 300 ms (samples 1600 to 4800), and lags 60 to 300 cover about 53 to 267
    // Hz. At 160 Hz the period is 100 samples, and 16000 / 100 gives the pitch back.
    const double period = measurePeriod(sound, 100 * 16, 300 * 16, 60, 300);
    ASSERT_GT(period, 0) << c.input;
    EXPECT_NEAR(16000 / period, c.hertz, c.hertz * 0.05) << c.input;
  }
}

TEST_F(MbrolaLibrary, PitchIsInterpolatedBetweenTargetsAcrossPhones) {
  // 100 Hz at the start of "a", 160 Hz at the end of "i": a straight line.
  const std::vector<int16_t> sound = speak("_ 20\na 300 0 100\ni 300 100 160\n_ 20\n");
  const struct {
    size_t centreMs;
    double hertz;
  } points[] = {{20 + 75, 107.5}, {20 + 300, 130}, {20 + 525, 152.5}};
  for (const auto& p : points) {
    // The period is measured over a 30 ms window centred on each point.
    const double period =
        measurePeriod(sound, (p.centreMs - 15) * 16, (p.centreMs + 15) * 16, 60, 300);
    ASSERT_GT(period, 0) << p.centreMs;
    EXPECT_NEAR(16000 / period, p.hertz, p.hertz * 0.05) << p.centreMs;
  }
}

// The pieces join to the same text as the whole input, apart from the final line end. Each write
// returns the count of characters it took, and reading in pieces of 7 samples must give the same
// sound.
TEST_F(MbrolaLibrary, PartialLinesAndLineEndsOfBothKinds) {
  const std::vector<int16_t> whole = speak("_ 20\r\na 100 50 120\r\n_ 20\n");
  mbrola().reset_MBR();
  for (const char* piece : {"_ 2", "0\r", "\na 10", "0 50 12", "0\r\n_ 20"})
    EXPECT_EQ(mbrola().write_MBR(piece), int(std::strlen(piece)));
  mbrola().flush_MBR();  // the last line needs no line end
  EXPECT_EQ(readAll(7), whole);
}

// 50 ms plus 20 pairs of 100 + 100 ms is 4050 ms, or 64800 samples. The early read must already
// hold more than one second of it.
TEST_F(MbrolaLibrary, SoundIsReleasedBeforeTheFlushAndAllOfItAfter) {
  std::string text = "_ 50\n";
  for (int i = 0; i < 20; ++i) text += "a 100 50 110\ni 100 50 120\n";
  ASSERT_GT(mbrola().write_MBR(text.c_str()), 0);
  const size_t early = readAll().size();
  EXPECT_GT(early, 16u * 1000);  // most of four seconds is final already
  // A null buffer is refused as an argument error without using up any sound, so the total after
  // the flush still adds up.
  EXPECT_EQ(mbrola().read_MBR(nullptr, 10), MBR_ERROR_ARGUMENT);
  mbrola().flush_MBR();
  EXPECT_EQ(early + readAll().size(), 16u * 4050);
  short one;
  EXPECT_EQ(mbrola().read_MBR(&one, 1), 0);  // nothing more until new input
}

// After the reset only "s 100" remains, which is 100 ms or 1600 samples.
TEST_F(MbrolaLibrary, ResetDropsPendingInputAndSound) {
  mbrola().write_MBR("_ 50\na 300 50 100\ni 300 50 100\n_ 50\na 10");
  mbrola().reset_MBR();
  EXPECT_EQ(speak("s 100\n").size(), 1600u);  // the partial "a 10" is gone too
}

// Comment lines, empty lines, a trailing "; …" and a lone "#" add nothing. Only 20 + 50 = 70 ms of
// sound remains.
TEST_F(MbrolaLibrary, ACommentAHashAndEmptyLines) {
  const std::vector<int16_t> first = speak("; a comment\n\n_ 20\na 50 ; trailing comment\n#\n");
  EXPECT_EQ(first.size(), 70u * 16);
}

// Each line is refused with MBR_ERROR_INPUT, and the error text names the reason. The numbers
// after the duration come in pairs of position and pitch, so a lone number lacks its pitch, and a
// position of 120 is out of range.
TEST_F(MbrolaLibrary, MalformedLinesAreErrorsWithAReason) {
  const struct {
    const char* line;
    const char* reason;
  } cases[] = {
      {"a\n", "no duration"},           {"a x\n", "bad duration"},
      {"a -5\n", "bad duration"},       {"a 50 10\n", "without its pitch"},
      {"a 50 10 x\n", "bad pitch"},     {"a 50 120 100\n", "bad pitch position"},
      {"a 50 50 0\n", "bad pitch"},     {"abcdefgh 50\n", "too long"},
      {"a 99999999\n", "bad duration"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mbrola().write_MBR(c.line), MBR_ERROR_INPUT) << c.line;
    EXPECT_EQ(mbrola().lastError_MBR(), MBR_ERROR_INPUT);
    EXPECT_NE(lastErrorText().find(c.reason), std::string::npos) << lastErrorText();
  }
  const std::string longLine(2000, 'a');
  // A line of 2000 characters is refused as too long in its own right, apart from the
  // malformed-line errors.
  EXPECT_EQ(mbrola().write_MBR((longLine + "\n").c_str()), MBR_ERROR_LINE_LENGTH);
  // Input goes on normally after the errors.
  EXPECT_EQ(speak("a 50\n").size(), 800u);
}

// With setNoError_MBR(0), the missing "i-s" and an unknown phoneme both fail the write. With -63
// set, the same pair is bridged: 20 + 100 + 100 + 20 = 240 ms.
TEST_F(MbrolaLibrary, MissingDiphoneIsAnErrorOrBridgedBySilence) {
  mbrola().setNoError_MBR(0);
  EXPECT_EQ(mbrola().getNoError_MBR(), 0);
  EXPECT_EQ(mbrola().write_MBR("_ 20\ni 100\ns 100\n"), MBR_ERROR_DIPHONE);
  EXPECT_NE(lastErrorText().find("i-s"), std::string::npos);
  EXPECT_EQ(mbrola().write_MBR("x 100\n"), MBR_ERROR_DIPHONE);  // unknown phoneme
  mbrola().reset_MBR();
  mbrola().setNoError_MBR(-63);
  EXPECT_EQ(mbrola().getNoError_MBR(), -63);
  const std::vector<int16_t> sound = speak("_ 20\ni 100\ns 100\n_ 20\n");
  ASSERT_EQ(sound.size(), 240u * 16);
  // Around the join (at 120 ms) lies a short silence; the halves sound.
  auto level = [&](size_t fromMs, size_t toMs) {
    double sum = 0;
    for (size_t i = fromMs * 16; i < toMs * 16; ++i) sum += std::abs(double(sound[i]));
    return sum / double((toMs - fromMs) * 16);
  };
  EXPECT_LT(level(118, 122), level(40, 100) / 20);
  EXPECT_GT(level(40, 100), 500);
  EXPECT_GT(level(140, 200), 500);
}

// With a volume ratio of 2 every 97th sample must be doubled and clamped to the 16-bit range,
// within 2. At 8000 Hz, 240 ms gives about 1920 samples, and a rate of 5 is refused and leaves
// 8000 in place.
TEST_F(MbrolaLibrary, OutputRateVolumeAndSampleTypes) {
  EXPECT_EQ(mbrola().getFreq_MBR(), 16000);
  const std::vector<int16_t> plain = speak("_ 20\na 200 50 100\n_ 20\n");
  mbrola().setVolumeRatio_MBR(2.0f);
  EXPECT_FLOAT_EQ(mbrola().getVolumeRatio_MBR(), 2.0f);
  const std::vector<int16_t> louder = speak("_ 20\na 200 50 100\n_ 20\n");
  ASSERT_EQ(louder.size(), plain.size());
  for (size_t i = 0; i < plain.size(); i += 97)
    EXPECT_NEAR(louder[i], std::clamp(2 * plain[i], -32768, 32767), 2);
  mbrola().setVolumeRatio_MBR(1.0f);

  mbrola().setFreq_MBR(8000);
  EXPECT_EQ(mbrola().getFreq_MBR(), 8000);
  EXPECT_NEAR(double(speak("_ 20\na 200 50 100\n_ 20\n").size()), 240 * 8, 2);
  mbrola().setFreq_MBR(5);  // refused
  EXPECT_EQ(mbrola().getFreq_MBR(), 8000);
  mbrola().setFreq_MBR(16000);

  const char* input = "_ 20\na 50 50 100\n";
  const std::vector<int16_t> linear = speak(input);
  ASSERT_EQ(linear.size(), 70u * 16);
  const struct {
    int type;
    int16_t (*decode)(uint8_t);
    int tolerance;  // beside a sixteenth of the value for the logarithmic codes
  } types[] = {
      {MBR_LIN8, [](uint8_t b) { return int16_t((b - 128) * 256); }, 256},
      {MBR_ULAW, mbrola::fromMuLaw, 40},
      {MBR_ALAW, mbrola::fromALaw, 40},
  };
  for (const auto& t : types) {
    mbrola().write_MBR(input);
    mbrola().flush_MBR();
    std::vector<uint8_t> coded(2000);
    // Each coded read must return as many samples as the linear read of the same 70 ms (1120).
    ASSERT_EQ(mbrola().readtype_MBR(coded.data(), 2000, t.type), int(linear.size()));
    for (size_t i = 0; i < linear.size(); ++i) {
      // LIN8 is allowed a fixed 256. The μ-law and A-law codes are allowed 40 plus a sixteenth of
      // the sample's size, since their steps grow with the value.
      const double allowed = t.tolerance + (t.type == MBR_LIN8 ? 0 : std::abs(linear[i]) / 16.0);
      ASSERT_NEAR(t.decode(coded[i]), linear[i], allowed) << "type " << t.type << " at " << i;
    }
  }
  short unused[10];
  // 9 is not a known sample type, so it is refused as an argument error.
  EXPECT_EQ(mbrola().readtype_MBR(unused, 10, 9), MBR_ERROR_ARGUMENT);
}

// Index 0 gives the summary: 25 pairs of five names, less "_-_" and the missing "i-s", make 23
// diphones. Index 1 gives the phoneme list and index 2 gives nothing.
TEST_F(MbrolaLibrary, VersionDatabaseInfoAndParser) {
  char text[300];
  EXPECT_GT(mbrola().getVersion_MBR(text, sizeof text), 0);
  EXPECT_NE(std::string(text).find("voice format 1"), std::string::npos);
  ASSERT_GT(mbrola().getDatabaseInfo_MBR(text, sizeof text, 0), 0);
  EXPECT_NE(std::string(text).find("23 diphones, 16000 Hz, pitch 100 Hz"), std::string::npos)
      << text;
  ASSERT_GT(mbrola().getDatabaseInfo_MBR(text, sizeof text, 1), 0);
  EXPECT_STREQ(text, "_ a i p s");
  EXPECT_EQ(mbrola().getDatabaseInfo_MBR(text, sizeof text, 2), 0);
  char small[4];
  // The result is the full length of "_ a i p s", which is 9. The text is cut to three characters
  // plus its terminator.
  EXPECT_EQ(mbrola().getDatabaseInfo_MBR(small, sizeof small, 1), 9);  // cut, terminated
  EXPECT_STREQ(small, "_ a");
  int parser = 0;
  mbrola().setParser_MBR(&parser);  // kept; input still comes through write_MBR
  EXPECT_EQ(speak("a 10\n").size(), 160u);
}

// appendf0_Phone returns the number of targets held so far. A position past 100 or a negative
// pitch is refused, and a negative duration yields no phone.
TEST_F(MbrolaLibrary, PhoneObjects) {
  MbrPhone* phone = mbrola().init_Phone("a", 120);
  ASSERT_NE(phone, nullptr);
  EXPECT_EQ(mbrola().appendf0_Phone(phone, 0, 100), 1);
  EXPECT_EQ(mbrola().appendf0_Phone(phone, 100, 140), 2);
  EXPECT_LT(mbrola().appendf0_Phone(phone, 150, 140), 0);
  EXPECT_LT(mbrola().appendf0_Phone(phone, 50, -1), 0);
  mbrola().reset_Phone(phone);
  EXPECT_EQ(mbrola().appendf0_Phone(phone, 50, 120), 1);  // the targets were dropped
  mbrola().close_Phone(phone);
  EXPECT_EQ(mbrola().init_Phone("a", -3), nullptr);
}

// After the renaming, "a" is no longer a known name, so its diphone fails. "A" and "I" sound in
// its place: 10 + 50 + 50 + 10 = 120 ms.
TEST_F(MbrolaLibrary, RenamedAndClonedPhonemes) {
  ASSERT_EQ(mbrola().init_rename_MBR(voicePath_.c_str(), "a A", "i I"), 0);
  EXPECT_EQ(mbrola().write_MBR("a 50\n"), MBR_ERROR_DIPHONE);
  mbrola().reset_MBR();
  EXPECT_EQ(speak("_ 10\nA 50\nI 50\n_ 10\n").size(), 120u * 16);
}

// Byte 8 follows the 8-byte magic and holds the version. Raising byte 20 to 0xFF must make the
// loader report a truncated image. Each failed init leaves the library not ready for input,
// reading or flushing.
TEST(MbrolaVoiceFile, MissingTruncatedOrGarbageVoicesAreRefused) {
  TempDir dir;
  ASSERT_TRUE(loadMbrola(builtEngineFolder()));
  const std::vector<uint8_t> good = mbrola::encodeVoice(smallVoice());
  std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<uint8_t> badVersion = good;
  badVersion[8] = 2;
  std::vector<uint8_t> badCount = good;
  badCount[20] = 0xFF;
  const struct {
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {truncated, "truncated"}, {badVersion, "another version"},
      {badCount, "truncated"},  {std::vector<uint8_t>(500, 'x'), "not a voice"},
      {{}, "not a voice"},
  };
  char text[200];
  for (const auto& c : cases) {
    lq::testing::writeFile(dir.file("voz"), c.bytes);
    EXPECT_EQ(mbrola().init_MBR(dir.file("voz").c_str()), MBR_ERROR_VOICE);
    mbrola().lastErrorStr_MBR(text, sizeof text);
    EXPECT_NE(std::string(text).find(c.reason), std::string::npos) << text;
    EXPECT_EQ(mbrola().write_MBR("a 10\n"), MBR_ERROR_NOT_READY);
  }
  EXPECT_EQ(mbrola().init_MBR(dir.file("nada").c_str()), MBR_ERROR_VOICE);
  EXPECT_EQ(mbrola().init_MBR(nullptr), MBR_ERROR_ARGUMENT);
  short sample;
  EXPECT_EQ(mbrola().read_MBR(&sample, 1), MBR_ERROR_NOT_READY);
  EXPECT_EQ(mbrola().flush_MBR(), MBR_ERROR_NOT_READY);
  unloadMbrola();
}

// A folder lacking one entry point and a folder with no library are both refused, and neither
// leaves anything loaded.
TEST(MbrolaBinding, ALibraryMissingOneEntryPointIsRefusedAndUnloaded) {
  EXPECT_FALSE(loadMbrola(incompleteEngineFolder()));
  EXPECT_FALSE(mbrolaLoaded());
  TempDir empty;
  EXPECT_FALSE(loadMbrola(empty.path() + "/"));
  EXPECT_FALSE(mbrolaLoaded());
  unloadMbrola();  // nothing loaded: nothing happens
  EXPECT_TRUE(loadMbrola(builtEngineFolder()));
  EXPECT_TRUE(mbrolaLoaded());
  unloadMbrola();
  EXPECT_FALSE(mbrolaLoaded());
}

}  // namespace
}  // namespace lq::tts
