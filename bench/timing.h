// Clock readings for the benchmark programs, in milliseconds.
#pragma once

#include <chrono>

namespace lq::bench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline double msSince(Clock::time_point start) {
  return ms(Clock::now() - start);
}

}  // namespace lq::bench
