// Carrier words spoken by espeak-ng's Brazilian Portuguese voice at a flat
// pitch, resampled to the voice's rate, with where each phoneme starts
// (from espeak-ng's own phoneme events).
#pragma once

#include <string>
#include <vector>

namespace lq::mbrolavoice {

constexpr int kVoiceRate = 16000;

struct Carrier {
  std::vector<float> samples;  // at kVoiceRate, -1 … 1
  std::vector<size_t> starts;  // one per phoneme asked for, in order
  size_t speechEnd = 0;        // where the last phoneme ends
};

// Starts espeak-ng once; false when it or its pt-br voice is missing.
bool startCarriers(std::string& error);
void finishCarriers();

// Speaks the espeak-ng phonemes as one word. False when espeak-ng's events
// do not match the phonemes asked for one by one.
bool renderCarrier(const std::vector<std::string>& phonemes, Carrier& carrier);

}  // namespace lq::mbrolavoice
