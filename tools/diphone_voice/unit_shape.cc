#include "tools/diphone_voice/unit_shape.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace lq::voice {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kTaps = 31;  // half-band low-pass before dropping every other sample
constexpr size_t kFadeIn = 24;
constexpr size_t kFadeOut = 96;
constexpr float kQuiet = 200.0f;  // in 16-bit units: below it the tail is silence

std::vector<float> lowPassHalf(const std::vector<int16_t>& in, size_t from, size_t to) {
  static const std::vector<float> taps = [] {
    std::vector<float> h(kTaps);
    float sum = 0;
    for (int i = 0; i < kTaps; ++i) {
      const float x = static_cast<float>(i - kTaps / 2);
      const float sinc = x == 0 ? 1.0f : std::sin(kPi * x * 0.45f) / (kPi * x * 0.45f);
      const float window = 0.54f - 0.46f * std::cos(2 * kPi * static_cast<float>(i) / (kTaps - 1));
      h[i] = sinc * window;
      sum += h[i];
    }
    for (float& v : h) v /= sum;
    return h;
  }();
  std::vector<float> out;
  for (size_t n = from; n + 1 < to; n += 2) {
    float acc = 0;
    for (int k = 0; k < kTaps; ++k) {
      const long at = static_cast<long>(n) + k - kTaps / 2;
      if (at >= 0 && at < static_cast<long>(in.size())) acc += taps[k] * in[at];
    }
    out.push_back(acc);
  }
  return out;
}

size_t unitEnd(const Rendering& r, size_t firstPhoneme, size_t endPhoneme) {
  if (endPhoneme > firstPhoneme && endPhoneme < r.phonemeStarts.size()) {
    return std::min(r.samples.size(), r.phonemeStarts[endPhoneme]);
  }
  for (size_t i = firstPhoneme + 1; i < r.phonemeNames.size(); ++i) {
    if (!r.phonemeNames[i].empty() && r.phonemeNames[i][0] == '_') {
      // A little of the release after the last phoneme.
      return std::min(r.samples.size(),
                      r.phonemeStarts[i] + static_cast<size_t>(r.sampleRate / 40));
    }
  }
  return r.samples.size();
}

}  // namespace

std::vector<float> cutUnit(const Rendering& r, size_t firstPhoneme, size_t endPhoneme) {
  if (firstPhoneme >= r.phonemeStarts.size()) return {};
  const size_t from = std::min(r.phonemeStarts[firstPhoneme], r.samples.size());
  std::vector<float> unit = lowPassHalf(r.samples, from, unitEnd(r, firstPhoneme, endPhoneme));
  while (!unit.empty() && std::fabs(unit.back()) < kQuiet) unit.pop_back();
  for (size_t i = 0; i < std::min(kFadeIn, unit.size()); ++i) {
    unit[i] *= static_cast<float>(i) / kFadeIn;
  }
  const size_t fade = std::min(kFadeOut, unit.size());
  for (size_t i = 0; i < fade; ++i) unit[unit.size() - 1 - i] *= static_cast<float>(i) / fade;
  return unit;
}

float peakOf(const std::vector<float>& unit) {
  float peak = 0;
  for (const float v : unit) peak = std::max(peak, std::fabs(v));
  return peak;
}

std::vector<uint8_t> toUnsigned8(const std::vector<float>& unit, float gain) {
  std::vector<uint8_t> out(unit.size());
  for (size_t i = 0; i < unit.size(); ++i) {
    const float v = std::round(128.0f + unit[i] * gain);
    out[i] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
  }
  return out;
}

}  // namespace lq::voice
