// The file prompt's keys in a terminal: F2 tells a file's length and
// format, F7 takes appended files out again, marked files go in together,
// and the end sums the join up on the normal screen. The speech event log
// is the evidence of what was said.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "app/joiner.h"
#include "app/joiner_fixture.h"
#include "app/joiner_test_support.h"
#include "testing/test_support.h"
#include "testing/tmux_session.h"

namespace lq::joiner {
namespace {

using lq::testing::canonicalWav;
using lq::testing::patternBytes;

class JoinerKeysTest : public JoinerTest {
 protected:
  void SetUp() override {
    if (!lq::testing::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  }

  // The texts handed to speech so far.
  std::vector<std::string> spoken() const {
    if (!lq::testing::fileExists(log())) return {};
    const Bytes bytes = lq::testing::readFile(log());
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> out;
    for (size_t at = text.find(" speak "); at != std::string::npos;
         at = text.find(" speak ", at + 1)) {
      out.push_back(text.substr(at + 7, text.find('\n', at) - at - 7));
    }
    return out;
  }
  // Waits (ten seconds at the most) until speech has been handed text, times
  // over.
  bool waitForSpoken(const std::string& text, long times = 1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const auto said = spoken();
      if (std::count(said.begin(), said.end(), text) >= times) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }
  std::string log() const { return dir.file("fala.log"); }

  std::unique_ptr<lq::testing::TmuxSession> start() {
    return sndmergeAtFilePrompt(dir.path(), config.path(), {"LOQUAX_LOG=" + log()});
  }

  lq::testing::TempDir config;
};

TEST_F(JoinerKeysTest, F7TakesFilesOutBackToEmptyAndANewFirstFileSetsTheFormat) {
  put("a.wav", canonicalWav(22050, 16, 1, 44100, 1));
  put("b.wav", canonicalWav(22050, 16, 1, 4410, 2));
  const Bytes c = canonicalWav(8000, 8, 2, 16000, 3);
  put("c.wav", c);
  auto p = start();
  for (const char* name : {"a.wav", "b.wav"}) {
    p->literal(name);
    p->typeKey("Enter");
  }
  ASSERT_TRUE(p->waitForCount("Ok", 2)) << p->screen();

  p->typeKey("F7");
  ASSERT_TRUE(waitForSpoken("Retirado: b.wav")) << p->screen();
  Bytes out = get("saida.WAV");
  EXPECT_EQ(out.size(), 44u + 44100u);
  EXPECT_EQ(headerOf(out).dataSize, 44100u);
  EXPECT_TRUE(dataOf(out) == patternBytes(44100, 1));

  p->typeKey("F7");
  ASSERT_TRUE(waitForSpoken("Retirado: a.wav")) << p->screen();
  out = get("saida.WAV");
  EXPECT_EQ(out.size(), 44u);
  EXPECT_EQ(headerOf(out).format, (wav::PcmFormat{1, 1, 11025, 11025, 1, 8}));
  p->typeKey("F7");
  ASSERT_TRUE(waitForSpoken("Nenhum arquivo para retirar")) << p->screen();
  // Refused with the beep (a 512-byte tone in its 44-byte header) first.
  const Bytes logged = lq::testing::readFile(log());
  const std::string events(logged.begin(), logged.end());
  const size_t refusal = events.find(" speak Nenhum arquivo para retirar");
  const size_t lineStart = events.rfind('\n', events.rfind('\n', refusal) - 1);
  EXPECT_NE(events.substr(lineStart, refusal - lineStart).find(" memory 556 bytes\n"),
            std::string::npos)
      << events;

  // The format is free again: a file of another format is the new first.
  p->literal("c.wav");
  p->typeKey("Enter");
  ASSERT_TRUE(p->waitForCount("Ok", 3)) << p->screen();
  EXPECT_EQ(p->screen().find("incompat"), std::string::npos) << p->screen();
  p->typeKey("Escape");
  ASSERT_TRUE(p->waitForEnd()) << p->screen();
  EXPECT_EQ(p->noted("status"), "0");
  out = get("saida.WAV");
  EXPECT_EQ(headerOf(out).format, (wav::PcmFormat{1, 2, 8000, 16000, 2, 8}));
  EXPECT_TRUE(dataOf(out) == patternBytes(16000, 3));
  // The summary stays on the normal screen once the program has ended (a
  // dead pane scrolls its rows up by one: the history is read too).
  EXPECT_EQ(p->format("#{alternate_on}"), "0");
  const auto normalScreen = [&p] { return p->tmux("capture-pane -t t -p -S -"); };
  EXPECT_TRUE(p->waitUntil([&] {
    return normalScreen().find("Um arquivo juntado, um segundo no total") != std::string::npos;
  })) << normalScreen();
  EXPECT_TRUE(waitForSpoken("Um arquivo juntado, um segundo no total"));
}

TEST_F(JoinerKeysTest, F2TellsLengthAndFormatAndMarkedFilesGoInInListOrder) {
  put("longo.wav", canonicalWav(8000, 8, 1, 8000 * 133, 1));
  put("x1.wav", canonicalWav(8000, 8, 1, 800, 2));
  put("x2.wav", canonicalWav(8000, 8, 1, 900, 3));
  put("x3.wav", canonicalWav(8000, 8, 1, 1000, 4));
  put("largo.wav", canonicalWav(44100, 16, 2, 4 * 44100 * 3, 5));
  auto p = start();

  // A typed name: the line keeps it, and Enter then takes it.
  p->literal("longo.wav");
  p->typeKey("F2");
  ASSERT_TRUE(
      waitForSpoken("dois minutos e treze segundos; oito mil hertz, mono, oito bits; "
                    "primeiro arquivo, fixa o formato do destino"))
      << p->screen();
  p->typeKey("Enter");
  ASSERT_TRUE(p->waitForCount("Ok", 1)) << p->screen();

  // In the list: the current item, against the destination's format.
  p->typeKey("Down");
  ASSERT_TRUE(waitForSpoken("largo.wav")) << p->screen();
  p->typeKey("F2");
  ASSERT_TRUE(
      waitForSpoken("três segundos; quarenta e quatro mil e cem hertz, estéreo, "
                    "dezesseis bits; incompatível com o destino, que tem oito mil hertz, "
                    "mono, oito bits"))
      << p->screen();
  // x3 marked, then x1; the cursor left on x2, which is not marked. The
  // list: largo, longo, saida.WAV, x1, x2, x3.
  for (const char* key :
       {"Down", "Down", "Down", "Down", "Down", "Space", "Up", "Up", "Space", "Down"})
    p->typeKey(key);
  ASSERT_TRUE(p->waitUntil([&] {
    const auto s = spoken();
    return !s.empty() && s.back() == "x2.wav";
  })) << p->screen();
  p->typeKey("Enter");
  ASSERT_TRUE(p->waitForCount("Ok", 3)) << p->screen();
  const std::string screen = p->screen();
  EXPECT_NE(screen.find("x1.wav\nOk\nx3.wav\nOk\n"), std::string::npos) << screen;

  // No name, or the destination's own: what the destination holds.
  const std::string holds =
      "Destino: três arquivos, dois minutos e treze segundos; oito mil hertz, mono, oito bits";
  p->typeKey("F2");
  ASSERT_TRUE(waitForSpoken(holds)) << p->screen();
  p->literal("saida.WAV");
  p->typeKey("F2");
  ASSERT_TRUE(waitForSpoken(holds, 2)) << p->screen();
  p->typeKey("Escape");
  ASSERT_TRUE(p->waitForEnd()) << p->screen();
  const Bytes out = get("saida.WAV");
  EXPECT_TRUE(dataOf(out) ==
              concat({patternBytes(8000 * 133, 1), patternBytes(800, 2), patternBytes(1000, 4)}));
}

}  // namespace
}  // namespace lq::joiner
