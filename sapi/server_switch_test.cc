/*
 * Tests the switch with four RecordingBridge fakes in place of the real bridges, all writing into
 * one shared log, so each test compares the exact order of calls. SetUp points XDG_CONFIG_HOME at
 * a temporary directory, resets the settings, event loop and switch, installs a recording output
 * and hands the switch to the speech unit. The tests drive the switch either directly or through
 * speechStart, speak, stopSpeech and changeSpeechRate, using settings written by configure. The
 * last test runs without the fixture, against the type-3 bridge and its operation hook.
 */
#include "sapi/server_switch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/ini.h"
#include "sapi/tts_bridge.h"
#include "speech/speech.h"
#include "speech/speech_server.h"
#include "testing/recording_output.h"
#include "testing/test_support.h"

namespace lq::sapi {
namespace {

// A server that writes down every call it gets, tagged with its own name.
class RecordingBridge : public ServerBridge {
 public:
  // The log is held by reference, so the vector must outlive the bridge. In the fixture, log is
  // declared before the bridges, so it is built before them and destroyed after them.
  RecordingBridge(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}
  bool start(int voice, int rate, int pitch, const std::string& file) override {
    log_.push_back(name_ + " start " + std::to_string(voice) + " " + std::to_string(rate) + " " +
                   std::to_string(pitch) + " [" + file + "]");
    return startResult;
  }
  void finish() override { log_.push_back(name_ + " finish"); }
  bool speak(const std::string& text) override {
    log_.push_back(name_ + " speak " + text);
    return speakResult;
  }
  bool busy(int mode) override {
    log_.push_back(name_ + " busy " + std::to_string(mode));
    // Answers true busyAnswers times, then false. With 3, the wait in serverStart sees true, true,
    // true and then false, which logs four busy 1 entries.
    if (busyAnswers > 0) {
      --busyAnswers;
      return true;
    }
    return false;
  }
  void silence() override { log_.push_back(name_ + " silence"); }

  bool startResult = true;
  bool speakResult = true;
  // Starts at 0, so by default the wait in serverStart ends after a single busy 1.
  int busyAnswers = 0;  // how many busy calls answer true

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class ServerSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    ini::resetIni();
    events::resetEventLoop();
    resetServerSwitch();
    // Replacements are keyed by serving type, so every type other than 3, 4 and 54 reaches
    // espeak5.
    replaceBridge(3, &tts);
    replaceBridge(4, &speechd);
    replaceBridge(5, &espeak5);
    replaceBridge(54, &espeak54);
    // Records what the program's own engines say, so a test can tell whether a text went to a
    // server or came back to the engines.
    out = &lq::testing::installRecorder(home.path());
    installSpeechServers();
  }
  void TearDown() override {
    speech::setSpeechServer(nullptr);
    lq::testing::removeRecorder();
    resetServerSwitch();
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    ini::resetIni();
  }
  void configure(const char* type, const char* rate) {
    ini::iniWrite("TRADUTOR", "SAPI", "Sim");
    ini::iniWrite("SERVFALA", "TIPOSAPI", type);
    ini::iniWrite("SERVFALA", "VELOCIDADE", rate);
    ini::iniWrite("SERVFALA", "VOZ", "2");
    ini::iniWrite("SERVFALA", "TOM", "110");
  }

  // Initialized when the fixture is built, before SetUp changes the variable, so TearDown restores
  // the caller's value. An unset variable comes back as an empty string.
  const char* savedValue = std::getenv("XDG_CONFIG_HOME");
  std::string saved = savedValue ? savedValue : "";
  lq::testing::TempDir home;
  std::vector<std::string> log;
  RecordingBridge tts{"tts", log}, speechd{"speechd", log}, espeak5{"espeak5", log},
      espeak54{"espeak54", log};
  lq::testing::RecordingOutput* out = nullptr;
};

TEST_F(ServerSwitchTest, EachTypeReachesItsServerForEveryOperation) {
  const struct {
    int type;
    const char* server;
  } cases[] = {{3, "tts"},      {4, "speechd"}, {54, "espeak54"}, {5, "espeak5"},
               {51, "espeak5"}, {0, "espeak5"}, {-4, "espeak5"}};
  for (const auto& c : cases) {
    log.clear();
    ASSERT_TRUE(serverStart(1, 2, 3, "f.wav", c.type));
    EXPECT_EQ(serverType(), c.type);
    EXPECT_TRUE(serverSpeak("ol\xE1"));
    serverBusy(0);
    serverSilence();
    serverFinish();
    const std::string s = c.server;
    // busy 1 comes straight after start because serverStart polls once. The fake answers false at
    // once, so the poll ends there.
    EXPECT_EQ(log, (std::vector<std::string>{s + " start 1 2 3 [f.wav]", s + " busy 1",
                                             s + " speak ol\xE1", s + " busy 0", s + " silence",
                                             s + " finish"}))
        << c.type;
  }
}

TEST_F(ServerSwitchTest, StartWaitsUntilTheServerIsIdleAndAFailedStartDoesNot) {
  espeak5.busyAnswers = 3;
  EXPECT_TRUE(serverStart(0, 0, 0, "", 5));
  EXPECT_EQ(log, (std::vector<std::string>{"espeak5 start 0 0 0 []", "espeak5 busy 1",
                                           "espeak5 busy 1", "espeak5 busy 1", "espeak5 busy 1"}));
  log.clear();
  espeak5.startResult = false;
  espeak5.busyAnswers = 3;
  EXPECT_FALSE(serverStart(0, 0, 0, "", 5));
  // A failed start returns before any polling, so no busy entry is logged even though busyAnswers
  // is set.
  EXPECT_EQ(log, (std::vector<std::string>{"espeak5 start 0 0 0 []"}));
}

TEST_F(ServerSwitchTest, SettingsChooseTheServerAndOnlyType4KeepsAFastRate) {
  // As the expectations show, rate 15 reaches only the type-4 server, 11 becomes 0 for type 54,
  // and 10 and -3 arrive unchanged. Voice 2 and pitch 110 come from configure.
  const struct {
    const char *type, *rate;
    const char* expected;
  } cases[] = {{"4", "15", "speechd start 2 15 110 [saida.wav]"},
               {"5", "15", "espeak5 start 2 0 110 [saida.wav]"},
               {"54", "11", "espeak54 start 2 0 110 [saida.wav]"},
               {"3", "15", "tts start 2 0 110 [saida.wav]"},
               {"5", "10", "espeak5 start 2 10 110 [saida.wav]"},
               {"54", "-3", "espeak54 start 2 -3 110 [saida.wav]"}};
  for (const auto& c : cases) {
    log.clear();
    configure(c.type, c.rate);
    // Set so that every start carries saida.wav as its file argument.
    speech::speechState().ttsOutputFile = "saida.wav";
    speech::speechStart(0, "");
    EXPECT_TRUE(speech::speechState().sapiActive) << c.type;
    EXPECT_EQ(speech::speechState().sapiType, std::atoi(c.type));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), c.expected);
    speech::speechFinish();
    // Taken from the first space on, the last entry reads " finish" whichever server name comes
    // before it.
    EXPECT_EQ(log.back().substr(log.back().find(' ')), " finish") << c.type;
  }
}

TEST_F(ServerSwitchTest, TheRateKeyRestartsTheServerAtTheSameStepOfItsOwnScale) {
  const struct {
    const char* type;
    const char* server;
    // Type 4 uses words per minute, from 90 to 340. The other types use -6 to 6 in steps of 3, so
    // rate key 3 gives 175 or 0.
    int rates[5];  // for the rate key's 1 to 5
  } cases[] = {{"4", "speechd", {90, 125, 175, 245, 340}},
               {"5", "espeak5", {-6, -3, 0, 3, 6}},
               {"54", "espeak54", {-6, -3, 0, 3, 6}},
               {"3", "tts", {-6, -3, 0, 3, 6}}};
  for (const auto& c : cases) {
    configure(c.type, "2");
    speech::speechStart(0, "");
    for (int rate = 1; rate <= 5; ++rate) {
      log.clear();
      speech::changeSpeechRate(rate);
      EXPECT_EQ(speech::speechState().speechRate, rate);
      const std::string start =
          std::string(c.server) + " start 2 " + std::to_string(c.rates[rate - 1]) + " 110 []";
      // Only the start line is searched for, so the test does not fix which other calls the
      // restart logs around it.
      EXPECT_NE(std::find(log.begin(), log.end(), start), log.end()) << start;
    }
    // A program started again begins at the settings file's rate.
    speech::speechFinish();
    log.clear();
    speech::speechStart(0, "");
    ASSERT_FALSE(log.empty());
    // This reads as voice 2, the settings' rate 2 (not the step of the last rate key) and pitch
    // 110.
    EXPECT_EQ(log.front(), std::string(c.server) + " start 2 2 110 []");
    speech::speechFinish();
  }
}

TEST_F(ServerSwitchTest, NoServerWithoutTheSwitchOrWhenTheSettingsSayNo) {
  configure("5", "0");
  // With Nao the server stays off, and the empty log shows that no bridge was asked anything.
  ini::iniWrite("TRADUTOR", "SAPI", "Nao");
  speech::speechStart(0, "");
  EXPECT_FALSE(speech::speechState().sapiActive);
  EXPECT_TRUE(log.empty());

  ini::iniWrite("TRADUTOR", "SAPI", "S");
  // With SAPI on but no hook installed, speechStart also stays with the program's own engines.
  speech::setSpeechServer(nullptr);
  speech::speechStart(0, "");
  EXPECT_FALSE(speech::speechState().sapiActive);
  EXPECT_TRUE(log.empty());
}

TEST_F(ServerSwitchTest, WholeTextsGoToTheServerAndAKeyKeepsThemBack) {
  configure("5", "0");
  speech::speechStart(0, "");
  ASSERT_TRUE(speech::speechState().sapiActive);
  out->events.clear();
  log.clear();
  speech::speak("Ol\xE1, 123 mundo.");
  // speak first asks busy 0, then hands over the whole text, digits and punctuation included, in
  // one call.
  EXPECT_EQ(log, (std::vector<std::string>{"espeak5 busy 0", "espeak5 speak Ol\xE1, 123 mundo."}));
  EXPECT_TRUE(out->events.empty());  // nothing through the own engines
  EXPECT_TRUE(speech::speechState().sapiPending);

  log.clear();
  // A key waiting in the recording output keeps this text from the server; the test only checks
  // that no speak entry appears.
  out->keys.push_back('x');
  speech::speak("nada");
  for (const auto& entry : log) EXPECT_EQ(entry.find(" speak "), std::string::npos) << entry;
}

TEST_F(ServerSwitchTest, StoppingSilencesABusyServerAndTheOwnEngineAlways) {
  configure("5", "0");
  speech::speechStart(0, "");
  log.clear();
  speech::stopSpeech();  // idle: nothing to silence
  EXPECT_EQ(log, (std::vector<std::string>{"espeak5 busy 0"}));
  log.clear();
  // This makes the single busy 0 call answer true, so silence follows it.
  espeak5.busyAnswers = 1;
  speech::stopSpeech();
  EXPECT_EQ(log, (std::vector<std::string>{"espeak5 busy 0", "espeak5 silence"}));
  speech::speechFinish();

  configure("3", "0");
  speech::speechStart(0, "");
  log.clear();
  speech::stopSpeech();
  // For type 3, silence is logged even though busy answered false.
  EXPECT_EQ(log, (std::vector<std::string>{"tts busy 0", "tts silence"}));
}

TEST_F(ServerSwitchTest, ALostServerHandsTheTextBackToTheOwnEngines) {
  configure("4", "0");
  speech::speechStart(0, "");
  ASSERT_TRUE(speech::speechState().sapiActive);
  // A false speak result reports a server that can no longer speak. The switch then finishes its
  // bridge, and the own engines say a lost-server notice followed by the text.
  speechd.speakResult = false;
  out->events.clear();
  log.clear();
  speech::speak("ola");
  EXPECT_FALSE(speech::speechState().sapiActive);
  EXPECT_EQ(log.back(), "speechd finish");
  // The own engines say that the server was lost, then the text.
  ASSERT_FALSE(out->events.empty());
  // rfind from position 0 returns 0 only when the first event begins with this prefix.
  EXPECT_EQ(out->events.front().rfind("words:O servidor de fala n", 0), 0u) << out->events.front();
  EXPECT_EQ(out->events.back(), "words: ola ");
}

// Runs outside the fixture: resetServerSwitch clears every replacement, so type 3 reaches the real
// bridge, made on first use.
TEST(TtsBridge, FailsUntilTheEngineFillsTheHookThenRoutesToIt) {
  resetServerSwitch();
  // With empty operations, start, speak and busy all fail.
  setTtsOperations({});
  EXPECT_FALSE(serverStart(0, 4, 0, "", kOwnTtsType));
  EXPECT_FALSE(serverSpeak("oi"));
  EXPECT_FALSE(serverBusy(0));

  std::vector<std::string> calls;
  setTtsOperations({[&](int v, int r, int p, const std::string& f) {
                      calls.push_back("start " + std::to_string(v) + std::to_string(r) +
                                      std::to_string(p) + f);
                      return true;
                    },
                    [&] { calls.push_back("finish"); },
                    [&](const std::string& t) { calls.push_back("speak " + t); },
                    [&] {
                      calls.push_back("busy");
                      return false;
                    },
                    [&] { calls.push_back("silence"); }});
  EXPECT_TRUE(serverStart(1, 2, 3, "x.wav", kOwnTtsType));
  EXPECT_TRUE(serverSpeak("oi"));
  serverSilence();
  serverFinish();
  // busy comes straight after start, from the poll in serverStart. Voice, rate and pitch are
  // joined without spaces, so 1, 2, 3 and x.wav read as start 123x.wav.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"start 123x.wav", "busy", "speak oi", "silence", "finish"}));
  // Emptied again so that no later caller reaches these lambdas, whose captured calls vector goes
  // out of scope next.
  setTtsOperations({});
}

}  // namespace
}  // namespace lq::sapi
