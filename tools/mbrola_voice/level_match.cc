/*
 * Evens out the loudness at which each phoneme meets its neighbours across all diphones. Each
 * unit's edge level is the RMS of its first or last two periods. For each phoneme, the median of
 * those edge levels becomes the reference. Each unit then gets a gain at each end, limited to
 * between 0.5 and 2, and its samples are scaled along a straight ramp between the two gains.
 * normalisePeak is applied afterwards and uses one factor for every unit, so the balance
 * matchLevels sets is kept.
 */
#include "tools/mbrola_voice/level_match.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace lq::mbrolavoice {
namespace {

constexpr double kQuiet = 0.003;  // edges quieter than this keep their level

double startLevel(const LevelUnit& u) {
  // rmsOf cuts the window at the end of the samples, so a unit shorter than two periods is
  // measured whole.
  return rmsOf(*u.samples, 0, size_t(2 * u.period));
}

double endLevel(const LevelUnit& u) {
  const size_t n = u.samples->size(), span = size_t(2 * u.period);
  // When the unit is shorter than the span, the window starts at 0 and covers the whole unit.
  return rmsOf(*u.samples, n > span ? n - span : 0, n);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  // v is taken by value, so the caller's order is untouched; with an even count the upper middle
  // is picked, e.g. {1,2,3,4} gives 3.
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double gainFor(double reference, double level) {
  if (level < kQuiet || reference < kQuiet) return 1;
  // Example: reference 0.2 and level 0.05 give 4, clamped to 2; reference 0.05 and level 0.2 give
  // 0.25, clamped to 0.5.
  return std::clamp(reference / level, 0.5, 2.0);
}

}  // namespace

double rmsOf(const std::vector<float>& x, size_t from, size_t to) {
  to = std::min(to, x.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

void matchLevels(std::vector<LevelUnit>& units) {
  std::map<std::string, std::vector<double>> levels;
  for (const LevelUnit& u : units) {
    if (u.left != "_") levels[u.left].push_back(startLevel(u));
    if (u.right != "_") levels[u.right].push_back(endLevel(u));
  }
  std::map<std::string, double> reference;
  for (auto& [name, values] : levels) reference[name] = median(values);
  for (LevelUnit& u : units) {
    // A silence side gets a placeholder 0 that the next two lines replace with the other side's
    // gain, so that edge stays as it is.
    double first = u.left != "_" ? gainFor(reference[u.left], startLevel(u)) : 0;
    double last = u.right != "_" ? gainFor(reference[u.right], endLevel(u)) : 0;
    if (u.left == "_") first = last;
    if (u.right == "_") last = first;
    std::vector<float>& x = *u.samples;
    for (size_t i = 0; i < x.size(); ++i) {
      // The share runs linearly from 0 at the first sample to 1 at the last; e.g. 5 samples with
      // gains 1 and 2 scale by 1, 1.25, 1.5, 1.75, 2.
      const double share = x.size() > 1 ? double(i) / double(x.size() - 1) : 0;
      x[i] = float(x[i] * (first + (last - first) * share));
    }
  }
}

void normalisePeak(std::vector<LevelUnit>& units, float peak) {
  // The floor keeps the division below finite when every sample is zero.
  float loudest = 1e-6f;
  for (const LevelUnit& u : units)
    for (float v : *u.samples) loudest = std::max(loudest, std::abs(v));
  for (LevelUnit& u : units)
    for (float& v : *u.samples) v *= peak / loudest;
}

}  // namespace lq::mbrolavoice
