// Measurements the tests make on sounds: the strength of one frequency
// (Goertzel) and reading the suite's 8-bit WAV files back.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace lq::sounds::probe {

// Power of frequency hz in samples taken at rate (Goertzel), normalised so
// that a full-scale sine gives about 0.25 whatever the length.
template <typename Sequence>
double tonePower(const Sequence& samples, double hz, double rate) {
  const double w = 2 * std::numbers::pi * hz / rate;
  const double coefficient = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (const auto& v : samples) {
    const double s0 = static_cast<double>(v) + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double n = static_cast<double>(samples.size());
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  return n > 0 ? power / (n * n) : 0;
}

// 8-bit unsigned samples as floats around 0 (-1 … 1).
inline std::vector<double> centred(const std::vector<uint8_t>& samples) {
  std::vector<double> out;
  out.reserve(samples.size());
  for (uint8_t b : samples) out.push_back((b - 128) / 128.0);
  return out;
}

template <typename Sequence>
double rms(const Sequence& samples) {
  double sum = 0;
  for (const auto& v : samples) sum += static_cast<double>(v) * static_cast<double>(v);
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace lq::sounds::probe
