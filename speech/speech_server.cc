#include "speech/speech_server.h"

#include "platform/event_log.h"
#include "platform/text_encoding.h"
#include "speech/speech.h"
#include "speech/speech_output.h"

namespace lq::speech {
namespace {

constexpr const char* kServerLost = "O servidor de fala não responde. ";

SpeechServer*& installed() {
  static SpeechServer* server = nullptr;
  return server;
}

}  // namespace

void setSpeechServer(SpeechServer* server) {
  installed() = server;
}

bool serverStart(int voice, int rate, int pitch, const std::string& outputFile, int type) {
  return installed() != nullptr && installed()->start(voice, rate, pitch, outputFile, type);
}

void serverFinish() {
  if (installed()) installed()->finish();
}

// Without a server in the hook (a test that marks a server active by hand)
// texts are taken and go nowhere.
bool serverSpeak(const std::string& text) {
  return installed() == nullptr || installed()->speak(text);
}

bool serverBusy(int mode) {
  return installed() != nullptr && installed()->busy(mode);
}

void serverSilence() {
  if (installed()) installed()->silence();
}

bool speakThroughServer(std::string& text) {
  SpeechOutput& out = speechOutput();
  while (isSpeaking()) out.waitForEvent();
  if (out.keyWaiting()) return true;
  SpeechState& s = speechState();
  if (serverSpeak(text)) {
    s.sapiPending = true;
    return true;
  }
  // A server that stopped answering must not leave the user in silence.
  logEvent("server", "lost");
  serverFinish();
  s.sapiActive = false;
  text = fromUtf8(kServerLost) + text;
  logEvent("speak", text);  // now for the program's own voices
  return false;
}

}  // namespace lq::speech
