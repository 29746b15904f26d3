#include "tools/audio_dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wav/wav_header.h"

namespace lq::sounds {
namespace {

constexpr double kPi = std::numbers::pi;

// Low-pass taps for a rate reduction by factor: Blackman-windowed sinc with
// its cut-off at 89% of the new half rate, normalised to unity gain.
std::vector<double> lowPassTaps(int factor) {
  const int half = 32 * factor;
  const double cutoff = 0.89 * 0.5 / factor;  // cycles per input sample
  std::vector<double> taps(2 * half + 1);
  double sum = 0;
  for (int i = -half; i <= half; ++i) {
    const double x = 2 * cutoff * i;
    const double sinc = i == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
    const double w = static_cast<double>(i + half) / (2 * half);
    const double window = 0.42 - 0.5 * std::cos(2 * kPi * w) + 0.08 * std::cos(4 * kPi * w);
    taps[i + half] = 2 * cutoff * sinc * window;
    sum += taps[i + half];
  }
  for (double& t : taps) t /= sum;
  return taps;
}

// Fades the first and last n samples in and out along a raised cosine.
void fadeEdges(Samples& s, size_t n) {
  n = std::min(n, s.size() / 2);
  for (size_t i = 0; i < n; ++i) {
    const auto gain = static_cast<float>(0.5 - 0.5 * std::cos(kPi * (i + 0.5) / n));
    s[i] *= gain;
    s[s.size() - 1 - i] *= gain;
  }
}

float softLimit(float x) {
  const float a = std::fabs(x);
  if (a <= kLimiterKnee) return x;
  const double room = 1.0 - kLimiterKnee - 0.02;  // stays below full scale
  const double bent = kLimiterKnee + room * std::tanh((a - kLimiterKnee) / room);
  return static_cast<float>(x < 0 ? -bent : bent);
}

// Chosen by measurement (bench/voice_bench.py): a partial shaping. Noise
// that follows the envelope fully lowers the mel-cepstral distance most
// but raises the noise as a whole by 12 dB; this one lowers the distance a
// little for about 7 dB more noise, moved under the formants and out of
// the quiet high band.
constexpr int kPredictionOrder = 10;
constexpr size_t kShapingFrame = 110;  // 10 ms at 11025 Hz
// Bandwidth widening of the noise filter: how far the noise follows the
// envelope (1 fully, 0 not at all).
constexpr double kShapingWidening = 0.8;
// The most the fed-back noise may move a sample, in 8-bit steps: a filter
// with a high gain cannot run away.
constexpr double kMostFeedback = 16;

// Linear prediction coefficients a[1..order] (a[0] = 1) of the samples, by
// the autocorrelation method; all zero for a silent stretch.
std::vector<double> predictionCoefficients(const float* x, size_t n) {
  std::vector<double> r(kPredictionOrder + 1, 0.0);
  for (int k = 0; k <= kPredictionOrder; ++k) {
    for (size_t i = static_cast<size_t>(k); i < n; ++i) r[k] += double{x[i]} * x[i - k];
  }
  std::vector<double> a(kPredictionOrder + 1, 0.0);
  a[0] = 1;
  double error = r[0] * 1.0001;
  if (error < 1e-9) return a;
  for (int i = 1; i <= kPredictionOrder; ++i) {
    double acc = r[i];
    for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
    const double k = -acc / error;
    std::vector<double> previous = a;
    for (int j = 1; j < i; ++j) a[j] = previous[j] + k * previous[i - j];
    a[i] = k;
    error *= 1 - k * k;
    if (error <= 0) break;
  }
  double widening = 1;
  for (double& v : a) v *= widening, widening *= kShapingWidening;
  return a;
}

}  // namespace

Samples decimate(const Samples& in, int factor) {
  if (factor <= 1) return in;
  const std::vector<double> taps = lowPassTaps(factor);
  const auto half = static_cast<long>(taps.size() / 2);
  const auto size = static_cast<long>(in.size());
  Samples out;
  out.reserve(in.size() / factor + 1);
  for (long centre = 0; centre < size; centre += factor) {
    double acc = 0;
    const long from = std::max(0L, centre - half);
    const long to = std::min(size - 1, centre + half);
    for (long j = from; j <= to; ++j) acc += taps[j - centre + half] * in[j];
    out.push_back(static_cast<float>(acc));
  }
  return out;
}

Samples trimSilence(const Samples& in, uint32_t rate) {
  float peak = 0;
  for (float v : in) peak = std::max(peak, std::fabs(v));
  if (peak < 1e-4f) return {};
  const float threshold = 0.02f * peak;
  size_t first = 0;
  while (std::fabs(in[first]) < threshold) ++first;
  size_t last = in.size() - 1;
  while (std::fabs(in[last]) < threshold) --last;
  const size_t lead = rate / 100;  // 10 ms
  const size_t tail = rate / 40;   // 25 ms
  first = first > lead ? first - lead : 0;
  last = std::min(in.size() - 1, last + tail);
  Samples out(in.begin() + static_cast<long>(first), in.begin() + static_cast<long>(last) + 1);
  fadeEdges(out, rate / 300);  // about 3 ms
  return out;
}

double activeLevel(const Samples& in, uint32_t rate) {
  const size_t frame = std::max<size_t>(1, rate / 100);
  std::vector<double> energies;
  for (size_t start = 0; start < in.size(); start += frame) {
    const size_t end = std::min(in.size(), start + frame);
    double sum = 0;
    for (size_t i = start; i < end; ++i) sum += static_cast<double>(in[i]) * in[i];
    energies.push_back(sum / static_cast<double>(end - start));
  }
  const double loudest = energies.empty() ? 0 : *std::max_element(energies.begin(), energies.end());
  if (loudest <= 0) return 0;
  double sum = 0;
  int count = 0;
  for (double e : energies) {
    if (e >= loudest * 0.01) sum += e, ++count;  // 20 dB in energy is a factor of 100
  }
  return std::sqrt(sum / count);
}

Samples levelLoudness(const Samples& in, uint32_t rate) {
  const double level = activeLevel(in, rate);
  if (level <= 0) return in;
  return scaleSoftly(in, kSpeechLevel / level);
}

Samples scaleSoftly(const Samples& in, double gain) {
  Samples out(in.size());
  for (size_t i = 0; i < in.size(); ++i) out[i] = softLimit(static_cast<float>(in[i] * gain));
  return out;
}

namespace {

constexpr size_t kFlatRun = 20;      // 1.8 ms: a gap, once that long
constexpr size_t kEaseSamples = 11;  // 1 ms of fade into it
constexpr int kDeadStopStep = 6;     // 8-bit steps from silence that stop dead into a gap

// Fades the millisecond of s that ends just before end down to nothing.
void easeInto(Samples& s, size_t end) {
  for (size_t k = 1; k <= std::min(kEaseSamples, end); ++k)
    s[end - k] *= static_cast<float>(k - 1) / static_cast<float>(kEaseSamples);
}

// Where 8-bit sound stops dead: the samples at least kDeadStopStep from
// silence followed by kFlatRun flat ones.
std::vector<size_t> deadStops(const std::vector<uint8_t>& bytes) {
  std::vector<size_t> stops;
  size_t flat = 0;  // flat samples in a row after the one looked at
  for (size_t i = bytes.size(); i-- > 0;) {
    const int step = std::abs(bytes[i] - 128);
    if (step >= kDeadStopStep && flat >= kFlatRun) stops.push_back(i);
    flat = step <= 1 ? flat + 1 : 0;
  }
  return stops;
}

}  // namespace

void releaseIntoSilence(Samples& unit, float silence) {
  size_t quiet = 0;  // silent samples in a row up to here
  for (size_t i = 0; i < unit.size(); ++i) {
    quiet = std::fabs(unit[i]) < silence ? quiet + 1 : 0;
    if (quiet != kFlatRun) continue;
    const size_t stop = i + 1 - kFlatRun;  // the first silent sample
    if (stop == 0 || std::fabs(unit[stop - 1]) < silence / 4) continue;
    easeInto(unit, stop);
  }
}

std::vector<uint8_t> toUnsigned8Eased(Samples in) {
  releaseIntoSilence(in, kEightBitSilence);
  std::vector<uint8_t> out = toUnsigned8Shaped(in);
  // What falls silent only once rounded (a faint tail just above the
  // silence level) is found in the bytes, eased there and converted again.
  for (int pass = 0; pass < 4; ++pass) {
    const std::vector<size_t> stops = deadStops(out);
    if (stops.empty()) break;
    for (const size_t stop : stops) easeInto(in, stop + 1);
    out = toUnsigned8Shaped(in);
  }
  return out;
}

std::vector<uint8_t> toUnsigned8(const Samples& in) {
  std::vector<uint8_t> out(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const long v = std::lround(static_cast<double>(in[i]) * 127.0) + 128;
    out[i] = static_cast<uint8_t>(std::clamp(v, 0L, 255L));
  }
  return out;
}

std::vector<uint8_t> toUnsigned8Shaped(const Samples& in) {
  std::vector<uint8_t> out(in.size());
  double noise[kPredictionOrder] = {};  // output minus input, newest first
  for (size_t frame = 0; frame < in.size(); frame += kShapingFrame) {
    // The envelope of 40 ms around the frame.
    const size_t from = frame > kShapingFrame / 2 ? frame - kShapingFrame / 2 : 0;
    const size_t to = std::min(in.size(), frame + kShapingFrame * 3 / 2);
    const std::vector<double> a = predictionCoefficients(in.data() + from, to - from);
    for (size_t i = frame; i < std::min(in.size(), frame + kShapingFrame); ++i) {
      const double wanted = static_cast<double>(in[i]) * 127.0;
      double fedBack = wanted;
      double feedback = 0;
      for (int k = 0; k < kPredictionOrder; ++k) feedback += a[k + 1] * noise[k];
      fedBack -= std::clamp(feedback, -kMostFeedback, kMostFeedback);
      // Below half a step the sound is silence, and stays free of noise.
      const double level =
          std::fabs(wanted) < 0.5 ? 0.0 : std::clamp(std::round(fedBack), -128.0, 127.0);
      std::copy_backward(noise, noise + kPredictionOrder - 1, noise + kPredictionOrder);
      noise[0] = level - wanted;
      out[i] = static_cast<uint8_t>(level + 128);
    }
  }
  return out;
}

bool dtmfFrequencies(char key, double& low, double& high) {
  static constexpr char kKeys[] = "123456789*0#";
  static constexpr double kRows[] = {697, 770, 852, 941};
  static constexpr double kColumns[] = {1209, 1336, 1477};
  for (int i = 0; i < 12; ++i) {
    if (kKeys[i] == key && key != 0) {
      low = kRows[i / 3];
      high = kColumns[i % 3];
      return true;
    }
  }
  return false;
}

Samples dtmfTone(char key, uint32_t rate, double seconds) {
  double low = 0, high = 0;
  if (!dtmfFrequencies(key, low, high)) return {};
  Samples out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // 2 dB more in the high group, the usual twist of a telephone keypad;
    // together about as loud as the spoken sounds.
    out[i] = static_cast<float>(0.18 * std::sin(2 * kPi * low * t) +
                                0.225 * std::sin(2 * kPi * high * t));
  }
  fadeEdges(out, rate / 200);  // 5 ms
  return out;
}

std::vector<uint8_t> wavFileImage(const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> image(wav::kHeaderSize + samples.size());
  wav::buildWavHeader(image.data(), kSoundRate, 8, 1, static_cast<int32_t>(samples.size()));
  std::copy(samples.begin(), samples.end(), image.begin() + wav::kHeaderSize);
  return image;
}

}  // namespace lq::sounds
