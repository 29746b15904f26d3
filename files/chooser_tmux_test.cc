// sndmerge with the real chooser in a terminal: a detached tmux session
// runs it, keys are sent with send-keys and the screen is read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "testing/test_support.h"

namespace lq::files {
namespace {

std::string quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

// sndmerge in a tmux server of its own, 90 x 30 cells.
class Sndmerge {
 public:
  Sndmerge(const std::string& cwd, const std::string& config) {
    socket_ = "lqchooser-" + std::to_string(getpid());
    const std::string inner = "exec env TERM=xterm-256color XDG_CONFIG_HOME=" + quoted(config) +
                              " LOQUAX_AUDIO=nulo " + quoted(testing::binPath("sndmerge"));
    const std::string command = "cd " + quoted(cwd) + " && sh -c " + quoted(inner) +
                                "; echo $? > " + quoted(dir_.file("status")) + "; sleep 30";
    tmux("new-session -d -s t -x 90 -y 30 " + quoted(command));
  }
  ~Sndmerge() { tmux("kill-server"); }

  std::string tmux(const std::string& arguments) {
    return shell("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
  }
  // One key at a time, as a person types, each given time to be handled.
  void keys(const std::string& keys) {
    tmux("send-keys -t t " + keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  void literal(const std::string& text) { tmux("send-keys -t t -l " + quoted(text)); }
  std::string screen() { return tmux("capture-pane -t t -p"); }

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
  size_t count(const std::string& text) {
    const std::string s = screen();
    size_t n = 0;
    for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
    return n;
  }
  bool waitForCount(const std::string& text, size_t n) {
    return waitUntil([&] { return count(text) >= n; });
  }
  std::string status() {
    if (!testing::fileExists(dir_.file("status"))) return {};
    const testing::Bytes b = testing::readFile(dir_.file("status"));
    std::string s(b.begin(), b.end());
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }

 private:
  testing::TempDir dir_;
  std::string socket_;
};

TEST(ChooserTerminalTest, SndmergeJoinsFilesPickedFromTheList) {
  if (shell("command -v tmux 2>/dev/null").empty()) GTEST_SKIP() << "tmux is not installed";
  testing::TempDir work, config;
  std::filesystem::create_directory(work.file("sons"));
  const testing::Bytes odd = testing::canonicalWav(8000, 8, 1, 30, 1);
  const testing::Bytes tres = testing::canonicalWav(8000, 8, 1, 40, 2);
  const testing::Bytes um = testing::canonicalWav(8000, 8, 1, 50, 3);
  testing::writeFile(work.file("sons/can\xE7\xE3o.WAV"), odd);  // not UTF-8
  testing::writeFile(work.file("sons/dois.WAV"), testing::canonicalWav(8000, 8, 1, 60, 4));
  testing::writeFile(work.file("sons/três.WAV"), tres);
  testing::writeFile(work.file("sons/um.WAV"), um);

  Sndmerge p(work.path(), config.path());
  ASSERT_TRUE(p.waitForText("Informe o nome do arquivo WAV de destino")) << p.screen();
  p.literal("saida");
  p.keys("Enter");
  ASSERT_TRUE(p.waitForText("Nome do diretório que contém os arquivos")) << p.screen();
  p.literal("sons");
  p.keys("Enter");
  ASSERT_TRUE(p.waitForText("Nome do arquivo a juntar:")) << p.screen();

  // Down opens the list on its first name; Enter takes it.
  p.keys("Down");
  ASSERT_TRUE(p.waitForText(" dois.WAV")) << p.screen();
  EXPECT_NE(p.screen().find(" can??o.WAV"), std::string::npos) << p.screen();
  p.keys("Enter");
  ASSERT_TRUE(p.waitForCount("Ok", 1)) << p.screen();
  EXPECT_EQ(p.screen().find(" dois.WAV"), std::string::npos) << "the list was not wiped";

  // Down twice more reaches "três" (list order: can??o, dois, três, um).
  for (const char* key : {"Down", "Down", "Down", "Enter"}) p.keys(key);
  ASSERT_TRUE(p.waitForCount("Ok", 2)) << p.screen();

  p.literal("um.WAV");
  p.keys("Enter");
  ASSERT_TRUE(p.waitForCount("Ok", 3)) << p.screen();
  const std::string screen = p.screen();
  EXPECT_NE(screen.find("can??o.WAV\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("três.WAV\n"), std::string::npos) << screen;
  p.keys("Escape");
  ASSERT_TRUE(p.waitUntil([&] { return !p.status().empty(); })) << p.screen();
  EXPECT_EQ(p.status(), "0");

  const testing::Bytes joined = testing::readFile(work.file("saida.WAV"));
  ASSERT_EQ(joined.size(), 44u + 30u + 40u + 50u);
  testing::Bytes data;
  for (const testing::Bytes* b : {&odd, &tres, &um})
    data.insert(data.end(), b->begin() + 44, b->end());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), joined.begin() + 44));
  EXPECT_EQ(joined[40] | joined[41] << 8, 120);  // data size in the header
}

}  // namespace
}  // namespace lq::files
