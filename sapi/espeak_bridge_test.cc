/*
 * Checks the espeak-ng bridge at two levels: the pure rate and voice-number mappings with fixed
 * tables, then the running server through the serverStart, serverSpeak, serverBusy and
 * serverFinish calls, with sound captured to a WAV file instead of a device. The bridge cases
 * cover audible length against espeak-ng's own program, a waiting key cutting speech off, an
 * output file kept valid after each text, and a start that fails on a bad file. The last tests go
 * through the speech unit and through whole programs that read a Loquax.ini setting the server up.
 */
#include "sapi/espeak_bridge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/ini.h"
#include "platform/text_encoding.h"
#include "sapi/espeak_engine.h"
#include "sapi/server_switch.h"
#include "speech/speech.h"
#include "speech/speech_server.h"
#include "sound/wave_test_support.h"
#include "testing/test_support.h"
#include "wav/wav_header.h"

namespace lq::sapi {
namespace {

using lq::sound::testing::SoundTest;
using lq::testing::Bytes;

// TIPOSAPI=5 picks the espeak-ng server type and VOZ=0 its Brazilian Portuguese voice, as the
// header describes.
constexpr char kServerIni[] = "[TRADUTOR]\nSAPI=S\n[SERVFALA]\nTIPOSAPI=5\nVOZ=0\n";

TEST(EspeakRate, ServerRatesBecomeWordsPerMinuteWithinWhatEspeakTakes) {
  const struct {
    int rate, wordsPerMinute;
  } cases[] = {{0, 175}, {5, 303}, {-5, 101}, {10, 450}, {-10, 80}, {3, 243}, {99, 450}, {-99, 80}};
  for (const auto& c : cases) EXPECT_EQ(espeakWordsPerMinute(c.rate), c.wordsPerMinute) << c.rate;
}

TEST(EspeakVoiceChoice, NumberZeroIsBrazilianAndOutOfRangeFallsBackToVoiceOneAtNormalRate) {
  const struct {
    int number, count, brazilian, index;
    bool keepRate;
  } cases[] = {{0, 130, 88, 88, true},    {0, 130, -1, 0, false},   {1, 130, 88, 0, true},
               {130, 130, 88, 129, true}, {131, 130, 88, 0, false}, {-2, 130, 88, 0, false}};
  for (const auto& c : cases) {
    const VoiceChoice choice = chooseEspeakVoice(c.number, c.count, c.brazilian);
    EXPECT_EQ(choice.index, c.index) << c.number;
    EXPECT_EQ(choice.keepRate, c.keepRate) << c.number;
  }
}

class EspeakBridgeTest : public SoundTest {
 protected:
  void TearDown() override {
    serverFinish();
    resetServerSwitch();
    SoundTest::TearDown();
  }
  // Waits, pumping, until the server and the sound output are both quiet.
  void waitUntilQuiet() {
    while (serverBusy(0) || sound::soundBusy()) sound::waitMs(10);
  }
  static std::vector<int16_t> samplesOf(const Bytes& wav) {
    // Every byte after the fixed-size header is read as 16-bit samples; an odd trailing byte is
    // dropped by the division.
    std::vector<int16_t> samples((wav.size() - wav::kHeaderSize) / 2);
    std::memcpy(samples.data(), wav.data() + wav::kHeaderSize, samples.size() * 2);
    return samples;
  }
  static double rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    // An empty capture gives 0 instead of dividing by zero.
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
  }
};

TEST_F(EspeakBridgeTest, VoiceNumbersChooseInstalledVoicesInAStableOrder) {
  ASSERT_TRUE(openEspeak());
  const std::vector<EspeakVoice> voices = espeakVoices();
  closeEspeak();
  ASSERT_GT(voices.size(), 2u);
  // The numbers only stay stable if espeakVoices returns voices sorted by identifier.
  EXPECT_TRUE(std::is_sorted(voices.begin(), voices.end(), [](const auto& a, const auto& b) {
    return a.identifier < b.identifier;
  }));
  const int brazilian = brazilianVoice(voices);
  ASSERT_GE(brazilian, 0);
  const struct {
    int number, rate;
    std::string voice;
    int wordsPerMinute;
  } cases[] = {{0, 0, voices[brazilian].name, 175},
               {3, 5, voices[2].name, 303},
               {static_cast<int>(voices.size()) + 1, 5, voices[0].name, 175},
               {-1, -5, voices[0].name, 175}};
  for (const auto& c : cases) {
    ASSERT_TRUE(serverStart(c.number, c.rate, 0, "", 5)) << c.number;
    EXPECT_EQ(espeakVoiceInUse(), c.voice) << c.number;
    EXPECT_EQ(espeakWordsPerMinuteInUse(), c.wordsPerMinute) << c.number;
    serverFinish();
  }
}

// lqservidor --vozes 5 lists every voice with the number that chooses it,
// starting with 0, the Brazilian Portuguese voice a missing VOZ gives.
TEST(LqservidorVoices, ListedWithTheNumbersTheServerChoosesThemBy) {
  ASSERT_TRUE(openEspeak());
  const std::vector<EspeakVoice> voices = espeakVoices();
  closeEspeak();
  const int brazilian = brazilianVoice(voices);
  ASSERT_GE(brazilian, 0);
  lq::testing::TempDir dir;
  const auto r = lq::testing::runProgram("lqservidor", {"--vozes", "5"}, "", dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> lines;
  // Only lines ending in '\n' are collected; a final line without one would make the count check
  // fail.
  for (size_t at = 0, end; (end = r.output.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(r.output.substr(at, end - at));
  // One extra line, because the Brazilian voice appears first as number 0 and again under its own
  // number.
  ASSERT_EQ(lines.size(), voices.size() + 1);
  const auto listed = [](int number, const EspeakVoice& v) {
    return std::to_string(number) + " " + toUtf8(v.name) + " (" + toUtf8(v.identifier) + ")";
  };
  EXPECT_EQ(lines[0], listed(0, voices[size_t(brazilian)]));
  for (size_t i = 0; i < voices.size(); ++i) {
    EXPECT_EQ(lines[i + 1], listed(int(i) + 1, voices[i]));
    // The number chooses that very voice.
    EXPECT_EQ(chooseEspeakVoice(int(i) + 1, int(voices.size()), brazilian).index, int(i));
  }
  EXPECT_EQ(chooseEspeakVoice(0, int(voices.size()), brazilian).index, brazilian);
}

// What espeak-ng's own program makes of a text, in samples.
size_t referenceLength(const std::string& dir, const std::string& utf8) {
  const std::string out = dir + "/ref.wav";
  const auto run =
      lq::testing::runCommand("/usr/bin/espeak-ng", {"-v", "pt-br", "-w", out, utf8}, "", dir);
  // A failed run returns 0, which the caller's ASSERT_GT turns into a failure rather than a
  // division by zero.
  if (run.exitCode != 0) return 0;
  return (lq::testing::readFile(out).size() - wav::kHeaderSize) / 2;
}

TEST_F(EspeakBridgeTest, SpeaksToTheSoundOutputAudiblyAndAsLongAsEspeakItself) {
  const std::string capture = dir.file("fala.wav");
  // The "arquivo:" device writes whatever the sound output plays into that file, so the test can
  // measure it.
  sound::selectWaveDevice("arquivo:" + capture);
  // Windows-1252 inside: the bridge hands espeak-ng UTF-8.
  const std::string text =
      "Ol\xE1, voc\xEA est\xE1 ouvindo o servidor de fala. A segunda frase vem depois.";
  // Type 54 is the other server type the header maps to espeak-ng.
  ASSERT_TRUE(serverStart(0, 0, 0, "", 54));
  serverSpeak(text);
  waitUntilQuiet();
  serverFinish();
  sound::closeWaveOut();
  const Bytes wav = lq::testing::readFile(capture);
  ASSERT_GT(wav.size(), wav::kHeaderSize);
  wav::PcmFormat format;
  int32_t dataSize = 0, dataOffset = 0;
  ASSERT_TRUE(wav::readWavHeader(capture, format, dataSize, dataOffset));
  EXPECT_EQ(format.samplesPerSec, 22050u);
  EXPECT_EQ(format.bitsPerSample, 16);
  const std::vector<int16_t> samples = samplesOf(wav);
  EXPECT_GT(rms(samples), 1000.0) << "audible";
  const size_t reference = referenceLength(
      dir.path(), "Olá, você está ouvindo o servidor de fala. A segunda frase vem depois.");
  ASSERT_GT(reference, 0u);
  // espeak-ng's program also ends with a sentence pause (about 0.3 s).
  EXPECT_NEAR(static_cast<double>(samples.size()) / reference, 0.95, 0.08);
}

TEST_F(EspeakBridgeTest, AWaitingKeyCutsItOffAndEverythingQueuedIsDropped) {
  auto log = record("tempo");
  bool key = false;
  sound::setKeyWaitingTest([&key] { return key; });
  std::string text;
  for (int i = 0; i < 40; ++i) text += "Esta frase longa se repete para que a fala dure bastante. ";
  ASSERT_TRUE(serverStart(0, 0, 0, "", 5));
  serverSpeak(text);
  // Mode 1 counts only text still pending or being synthesized, not samples already made.
  EXPECT_TRUE(serverBusy(1)) << "most of the text still waits";
  sound::waitMs(300);
  EXPECT_TRUE(sound::soundBusy());
  key = true;
  // Within 30 ms the event loop pumps at least once; the pump sees the key, silences, and stops
  // the device.
  sound::waitMs(30);
  EXPECT_FALSE(serverBusy(0));
  EXPECT_EQ(sound::buffersInFlight(), 0);
  const size_t writesAtKey = log->writeLengths().size();
  key = false;
  sound::waitMs(100);
  EXPECT_EQ(log->writeLengths().size(), writesAtKey) << "nothing more after the key";
  // About 40 s of text: what reached the device is a small part of it.
  EXPECT_LT(log->written().size(), 22050u * 2 * 5);
}

TEST_F(EspeakBridgeTest, AnOutputFileIsAValidWavAfterEveryText) {
  const std::string file = dir.file(
      "sa\xED"
      "da.wav");  // a Windows-1252 name
  // The bridge converts the Windows-1252 name to UTF-8, so the file is found on disk under this
  // name.
  const std::string osName = dir.file(
      "sa\xC3\xAD"
      "da.wav");
  ASSERT_TRUE(serverStart(0, 0, 0, file, 5));
  wav::PcmFormat format;
  int32_t dataSize = 0, dataOffset = 0;
  size_t previous = 0;
  for (const char* text : {"Primeiro texto.", "Segundo texto, um pouco mais longo."}) {
    serverSpeak(text);
    EXPECT_FALSE(serverBusy(0)) << "a file is written at once";
    ASSERT_TRUE(wav::readWavHeader(osName, format, dataSize, dataOffset));
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.samplesPerSec, 22050u);
    struct stat st {};
    ASSERT_EQ(stat(osName.c_str(), &st), 0);
    // The data size in the header must match the real file length after every text, since the
    // header is rewritten after each piece.
    EXPECT_EQ(static_cast<size_t>(dataSize), static_cast<size_t>(st.st_size) - wav::kHeaderSize);
    // 22050 bytes is half a second at 44100 bytes per second.
    EXPECT_GT(static_cast<size_t>(dataSize), previous + 22050);  // each adds half a second or more
    previous = static_cast<size_t>(dataSize);
  }
  serverFinish();
}

TEST_F(EspeakBridgeTest, AnOutputFileThatCannotBeMadeFailsTheStart) {
  // The missing directory makes the file open fail; start then closes espeak-ng and leaves the
  // bridge not started, so the next start begins clean.
  EXPECT_FALSE(serverStart(0, 0, 0, dir.file("sem/pasta.wav"), 5));
  EXPECT_FALSE(serverBusy(0));
  EXPECT_TRUE(serverStart(0, 0, 0, "", 5)) << "a later start is not hindered";
}

// Through the speech unit: a text waits for the one before it to be heard.
TEST_F(EspeakBridgeTest, SpeakWaitsForTheTextBeforeIt) {
  auto log = record("tempo");
  std::filesystem::create_directories(dir.path() + "/loquax");
  // The array's last byte is the terminating NUL, which must not go into the file.
  lq::testing::writeFile(dir.path() + "/loquax/Loquax.ini",
                         Bytes(std::begin(kServerIni), std::end(kServerIni) - 1));
  ini::resetIni();
  speech::resetSpeech();
  installSpeechServers();
  speech::speechStart(0, "");
  ASSERT_TRUE(speech::speechState().sapiActive);
  const auto start = std::chrono::steady_clock::now();
  // The second speak must block until this text has been heard, which is what the elapsed time
  // measures.
  speech::speak("Uma frase de um segundo.");  // about 1.3 s
  EXPECT_TRUE(speech::isSpeaking());
  speech::speak("Segunda.");
  const auto waited = std::chrono::steady_clock::now() - start;
  speech::stopSpeech();
  speech::speechFinish();
  speech::setSpeechServer(nullptr);
  // 900 ms leaves margin below the roughly 1.3 s of the first text, while a speak that did not
  // wait would return almost at once.
  EXPECT_GT(waited, std::chrono::milliseconds(900));
}

// A program of the suite set up for espeak-ng speaks every prompt through it:
// the capture holds espeak-ng's 22050 Hz sound, and no recorded sound was
// played for the prompts.
TEST(EspeakServerInAProgram, SndmergeSpeaksItsPromptsThroughTheServer) {
  lq::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/cfg/loquax");
  lq::testing::writeFile(dir.path() + "/cfg/loquax/Loquax.ini",
                         lq::testing::Bytes(std::begin(kServerIni), std::end(kServerIni) - 1));
  lq::testing::writeFile(dir.file("a.wav"), lq::testing::canonicalWav(11025, 8, 1, 2000));
  // The stdin lines answer the program's prompts in order, and the environment points it at the
  // test's config, a capture device and an event log.
  const auto run = lq::testing::runProgram(
      "sndmerge", {}, "saida\n\na.wav\n", dir.path(),
      {"XDG_CONFIG_HOME=" + dir.path() + "/cfg", "LOQUAX_AUDIO=arquivo:" + dir.file("fala.wav"),
       "LOQUAX_LOG=" + dir.file("log.txt")});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  wav::PcmFormat format;
  int32_t dataSize = 0, dataOffset = 0;
  ASSERT_TRUE(wav::readWavHeader(dir.file("fala.wav"), format, dataSize, dataOffset));
  EXPECT_EQ(format.samplesPerSec, 22050u);
  // Four seconds of 16-bit samples at 22050 Hz, which the spoken prompts must exceed.
  EXPECT_GT(dataSize, 22050 * 2 * 4) << "four prompts and more, a few seconds";
  const lq::testing::Bytes log = lq::testing::readFile(dir.file("log.txt"));
  const std::string events(log.begin(), log.end());
  EXPECT_NE(events.find("speak Nome do arquivo a juntar"), std::string::npos) << events;
  // The own engines would have played recorded files and synthesized images.
  EXPECT_EQ(events.find(" file "), std::string::npos) << events;
  EXPECT_EQ(events.find(" memory "), std::string::npos) << events;
}

}  // namespace
}  // namespace lq::sapi
