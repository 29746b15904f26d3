// lqfala's text-to-speech options, run as a user runs them, with the built
// library and voice "br4".
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "testing/child_program.h"
#include "testing/test_support.h"
#include "wav/wav_header.h"

namespace {

using lq::testing::Bytes;
using lq::testing::runProgram;
using lq::testing::TempDir;

TEST(LqfalaMbrola, InputLinesBecomeAWavFileOfTheirDuration) {
  TempDir dir;
  std::string text = "; casa bonita\n_ 50\nk 70\na 140 50 130\nz 80\n@ 110 50 100\n_ 50\n";
  text += "b 60\nO 150 50 140\nn 60\ni 120 50 110\nt 70\nu 130 50 95\n_ 150\n";
  lq::testing::writeFile(dir.file("casa.pho"), Bytes(text.begin(), text.end()));
  const auto r = runProgram("lqfala", {"--mbrola", "casa.pho", "-w", "casa.wav"}, "", dir.path(),
                            {"LOQUAX_AUDIO=nulo", "XDG_CONFIG_HOME=" + dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Bytes wav = lq::testing::readFile(dir.file("casa.wav"));
  lq::wav::WavChunks chunks;
  ASSERT_TRUE(lq::wav::findWavChunks(wav.data(), wav.size(), chunks));
  EXPECT_EQ(chunks.format.samplesPerSec, 16000u);
  EXPECT_EQ(size_t(chunks.dataSize), 1240u * 32);
  // Speech, not silence: the voiced middle has a real level.
  double sum = 0;
  for (size_t i = 200 * 16; i < 300 * 16; ++i) {
    const int16_t v = int16_t(lq::wav::readLe16(chunks.data + 2 * i));
    sum += double(v) * v;
  }
  EXPECT_GT(std::sqrt(sum / 1600), 1000);
}

TEST(LqfalaTts, TextBecomesSpeechInAWavFile) {
  TempDir dir;
  const auto r = runProgram("lqfala", {"--tts", "-w", "bom.wav", "Bom dia, tudo bem?"}, "",
                            dir.path(), {"LOQUAX_AUDIO=nulo", "XDG_CONFIG_HOME=" + dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Bytes wav = lq::testing::readFile(dir.file("bom.wav"));
  lq::wav::WavChunks chunks;
  ASSERT_TRUE(lq::wav::findWavChunks(wav.data(), wav.size(), chunks));
  EXPECT_EQ(chunks.format.samplesPerSec, 16000u);
  // Four short words at the normal rate: more than half a second, less than three.
  EXPECT_GT(chunks.dataSize, 32000 / 2);
  EXPECT_LT(chunks.dataSize, 32000 * 3);
  EXPECT_EQ(size_t(chunks.dataSize), wav.size() - 44);
}

// Stopped mid-way, the program leaves a WAV file that holds what it wrote:
// the header is brought up to date after every piece.
TEST(LqfalaTts, AFileCutShortByAKillIsAValidWavOfWhatWasWritten) {
  TempDir dir;
  std::vector<std::string> args = {"--tts", "-w", "longo.wav"};
  for (int i = 0; i < 3000; ++i) args.push_back("Uma frase comprida que se repete sem parar.");
  lq::testing::ChildProgram p(lq::testing::binPath("lqfala"), args,
                              {"LOQUAX_AUDIO=nulo", "XDG_CONFIG_HOME=" + dir.path()}, dir.path());
  ASSERT_TRUE(p.started());
  // Some seconds of speech written, well short of the whole text.
  constexpr off_t kEnough = 44 + 32000 * 10;
  struct stat info {};
  for (int i = 0; i < 3000; ++i) {
    if (stat(dir.file("longo.wav").c_str(), &info) == 0 && info.st_size >= kEnough) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(info.st_size, kEnough) << p.output();
  kill(p.pid(), SIGKILL);
  ASSERT_EQ(p.waitForExit(10), 128 + SIGKILL) << "it must have been stopped mid-way";
  const Bytes wav = lq::testing::readFile(dir.file("longo.wav"));
  lq::wav::WavChunks chunks;
  ASSERT_TRUE(lq::wav::findWavChunks(wav.data(), wav.size(), chunks));
  EXPECT_EQ(chunks.format.samplesPerSec, 16000u);
  // At most the last piece (the engine reads 64000 samples at a time),
  // written as the program was killed, may be missing from the header.
  EXPECT_GE(size_t(chunks.dataSize) + 128000, size_t(kEnough) - 44);
  EXPECT_LE(size_t(chunks.dataSize), wav.size() - 44);
  EXPECT_GE(size_t(chunks.dataSize) + 128000, wav.size() - 44);
}

TEST(LqfalaMbrola, AMissingFileOrNoArgumentIsReported) {
  TempDir dir;
  auto r = runProgram("lqfala", {"--mbrola", "nada.pho"}, "", dir.path(), {"LOQUAX_AUDIO=nulo"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("arquivo não encontrado: nada.pho"), std::string::npos) << r.output;
  r = runProgram("lqfala", {"--tts"}, "", dir.path(), {"LOQUAX_AUDIO=nulo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.output, "lqfala: falta o texto (veja lqfala --help)\n");
}

}  // namespace
