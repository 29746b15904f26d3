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

namespace lq::console {
namespace {

std::string quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string runCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

bool haveTmux() {
  return runCommand("command -v tmux 2>/dev/null").find("tmux") != std::string::npos;
}

// One program in a tmux server of its own, 100 x 30 cells; the pane stays
// after the program ends so that its exit status can be read.
class TmuxProgram {
 public:
  TmuxProgram(const std::string& program, const std::string& cwd, const std::string& config) {
    static int counter = 0;
    socket_ = "lqtest-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    const std::string conf = dir_.file("tmux.conf");
    std::ofstream(conf) << "set -g remain-on-exit on\nset -g focus-events on\n";
    // The program runs under a shell that notes its pid and, once it has
    // ended, its exit status.
    const std::string inner = "echo $$ > " + quoted(dir_.file("pid")) +
                              "; exec env TERM=xterm-256color XDG_CONFIG_HOME=" + quoted(config) +
                              " LOQUAX_AUDIO=nulo " + quoted(testing::binPath(program));
    const std::string command = "cd " + quoted(cwd) + " && sh -c " + quoted(inner) +
                                "; echo $? > " + quoted(dir_.file("status"));
    tmux("-f " + quoted(conf) + " new-session -d -s t -x 100 -y 30 " + quoted(command));
  }
  ~TmuxProgram() { tmux("kill-server"); }

  std::string tmux(const std::string& arguments) {
    return runCommand("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
  }
  void keys(const std::string& keys) { tmux("send-keys -t t " + keys); }
  void literal(const std::string& text) { tmux("send-keys -t t -l " + quoted(text)); }
  std::string screen() { return tmux("capture-pane -t t -p"); }
  std::string coloured() { return tmux("capture-pane -t t -p -e"); }
  std::string format(const std::string& f) {
    std::string out = tmux("display -p -t t " + quoted(f));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // Polls until the condition holds, for at most five seconds.
  bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return condition();
  }
  bool waitForText(const std::string& text) {
    return waitUntil([&] { return screen().find(text) != std::string::npos; });
  }
  bool waitForEnd() {
    return waitUntil([&] { return !noted("status").empty(); });
  }
  // The program's exit status once it has ended, its pid while it runs.
  std::string noted(const std::string& name) {
    const testing::Bytes bytes = testing::fileExists(dir_.file(name))
                                     ? testing::readFile(dir_.file(name))
                                     : testing::Bytes{};
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

 private:
  testing::TempDir dir_;
  std::string socket_;
};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal tests cannot run";
  }
  void writeIni(const std::string& content) {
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
  p.keys("BSpace Enter");  // a typing slip, erased
  ASSERT_TRUE(p.waitForText("Ok")) << p.screen();
  p.literal("dois.WAV");
  p.keys("Enter");
  ASSERT_TRUE(p.waitUntil([&] {
    const std::string s = p.screen();
    return s.find("Ok") != s.rfind("Ok");
  })) << p.screen();
  const std::string screen = p.screen();
  EXPECT_NE(screen.find("\nsaida\n"), std::string::npos) << screen;  // shown once
  EXPECT_EQ(screen.find("WAVx"), std::string::npos) << screen;
  p.keys("Escape");
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
  EXPECT_EQ(p.noted("status"), "0");
  EXPECT_EQ(p.format("#{alternate_on}"), "0");  // the terminal was given back
  EXPECT_EQ(testing::readFile(work_.file("saida.WAV")).size(), 44u + 150u);
}

TEST_F(TerminalTest, LqteclasShowsTheCodesOfKeys) {
  TmuxProgram p("lqteclas", work_.path(), config_.path());
  ASSERT_TRUE(p.waitUntil([&] { return p.format("#{alternate_on}") == "1"; }));
  p.keys("F1 C-Up Home M-a C-M-a a");
  p.literal("é");
  p.keys("S-F5 C-Insert Enter");
  ASSERT_TRUE(p.waitForText("13")) << p.screen();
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
  runCommand("kill -TERM " + pid);
  ASSERT_TRUE(p.waitForEnd());
  EXPECT_EQ(p.noted("status"), "143");  // ended by the signal itself
  EXPECT_EQ(p.format("#{alternate_on}"), "0");
  EXPECT_EQ(p.format("#{mouse_any_flag}#{mouse_sgr_flag}"), "00");
}

}  // namespace
}  // namespace lq::console
