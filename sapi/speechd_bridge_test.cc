/*
 * Drives the Speech Dispatcher bridge through the server switch against a speech-dispatcher
 * process that each test starts in a temporary folder, and also checks the rate, pitch and text
 * mappings on their own. OwnSpeechDispatcher starts the service and waits until its socket takes a
 * connection. useService then points SPEECHD_ADDRESS at that socket. The fixture lengthens the
 * start limit for the whole test; on teardown it restores the limits, finishes the server, ends
 * the service and puts the variable back as it was. Tests wait with within(), which pumps the
 * event loop so the service's begin, end and cancel notices reach the bridge's counters.
 */
#include "sapi/speechd_bridge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/event_loop.h"
#include "sapi/server_switch.h"
#include "sound/wave_out.h"
#include "testing/test_support.h"

// Passed to posix_spawnp so the spawned service gets the test's own environment.
extern char** environ;

namespace lq::sapi {
namespace {

using Clock = std::chrono::steady_clock;

// A Speech Dispatcher of the test's own: its configuration, socket and logs
// in a temporary folder, its espeak-ng module, sound to ALSA's null device
// (or to a method that cannot open, to see the service fail).
class OwnSpeechDispatcher {
 public:
  explicit OwnSpeechDispatcher(const std::string& audioMethod) {
    const std::string conf = dir.path() + "/conf";
    std::filesystem::create_directories(conf + "/modules");
    std::ofstream(conf + "/modules/espeak-ng.conf") << "";
    std::ofstream(conf + "/speechd.conf")
        << "LogLevel 2\nLogDir \"" << dir.path() << "\"\nAudioOutputMethod \"" << audioMethod
        << "\"\nAudioALSADevice \"null\"\n"
        << "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
        << "DefaultModule espeak-ng\nDefaultLanguage \"pt-BR\"\n";
    socket = dir.path() + "/speechd.sock";
    // Config folder, unix socket, log folder and pid file all lie in the temporary folder, so the
    // user's own service and socket are never touched.
    std::vector<std::string> args = {
        "speech-dispatcher", "-s", "-t",   "0",  "-C",       conf, "-c",
        "unix_socket",       "-S", socket, "-L", dir.path(), "-P", dir.path() + "/pid"};
    std::vector<char*> argv;
    // The pointers point into the strings of args, which stay alive until the spawn below has run.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its own chatter goes to its log folder, not into the test report.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string chatter = dir.path() + "/output.txt";
    // Standard output goes to the chatter file; standard error is then made a copy of it, so both
    // streams land in one file.
    posix_spawn_file_actions_addopen(&actions, 1, chatter.c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // A failed spawn leaves pid at -1, which makes ready() false and the destructor return at
    // once.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Polls up to 1000 times at 10 ms, about ten seconds, and stops as soon as a connection is
    // taken.
    for (int i = 0; i < 1000 && pid > 0 && !answers(); ++i) usleep(10000);
  }
  // Asked to end; a service stuck on its sound device is then killed.
  ~OwnSpeechDispatcher() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // SIGTERM gets up to 100 checks at 10 ms, about one second; the blocking waitpid after SIGKILL
    // reaps the child so it is not left as a zombie.
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return;
      usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  bool ready() const { return pid > 0 && answers(); }
  // The socket exists before the service listens on it: ready once a
  // connection is taken.
  bool answers() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zero-filled and at most size minus one bytes are copied, so sun_path always
    // keeps a closing zero.
    socket.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
  }

  lq::testing::TempDir dir;
  std::string socket;
  pid_t pid = -1;
};

class SpeechdBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events::resetEventLoop();
    sound::resetWaveOut();
    resetServerSwitch();
    // Whether the variable existed is kept apart from its value, so TearDown can tell an unset
    // variable from an empty one.
    const char* address = std::getenv("SPEECHD_ADDRESS");
    savedAddress = address ? address : "";
    hadAddress = address != nullptr;
    // A real service started beside a loaded build may take seconds to
    // answer; the program's own 600 ms are measured by hostile_bench.
    setSpeechdLimits({std::chrono::seconds(10), std::chrono::seconds(3)});
  }
  void TearDown() override {
    // An empty SpeechdLimits puts back the program's own 600 ms start and 3000 ms stall.
    setSpeechdLimits({});
    // The server is finished before the service is stopped, so the bridge is done with its
    // connection while the process it talks to still runs.
    serverFinish();
    service.reset();
    resetServerSwitch();
    if (hadAddress) {
      setenv("SPEECHD_ADDRESS", savedAddress.c_str(), 1);
    } else {
      unsetenv("SPEECHD_ADDRESS");
    }
    events::resetEventLoop();
    sound::resetWaveOut();
  }
  void useService(const std::string& audioMethod) {
    service = std::make_unique<OwnSpeechDispatcher>(audioMethod);
    ASSERT_TRUE(service->ready()) << "speech-dispatcher did not start";
    // openSpeechd reads this variable in the unix_socket:PATH form; with it set, no service is
    // started at the default address.
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + service->socket).c_str(), 1);
  }
  // Pumps until the condition holds or the seconds pass.
  template <typename Condition>
  bool within(double seconds, Condition condition) {
    // Each pass pumps the loop for up to 10 ms, so within(10, ...) gives about a thousand passes;
    // it returns false only once the end has passed and the condition still fails.
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
      if (Clock::now() > end) return false;
      events::waitAndPump(10);
    }
    return true;
  }

  std::unique_ptr<OwnSpeechDispatcher> service;
  std::string savedAddress;
  bool hadAddress = false;
};

TEST_F(SpeechdBridgeTest, SpeaksAndReportsBeginAndEnd) {
  useService("alsa");
  // The output file name is empty, because a start with one fails.
  ASSERT_TRUE(serverStart(0, 200, 130, "", kSpeechDispatcherType));
  EXPECT_TRUE(serverSpeak("Ol\xE1, tudo bem com voc\xEA?"));
  // The text is busy from the moment it is said, before any notice from the service.
  EXPECT_TRUE(serverBusy(0));
  EXPECT_TRUE(within(10, [] { return !serverBusy(0); }));
  // The counts start from this start, so one text gives exactly one begin and one end.
  EXPECT_EQ(speechdNotifications().begun, 1);
  EXPECT_EQ(speechdNotifications().ended, 1);
  // One digit is said as a number (the "." keeps it from being a key name).
  EXPECT_TRUE(serverSpeak(" 7 "));
  EXPECT_TRUE(within(10, [] { return !serverBusy(0); }));
  EXPECT_EQ(speechdNotifications().ended, 2);
}

TEST_F(SpeechdBridgeTest, SilenceCancelsAtOnce) {
  useService("alsa");
  ASSERT_TRUE(serverStart(0, 0, 0, "", kSpeechDispatcherType));
  std::string text;
  // 300 repetitions make the text long enough to still be playing when silence comes.
  for (int i = 0; i < 300; ++i) text += "Uma frase comprida que se repete muitas vezes. ";
  ASSERT_TRUE(serverSpeak(text));
  // Waiting for the begin notice makes the cancellation hit a text that is actually being spoken.
  ASSERT_TRUE(within(10, [] { return speechdNotifications().begun == 1; }));
  serverSilence();
  // Not busy right after silence, before the cancel notice has arrived.
  EXPECT_FALSE(serverBusy(0));
  EXPECT_TRUE(within(10, [] { return speechdNotifications().cancelled == 1; }));
  // A cancelled text is never counted as ended.
  EXPECT_EQ(speechdNotifications().ended, 0);
}

TEST_F(SpeechdBridgeTest, NothingIsSaidWhileAKeyWaitsNorWhenEmpty) {
  useService("alsa");
  ASSERT_TRUE(serverStart(0, 0, 0, "", kSpeechDispatcherType));
  // A text of blanks reports success, but speechdText makes it empty and nothing is sent.
  EXPECT_TRUE(serverSpeak("   "));
  EXPECT_FALSE(serverBusy(0));
  // The hook says a key waits, so the text is accepted but not spoken.
  sound::setKeyWaitingTest([] { return true; });
  EXPECT_TRUE(serverSpeak("tecla esperando"));
  EXPECT_FALSE(serverBusy(0));
  sound::setKeyWaitingTest({});
  // 200 ms of pumping gives any begin notice time to arrive before the count is checked.
  events::waitAndPump(200);
  EXPECT_EQ(speechdNotifications().begun, 0);
}

TEST_F(SpeechdBridgeTest, AnOutputFileOrAnAbsentServiceFailsTheStartQuickly) {
  lq::testing::TempDir empty;
  // Nothing listens in an empty folder, and a set SPEECHD_ADDRESS means no service is started, so
  // the connection is refused at once.
  setenv("SPEECHD_ADDRESS", ("unix_socket:" + empty.file("nada.sock")).c_str(), 1);
  const auto before = Clock::now();
  EXPECT_FALSE(serverStart(0, 0, 0, "", kSpeechDispatcherType));
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(3));  // generous for a loaded machine
  EXPECT_FALSE(serverBusy(0));
  // After a failed start, speaking fails, so the caller uses its own voices.
  EXPECT_FALSE(serverSpeak("ninguém ouve"));

  useService("alsa");
  // A working service does not save a start that names an output file.
  EXPECT_FALSE(serverStart(0, 0, 0, "saida.wav", kSpeechDispatcherType));
}

TEST_F(SpeechdBridgeTest, AServiceThatNeverEndsIsGivenUp) {
  useService("pulse");  // no sound server: the module cannot open its device
  // The stall is shortened to one second, because the module cannot open its device and no end
  // notice ever comes.
  setSpeechdLimits({std::chrono::seconds(10), std::chrono::seconds(1)});
  ASSERT_TRUE(serverStart(0, 0, 0, "", kSpeechDispatcherType));
  ASSERT_TRUE(serverSpeak("oi?"));
  EXPECT_TRUE(serverBusy(0));
  // The bridge gives up after the one-second stall and the text stops counting as busy.
  EXPECT_TRUE(within(8, [] { return !serverBusy(0); }));
  EXPECT_EQ(speechdNotifications().ended, 0);
  // A lost service is not tried again until speech is started again.
  EXPECT_FALSE(serverSpeak("e agora?")) << "the caller must speak it another way";
}

// 175 gives rate 0 and, read as hertz, pitch 54; 120 gives rate -41 and pitch 0; 437 and 60 reach
// the ends 100 and -100; 0 and -5 give 0 for both.
TEST(SpeechdMapping, RatePitchAndTextFollowTheOldRules) {
  const struct {
    int value, rate, pitch;
  } numbers[] = {{0, 0, 0},       {175, 0, 54},     {120, -41, 0},
                 {437, 100, 100}, {60, -100, -100}, {-5, 0, 0}};
  for (const auto& n : numbers) {
    EXPECT_EQ(speechdRate(n.value), n.rate) << n.value;
    EXPECT_EQ(speechdPitch(n.value), n.pitch) << n.value;
  }
  const struct {
    const char *in, *out;
  } texts[] = {{"7", "7."},
               {"  7 ", "7."},
               {"77", "77"},
               {"a", "a"},
               {"   ", ""},
               {"", ""},
               {" ol\xE1 mundo ", "ol\xE1 mundo"}};
  // One digit gets "." even after its blanks are trimmed, two digits do not, blanks alone give an
  // empty text, and bytes above 127 pass through unchanged.
  for (const auto& t : texts) EXPECT_EQ(speechdText(t.in), t.out) << t.in;
}

}  // namespace
}  // namespace lq::sapi
