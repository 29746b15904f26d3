// The screen review in a real terminal: lqtela shows a known text, keys are
// typed with tmux, and what was spoken is read back from the event log.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/test_support.h"
#include "testing/tmux_session.h"

namespace lq::review {
namespace {

// The texts handed to speech, in order, from the event log ("<ms> speak
// TEXT"); with characters too, the recorded character files ("_120").
std::vector<std::string> spokenLines(const std::string& log, bool characters = false) {
  std::vector<std::string> lines;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const size_t kind = line.find(' ') + 1;
    if (line.compare(kind, 6, "speak ") == 0) lines.push_back(line.substr(kind + 6));
    const size_t file = line.rfind("/_");
    if (characters && line.compare(kind, 5, "file ") == 0 && file != std::string::npos &&
        line.ends_with(".wav") && line[file + 2] >= '0' && line[file + 2] <= '9') {
      lines.push_back(line.substr(file + 1, line.size() - file - 5));
    }
  }
  return lines;
}

class ReviewTerminalTest : public ::testing::Test {
 protected:
  // Waits until nothing has been logged for a while: a key typed during a
  // reading would cut it off.
  void waitQuiet(testing::TmuxSession& p) {
    size_t size = 0;
    int still = 0;
    p.waitUntil([&] {
      const size_t now = testing::readFile(log_).size();
      still = now == size ? still + 1 : 0;
      size = now;
      return still >= 10;
    });
  }

  // Types a key, lets it be handled, then types Ctrl+K and waits until the
  // position is spoken.
  void step(testing::TmuxSession& p, const std::string& key, const std::string& position) {
    if (!key.empty()) p.keys(key);
    waitQuiet(p);
    p.keys("C-k");
    ASSERT_TRUE(p.waitUntil([&] {
      const auto lines = spokenLines(log_);
      return !lines.empty() && lines.back() == position && lines.size() > seen_;
    })) << key
        << " then " << position << "; the log:\n"
        << [&] {
             const testing::Bytes b = testing::readFile(log_);
             return std::string(b.begin(), b.end());
           }();
    seen_ = spokenLines(log_).size();
  }

  // The beeps logged past the first `from` bytes of the log. A beep is the
  // one in-memory sound of its size: the speech of a reading is larger.
  size_t beepsSince(size_t from) {
    const testing::Bytes log = testing::readFile(log_);
    if (log.size() < from) return 0;
    const std::string after(log.begin() + static_cast<long>(from), log.end());
    size_t beeps = 0;
    for (size_t at = after.find(kBeep); at != std::string::npos; at = after.find(kBeep, at + 1))
      ++beeps;
    return beeps;
  }
  static constexpr char kBeep[] = " memory 556 bytes\n";

  testing::TempDir work_, config_;
  std::string log_ = work_.file("log.txt");
  size_t seen_ = 0;
};

TEST_F(ReviewTerminalTest, KeysReadTheScreenAloud) {
  if (!testing::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  std::ofstream(work_.file("tela.txt"))
      << "Nome: João   Idade: 30\n\n-----  xyz casa\nfim da tela\n";
  testing::TmuxSession p("lqtela", work_.path(), config_.path(), 90, 30, {"tela.txt"},
                         {"LOQUAX_LOG=" + log_});
  ASSERT_TRUE(p.waitForText("fim da tela")) << p.screen();
  // The review starts with a beep that throws away keys typed ahead of it.
  ASSERT_TRUE(p.waitUntil([&] { return beepsSince(0) >= 1; }));
  step(p, "", "4 12");
  step(p, "PageUp", "1 1");
  step(p, "Down", "2 1");
  step(p, "Down", "3 1");
  step(p, "C-Right", "3 8");
  step(p, "F1", "3 11");
  step(p, "Right", "3 12");
  step(p, "BTab", "3 1");  // the row is one block: Shift+Tab passes its start
  p.literal("tl");
  step(p, "", "3 1");
  p.keys("F5");  // asks for the text, which takes every key
  waitQuiet(p);
  p.literal("da");
  step(p, "Enter", "4 5");
  p.keys("F6");
  waitQuiet(p);
  p.literal("0312");
  step(p, "", "3 12");
  p.keys("Escape");
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
  EXPECT_EQ(p.noted("status"), "0");

  // Each step's reading, then the position Ctrl+K speaks after it.
  // clang-format off
  const std::vector<std::string> expected = {
      "4 12",                                                  // where lqtela left the cursor
      "Nome", ":", "Jo\xc3\xa3o", "Idade", ":", "30", "1 1",  // PageUp
      "2 1",                                                   // Down to a blank row
      "---", "casa", "3 1",                                    // Down ("xyz" is spelled)
      "3 8", "3 11", "3 12", "3 1",                            // Ctrl+Right, F1, Right, Shift+Tab
      "---", "casa", "3 1",                                    // TL keeps the cursor
      "Qual texto", "4 5",                                     // F5 "da"
      "Entre linha e coluna", "3 12"};                         // F6 0312
  // clang-format on
  EXPECT_EQ(spokenLines(log_), expected);
  // xyz is spelled, and Right says the blank it passes.
  const std::vector<std::string> all = spokenLines(log_, true);
  const std::vector<std::string> spelled = {"_120", "_121", "_122", "3 11", "_32", "3 12"};
  EXPECT_NE(std::search(all.begin(), all.end(), spelled.begin(), spelled.end()), all.end());
}

TEST_F(ReviewTerminalTest, CtrlAltF9AtAPromptReviewsAndTheAnswerGoesOn) {
  if (!testing::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  testing::TmuxSession p("sndmerge", work_.path(), config_.path(), 90, 30, {},
                         {"LOQUAX_LOG=" + log_});
  ASSERT_TRUE(p.waitForText("Informe o nome do arquivo WAV de destino")) << p.screen();
  p.literal("abc");
  waitQuiet(p);
  // The review starts with a beep that throws away keys typed ahead of it.
  const size_t before = testing::readFile(log_).size();
  p.keys("C-M-F9");
  ASSERT_TRUE(p.waitUntil([&] { return beepsSince(before) >= 1; }));
  step(p, "PageUp", "1 1");
  // The review ends with two beeps that throw away keys typed ahead of
  // them; a letter typed only after them cannot merge with Escape either.
  waitQuiet(p);
  const size_t beforeEscape = testing::readFile(log_).size();
  p.keys("Escape");
  ASSERT_TRUE(p.waitUntil([&] { return beepsSince(beforeEscape) >= 2; }));
  p.literal("d");
  p.keys("Enter");
  ASSERT_TRUE(p.waitForText("Nome do diretório que contém os arquivos")) << p.screen();
  p.keys("Enter");
  ASSERT_TRUE(p.waitForText("Nome do arquivo a juntar:")) << p.screen();
  p.keys("Escape");
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
  EXPECT_EQ(p.noted("status"), "0");
  EXPECT_TRUE(testing::fileExists(work_.file("abcd.WAV")));
  const std::vector<std::string> lines = spokenLines(log_);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "1 1"), lines.end());
}

}  // namespace
}  // namespace lq::review
