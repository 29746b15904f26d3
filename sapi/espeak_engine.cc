#include "sapi/espeak_engine.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>

namespace lq::sapi {
namespace {

// Samples are handed over every 20 ms of sound, so that the first piece of
// a text reaches the sound output at once.
constexpr int kCallbackMs = 20;

struct EngineState {
  int opens = 0;
  int sampleRate = 0;
  const SampleSink* sink = nullptr;  // during synthesize only
  bool stopped = false;
};

EngineState& state() {
  static EngineState s;
  return s;
}

int takeSamples(short* wav, int count, espeak_EVENT*) {
  EngineState& s = state();
  if (s.sink == nullptr || s.stopped) return 1;
  if (wav == nullptr || count <= 0) return 0;
  if (!(*s.sink)(wav, static_cast<size_t>(count))) s.stopped = true;
  return s.stopped ? 1 : 0;
}

// A voice file's languages: a priority byte then the name, repeatedly.
std::string firstLanguage(const espeak_VOICE* voice) {
  if (voice->languages == nullptr || voice->languages[0] == 0) return {};
  return std::string(voice->languages + 1);
}

}  // namespace

// The library is started once and kept for the whole run: espeak-ng 1.51
// can hang in espeak_Terminate once it has been started a second time.
bool openEspeak() {
  EngineState& s = state();
  if (s.sampleRate == 0) {
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kCallbackMs, nullptr,
                                       espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) return false;
    s.sampleRate = rate;
    espeak_SetSynthCallback(takeSamples);
  }
  ++s.opens;
  return true;
}

void closeEspeak() {
  EngineState& s = state();
  if (s.opens > 0) --s.opens;
}

int espeakSampleRate() {
  return state().sampleRate;
}

std::vector<EspeakVoice> espeakVoices() {
  std::vector<EspeakVoice> voices;
  const espeak_VOICE** list = espeak_ListVoices(nullptr);
  for (int i = 0; list != nullptr && list[i] != nullptr; ++i) {
    const espeak_VOICE* v = list[i];
    voices.push_back(
        {v->name ? v->name : "", v->identifier ? v->identifier : "", firstLanguage(v)});
  }
  std::sort(voices.begin(), voices.end(),
            [](const EspeakVoice& a, const EspeakVoice& b) { return a.identifier < b.identifier; });
  return voices;
}

int brazilianVoice(const std::vector<EspeakVoice>& voices) {
  for (size_t i = 0; i < voices.size(); ++i) {
    if (voices[i].language == "pt-br") return static_cast<int>(i);
  }
  return -1;
}

bool selectEspeakVoice(const EspeakVoice& voice) {
  return espeak_SetVoiceByName(voice.identifier.c_str()) == EE_OK ||
         espeak_SetVoiceByName(voice.name.c_str()) == EE_OK;
}

std::string espeakVoiceInUse() {
  const espeak_VOICE* voice = espeak_GetCurrentVoice();
  return voice && voice->name ? voice->name : "";
}

int espeakWordsPerMinuteInUse() {
  return espeak_GetParameter(espeakRATE, 1);
}

void setEspeakWordsPerMinute(int wordsPerMinute) {
  espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
}

bool synthesize(const std::string& utf8, bool endPause, const SampleSink& sink) {
  EngineState& s = state();
  if (s.opens == 0 || s.sink != nullptr) return false;
  s.sink = &sink;
  s.stopped = false;
  const espeak_ERROR result =
      espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                   espeakCHARS_UTF8 | (endPause ? espeakENDPAUSE : 0), nullptr, nullptr);
  s.sink = nullptr;
  return result == EE_OK;
}

}  // namespace lq::sapi
