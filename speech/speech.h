// Speaking text. Every prompt, echo and message of the suite reaches the
// listener through these calls.
//
// For now no voice is attached: the calls keep their state (collected text,
// settings) and report to an observer, if one is set, but make no sound.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lq::speech {

struct SpeechSettings {
  bool echoKeys = true;    // readKeySpoken speaks the printable key it returns
  bool echoTyping = true;  // the line editor speaks each typed character
  bool speakAll = true;    // deletions are announced; long form of times
};

struct SpeechState {
  SpeechSettings settings;
  std::string pendingSpeech;  // text held back while collectSpeech is on
  bool collectSpeech = false;
  bool started = false;
};

SpeechState& speechState();
void resetSpeech();

// speed 0 selects the configured speed; an empty folder the configured one.
void speechStart(int speed, std::string_view soundDir);
// Lets pending speech end and releases the engines.
void speechFinish();

// Speaks a text. While collectSpeech is on the text is held back; an empty
// text speaks and empties what was held back.
void speak(std::string_view text);
void speakChar(unsigned char c);
bool isSpeaking();
void stopSpeech();

// Sees every call that would make a sound ("speak", "char", "stop"), for
// tests and logs. An empty function removes it.
using SpeechObserver = std::function<void(std::string_view kind, std::string_view text)>;
void setSpeechObserver(SpeechObserver observer);

}  // namespace lq::speech
