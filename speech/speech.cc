#include "speech/speech.h"

namespace lq::speech {
namespace {

SpeechObserver& observer() {
  static SpeechObserver o;
  return o;
}

void report(std::string_view kind, std::string_view text) {
  if (observer()) observer()(kind, text);
}

}  // namespace

SpeechState& speechState() {
  static SpeechState s;
  return s;
}

void resetSpeech() { speechState() = SpeechState{}; }

void speechStart(int, std::string_view) { speechState().started = true; }

void speechFinish() {
  speak({});
  speechState().started = false;
}

void speak(std::string_view text) {
  SpeechState& s = speechState();
  if (!text.empty() && s.collectSpeech) {
    s.pendingSpeech += text;
    return;
  }
  if (text.empty()) {
    if (s.pendingSpeech.empty()) return;
    const std::string held = std::move(s.pendingSpeech);
    s.pendingSpeech.clear();
    report("speak", held);
    return;
  }
  report("speak", text);
}

void speakChar(unsigned char c) {
  const char byte = static_cast<char>(c);
  report("char", std::string_view(&byte, 1));
}

bool isSpeaking() { return false; }

void stopSpeech() { report("stop", {}); }

void setSpeechObserver(SpeechObserver o) { observer() = std::move(o); }

}  // namespace lq::speech
