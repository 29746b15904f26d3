// The console in a real terminal: programs of the build tree run in a
// detached tmux session, keys are typed with send-keys and the screen is
// read back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "testing/test_support.h"
#include "testing/tmux_session.h"

namespace lq::console {
namespace {

using testing::haveTmux;
using TmuxProgram = testing::TmuxSession;

// Each test gets fresh temporary directories: work_ is the program's working directory and config_
// is its configuration directory. The test is skipped when tmux is missing.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal tests cannot run";
  }
  void writeIni(const std::string& content) {
    // The directory must exist before the ofstream can create Loquax.ini in it.
    std::filesystem::create_directories(config_.path() + "/loquax");
    std::ofstream(config_.path() + "/loquax/Loquax.ini") << content;
  }
  testing::TempDir work_;
  testing::TempDir config_;
};

TEST_F(TerminalTest, SndmergeJoinsFilesTypedAtTheKeyboard) {
  writeIni("[VIDEO]\nCORLETRA=14\nCORFUNDO=1\n");
  testing::writeFile(work_.file("um.WAV"), testing::canonicalWav(11025, 8, 1, 100, 1));
  testing::writeFile(work_.file("dois.WAV"), testing::canonicalWav(11025, 8, 1, 50, 2));
  TmuxProgram p("sndmerge", work_.path(), config_.path());
  ASSERT_TRUE(p.waitForText("Informe o nome do arquivo WAV de destino")) << p.screen();
  // The program's name appears in the pane title.
  EXPECT_NE(p.format("#{pane_title}").find("sndmerge"), std::string::npos);
  EXPECT_EQ(p.format("#{alternate_on}"), "1");
  // Yellow on blue, in 24-bit colour, as the settings ask.
  EXPECT_NE(p.coloured().find("38;2;255;255;0"), std::string::npos);
  EXPECT_NE(p.coloured().find("48;2;0;0;255"), std::string::npos);

  p.literal("saida");
  p.keys("Enter");
  ASSERT_TRUE(p.waitForText("Nome do diretório que contém os arquivos")) << p.screen();
  p.keys("Enter");
  ASSERT_TRUE(p.waitForText("Nome do arquivo a juntar:")) << p.screen();
  p.literal("um.WAVx");
  // BSpace erases the stray 'x', so the file joined is um.WAV. The check further on confirms
  // "WAVx" never stays on screen.
  p.keys("BSpace Enter");  // a typing slip, erased
  ASSERT_TRUE(p.waitForText("Ok")) << p.screen();
  p.literal("dois.WAV");
  p.keys("Enter");
  ASSERT_TRUE(p.waitUntil([&] {
    const std::string s = p.screen();
    // find differs from rfind only when "Ok" appears at least twice, that is, once for each file
    // joined.
    return s.find("Ok") != s.rfind("Ok");
  })) << p.screen();
  const std::string screen = p.screen();
  EXPECT_NE(screen.find("\nsaida\n"), std::string::npos) << screen;  // shown once
  EXPECT_EQ(screen.find("WAVx"), std::string::npos) << screen;
  p.keys("Escape");
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
  EXPECT_EQ(p.noted("status"), "0");
  EXPECT_EQ(p.format("#{alternate_on}"), "0");  // the terminal was given back
  // The output holds a 44-byte WAV header plus the 100 and 50 data bytes of the two inputs.
  EXPECT_EQ(testing::readFile(work_.file("saida.WAV")).size(), 44u + 150u);
}

TEST_F(TerminalTest, LqteclasShowsTheCodesOfKeys) {
  TmuxProgram p("lqteclas", work_.path(), config_.path());
  ASSERT_TRUE(p.waitUntil([&] { return p.format("#{alternate_on}") == "1"; }));
  p.keys("F1 C-Up Home M-a C-M-a a");
  p.literal("é");
  p.keys("S-F5 C-Insert Enter");
  // Enter, sent last, prints 13, so its appearance means every earlier key has been shown.
  ASSERT_TRUE(p.waitForText("13")) << p.screen();
  // There is one line per key, in the order sent; the "é" typed literally is among them.
  const std::string expected = "0 59\n0 113\n0 71\n0 30\n97\n233\n0 63\n0 255\n13\n";
  EXPECT_EQ(p.screen().substr(0, expected.size()), expected) << p.screen();
  p.keys("Escape Escape");
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
  EXPECT_EQ(p.noted("status"), "0");
}

TEST_F(TerminalTest, ASignalGivesTheTerminalBack) {
  TmuxProgram p("lqteclas", work_.path(), config_.path());
  ASSERT_TRUE(p.waitUntil([&] { return p.format("#{alternate_on}") == "1"; }));
  const std::string pid = p.noted("pid");
  ASSERT_FALSE(pid.empty());
  testing::shellOutput("kill -TERM " + pid);
  ASSERT_TRUE(p.waitForEnd());
  // 143 is 128 plus SIGTERM's number 15, the shell's status for a process ended by that signal.
  EXPECT_EQ(p.noted("status"), "143");  // ended by the signal itself
  EXPECT_EQ(p.format("#{alternate_on}"), "0");
  // Both mouse reporting modes must be turned off again when the program exits.
  EXPECT_EQ(p.format("#{mouse_any_flag}#{mouse_sgr_flag}"), "00");
}

}  // namespace
}  // namespace lq::console
