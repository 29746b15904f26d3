// The rate key (Ctrl+F4 then a digit) reaches the speech server in use: the
// same sentence, spoken by a real server into the capture device, takes
// longer at rate 1 and shorter at rate 5, and the program starts at the
// server rate of the settings file.
#include <gtest/gtest.h>

#include <chrono>

#include <cstdlib>
#include <string>

#include "platform/event_loop.h"
#include "platform/ini.h"
#include "sapi/server_switch.h"
#include "sapi/tts_bridge.h"
#include "sound/wave_out.h"
#include "speech/speech.h"
#include "speech/speech_server.h"
#include "testing/test_support.h"
#include "tts/tts_server.h"
#include "wav/wav_header.h"

namespace lq::sapi {
namespace {

// Windows-1252, as speech takes it.
constexpr char kSentence[] =
    "O sistema fala cada palavra que o usu\xE1rio escreve, e l\xEA os arquivos com calma.";

class ServerRateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    ini::resetIni();
    events::resetEventLoop();
    sound::resetWaveOut();
    resetServerSwitch();
    installSpeechServers();
    setTtsOperations({tts::ttsStart, tts::ttsFinish,
                      [](const std::string& text) { tts::ttsSpeak(text); }, tts::ttsBusy,
                      tts::ttsSilence});
  }
  void TearDown() override {
    speech::speechFinish();
    speech::setSpeechServer(nullptr);
    resetServerSwitch();
    events::resetEventLoop();
    sound::resetWaveOut();
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    ini::resetIni();
  }
  void configure(const char* type, const char* startRate) {
    ini::iniWrite("TRADUTOR", "SAPI", "Sim");
    ini::iniWrite("SERVFALA", "TIPOSAPI", type);
    ini::iniWrite("SERVFALA", "VELOCIDADE", startRate);
  }
  // The sentence spoken into a capture file of its own; its length in
  // sample frames.
  int spokenFrames(const std::string& name) {
    const std::string capture = home.file(name + ".wav");
    sound::selectWaveDevice("arquivo:" + capture);
    speech::speak(kSentence);
    // The capture takes sound at once; the ceiling only keeps a fault from
    // hanging the suite.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (speech::isSpeaking() && std::chrono::steady_clock::now() < end) sound::waitMs(10);
    EXPECT_FALSE(speech::isSpeaking());
    sound::selectWaveDevice("nulo");  // closes the capture, its header written
    wav::PcmFormat format;
    int32_t dataSize = 0, dataOffset = 0;
    if (!wav::readWavHeader(capture, format, dataSize, dataOffset)) return 0;
    return dataSize / format.blockAlign;
  }
  // Starts at the configured rate, then takes the rate key's 1, 5 and 3.
  void expectRatesToReachTheServer(const char* type) {
    configure(type, "6");  // the step rate 5 takes: the start is that fast
    speech::speechStart(0, "");
    ASSERT_TRUE(speech::speechState().sapiActive) << "type " << type;
    const double atStart = spokenFrames("inicio");
    speech::changeSpeechRate(1);
    const double slowest = spokenFrames("r1");
    speech::changeSpeechRate(5);
    const double fastest = spokenFrames("r5");
    speech::changeSpeechRate(3);
    const double normal = spokenFrames("r3");
    ASSERT_TRUE(speech::speechState().sapiActive) << "type " << type;
    ASSERT_GT(normal, 0) << "type " << type;
    EXPECT_GT(slowest / normal, 1.3) << "type " << type;
    EXPECT_LT(fastest / normal, 0.75) << "type " << type;
    EXPECT_NEAR(atStart / fastest, 1.0, 0.05) << "type " << type;
  }

  const char* savedValue = std::getenv("XDG_CONFIG_HOME");
  std::string saved = savedValue ? savedValue : "";
  lq::testing::TempDir home;
};

TEST_F(ServerRateTest, EspeakNgSpeaksAtTheChosenRate) {
  expectRatesToReachTheServer("5");
}

TEST_F(ServerRateTest, TheOwnEngineSpeaksAtTheChosenRate) {
  expectRatesToReachTheServer("3");
}

}  // namespace
}  // namespace lq::sapi
