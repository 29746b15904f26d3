/*
 * Renders phoneme strings through espeak-ng in synchronous mode, collecting each rendering's
 * samples and phoneme starts through a callback. startRenderer must run first: it sets the sample
 * rate, voice and parameters and registers collect. renderPhonemes points the shared gTarget at
 * its local result for one synthesis, so every callback appends there.
 */
#include "tools/diphone_voice/espeak_render.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>

#include "tools/voice_settings.h"

namespace lq::voice {
namespace {

int gRate = 0;
Rendering* gTarget = nullptr;

int collect(short* wav, int count, espeak_EVENT* events) {
  if (!gTarget) return 0;
  for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    if (e->type != espeakEVENT_PHONEME) continue;
    // audio_position is in milliseconds; at 22050 Hz, 250 ms becomes sample 5512.
    gTarget->phonemeStarts.push_back(static_cast<size_t>(e->audio_position) *
                                     static_cast<size_t>(gRate) / 1000);
    // The name field need not end in a null, so its length is capped at 8.
    gTarget->phonemeNames.emplace_back(e->id.string, strnlen(e->id.string, 8));
  }
  if (wav && count > 0) gTarget->samples.insert(gTarget->samples.end(), wav, wav + count);
  return 0;
}

}  // namespace

bool startRenderer() {
  gRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr,
                            espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
  if (gRate <= 0) return false;
  if (espeak_SetVoiceByName(lq::sounds::kVoiceName) != EE_OK) return false;
  espeak_SetSynthCallback(collect);
  espeak_SetParameter(espeakRATE, lq::sounds::kVoiceWordsPerMinute, 0);
  espeak_SetParameter(espeakPITCH, lq::sounds::kUnitPitch, 0);
  espeak_SetParameter(espeakRANGE, lq::sounds::kUnitPitchRange, 0);
  espeak_SetParameter(espeakVOLUME, 100, 0);
  return true;
}

void stopRenderer() {
  espeak_Terminate();
}

Rendering renderPhonemes(const std::string& phonemes) {
  Rendering r;
  r.sampleRate = gRate;
  gTarget = &r;
  // The double brackets make espeak-ng read the text as phoneme mnemonics.
  const std::string text = "[[" + phonemes + "]]";
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
               espeakCHARS_UTF8 | espeakPHONEMES | espeakENDPAUSE, nullptr, nullptr);
  // Waits until every callback has run before gTarget is cleared.
  espeak_Synchronize();
  gTarget = nullptr;
  return r;
}

}  // namespace lq::voice
