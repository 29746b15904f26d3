/*
 * Renders phoneme strings as one espeak-ng word each, capturing its audio and phoneme events into
 * memory, then resampling both to kVoiceRate. startCarriers must run first: it sets espeakRate,
 * which collect and resampled both use, and registers collect as the callback. renderJoined points
 * the file-level capture at a local Capture for one synchronous synthesis only. It then matches
 * the events to the phonemes asked for to fill a Carrier.
 */
#include "tools/mbrola_voice/carrier_render.h"

#include <espeak-ng/speak_lib.h>
#include <samplerate.h>

#include <cstring>

namespace lq::mbrolavoice {
namespace {

struct Capture {
  std::vector<short> samples;
  std::vector<size_t> eventStarts;  // in espeak-ng samples
  std::vector<std::string> eventNames;
};

// Output rate of espeak-ng, set by startCarriers; zero before that, and resampled divides by it.
int espeakRate = 0;
// Non-null only while renderJoined synthesizes; collect drops everything when it is null.
Capture* capture = nullptr;

int collect(short* wav, int count, espeak_EVENT* events) {
  if (!capture) return 0;
  for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    if (e->type != espeakEVENT_PHONEME) continue;
    // audio_position is in milliseconds, so times the rate over 1000 gives a sample index: 100 ms
    // at 22050 Hz is sample 2205.
    capture->eventStarts.push_back(static_cast<size_t>(e->audio_position) *
                                   static_cast<size_t>(espeakRate) / 1000);
    // The name holds at most 8 characters and need not end in a zero, so strnlen stops at 8.
    capture->eventNames.emplace_back(e->id.string, strnlen(e->id.string, 8));
  }
  if (wav && count > 0) capture->samples.insert(capture->samples.end(), wav, wav + count);
  return 0;
}

std::vector<float> resampled(const std::vector<short>& in) {
  std::vector<float> source(in.size());
  for (size_t i = 0; i < in.size(); ++i) source[i] = in[i] / 32768.0f;
  const double ratio = double(kVoiceRate) / espeakRate;
  // Sixteen frames of slack so the converter's rounding never runs out of output room.
  std::vector<float> out(static_cast<size_t>(double(in.size()) * ratio) + 16);
  SRC_DATA data{};
  data.data_in = source.data();
  data.input_frames = static_cast<long>(source.size());
  data.data_out = out.data();
  data.output_frames = static_cast<long>(out.size());
  data.src_ratio = ratio;
  // On a converter error the empty result makes renderJoined return false.
  if (src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1) != 0) return {};
  out.resize(static_cast<size_t>(data.output_frames_gen));
  return out;
}

}  // namespace

bool startCarriers(std::string& error) {
  espeakRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 300, nullptr,
                                 espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
  if (espeakRate <= 0 || espeak_SetVoiceByName("pt-br") != EE_OK) {
    error = "espeak-ng or its pt-br voice is missing";
    return false;
  }
  espeak_SetSynthCallback(collect);
  espeak_SetParameter(espeakRATE, 140, 0);  // slow: long steady middles
  espeak_SetParameter(espeakPITCH, 60, 0);
  espeak_SetParameter(espeakRANGE, 0, 0);  // flat pitch
  espeak_SetParameter(espeakVOLUME, 100, 0);
  return true;
}

void finishCarriers() {
  espeak_Terminate();
}

namespace {

bool renderJoined(const std::vector<std::string>& phonemes, const char* separator,
                  Carrier& carrier) {
  Capture c;
  capture = &c;
  std::string text = "[[";
  // The separator goes only between phonemes: {"a","t","s"} with "%" gives "[[a%t%s]]".
  for (const std::string& p : phonemes) text += (text.size() > 2 ? separator : "") + p;
  text += "]]";
  // The end pause gives the event starting with '_' that the loop below takes as the word's end.
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
               espeakCHARS_UTF8 | espeakPHONEMES | espeakENDPAUSE, nullptr, nullptr);
  espeak_Synchronize();
  capture = nullptr;
  // Each phoneme asked for is matched with the next event of its name; the
  // events in between (pauses, espeak-ng's own glides) belong to the
  // phoneme before them. The first pause after the last phoneme ends it.
  std::vector<size_t> starts;
  size_t end = c.samples.size();
  for (size_t i = 0; i < c.eventNames.size(); ++i) {
    const std::string& name = c.eventNames[i];
    // Names are matched strictly in order; if one asked-for phoneme never appears, starts stays
    // short and the render fails.
    if (starts.size() < phonemes.size() && name == phonemes[starts.size()]) {
      starts.push_back(c.eventStarts[i]);
    } else if (starts.size() == phonemes.size() && !name.empty() && name[0] == '_') {
      end = std::min(end, c.eventStarts[i]);
      break;
    }
  }
  if (starts.size() != phonemes.size()) return false;
  // Event times are scaled by the same ratio as the samples, so they stay aligned with the
  // resampled audio.
  const double ratio = double(kVoiceRate) / espeakRate;
  carrier.samples = resampled(c.samples);
  carrier.starts.clear();
  for (size_t s : starts) carrier.starts.push_back(static_cast<size_t>(double(s) * ratio));
  carrier.speechEnd = std::min(carrier.samples.size(), static_cast<size_t>(double(end) * ratio));
  return !carrier.samples.empty();
}

}  // namespace

// The separated form is rendered only when the plain one fails to match.
bool renderCarrier(const std::vector<std::string>& phonemes, Carrier& carrier) {
  // espeak-ng merges some neighbours ("t" "s" into "ts"); a syllable mark
  // between the phonemes keeps them apart.
  return renderJoined(phonemes, "", carrier) || renderJoined(phonemes, "%", carrier);
}

}  // namespace lq::mbrolavoice
