// Evening out the level of each phoneme across the diphones that hold it,
// so that two diphones joined in the middle of a phoneme meet at the same
// loudness: each diphone gets a gain ramp from its start to its end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lq::mbrolavoice {

struct LevelUnit {
  std::string left, right;  // phoneme names ("_": silence)
  std::vector<float>* samples;
  double period;  // samples over which the edge levels are measured
};

// The root mean square of x[from, to), to cut at the end of x; 0 when that
// holds nothing.
double rmsOf(const std::vector<float>& x, size_t from, size_t to);

void matchLevels(std::vector<LevelUnit>& units);

// Scales every unit by one gain so that the loudest sample reaches peak.
void normalisePeak(std::vector<LevelUnit>& units, float peak);

}  // namespace lq::mbrolavoice
