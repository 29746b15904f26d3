// espeak-ng as a library in the program's own thread: opened once for as
// long as a bridge needs it, synthesizing one piece of text at a time and
// handing its samples (16-bit mono) to the caller as they are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lq::sapi {

struct EspeakVoice {
  std::string name;        // "Portuguese_(Brazil)"
  std::string identifier;  // "roa/pt-BR"
  std::string language;    // its first language, "pt-br"
};

// Opens the library (counted: each open needs a close; the library itself
// stays loaded). False when its data cannot be found.
bool openEspeak();
void closeEspeak();
int espeakSampleRate();

// The installed voices, ordered by identifier so that a voice keeps its
// number from one run to the next.
std::vector<EspeakVoice> espeakVoices();
// The index of the Brazilian Portuguese voice in voices, or -1.
int brazilianVoice(const std::vector<EspeakVoice>& voices);

bool selectEspeakVoice(const EspeakVoice& voice);
// The voice and rate in force, as the library reports them.
std::string espeakVoiceInUse();
int espeakWordsPerMinuteInUse();
void setEspeakWordsPerMinute(int wordsPerMinute);

// Receives the samples as they are made; false stops the synthesis.
using SampleSink = std::function<bool(const int16_t* samples, size_t count)>;
// Synthesizes a UTF-8 text to its end, or until the sink says stop. With
// endPause the pause that ends a sentence is made after its last word too
// (a piece followed by more text needs it). False when espeak-ng refused
// the text.
bool synthesize(const std::string& utf8, bool endPause, const SampleSink& sink);

}  // namespace lq::sapi
