// Turning an espeak-ng rendering of a carrier word into a unit: halved to
// 11025 Hz, cut from the start of the unit's first phoneme to the end of its
// steady vowel, each edge on a pitch mark (the same phase of the glottal
// period) so that the periods run on across a join.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/diphone_voice/espeak_render.h"

namespace lq::voice {

// The period every unit is rendered at: 11025 Hz / 111 = 99.3 Hz.
constexpr size_t kUnitPeriod = 111;
// The lengthening of a stressed vowel. The synthesizer plays a stressed
// unit whole and cuts 400 samples (its default) from an unstressed one, so
// a voiced unit ends with 400 samples of stress: its last period repeated
// four times, each a little shorter, so that the stressed vowel rises in
// pitch (to about 115 Hz) as Portuguese stress does. Both the whole unit
// and the unit less those 400 samples end on a pitch mark.
constexpr size_t kStressPeriodLengths[] = {105, 101, 98, 96};
constexpr size_t kStressSamples = 400;

// Where the upward zero crossings of the fundamental lie: one a period,
// found on a zero-phase low-pass of the sound around period samples, and
// only where the sound is voiced.
std::vector<size_t> pitchMarks(const std::vector<float>& x, size_t period);

struct UnitCut {
  size_t start = 0;  // first sample, in the rendering at 11025 Hz
  size_t end = 0;    // one past the last
  bool startsOnMark = false;
  bool endsOnMark = false;
};

// Where the unit lies in x (at 11025 Hz): from phoneme begin to phoneme
// stop (times in samples at 11025 Hz); a unit that ends in a vowel ends
// with the last steady period of it, before the fall into the next
// consonant.
UnitCut findUnitCut(const std::vector<float>& x, size_t begin, size_t stop, bool vowelEnd);

struct ShapedUnit {
  std::vector<float> samples;  // signed, unscaled
  bool voiced = false;         // ends on a pitch mark
};

// The consonant of the carrier's last syllable, after the unit: a nasal, so
// that a vowel runs on into the turn toward the next consonant that running
// speech has before nearly every consonant, voiced throughout instead of
// falling into a closure; dental, as most Portuguese consonants are.
constexpr const char* kCarrierLastConsonant = "n";

// The unit cut from phoneme firstPhoneme to tailPhonemes phonemes before the
// last kCarrierLastConsonant of the carrier word, with the stress periods made from its last one
// appended when it ends voiced and stressed is asked for. Edges that are
// not on a pitch mark are faded.
ShapedUnit cutUnit(const Rendering& r, size_t firstPhoneme, size_t tailPhonemes, bool stressed);

// Halves a 22050 Hz rendering to 11025 Hz.
std::vector<float> toUnitRate(const Rendering& r);

}  // namespace lq::voice
