/*
 * Keeps targets in a time-sorted deque and interpolates between them. The synthesizer trims the
 * front with dropBefore as it moves on.
 */
#include "tts/mbrola/pitch_contour.h"

#include <algorithm>

namespace lq::mbrola {

void PitchContour::add(int64_t time, double hertz) {
  // Clamping keeps the deque sorted, which the binary search in at relies on.
  if (!points_.empty()) time = std::max(time, points_.back().time);
  points_.push_back({time, hertz});
}

double PitchContour::at(double time) const {
  if (points_.empty()) return default_;
  if (time <= points_.front().time) return points_.front().hertz;
  if (time >= points_.back().time) return points_.back().hertz;
  auto next = std::upper_bound(points_.begin(), points_.end(), time,
                               [](double t, const Point& p) { return t < p.time; });
  const Point& b = *next;
  const Point& a = *(next - 1);
  if (b.time == a.time) return b.hertz;
  // With targets (0, 100) and (100, 200), time 25 gives share 0.25 and 125 Hz.
  const double share = (time - a.time) / double(b.time - a.time);
  return a.hertz + share * (b.hertz - a.hertz);
}

void PitchContour::dropBefore(double time) {
  // Keep one target at or before `time`: it still shapes the line from there.
  while (points_.size() >= 2 && points_[1].time <= time) points_.pop_front();
}

}  // namespace lq::mbrola
