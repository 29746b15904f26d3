// lqfala, the hands-on speech command, run as a user would run it.
#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "wav/wav_header.h"

namespace lq::speech {
namespace {

// Runs lqfala in a temporary directory and checks its exit code and output for number words,
// diphone notation and each text-to-speech stage. It also checks that -w writes a WAV of 11025 Hz,
// 8-bit samples whose stated length matches the file. A non-numeric argument exits with 2. The
// stage headings are searched from the previous match, so they must appear in the listed order.
TEST(Lqfala, PrintsNumberWords) {
  lq::testing::TempDir dir;
  auto r = lq::testing::runProgram("lqfala", {"--number-words", "2026"}, "", dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "dois mil e vinte e seis\n");
  r = lq::testing::runProgram("lqfala", {"--number-words", "x"}, "", dir.path());
  EXPECT_EQ(r.exitCode, 2);
}

TEST(Lqfala, PrintsDiphoneNotation) {
  lq::testing::TempDir dir;
  const auto r = lq::testing::runProgram("lqfala", {"--diphones", "casa", "nova"}, "", dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "[ k/A/ z/a][ n/O/ v/a]\n");
}

TEST(Lqfala, PrintsEveryTtsStageUnderItsHeading) {
  lq::testing::TempDir dir;
  const auto r =
      lq::testing::runProgram("lqfala", {"--tts-stages", "Olá,", "mundo!"}, "", dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  size_t at = 0;
  for (const char* heading : {"== normalised\nOlá, mundo!\n", "== tokens\n[--]\n[XX]Olá\n",
                              "== patterns\n", "== phonemes\n", "== mbrola\n;\n"}) {
    const size_t found = r.output.find(heading, at);
    ASSERT_NE(found, std::string::npos) << heading << " in\n" << r.output;
    at = found;
  }
  EXPECT_NE(r.output.find(";mundo\nm "), std::string::npos) << r.output;
}

TEST(Lqfala, WritesWhatWouldBeHeard) {
  lq::testing::TempDir dir;
  const std::string out = dir.file("fala.wav");
  lq::testing::writeFile(out, {1, 2, 3});  // replaced, not appended to
  auto r = lq::testing::runProgram("lqfala", {"-w", out, "12"}, "", dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const auto bytes = lq::testing::readFile(out);
  ASSERT_GT(bytes.size(), 44u + 2000u);
  wav::WavChunks chunks;
  ASSERT_TRUE(wav::findWavChunks(bytes.data(), bytes.size(), chunks));
  EXPECT_EQ(chunks.format.samplesPerSec, 11025u);
  EXPECT_EQ(chunks.format.bitsPerSample, 8u);
  EXPECT_EQ(static_cast<size_t>(chunks.totalLength), bytes.size());
}

}  // namespace
}  // namespace lq::speech
