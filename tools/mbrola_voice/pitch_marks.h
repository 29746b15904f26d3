// Pitch marks of a stretch of speech spoken at a flat pitch: one mark per
// period at the period's largest peak where the sound is voiced, marks at
// the same spacing where it is not.
#pragma once

#include <vector>

#include "tts/mbrola/voice_format.h"

namespace lq::mbrolavoice {

// The period, in samples, that repeats best in the voiced parts of x, looked
// for between minPeriod and maxPeriod; 0 when nothing repeats.
double estimatePeriod(const std::vector<float>& x, int minPeriod, int maxPeriod);

// Marks every period (about `period` samples apart) from the start to the end.
std::vector<mbrola::PitchMark> markPeriods(const std::vector<float>& x, double period);

// True when the stretch of 2 periods around center repeats after one period.
bool voicedAround(const std::vector<float>& x, long center, double period);

}  // namespace lq::mbrolavoice
