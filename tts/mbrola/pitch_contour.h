// The pitch asked for over time: targets at absolute sample times, joined
// by straight lines, held flat before the first and after the last, and
// the voice's own pitch when there is no target at all.
#pragma once

#include <cstdint>
#include <deque>

namespace lq::mbrola {

class PitchContour {
 public:
  explicit PitchContour(double defaultHertz) : default_(defaultHertz) {}

  // Targets must come in time order; an earlier one is moved to the last time.
  void add(int64_t time, double hertz);
  double at(double time) const;
  // The time of the last target, or -1.
  int64_t lastTime() const { return points_.empty() ? -1 : points_.back().time; }
  // Forgets targets that no time from `time` on can need.
  void dropBefore(double time);
  void clear() { points_.clear(); }

 private:
  struct Point {
    int64_t time;
    double hertz;
  };
  std::deque<Point> points_;
  double default_;
};

}  // namespace lq::mbrola
