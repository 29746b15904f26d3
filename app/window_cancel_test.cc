// sndmerge in its window under Xvfb: Ctrl+Break in the middle of a join
// ends the program with the status of a cancelled run, and the destination
// stays a valid WAV file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/joiner.h"
#include "testing/child_program.h"
#include "testing/test_support.h"
#include "wav/wav_header.h"

namespace lq::joiner {
namespace {

using testing::ChildProgram;
// Seconds that every wait in this test allows: Xvfb's first line, each xdotool run, the window
// appearing, each awaited log line and the program's exit.
constexpr double kCeiling = 20.0;

// Looks only in these three fixed folders, not in PATH. An empty result means no folder has the
// tool, and SetUp then skips the test.
std::string inPath(const std::string& tool) {
  for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    const std::string path = std::string(folder) + "/" + tool;
    if (std::filesystem::exists(path)) return path;
  }
  return {};
}

class WindowCancelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (inPath("Xvfb").empty() || inPath("xdotool").empty())
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    // Xvfb picks a free display and writes its number on a line of its own.
    xvfb_ =
        std::make_unique<ChildProgram>(inPath("Xvfb"),
                                       std::vector<std::string>{"-displayfd", "1", "-screen", "0",
                                                                "1024x768x24", "-nolisten", "tcp"},
                                       std::vector<std::string>{});
    // With -displayfd 1, Xvfb writes the display number to its standard output, so the test first
    // waits for a whole line there.
    ASSERT_TRUE(xvfb_->waitForOutput("\n", kCeiling));
    // The first lines may not be the number. The test makes up to 50 more tries, each pausing up
    // to 0.1 s while output keeps being collected.
    for (size_t i = 0; i < 50 && display_.empty(); ++i) {
      display_ = displayNumber(xvfb_->output());
      if (display_.empty()) xvfb_->waitForOutput("\x01", 0.1);
    }
    ASSERT_FALSE(display_.empty()) << xvfb_->output();
  }
  // The first line that is only digits, as ":N".
  static std::string displayNumber(const std::string& output) {
    size_t start = 0;
    // Only lines ended by a newline are looked at, so a number still being written is not taken
    // yet. For example, "12\n" gives ":12", and "note\n7\n" gives ":7".
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = output.substr(start, end - start);
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
        return ":" + line;
    }
    return {};
  }
  // Runs xdotool against the test's display and waits up to kCeiling for it to end. It returns
  // what xdotool printed, which for a search is one window id per line.
  std::string xdotool(const std::vector<std::string>& args) {
    ChildProgram tool(inPath("xdotool"), args, {"DISPLAY=" + display_});
    tool.waitForExit(kCeiling);
    return tool.output();
  }
  // The program's window once it is shown: the prompt may be spoken a
  // moment before the window is mapped.
  std::string visibleWindowOf(ChildProgram& p) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kCeiling);
    while (std::chrono::steady_clock::now() < end) {
      const std::string found =
          xdotool({"search", "--onlyvisible", "--pid", std::to_string(p.pid())});
      // When several windows match, the first id is used.
      if (!found.empty()) return found.substr(0, found.find('\n'));
      p.waitForOutput("\x01", 0.1);
    }
    return {};
  }
  std::string logText() const {
    // The log is the file given to the program as LOQUAX_LOG, and it is read again on each call so
    // that new lines show.
    const testing::Bytes bytes = testing::readFile(work_.file("eventos.log"));
    return std::string(bytes.begin(), bytes.end());
  }
  bool waitForLog(ChildProgram& p, const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kCeiling);
    // Polls every 0.05 s, taking the program's output as it goes, and gives up after kCeiling.
    while (logText().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      p.waitForOutput("\x01", 0.05);
    }
    return true;
  }

  // work_ is the program's working folder and holds the event log and the destination; config_
  // serves as XDG_CONFIG_HOME.
  testing::TempDir work_;
  testing::TempDir config_;
  // Xvfb stays alive for the whole test; display_ holds ":N" once SetUp has found it.
  std::unique_ptr<ChildProgram> xvfb_;
  std::string display_;
};

TEST_F(WindowCancelTest, CtrlBreakMidJoinEndsCancelledWithAValidDestination) {
  ChildProgram p(testing::binPath("sndmerge"), {"--janela"},
                 {"DISPLAY=" + display_, "XDG_CONFIG_HOME=" + config_.path(), "LOQUAX_AUDIO=nulo",
                  "LOQUAX_LOG=" + work_.file("eventos.log")},
                 work_.path());
  // The window is looked for only after the first prompt has been spoken.
  ASSERT_TRUE(waitForLog(p, "speak Informe o nome do arquivo WAV de destino")) << p.output();
  const std::string window = visibleWindowOf(p);
  ASSERT_FALSE(window.empty()) << p.output();
  xdotool({"windowfocus", "--sync", window});
  xdotool({"type", "saida"});
  // After typing "saida", Return is pressed twice. The test then waits for the prompt asking for a
  // file to join, so the destination exists before the cancel.
  xdotool({"key", "Return", "Return"});
  ASSERT_TRUE(waitForLog(p, "speak Nome do arquivo a juntar")) << p.output();
  xdotool({"key", "ctrl+Pause"});
  EXPECT_EQ(p.waitForExit(kCeiling), kExitCancelled) << p.output();
  // The destination is read under the name "saida.WAV", with the extension added to the typed
  // name.
  const testing::Bytes wav = testing::readFile(work_.file("saida.WAV"));
  wav::WavChunks chunks;
  ASSERT_TRUE(wav::findWavChunks(wav.data(), wav.size(), chunks));
  // No file was joined before the cancel, so the data chunk must hold no bytes.
  EXPECT_EQ(chunks.dataSize, 0);
}

}  // namespace
}  // namespace lq::joiner
