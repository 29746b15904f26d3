// Pitch-synchronous overlap-add onto an output timeline: each grain is a
// Hann-windowed stretch of two source periods around a pitch mark, placed
// at an output pitch mark. The sum is divided by the window weight where
// grains pile up (pitch raised), so that raising the pitch does not raise
// the level.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace lq::mbrola {

class OverlapAdd {
 public:
  // Adds source[center-half .. center+half] windowed, centred at output time
  // `at`. Source samples outside the source are taken as zero.
  void addGrain(const std::vector<int16_t>& source, int64_t center, int half, int64_t at);
  // Moves the finished samples before `until` into out and forgets them.
  void release(int64_t until, std::deque<float>& out);
  // Where the next released sample lies on the timeline.
  int64_t released() const { return base_; }
  void restartAt(int64_t time);

 private:
  void cover(int64_t end);
  int64_t base_ = 0;  // timeline position of sum_[0]
  std::vector<float> sum_, weight_;
};

}  // namespace lq::mbrola
