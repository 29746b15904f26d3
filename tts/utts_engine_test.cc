// The engine on hand-written synthesizer input, with the built library and
// a small voice of known signals.
#include "tts/utts_engine.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <sstream>

#include "platform/event_loop.h"
#include "platform/text_encoding.h"
#include "sound/wave_out.h"
#include "testing/test_support.h"
#include "tts/mbrola_binding.h"
#include "tts/mbrola_test_support.h"
#include "tts/tts_server.h"
#include "wav/wav_header.h"

namespace lq::tts {
namespace {

using lq::testing::Bytes;
using lq::testing::TempDir;
using namespace lq::tts::testing;

// Owned by the fixture, so it outlives the RecordingSound that the engine state owns.
struct SoundLog {
  std::vector<Bytes> pieces;  // the samples of each piece played
  int stops = 0;
  bool busy = false;
};

class RecordingSound : public EngineSound {
 public:
  explicit RecordingSound(SoundLog& log) : log_(log) {}
  void play(const uint8_t* samples, size_t length) override {
    log_.pieces.emplace_back(samples, samples + length);
  }
  bool busy() override { return log_.busy; }
  void stop() override { ++log_.stops; }

 private:
  SoundLog& log_;
};

class Engine : public ::testing::Test {
 protected:
  // The reset comes first, so no state from an earlier test survives. Input lines are taken as
  // given, the library is symlinked and the small voice is written as br4 into the temporary
  // folder that becomes the engine folder.
  void SetUp() override {
    resetEngine();
    events::resetEventLoop();
    setEngineSound(std::make_unique<RecordingSound>(log_));
    setTextStages(inputLinesAsGiven());
    installLibrary(builtEngineFolder());
    writeVoice(smallVoice(), dir_.file("br4"));
    setEngineFolder(dir_.path());
  }
  void TearDown() override {
    resetEngine();
    sound::setKeyWaitingTest({});
  }
  void installLibrary(const std::string& from) {
    // Removes any earlier link first, since symlink fails when the name already exists.
    unlink(dir_.file(kMbrolaLibraryName).c_str());
    ASSERT_EQ(symlink((from + kMbrolaLibraryName).c_str(), dir_.file(kMbrolaLibraryName).c_str()),
              0);
  }
  // Empty names take their defaults, which the given-lines stages ignore anyway.
  bool start() { return uttsStart("br4", "", "", "", "", ""); }
  // The samples of every piece played, each a whole number of samples.
  Bytes playedData() {
    Bytes all;
    for (const Bytes& piece : log_.pieces) {
      EXPECT_EQ(piece.size() % 2, 0u);
      all.insert(all.end(), piece.begin(), piece.end());
    }
    return all;
  }

  TempDir dir_;
  SoundLog log_;
};

TEST_F(Engine, PlayModeSpeaksInPieces) {
  ASSERT_TRUE(start());
  EXPECT_FALSE(uttsFileMode());
  std::string text = "_ 50\n";
  // There are 30 pairs of two 100 ms phonemes plus two 50 ms silences: 6100 ms. At 16 samples of 2
  // bytes per ms that is 32 bytes per ms, or 195200 bytes, which needs at least two pieces.
  for (int i = 0; i < 30; ++i) text += "a 100 50 110\ni 100 50 120\n";
  text += "_ 50";
  EXPECT_TRUE(uttsSpeak(text));
  EXPECT_EQ(playedData().size(), 6100u * 32);
  ASSERT_GE(log_.pieces.size(), 2u);
  for (const Bytes& piece : log_.pieces) EXPECT_LT(piece.size(), kPlayPiece);
  uttsFinish();
  EXPECT_FALSE(mbrolaLoaded());
}

TEST_F(Engine, ShortSoundIsPaddedTo256BytesAndBlankTextSaysNothing) {
  ASSERT_TRUE(start());
  // Only bytes up to the blank, so nothing is played and the call still succeeds.
  EXPECT_TRUE(uttsSpeak(" \t\r\n "));
  EXPECT_TRUE(log_.pieces.empty());
  // 3 ms is 48 samples (96 bytes), and the rest up to 256 bytes must be zero padding.
  EXPECT_TRUE(uttsSpeak("a 3"));  // 48 samples, 96 bytes
  ASSERT_EQ(log_.pieces.size(), 1u);
  const Bytes data = playedData();
  ASSERT_EQ(data.size(), kShortestPlay);
  EXPECT_EQ(Bytes(data.begin() + 96, data.end()), Bytes(kShortestPlay - 96, 0));
  uttsFinish();
}

TEST_F(Engine, FileModeWritesOneWavFileAcrossTexts) {
  uttsSetOutputFile(dir_.file("saida.wav"));
  ASSERT_TRUE(start());
  EXPECT_TRUE(uttsFileMode());
  // The texts last 140 ms and 220 ms, so the file must hold 360 × 32 data bytes after its header.
  EXPECT_TRUE(uttsSpeak("_ 20\na 100 50 120\n_ 20"));
  EXPECT_TRUE(uttsSpeak("_ 10\ni 200\n_ 10"));
  log_.busy = true;
  EXPECT_FALSE(uttsBusy());  // never busy while writing a file
  uttsStop();
  EXPECT_EQ(log_.stops, 0);
  uttsFinish();
  uttsFinish();  // a second finish leaves the file alone
  EXPECT_TRUE(log_.pieces.empty());
  const Bytes file = lq::testing::readFile(dir_.file("saida.wav"));
  ASSERT_EQ(file.size(), 44u + 360u * 32);
  wav::WavChunks chunks;
  ASSERT_TRUE(wav::findWavChunks(file.data(), file.size(), chunks));
  EXPECT_EQ(chunks.format.samplesPerSec, 16000u);
  EXPECT_EQ(chunks.format.bitsPerSample, 16u);
  EXPECT_EQ(size_t(chunks.dataSize), file.size() - 44);
  // The RIFF size at offset 4 is the file length minus 8.
  EXPECT_EQ(wav::readLe32(file.data() + 4), file.size() - 8);
}

TEST_F(Engine, OutputFileFailures) {
  // Seeded so the test can tell whether a failure overwrites the error text.
  uttsLastError() = "antes";
  uttsSetOutputFile(dir_.file("nao/existe.wav"));
  EXPECT_FALSE(start());  // cannot be created: the error text stays
  EXPECT_EQ(uttsLastError(), "antes");
  uttsFinish();
  // Opening /dev/full succeeds, but the header write fails, so this path sets the message.
  uttsSetOutputFile("/dev/full");
  EXPECT_FALSE(start());  // the header cannot be written
  EXPECT_EQ(uttsLastError(), fromUtf8("Arquivo de saída não pode ser criado"));
  EXPECT_FALSE(uttsFileMode());
}

TEST_F(Engine, ASampleWriteThatFailsMakesTheTextFailButGoesOn) {
  uttsSetOutputFile(dir_.file("saida.wav"));
  ASSERT_TRUE(start());
  // The file may not grow past its header and a little sound.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  // The limit allows the header and 1000 data bytes; the 140 ms text needs 4480.
  small.rlim_cur = 44 + 1000;
  // With SIGXFSZ ignored, an oversized write returns an error instead of ending the process.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool spoken = uttsSpeak("_ 20\na 100 50 120\n_ 20");
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(spoken);
  EXPECT_TRUE(uttsSpeak("a 10"));  // the next text is written again
  uttsFinish();
  const Bytes file = lq::testing::readFile(dir_.file("saida.wav"));
  // After a failed write, the data size at offset 40 still matches the bytes actually on disk.
  EXPECT_EQ(wav::readLe32(file.data() + 40), file.size() - 44);
}

TEST_F(Engine, ARejectedLineReloadsTheSynthesizerAndTheRestIsSpoken) {
  uttsSetOutputFile(dir_.file("saida.wav"));
  ASSERT_TRUE(start());
  EXPECT_FALSE(uttsSpeak("_ 20\na 100 50 120\nlinha errada\ni 100 50 120\n_ 20"));
  EXPECT_TRUE(mbrolaLoaded());
  EXPECT_TRUE(uttsSpeak("_ 20\na 50\n_ 20"));  // the next text is whole again
  uttsFinish();
  const Bytes file = lq::testing::readFile(dir_.file("saida.wav"));
  // The reload drops what was still pending; the lines after it all sound.
  EXPECT_GE(file.size(), 44u + (120u + 90u) * 32);
  EXPECT_LE(file.size(), 44u + (240u + 90u) * 32);
}

TEST_F(Engine, StartFailsWithoutALibraryOrWithAnIncompleteOneOrABadVoice) {
  uttsLastError() = "antes";
  unlink(dir_.file(kMbrolaLibraryName).c_str());
  EXPECT_FALSE(start());
  installLibrary(incompleteEngineFolder());
  EXPECT_FALSE(start());
  EXPECT_FALSE(mbrolaLoaded());
  installLibrary(builtEngineFolder());
  // One hundred bytes of 7 are not a voice the library accepts.
  lq::testing::writeFile(dir_.file("br4"), Bytes(100, 7));
  EXPECT_FALSE(start());
  EXPECT_FALSE(mbrolaLoaded());  // unloaded again after the refused voice
  EXPECT_EQ(uttsLastError(), "antes");
}

TEST_F(Engine, TheVoiceIsAlsoFoundInTheDovazuzeSubfolder) {
  ASSERT_EQ(mkdir(dir_.file("dovazuze").c_str(), 0755), 0);
  ASSERT_EQ(rename(dir_.file("br4").c_str(), dir_.file("dovazuze/br4").c_str()), 0);
  ASSERT_TRUE(start());
  EXPECT_EQ(uttsVoicePath(), dir_.path() + "/dovazuze/br4");
  uttsFinish();
}

TEST_F(Engine, DataFileFailuresOfTheTextStagesHaveTheirMessages) {
  const struct {
    TextStages::LoadResult result;
    const char* message;
  } cases[] = {
      {TextStages::kRulesFailed, "Erro na base de dados de português"},
      {TextStages::kAbbreviationsFailed, "Erro no arquivo de abreviaturas"},
      {TextStages::kProsodyFailed, "Erro no arquivo de prosódia"},
  };
  for (const auto& c : cases) {
    std::array<std::string, 5> seen;
    TextStages stages;
    stages.load = [&](const std::array<std::string, 5>& files) {
      seen = files;
      return c.result;
    };
    stages.release = [] {};
    stages.makeInput = [](std::string_view, double, double) { return std::vector<std::string>{}; };
    setTextStages(stages);
    // Only the rules name is given, so the other four take their defaults.
    EXPECT_FALSE(uttsStart("br4", "regras.nrl", "", "", "", ""));
    EXPECT_EQ(uttsLastError(), fromUtf8(c.message));
    EXPECT_EQ(seen[0], "regras.nrl");
    EXPECT_EQ(seen[4], "portug.dfn");  // an empty name takes the default
    uttsFinish();
  }
}

TEST_F(Engine, TheLogGetsEveryInputList) {
  uttsLogFile() = dir_.file("registro.txt");
  ASSERT_TRUE(start());
  uttsSpeak("_ 20\na 50");
  uttsSpeak("i 30");
  uttsFinish();
  std::ifstream in(dir_.file("registro.txt"));
  std::stringstream text;
  text << in.rdbuf();
  const std::string rule = ";" + std::string(39, '-') + "\n";
  // Each text's lines are followed by a rule of ';' and 39 dashes.
  EXPECT_EQ(text.str(), "_ 20\na 50\n" + rule + "i 30\n" + rule);
}

TEST_F(Engine, ServerOperationsPassTheFactorsAndAKeySilences) {
  double duration = 0, pitch = 0;
  TextStages stages;
  stages.load = [](const std::array<std::string, 5>&) { return TextStages::kLoaded; };
  stages.release = [] {};
  stages.makeInput = [&](std::string_view, double d, double p) {
    duration = d;
    pitch = p;
    return std::vector<std::string>{"a 10"};
  };
  setTextStages(stages);
  int wakeUps = 0;
  events::setMessageHandler(kServerWakeUp, [&](int) { ++wakeUps; });
  ASSERT_TRUE(ttsStart(0, 3, 0, ""));
  ttsSpeak("texto");
  // The expected values are those the shown assertions require for rate 3: a duration factor of
  // 0.8 − 3/15 and a pitch factor of 1.0.
  EXPECT_DOUBLE_EQ(duration, 0.8 - 3.0 / 15.0);
  EXPECT_DOUBLE_EQ(pitch, 1.0);
  log_.busy = true;
  EXPECT_TRUE(ttsBusy());
  sound::setKeyWaitingTest([] { return true; });
  // The waiting key makes busy report false and stops the sound once.
  EXPECT_FALSE(ttsBusy());  // a waiting key silences the engine
  EXPECT_EQ(log_.stops, 1);
  ttsSilence();
  EXPECT_EQ(log_.stops, 2);
  log_.busy = false;
  ttsFinish();
  EXPECT_FALSE(mbrolaLoaded());
  events::pumpPending();
  EXPECT_GE(wakeUps, 4);
  EXPECT_DOUBLE_EQ(pitchFactorFor(11), 2.0);
  EXPECT_DOUBLE_EQ(durationFactorFor(5), 0.8 - 5.0 / 15.0);
}

}  // namespace
}  // namespace lq::tts
