// sndmerge against services that misbehave the way real ones do: a speech
// or braille service that accepts and never answers, answers once and then
// goes mute, hangs up in the middle of an answer, answers with garbage, or
// never takes the connection because its queue is full. Whatever they do,
// the first prompt comes at once, the program goes on with its own voices,
// and the end of the input (Escape) ends it. Every run has its own ceiling
// and is killed when it is passed, so that no service can hang the suite.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/joiner.h"
#include "testing/child_program.h"
#include "testing/test_support.h"
#include "testing/tmux_session.h"

namespace lq::joiner {
namespace {

using testing::ChildProgram;
using testing::FakeService;

constexpr const char* kFirstPrompt = "Informe o nome do arquivo WAV de destino";
constexpr const char* kFilePrompt = "Nome do arquivo a juntar";
constexpr const char* kServerLost = "O servidor de fala não responde.";
// Generous against a loaded machine and the sanitizers: a program held by
// a service waits for ever, so the figure still tells a hang from a wait.
// bench/hostile_bench measures the real times.
constexpr double kFirstPromptWithin = 8.0;
constexpr double kEndWithin = 8.0;
constexpr double kCeiling = 20.0;

class HostileServiceTest : public ::testing::Test {
 protected:
  // Settings that hand every text to Speech Dispatcher (server type 4).
  void useSpeechDispatcher() {
    const std::string folder = config_.file("loquax");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Loquax.ini") << "[TRADUTOR]\nSAPI=S\n[SERVFALA]\nTIPOSAPI=4\n";
  }
  std::unique_ptr<ChildProgram> startSndmerge(std::vector<std::string> env) {
    env.push_back("XDG_CONFIG_HOME=" + config_.path());
    env.push_back("LOQUAX_LOG=" + log());
    env.push_back("LOQUAX_AUDIO=nulo");
    return std::make_unique<ChildProgram>(testing::binPath("sndmerge"), std::vector<std::string>{},
                                          env, work_.path());
  }
  std::string log() const { return work_.file("eventos.log"); }
  std::string logText() const {
    const testing::Bytes bytes = testing::readFile(log());
    return std::string(bytes.begin(), bytes.end());
  }
  // Goes through the three prompts and ends the list with the end of the
  // input; the exit status, or -1 when the program did not end in time.
  int answerAndEnd(ChildProgram& p, const std::string& destination) {
    p.write(destination + "\n\n");
    EXPECT_TRUE(p.waitForOutput(kFilePrompt, kCeiling)) << p.output();
    const auto before = std::chrono::steady_clock::now();
    p.closeInput();
    const int status = p.waitForExit(kCeiling);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - before;
    EXPECT_LT(took.count(), kEndWithin) << p.output();
    return status;
  }

  testing::TempDir work_;
  testing::TempDir config_;
};

TEST_F(HostileServiceTest, SpeechDispatcherThatMisbehavesAtStartIsLeftForTheOwnVoices) {
  // Each of these fails the start: the program must find out in time.
  for (const char* mode : {"mute", "close", "garbage", "backlog"}) {
    SCOPED_TRACE(mode);
    std::filesystem::remove(log());
    useSpeechDispatcher();
    const std::string socket = work_.file(std::string(mode) + ".sock");
    FakeService service(mode, "unix:" + socket);
    ASSERT_TRUE(service.ready());
    auto p = startSndmerge({"SPEECHD_ADDRESS=unix_socket:" + socket});
    ASSERT_TRUE(p->waitForOutput(kFirstPrompt, kCeiling)) << p->output();
    EXPECT_LT(p->secondsUntil(kFirstPrompt), kFirstPromptWithin);
    EXPECT_EQ(answerAndEnd(*p, mode), 0) << p->output();
    const std::string events = logText();
    EXPECT_NE(events.find("server unavailable"), std::string::npos) << events;
    // The prompt was said by the program's own voices.
    EXPECT_NE(events.find(std::string("speak ") + kFirstPrompt), std::string::npos) << events;
  }
}

TEST_F(HostileServiceTest, SpeechDispatcherThatGoesMuteMidRunIsDroppedAndSaidSo) {
  useSpeechDispatcher();
  const std::string socket = work_.file("once.sock");
  FakeService service("once", "unix:" + socket);
  ASSERT_TRUE(service.ready());
  auto p = startSndmerge({"SPEECHD_ADDRESS=unix_socket:" + socket});
  ASSERT_TRUE(p->waitForOutput(kFirstPrompt, kCeiling)) << p->output();
  EXPECT_LT(p->secondsUntil(kFirstPrompt), kFirstPromptWithin);
  EXPECT_EQ(answerAndEnd(*p, "saida"), 0) << p->output();
  const std::string events = logText();
  const size_t ready = events.find("server ready");
  const size_t lost = events.find("server lost");
  ASSERT_NE(ready, std::string::npos) << events;
  ASSERT_NE(lost, std::string::npos) << events;
  EXPECT_LT(ready, lost);
  // Dropped within 3 s of the text it left unanswered: the time stamps
  // (milliseconds) of the lines that start the two events.
  const auto stampBefore = [&](size_t at) {
    return std::stoll(events.substr(events.rfind('\n', at - 1) + 1));
  };
  const size_t lastSaid = events.rfind(" speak ", lost);
  ASSERT_NE(lastSaid, std::string::npos) << events;
  EXPECT_LT(stampBefore(lost) - stampBefore(lastSaid), 3000) << events;
  // The word that the service was lost comes from the program's own voices.
  EXPECT_NE(events.find(kServerLost, lost), std::string::npos) << events;
}

// In a terminal (tmux), where the console opens its display and looks for
// braille: a BrlAPI server that takes the connection and never answers.
// The first prompt is heard at once, and Escape at it ends the program,
// cancelled.
TEST_F(HostileServiceTest, BrailleServiceThatNeverAnswersDoesNotHoldTheFirstPrompt) {
  if (!testing::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  // BrlAPI's host "127.0.0.1:N" is TCP port 4101 + N.
  int port = -1;
  for (int i = 0; i < 20 && port <= 4101; ++i) port = testing::unusedTcpPort();
  ASSERT_GT(port, 4101);
  FakeService service("mute", "tcp:" + std::to_string(port));
  ASSERT_TRUE(service.ready());
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  testing::TmuxSession p(
      "sndmerge", work_.path(), config_.path(), 80, 25, {},
      {"BRLAPI_HOST=127.0.0.1:" + std::to_string(port - 4101), "LOQUAX_LOG=" + log()});
  const std::string prompt = std::string("speak ") + kFirstPrompt;
  ASSERT_TRUE(p.waitUntil([&] { return logText().find(prompt) != std::string::npos; }))
      << p.screen();
  const std::chrono::duration<double> firstPrompt = Clock::now() - start;
  EXPECT_LT(firstPrompt.count(), kFirstPromptWithin);
  const auto escape = Clock::now();
  p.keys("Escape");
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
  const std::chrono::duration<double> ended = Clock::now() - escape;
  EXPECT_LT(ended.count(), kEndWithin);
  EXPECT_EQ(p.noted("status"), std::to_string(kExitCancelled));
}

}  // namespace
}  // namespace lq::joiner
