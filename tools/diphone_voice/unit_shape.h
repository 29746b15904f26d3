// Turning an espeak-ng rendering into a unit: cut at phoneme boundaries,
// halved to 11025 Hz, trimmed, faded at both ends, in unsigned 8 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/diphone_voice/espeak_render.h"

namespace lq::voice {

// The part of a rendering that makes the unit, from phoneme firstPhoneme to
// the start of phoneme endPhoneme (0: to the pause after the word), at
// 11025 Hz, still signed and unscaled.
std::vector<float> cutUnit(const Rendering& r, size_t firstPhoneme, size_t endPhoneme);

// Largest absolute value, for the common gain of every unit.
float peakOf(const std::vector<float>& unit);

// Scales by gain and converts to unsigned 8-bit samples (128 is silence).
std::vector<uint8_t> toUnsigned8(const std::vector<float>& unit, float gain);

}  // namespace lq::voice
