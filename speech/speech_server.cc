#include "speech/speech_server.h"

#include "speech/speech.h"
#include "speech/speech_output.h"

namespace lq::speech {
namespace {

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

void serverSpeak(const std::string& text) {
  if (installed()) installed()->speak(text);
}

bool serverBusy(int mode) {
  return installed() != nullptr && installed()->busy(mode);
}

void serverSilence() {
  if (installed()) installed()->silence();
}

void speakThroughServer(std::string_view text) {
  SpeechOutput& out = speechOutput();
  while (isSpeaking()) out.waitForEvent();
  if (out.keyWaiting()) return;
  serverSpeak(std::string(text));
  speechState().sapiPending = true;
}

}  // namespace lq::speech
