// sndmerge in a terminal: F3 lets the user hear a file before joining it,
// and a file of another format can be converted instead of refused. The
// capture device and the event log are the evidence of what was heard.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/joiner_fixture.h"
#include "app/joiner_test_support.h"
#include "testing/pcm_signals.h"
#include "testing/tmux_session.h"
#include "wav/pcm_convert.h"

namespace lq::joiner {
namespace {

using lq::testing::TmuxSession;
using wav::SampleFormat;

std::string readText(const std::string& path) {
  const Bytes b = lq::testing::readFile(path);
  return std::string(b.begin(), b.end());
}

// The capture file that holds sound of this format, if any.
lq::testing::WavContents capturedIn(const std::string& folder, const SampleFormat& format) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    lq::testing::WavContents c = lq::testing::readWav(entry.path().string());
    if (c.format == format) return c;
  }
  return {};
}

class ListenTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!lq::testing::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
  // Starts sndmerge on the destination "saida" in the work folder, up to
  // the first file prompt.
  std::unique_ptr<TmuxSession> start(const std::vector<std::string>& env) {
    return sndmergeAtFilePrompt(work.path(), config.path(), env);
  }
  void put(const std::string& name, const SampleFormat& f, const Bytes& samples) {
    lq::testing::writeFile(work.file(name), lq::testing::wavOf(f, samples));
  }

  lq::testing::TempDir work, config, capture;
  const std::string log = capture.file("eventos.log");
};

// F3 on a typed name and on a list item: the capture holds each file's
// samples converted to what the card plays, and the line still holds the
// name, which Enter then joins.
TEST_F(ListenTerminalTest, F3PlaysTheFileConvertedAndLeavesTheNameAsItWas) {
  const SampleFormat high{96000, 2, 24};
  const SampleFormat low{12000, 1, 8};
  const Bytes highSamples = lq::testing::sineSamples(high, 48000, 440);
  const Bytes lowSamples = lq::testing::sineSamples(low, 6000, 300);
  put("alto.wav", high, highSamples);
  put("baixo.wav", low, lowSamples);
  auto p = start({"LOQUAX_AUDIO=arquivo:" + capture.file("som.wav"), "LOQUAX_LOG=" + log});

  p->literal("alto.wav");
  p->typeKey("F3");
  const Bytes highHeard = wav::convertWhole(high, {48000, 2, 16}, highSamples);
  ASSERT_TRUE(p->waitUntil([&] {
    return capturedIn(capture.path(), {48000, 2, 16}).samples.size() >= highHeard.size();
  })) << readText(log);
  const Bytes captured = capturedIn(capture.path(), {48000, 2, 16}).samples;
  EXPECT_TRUE(std::equal(highHeard.begin(), highHeard.end(), captured.begin()));
  EXPECT_NE(readText(log).find(" listen 96000 Hz 2 ch 24 bits as 48000 Hz 2 ch 16 bits"),
            std::string::npos);
  p->typeKey("Enter");
  ASSERT_TRUE(p->waitForCount("Ok", 1)) << p->screen();

  // In the list: Down opens it on "alto.wav", Down again reaches "baixo.wav".
  p->typeKey("Down");
  p->typeKey("Down");
  ASSERT_TRUE(p->waitForText(" baixo.wav")) << p->screen();
  p->typeKey("F3");
  const Bytes lowHeard = wav::convertWhole(low, {48000, 1, 16}, lowSamples);
  ASSERT_TRUE(p->waitUntil([&] {
    return capturedIn(capture.path(), {48000, 1, 16}).samples.size() >= lowHeard.size();
  })) << readText(log);
  const Bytes lowCaptured = capturedIn(capture.path(), {48000, 1, 16}).samples;
  EXPECT_TRUE(std::equal(lowHeard.begin(), lowHeard.end(), lowCaptured.begin()));
  p->typeKey("Escape");  // leaves the list, not the program
  p->typeKey("Escape");
  ASSERT_TRUE(p->waitForEnd()) << p->screen();
  EXPECT_EQ(p->noted("status"), "0");
  EXPECT_EQ(dataOf(lq::testing::readFile(work.file("saida.WAV"))), highSamples);
}

// On a device that keeps time, a key stops a long file at once, and the key
// does nothing else: the name typed is joined as it was.
TEST_F(ListenTerminalTest, AKeyStopsTheSoundAndOnlyStopsIt) {
  const SampleFormat f{44100, 2, 16};
  const Bytes samples = lq::testing::sineSamples(f, 44100 * 30, 440);
  put("longo.wav", f, samples);
  auto p = start({"LOQUAX_AUDIO=tempo", "LOQUAX_LOG=" + log});
  p->literal("longo.wav");
  p->typeKey("F3");
  ASSERT_TRUE(p->waitUntil([&] { return readText(log).find(" listen ") != std::string::npos; }));
  p->literal("x");
  ASSERT_TRUE(p->waitUntil([&] { return count(readText(log), " stop listen") == 1; }))
      << readText(log);
  // F3 again plays it again, and F3 stops it too.
  p->typeKey("F3");
  ASSERT_TRUE(p->waitUntil([&] { return count(readText(log), " listen ") == 2; }));
  p->typeKey("F3");
  ASSERT_TRUE(p->waitUntil([&] { return count(readText(log), " stop listen") == 2; }))
      << readText(log);
  p->typeKey("Enter");
  ASSERT_TRUE(p->waitForCount("Ok", 1)) << p->screen();
  EXPECT_NE(p->screen().find("longo.wav\n"), std::string::npos) << p->screen();
  p->typeKey("Escape");
  ASSERT_TRUE(p->waitForEnd()) << p->screen();
  EXPECT_EQ(dataOf(lq::testing::readFile(work.file("saida.WAV"))).size(), samples.size());
}

// A file that is no WAV gets what a join would say, and nothing plays.
TEST_F(ListenTerminalTest, AFileThatIsNoWavIsSaidSo) {
  lq::testing::writeFile(work.file("texto.wav"), Bytes(300, 'a'));
  auto p = start({"LOQUAX_LOG=" + log});
  p->literal("texto.wav");
  p->typeKey("F3");
  p->literal("nada.wav");
  p->typeKey("F3");
  ASSERT_TRUE(p->waitUntil([&] {
    return readText(log).find("speak Arquivo não encontrado") != std::string::npos;
  })) << readText(log);
  const std::string events = readText(log);
  EXPECT_NE(events.find("speak Arquivo não é WAV válido"), std::string::npos) << events;
  EXPECT_EQ(events.find(" listen "), std::string::npos) << events;
  p->typeKey("Escape");
  ASSERT_TRUE(p->waitForEnd()) << p->screen();
}

// Asked after the refusal: "s" converts and joins, any other key leaves the
// file out.
TEST_F(ListenTerminalTest, AnIncompatibleFileIsConvertedWhenTheUserSaysSo) {
  const SampleFormat first{22050, 1, 16};
  const SampleFormat other{44100, 2, 16};
  const Bytes firstSamples = lq::testing::sineSamples(first, 11025, 440);
  const Bytes otherSamples = lq::testing::sineSamples(other, 22050, 330);
  put("um.wav", first, firstSamples);
  put("dois.wav", other, otherSamples);
  auto p = start({});
  p->literal("um.wav");
  p->typeKey("Enter");
  ASSERT_TRUE(p->waitForCount("Ok", 1)) << p->screen();
  p->literal("dois.wav");
  p->typeKey("Enter");
  ASSERT_TRUE(p->waitForText("Converter para o formato do primeiro? (s/n)")) << p->screen();
  p->literal("s");
  ASSERT_TRUE(p->waitForCount("Ok", 2)) << p->screen();
  p->literal("dois.wav");
  p->typeKey("Enter");
  ASSERT_TRUE(p->waitForCount("Converter para o formato do primeiro? (s/n)", 2)) << p->screen();
  EXPECT_EQ(p->count("Arquivo incompatível com anterior"), 2u) << p->screen();
  p->literal("n");
  p->typeKey("Escape");
  ASSERT_TRUE(p->waitForEnd()) << p->screen();
  const Bytes out = lq::testing::readFile(work.file("saida.WAV"));
  EXPECT_EQ(headerOf(out).format.samplesPerSec, 22050u);
  EXPECT_EQ(dataOf(out), concat({firstSamples, wav::convertWhole(other, first, otherSamples)}));
}

}  // namespace
}  // namespace lq::joiner
