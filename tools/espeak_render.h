// Speech from the espeak-ng library, rendered into memory. One voice for the
// whole run; the library keeps global state, so there is one synthesizer.
#pragma once

#include <string>
#include <string_view>

#include "tools/audio_dsp.h"
#include "tools/voice_settings.h"

namespace lq::sounds {

struct EspeakSettings {
  std::string voice = kVoiceName;
  int wordsPerMinute = kVoiceWordsPerMinute;
  int pitch = kWordPitch;
  int pitchRange = kWordPitchRange;
};

// Starts the synthesizer; sampleRate receives its output rate. On failure
// error says why.
bool startEspeak(const EspeakSettings& settings, int& sampleRate, std::string& error);

// Speaks UTF-8 words (espeak-ng phonemes allowed inside [[ ]]) into out, as
// floats at the synthesizer's rate. False when the library refused the text.
bool renderSpeech(std::string_view words, Samples& out);

// Changes the speaking rate of the texts rendered from now on.
void setEspeakRate(int wordsPerMinute);

void finishEspeak();

}  // namespace lq::sounds
