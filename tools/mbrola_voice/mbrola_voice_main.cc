// Build-time maker of the synthesizer's voice "br4": every diphone of the
// phoneme set (each phoneme also beside the silence) is cut from a carrier
// word spoken by espeak-ng at a flat pitch, pitch-marked, levelled at its
// joins, and written in the voice format, with the diphone list file that
// the text-to-speech engine reads.
//   mbrola_voice VOICE_FILE DIPHONE_LIST_FILE
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tools/mbrola_voice/carrier_render.h"
#include "tools/mbrola_voice/diphone_cut.h"
#include "tools/mbrola_voice/level_match.h"
#include "tools/mbrola_voice/phoneme_set.h"
#include "tools/mbrola_voice/pitch_marks.h"
#include "tts/mbrola/voice_format.h"

namespace {

using namespace lq::mbrolavoice;

// Pairs one diphone cut with the phoneme names it is listed under, "_" for silence.
struct Cut {
  std::string left, right;
  DiphoneCut cut;
};

// Renders and cuts every ordered pair drawn from the phoneme set plus silence. With the 38
// phonemes that makes 39×39 pairs, less silence-silence, so 1520 cuts. It also collects voiced
// carrier audio for the pitch estimate.
bool cutAll(std::vector<Cut>& cuts, std::vector<float>& allVoiced) {
  const auto& set = phonemeSet();
  // The leading nullptr stands for silence, so it pairs with every phoneme on both sides.
  std::vector<const PhonemeSource*> names = {nullptr};
  for (const auto& p : set) names.push_back(&p);
  for (const PhonemeSource* left : names)
    for (const PhonemeSource* right : names) {
      // Silence-silence is never cut; writeFiles lists it on its own.
      if (!left && !right) continue;
      size_t leftIndex = 0;
      Carrier carrier;
      if (!renderCarrier(carrierFor(left, right, leftIndex), carrier)) {
        std::fprintf(stderr, "mbrola_voice: espeak-ng did not say %s-%s as asked\n",
                     left ? left->name.c_str() : "_", right ? right->name.c_str() : "_");
        // The first carrier that fails stops the whole build; main still calls finishCarriers.
        return false;
      }
      // Only carriers with real phonemes on both sides feed the pitch estimate. Collecting stops
      // once 64000 samples are gathered, though the last carrier added may take it past that.
      if (left && right && allVoiced.size() < 16000 * 4)
        allVoiced.insert(allVoiced.end(), carrier.samples.begin(), carrier.samples.end());
      cuts.push_back({left ? left->name : "_", right ? right->name : "_",
                      cutDiphone(carrier, left, right, leftIndex)});
    }
  return true;
}

lq::mbrola::Voice assemble(std::vector<Cut>& cuts, double period) {
  std::vector<LevelUnit> units;
  // Units hold pointers into the cuts' sample vectors, and the next two calls scale those samples
  // in place, so cuts must not grow or move while units is in use.
  for (Cut& c : cuts) units.push_back({c.left, c.right, &c.cut.samples, period});
  matchLevels(units);
  // The loudest sample of the whole levelled set becomes 0.9, which leaves headroom below the
  // clamp used in the 16-bit conversion.
  normalisePeak(units, 0.9f);
  lq::mbrola::Voice voice;
  voice.sampleRate = kVoiceRate;
  // The pitch is the rate divided by the period, rounded; e.g. a 100-sample period at a 16000 Hz
  // rate gives 160 Hz.
  voice.pitch = static_cast<uint32_t>(std::lround(kVoiceRate / period));
  for (const Cut& c : cuts) {
    lq::mbrola::Diphone d;
    d.left = c.left;
    d.right = c.right;
    d.boundary = static_cast<uint32_t>(c.cut.boundary);
    // The marks are placed on the samples after levelling and peak scaling.
    d.marks = markPeriods(c.cut.samples, period);
    for (float v : c.cut.samples)
      d.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)));
    voice.diphones.push_back(std::move(d));
  }
  return voice;
}

bool writeFiles(const lq::mbrola::Voice& voice, const char* voicePath, const char* listPath) {
  const std::vector<uint8_t> image = lq::mbrola::encodeVoice(voice);
  std::ofstream out(voicePath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  std::ofstream list(listPath);
  list << "; The diphones of the voice br4, written by the tool that builds it.\n";
  // Silence after silence needs no recording: the synthesizer makes it.
  list << "_ _\n";
  for (const auto& d : voice.diphones) list << d.left << ' ' << d.right << '\n';
  // Neither stream is checked after each write; good() on both at the end reports any failure.
  return out.good() && list.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: mbrola_voice VOICE_FILE DIPHONE_LIST_FILE\n", stderr);
    return 2;
  }
  // The start time is used only for the closing report line.
  const auto started = std::chrono::steady_clock::now();
  std::string error;
  if (!startCarriers(error)) {
    std::fprintf(stderr, "mbrola_voice: %s\n", error.c_str());
    return 1;
  }
  std::vector<Cut> cuts;
  std::vector<float> voiced;
  const bool cut = cutAll(cuts, voiced);
  // The carrier renderer is shut down whether or not cutting succeeded, before the failure exit.
  finishCarriers();
  if (!cut) return 1;
  // The lags searched run from kVoiceRate/300 to kVoiceRate/60 samples, which is pitches between
  // 60 and 300 Hz.
  const double period = estimatePeriod(voiced, kVoiceRate / 300, kVoiceRate / 60);
  // A result of 0 means no lag correlated above 0.5 across the collected voiced audio.
  if (period <= 0) {
    std::fputs("mbrola_voice: no steady pitch found in the carriers\n", stderr);
    return 1;
  }
  const lq::mbrola::Voice voice = assemble(cuts, period);
  if (!writeFiles(voice, argv[1], argv[2])) {
    std::fprintf(stderr, "mbrola_voice: cannot write %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("mbrola_voice: %zu diphones, pitch %u Hz, in %.1f s\n", voice.diphones.size(),
              voice.pitch, seconds);
  return 0;
}
