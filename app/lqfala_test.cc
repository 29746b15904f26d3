// lqfala, the hands-on speech command, run as a user would run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/test_support.h"
#include "wav/wav_header.h"

namespace lq::speech {
namespace {

// Each run gets a fresh temporary directory as its working directory. --number-words spells its
// argument in Portuguese words on standard output, and an argument that is not a number gives exit
// status 2, the same status the options tests expect for an unknown option.
TEST(Lqfala, PrintsNumberWords) {
  lq::testing::TempDir dir;
  auto r = lq::testing::runProgram("lqfala", {"--number-words", "2026"}, "", dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "dois mil e vinte e seis\n");
  r = lq::testing::runProgram("lqfala", {"--number-words", "x"}, "", dir.path());
  EXPECT_EQ(r.exitCode, 2);
}

// The expected line holds one bracketed group per word, so the two words are transcribed
// separately rather than as one unit.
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
  // `at` moves to each heading's position, so the five blocks must appear in this order. The first
  // two patterns also pin the normalised text and the start of the token list.
  size_t at = 0;
  for (const char* heading : {"== normalised\nOlá, mundo!\n", "== tokens\n[--]\n[XX]Olá\n",
                              "== patterns\n", "== phonemes\n", "== mbrola\n;\n"}) {
    const size_t found = r.output.find(heading, at);
    ASSERT_NE(found, std::string::npos) << heading << " in\n" << r.output;
    at = found;
  }
  // In the mbrola block a word's comment line ";mundo" is followed directly by its first phoneme
  // line, which begins with "m ".
  EXPECT_NE(r.output.find(";mundo\nm "), std::string::npos) << r.output;
  // A long text from standard input.
  std::string text;
  // The text reads "Frase número 0. " through "Frase número 199. ". The single argument "-" makes
  // the program read it from standard input.
  for (int i = 0; i < 200; ++i) text += "Frase número " + std::to_string(i) + ". ";
  const auto piped = lq::testing::runProgram("lqfala", {"--tts-stages", "-"}, text, dir.path());
  EXPECT_EQ(piped.exitCode, 0);
  const std::string mbrola = piped.output.substr(piped.output.find("== mbrola\n"));
  size_t sentences = 0;
  // Each match of ";Frase\n" is counted once, and `++at` steps past it before the next search.
  // Exactly 200 means every sentence of the long input reached the mbrola stage, none lost or
  // doubled.
  for (size_t at = 0; (at = mbrola.find(";Frase\n", at)) != std::string::npos; ++at) ++sentences;
  EXPECT_EQ(sentences, 200u);
  // Numbers are spelt out before phonemes are made: "noventa" can only come from sentence numbers
  // such as 90 to 99 or 190 to 199.
  EXPECT_NE(mbrola.find(";noventa\n"), std::string::npos);
}

TEST(Lqfala, WritesWhatWouldBeHeard) {
  lq::testing::TempDir dir;
  const std::string out = dir.file("fala.wav");
  // Because the target already holds three bytes, checking the header's total length against the
  // file size shows the old bytes are gone.
  lq::testing::writeFile(out, {1, 2, 3});  // replaced, not appended to
  auto r = lq::testing::runProgram("lqfala", {"-w", out, "12"}, "", dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const auto bytes = lq::testing::readFile(out);
  // 44 bytes is the size of a canonical WAV header. More than 2000 bytes past it means real
  // samples, not just an empty data chunk.
  ASSERT_GT(bytes.size(), 44u + 2000u);
  wav::WavChunks chunks;
  ASSERT_TRUE(wav::findWavChunks(bytes.data(), bytes.size(), chunks));
  EXPECT_EQ(chunks.format.samplesPerSec, 11025u);
  EXPECT_EQ(chunks.format.bitsPerSample, 8u);
  // If the output had been appended to the three-byte file, the file would be three bytes longer
  // than the RIFF total length and this check would fail.
  EXPECT_EQ(static_cast<size_t>(chunks.totalLength), bytes.size());
}

// lqfala -w run with a settings file of its own; the samples it wrote.
class LqfalaCapture : public ::testing::Test {
 protected:
  // Writes the settings file inside dir. capture points XDG_CONFIG_HOME at dir's "config" folder,
  // so the run finds this file there. Tests call settings("") to write an empty file.
  void settings(const std::string& ini) {
    std::filesystem::create_directories(dir.file("config/loquax"));
    std::ofstream(dir.file("config/loquax/Loquax.ini")) << ini;
  }
  // Returns only the data chunk's samples. The tests count 11025 bytes as one second, since the
  // format is checked as 11025 Hz at 8 bits.
  lq::testing::Bytes capture(const std::string& text) {
    const std::string out = dir.file("fala.wav");
    const auto r = lq::testing::runProgram("lqfala", {"-w", out, text}, "", dir.path(),
                                           {"XDG_CONFIG_HOME=" + dir.file("config")});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("fala-2.wav")));  // one format only
    const auto bytes = lq::testing::readFile(out);
    wav::WavChunks chunks;
    if (!wav::findWavChunks(bytes.data(), bytes.size(), chunks)) {
      ADD_FAILURE() << "no WAV file written";
      // The failure is recorded and an empty buffer returned, so the callers' size checks fail and
      // nothing reads through an invalid chunk pointer.
      return {};
    }
    EXPECT_EQ(chunks.format.samplesPerSec, 11025u);
    EXPECT_EQ(chunks.format.bitsPerSample, 8u);
    // Copies exactly dataSize bytes from the data chunk. The header and any chunks after the data
    // are left out.
    return lq::testing::Bytes(chunks.data, chunks.data + chunks.dataSize);
  }
  lq::testing::TempDir dir;
};

// The longest stretch of exact silence (unsigned 8-bit 128).
size_t longestSilence(const lq::testing::Bytes& samples) {
  // `run` counts consecutive bytes of 128 and drops to 0 on any other value, while `longest` keeps
  // the maximum. For example, 128, 128, 5, 128 gives 2.
  size_t longest = 0;
  size_t run = 0;
  for (uint8_t b : samples) {
    run = b == 128 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

TEST_F(LqfalaCapture, LongTextIsCapturedWhole) {
  std::string sentence;  // about a thousand letters and blanks, no punctuation
  while (sentence.size() < 1000) sentence += "o sistema fala cada palavra que o usuario escreve ";
  settings("");
  const size_t once = capture(sentence).size();
  const size_t twice = capture(sentence + sentence).size();
  ASSERT_GT(once, 11025u * 20);  // more than twenty seconds of speech
  // Integer arithmetic: with once at 300000 bytes, twice must be above 570000 and below 630000. So
  // doubling the text roughly doubles the sound, and no part of the long unpunctuated text is cut.
  EXPECT_GT(twice, once * 19 / 10);
  EXPECT_LT(twice, once * 21 / 10);
}

TEST_F(LqfalaCapture, FullStopPauseIsSilenceInTheCapture) {
  // PAUSAPONTO3 in [SINTETIZADOR] sets the pause after a full stop. At 1000 the longest silence
  // must be at least 11025 * 95 / 100 = 10473 samples, and at 100 it must stay under 5512.
  settings("[SINTETIZADOR]\nPAUSAPONTO3=1000\n");
  EXPECT_GE(longestSilence(capture("casa. casa")), 11025u * 95 / 100);
  settings("[SINTETIZADOR]\nPAUSAPONTO3=100\n");
  EXPECT_LT(longestSilence(capture("casa. casa")), 11025u / 2);
}

// A fresh installation's rates sound clearly different: the same sentence
// takes at least a fifth longer at rate 1 than at 3, and at 3 than at 5.
TEST_F(LqfalaCapture, FasterRatesSpeakTheSameSentenceInLessTime) {
  // The sentence holds a comma, a full stop and a colon, and UTF-8 accented letters, so the timing
  // covers those pauses as well as words.
  const std::string sentence =
      "O sistema fala cada palavra que o usu\xC3\xA1rio escreve, e l\xC3\xAA os arquivos com "
      "calma. Depois disso: pronto.";
  std::vector<size_t> lengths;
  for (int rate : {1, 3, 5}) {
    // VELOCIDADE in [TRADUTOR] sets the rate. The settings file is rewritten before each capture,
    // so each length belongs to one rate only.
    settings("[TRADUTOR]\nVELOCIDADE=" + std::to_string(rate) + "\n");
    lengths.push_back(capture(sentence).size());
  }
  // If rate 3 gives 100000 bytes, rate 1 must give more than 120000. The same ratio applies
  // between rates 3 and 5.
  EXPECT_GT(lengths[0], lengths[1] * 12 / 10);
  EXPECT_GT(lengths[1], lengths[2] * 12 / 10);
}

// lqfala with the speech server of a settings file, as sndmerge has it.
class LqfalaServer : public ::testing::Test {
 protected:
  // Deletes the previous log first, so events() sees only this run's lines. Sound output goes to
  // ouvido.wav and the log to eventos.log, both set through the environment.
  lq::testing::RunResult run(const std::string& ini, const std::vector<std::string>& args,
                             const std::string& input = "") {
    std::filesystem::create_directories(dir.file("config/loquax"));
    std::ofstream(dir.file("config/loquax/Loquax.ini")) << ini;
    std::filesystem::remove(dir.file("eventos.log"));
    return lq::testing::runProgram(
        "lqfala", args, input, dir.path(),
        {"XDG_CONFIG_HOME=" + dir.file("config"), "LOQUAX_AUDIO=arquivo:" + dir.file("ouvido.wav"),
         "LOQUAX_LOG=" + dir.file("eventos.log")});
  }
  // The format of a WAV file written, with its data size.
  wav::WavChunks formatOf(const std::string& name) {
    // The file's bytes stay in the member `bytes`, which lets a test compare the logged size with
    // bytes.size(). The returned chunks point into that buffer, so the next formatOf call
    // invalidates them.
    bytes = lq::testing::readFile(dir.file(name));
    wav::WavChunks chunks;
    EXPECT_TRUE(wav::findWavChunks(bytes.data(), bytes.size(), chunks)) << name;
    return chunks;
  }
  std::string events() {
    const auto log = lq::testing::readFile(dir.file("eventos.log"));
    return std::string(log.begin(), log.end());
  }
  lq::testing::TempDir dir;
  lq::testing::Bytes bytes;
};

TEST_F(LqfalaServer, TheServerOfTheSettingsSpeaksAndTheLogHasTheTextAndItsSound) {
  const struct {
    const char* type;
    uint32_t rate;  // of the server's sound
  } cases[] = {{"5", 22050}, {"3", 16000}};
  for (const auto& c : cases) {
    const std::string ini = std::string("[TRADUTOR]\nSAPI=S\n[SERVFALA]\nTIPOSAPI=") + c.type;
    // Written to a file by the server itself.
    auto r = run(ini, {"-w", "fala.wav", "Bom dia"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const wav::WavChunks written = formatOf("fala.wav");
    EXPECT_EQ(written.format.samplesPerSec, c.rate) << c.type;
    // At least a quarter of a second's worth of bytes: for type 3 that is more than 4000.
    EXPECT_GT(written.dataSize, int32_t(c.rate) / 4) << c.type;
    std::string log = events();
    EXPECT_NE(log.find(" speak Bom dia\n"), std::string::npos) << log;
    // bytes.size() is the whole written file, as read by the formatOf call above, so the log must
    // report the full file size, header included.
    EXPECT_NE(log.find(" written fala.wav, " + std::to_string(bytes.size()) + " bytes\n"),
              std::string::npos)
        << log;
    // Aloud: the server's sound reaches the sound output, and the log.
    r = run(ini, {"Bom dia"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(formatOf("ouvido.wav").format.samplesPerSec, c.rate) << c.type;
    log = events();
    EXPECT_NE(log.find(" speak Bom dia\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" sound "), std::string::npos) << log;
    EXPECT_EQ(log.find(" memory "), std::string::npos) << log;  // no own voice
    // Removing the file keeps the next case from passing on this case's sound.
    std::filesystem::remove(dir.file("ouvido.wav"));
  }
}

TEST_F(LqfalaServer, TheEngineReadsStandardInputAndLogsTheTextAndTheFile) {
  const std::string text = "Bom dia. Hoje \xC3\xA9 domingo.";
  // With empty settings, --tts selects the engine. The data size from the text given as an
  // argument is the reference for the piped run.
  auto r = run("", {"--tts", "-w", "palavras.wav", text});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const int32_t fromWords = formatOf("palavras.wav").dataSize;
  r = run("", {"--tts", "-w", "entrada.wav", "-"}, text);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(formatOf("entrada.wav").dataSize, fromWords);  // not the word "-"
  const std::string log = events();
  EXPECT_NE(log.find(" speak " + text + "\n"), std::string::npos) << log;
  // The logged count must match entrada.wav's size, because formatOf has just loaded that file
  // into `bytes`.
  EXPECT_NE(log.find(" written entrada.wav, " + std::to_string(bytes.size())), std::string::npos)
      << log;
  // Aloud, the engine's sound is logged with its length.
  r = run("", {"--tts", text});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(events().find(" sound "), std::string::npos) << events();
}

}  // namespace
}  // namespace lq::speech
