// sndmerge set up for server type 3 speaks through the suite's own
// text-to-speech engine: the capture holds the engine's 16000 Hz sound and
// no recorded sound or diphone image was played for the prompts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/test_support.h"
#include "wav/wav_header.h"

namespace lq::joiner {
namespace {

TEST(OwnEngineInSndmerge, PromptsAreSpokenByTheTextToSpeechEngine) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/cfg/loquax");
  const std::string ini = "[TRADUTOR]\nSAPI=S\n[SERVFALA]\nTIPOSAPI=3\n";
  testing::writeFile(dir.path() + "/cfg/loquax/Loquax.ini", testing::Bytes(ini.begin(), ini.end()));
  testing::writeFile(dir.file("a.wav"), testing::canonicalWav(11025, 8, 1, 2000));
  const auto run = testing::runProgram(
      "sndmerge", {}, "saida\n\na.wav\n", dir.path(),
      {"XDG_CONFIG_HOME=" + dir.path() + "/cfg", "LOQUAX_AUDIO=arquivo:" + dir.file("fala.wav"),
       "LOQUAX_LOG=" + dir.file("log.txt")});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(testing::fileExists(dir.file("saida.WAV")));
  wav::PcmFormat format;
  int32_t dataSize = 0, dataOffset = 0;
  ASSERT_TRUE(wav::readWavHeader(dir.file("fala.wav"), format, dataSize, dataOffset));
  EXPECT_EQ(format.samplesPerSec, 16000u);
  EXPECT_EQ(format.bitsPerSample, 16);
  // Seven prompts and answers, from "Emendador de arquivos WAV" to "Fim do
  // programa": several seconds of speech, none of it cut short at the end.
  EXPECT_GT(dataSize, 16000 * 2 * 5) << run.output;
  const testing::Bytes log = testing::readFile(dir.file("log.txt"));
  const std::string events(log.begin(), log.end());
  EXPECT_NE(events.find("speak Fim do programa"), std::string::npos) << events;
  EXPECT_EQ(events.find(" file "), std::string::npos) << events;
  EXPECT_EQ(events.find(" memory "), std::string::npos) << events;
}

// The hands-on tool reaches the same engine as type 3 and writes its file.
TEST(OwnEngineInLqservidor, TypeThreeWritesTheEnginesSpeechToAFile) {
  testing::TempDir dir;
  const auto run = testing::runProgram(
      "lqservidor", {"-t", "3", "-w", dir.file("fala.wav"), "Bom dia, tudo bem?"}, "", dir.path(),
      {"XDG_CONFIG_HOME=" + dir.path(), "LOQUAX_AUDIO=nulo"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  wav::PcmFormat format;
  int32_t dataSize = 0, dataOffset = 0;
  ASSERT_TRUE(wav::readWavHeader(dir.file("fala.wav"), format, dataSize, dataOffset));
  EXPECT_EQ(format.samplesPerSec, 16000u);
  EXPECT_GT(dataSize, 16000 * 2) << "a second of speech at least";
}

}  // namespace
}  // namespace lq::joiner
