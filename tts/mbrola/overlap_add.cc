/*
 * Sums Hann-windowed grains into a buffer whose first element sits at timeline position base_,
 * with a parallel vector of window weights. cover grows both vectors together, so an index means
 * the same sample in each. release divides each finished sample by its weight, hands it out and
 * moves base_ forward. Grain samples before base_ are skipped, so grains must not reach back
 * before what has been released.
 */
#include "tts/mbrola/overlap_add.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lq::mbrola {

void OverlapAdd::cover(int64_t end) {
  if (end - base_ > static_cast<int64_t>(sum_.size())) {
    sum_.resize(static_cast<size_t>(end - base_), 0.0f);
    weight_.resize(sum_.size(), 0.0f);
  }
}

void OverlapAdd::addGrain(const std::vector<int16_t>& source, int64_t center, int half,
                          int64_t at) {
  if (half <= 0) return;
  cover(at + half + 1);
  const int64_t size = static_cast<int64_t>(source.size());
  // The taps run from -half+1 to half-1, which leaves out the two window ends where the weight is
  // zero; for half 4 the weights are about 0.15, 0.5, 0.85, 1, 0.85, 0.5, 0.15.
  for (int k = -half + 1; k < half; ++k) {
    const int64_t t = at + k;
    if (t < base_) continue;
    const int64_t s = center + k;
    const float w = 0.5f + 0.5f * std::cos(std::numbers::pi_v<float> * float(k) / float(half));
    const size_t i = static_cast<size_t>(t - base_);
    if (s >= 0 && s < size) sum_[i] += w * float(source[static_cast<size_t>(s)]);
    // Weight is added even where the source has no sample, so a grain cut off by the source edge
    // fades out instead of being scaled back up.
    weight_[i] += w;
  }
}

void OverlapAdd::release(int64_t until, std::deque<float>& out) {
  if (until <= base_) return;
  cover(until);
  const size_t n = static_cast<size_t>(until - base_);
  // The maximum with 1 leaves sums with weight under 1, such as a lone grain's tapering edge,
  // undivided; only piled-up grains are scaled down.
  for (size_t i = 0; i < n; ++i) out.push_back(sum_[i] / std::max(weight_[i], 1.0f));
  sum_.erase(sum_.begin(), sum_.begin() + static_cast<std::ptrdiff_t>(n));
  weight_.erase(weight_.begin(), weight_.begin() + static_cast<std::ptrdiff_t>(n));
  base_ = until;
}

void OverlapAdd::restartAt(int64_t time) {
  sum_.clear();
  weight_.clear();
  base_ = time;
}

}  // namespace lq::mbrola
