#include "tools/diphone_voice/unit_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/audio_dsp.h"

namespace lq::voice {
namespace {

// A mark moves this far at most, to the upward sign change of the waveform
// in the quietest part of its period: the edges of two units then meet
// near zero, and slowly.
constexpr size_t kSnap = kUnitPeriod / 2;
constexpr size_t kQuietWindow = 4;  // samples on each side of a sign change
constexpr size_t kEndMargin = 110;  // 10 ms before the next phoneme: its transition
constexpr size_t kEdgeFade = 22;    // 2 ms, on edges that are not on a mark
// A period this share as loud as the loudest one of the unit is still part
// of its vowel (-14 dB): the turn toward the carrier's nasal is kept, a
// fall into silence is not.
constexpr float kSteadyShare = 0.2f;
// The last samples before a mark are tapered, so that an edge followed by
// silence (a pause, a stop's closure) does not stop the waveform dead.
constexpr size_t kTaper = 22;          // 2 ms
constexpr float kVoicedShare = 0.08f;  // of the loudest fundamental, to count as voiced

// A second-order low-pass run forward and then backward, so it shifts no
// phase: what is left of a voiced sound is close to its fundamental.
std::vector<float> zeroPhaseLowPass(const std::vector<float>& x, double cutoff) {
  const double w = std::tan(std::numbers::pi * cutoff);
  const double q = std::numbers::sqrt2 / 2;
  const double norm = 1 / (1 + w / q + w * w);
  const double b0 = w * w * norm, b1 = 2 * b0, b2 = b0;
  const double a1 = 2 * (w * w - 1) * norm, a2 = (1 - w / q + w * w) * norm;
  std::vector<float> y(x);
  for (int pass = 0; pass < 4; ++pass) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : y) {
      const double out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = out;
      v = static_cast<float>(out);
    }
    std::reverse(y.begin(), y.end());
  }
  return y;
}

// The upward sign change of x within kSnap of at whose surroundings are
// quietest; at itself when there is none.
size_t snapToCrossing(const std::vector<float>& x, size_t at) {
  size_t best = at;
  float quietest = 1e9f;
  const size_t from = std::max(at > kSnap ? at - kSnap : 0, kQuietWindow);
  for (size_t i = from; i < at + kSnap && i + kQuietWindow < x.size(); ++i) {
    if (!(x[i - 1] < 0 && x[i] >= 0)) continue;
    float around = 0;
    for (size_t k = i - kQuietWindow; k < i + kQuietWindow; ++k) around += std::fabs(x[k]);
    if (around < quietest) quietest = around, best = i;
  }
  return best;
}

// Where periods made from x's period at from leave out (or repeat) up to
// reach samples: the quietest stretch of reach samples and a blend on each
// side that lies before limit, the length of the shortest of x's period and
// the periods made.
long quietestSplice(const std::vector<float>& x, size_t from, size_t limit, size_t reach,
                    size_t blend) {
  long splice = static_cast<long>(limit) / 2;
  double quietest = 1e30;
  for (size_t d = blend; d + reach + blend < limit; ++d) {
    double energy = 0;
    for (size_t i = d - blend; i < d + reach + blend; ++i) {
      const float v = x[std::min(x.size() - 1, from + i)];
      energy += double{v} * v;
    }
    if (energy < quietest) quietest = energy, splice = static_cast<long>(d);
  }
  return splice;
}

// One period of n samples made from x's period of `period` samples at from,
// without resampling (which would move the formants with the pitch): the
// samples it has too many, or too few, are left out of (or repeated in) the
// period at splice, with a short cross-fade, so that its start and its end
// stay those of x's period and it leads into the next one as that does.
std::vector<float> periodOfLength(const std::vector<float>& x, size_t from, size_t period, size_t n,
                                  long splice, size_t blendSamples) {
  const auto shift = static_cast<long>(period) - static_cast<long>(n);
  const auto blend = static_cast<long>(blendSamples);
  const auto sample = [&](long i) {
    return x[std::min(x.size() - 1, from + static_cast<size_t>(std::max(0L, i)))];
  };
  std::vector<float> out(n);
  for (long i = 0; i < static_cast<long>(n); ++i) {
    float& v = out[static_cast<size_t>(i)];
    if (i >= splice) {
      v = sample(i + shift);
    } else if (i >= splice - blend) {
      const auto w = static_cast<float>(i - (splice - blend) + 1) / static_cast<float>(blend + 1);
      v = sample(i) * (1 - w) + sample(i + shift) * w;
    } else {
      v = sample(i);
    }
  }
  return out;
}

// The stress periods made from x's period of `period` samples at from.
std::vector<float> stressPeriods(const std::vector<float>& x, size_t from, size_t period) {
  const size_t shortest =
      *std::min_element(std::begin(kStressPeriodLengths), std::end(kStressPeriodLengths));
  const size_t longest =
      *std::max_element(std::begin(kStressPeriodLengths), std::end(kStressPeriodLengths));
  const size_t reach =
      std::max(period > shortest ? period - shortest : 0, longest > period ? longest - period : 0);
  const size_t blend = std::min(kTaper, shortest / 4);
  const long splice = quietestSplice(x, from, std::min(period, shortest), reach, blend);
  std::vector<float> out;
  for (const size_t length : kStressPeriodLengths) {
    const std::vector<float> one = periodOfLength(x, from, period, length, splice, blend);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

// The length of the period that ends at end: the lag, within a fifth of
// the unit period, at which the period before it is most alike; the unit
// period itself when nothing is alike.
size_t periodBefore(const std::vector<float>& x, size_t end) {
  size_t bestLag = kUnitPeriod;
  double best = 0.5;  // weaker likeness is no period
  for (size_t lag = kUnitPeriod * 4 / 5; lag <= kUnitPeriod * 6 / 5; ++lag) {
    if (end < lag + kUnitPeriod) break;
    double both = 0, a = 0, b = 0;
    for (size_t i = end - kUnitPeriod; i < end; ++i) {
      both += double{x[i]} * x[i - lag];
      a += double{x[i]} * x[i];
      b += double{x[i - lag]} * x[i - lag];
    }
    const double likeness = a > 0 && b > 0 ? both / std::sqrt(a * b) : 0;
    if (likeness > best) best = likeness, bestLag = lag;
  }
  return bestLag;
}

void taperEnd(std::vector<float>& s) {
  // Squared, so that the last samples are near zero even where the
  // waveform crosses zero steeply (an open vowel's strong first formant).
  for (size_t i = 0; i < std::min(kTaper, s.size()); ++i) {
    const float ramp = static_cast<float>(i) / static_cast<float>(kTaper);
    s[s.size() - 1 - i] *= ramp * ramp;
  }
}

void fadeIn(std::vector<float>& s, size_t n) {
  n = std::min(n, s.size());
  for (size_t i = 0; i < n; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void fadeOut(std::vector<float>& s, size_t n) {
  n = std::min(n, s.size());
  for (size_t i = 0; i < n; ++i)
    s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

// Where the closure before a stop starts: the silence that ends at begin,
// or within 15 ms before it (the event may fall inside the burst), looked
// for at most kLongestClosure back. begin itself when there is none.
size_t closureStart(const std::vector<float>& x, size_t begin) {
  constexpr size_t kLongestClosure = 1100;  // 100 ms
  constexpr size_t kBurstSlack = 165;       // 15 ms
  constexpr size_t kShortestClosure = 55;   // 5 ms
  constexpr float kClosureLevel = 0.002f;   // about -54 dB
  begin = std::min(begin, x.size());
  size_t end = begin;  // one past the closure
  while (end > 0 && begin - end < kBurstSlack && std::fabs(x[end - 1]) >= kClosureLevel) --end;
  size_t start = end;
  while (start > 0 && begin - start < kLongestClosure && std::fabs(x[start - 1]) < kClosureLevel)
    --start;
  if (end - start < kShortestClosure) return begin;
  // Keep clear of the very end of the sound before.
  return std::min(end, start + kEdgeFade);
}

}  // namespace

std::vector<size_t> pitchMarks(const std::vector<float>& x, size_t period) {
  const std::vector<float> f = zeroPhaseLowPass(x, 1.5 / static_cast<double>(period));
  float loudest = 0;
  for (float v : f) loudest = std::max(loudest, std::fabs(v));
  std::vector<size_t> marks;
  for (size_t i = 1; i < f.size(); ++i) {
    if (!(f[i - 1] < 0 && f[i] >= 0)) continue;
    // Voiced: the fundamental swings strongly within the period ahead.
    float swing = 0;
    for (size_t k = i; k < std::min(f.size(), i + period); ++k) swing = std::max(swing, f[k]);
    if (swing < kVoicedShare * loudest) continue;
    if (!marks.empty() && i - marks.back() < period / 2) continue;
    marks.push_back(i);
  }
  return marks;
}

UnitCut findUnitCut(const std::vector<float>& x, size_t begin, size_t stop, bool vowelEnd) {
  UnitCut cut;
  const std::vector<size_t> marks = pitchMarks(x, kUnitPeriod);
  cut.start = std::min(begin, x.size());
  // A voiced start moves to the first mark from a quarter period before it.
  for (size_t m : marks) {
    if (m + kUnitPeriod / 4 < begin) continue;
    if (m <= begin + kUnitPeriod / 2) cut.start = snapToCrossing(x, m), cut.startsOnMark = true;
    break;
  }
  // Never more than a quarter period of the phoneme before: it would
  // sound inside the unit.
  if (cut.startsOnMark && cut.start + kUnitPeriod / 4 < begin) {
    cut.start = begin;
    cut.startsOnMark = false;
  }
  // A stop's event marks its burst: the silence of its closure before it
  // belongs to the unit.
  const size_t closure = closureStart(x, begin);
  if (closure < begin) {
    cut.start = closure;
    cut.startsOnMark = false;
  }
  // A vowel ends before its transition into the next consonant; a
  // consonant runs up to the next phoneme.
  const size_t margin = vowelEnd ? kEndMargin : 0;
  const size_t target = std::min(x.size(), stop > begin + 2 * margin ? stop - margin : stop);
  cut.end = target;
  // The voiced marks of the unit, and how loud the period before each is.
  std::vector<size_t> inside;
  std::vector<float> loudness;
  float loudest = 0;
  for (size_t i = 1; i < marks.size(); ++i) {
    if (marks[i] <= cut.start + kUnitPeriod || marks[i] > target) continue;
    if (marks[i] - marks[i - 1] > 2 * kUnitPeriod) continue;
    double sum = 0;
    for (size_t k = marks[i - 1]; k < marks[i]; ++k) sum += double{x[k]} * x[k];
    inside.push_back(marks[i]);
    loudness.push_back(static_cast<float>(std::sqrt(sum / double(marks[i] - marks[i - 1]))));
    loudest = std::max(loudest, loudness.back());
  }
  // The vowel ends at the last period still loud enough: what falls below
  // that is the carrier's decay into its next consonant.
  for (size_t i = inside.size(); i-- > 0;) {
    if (vowelEnd && loudness[i] < kSteadyShare * loudest) continue;
    if (!vowelEnd && target - inside[i] > kUnitPeriod * 3 / 2) break;
    cut.end = snapToCrossing(x, inside[i]);
    cut.endsOnMark = true;
    break;
  }
  return cut;
}

std::vector<float> toUnitRate(const Rendering& r) {
  lq::sounds::Samples wide(r.samples.size());
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<float>(r.samples[i]) / 32768.0f;
  const int factor = r.sampleRate > 0 ? r.sampleRate / static_cast<int>(lq::sounds::kSoundRate) : 1;
  return lq::sounds::decimate(wide, factor);
}

ShapedUnit cutUnit(const Rendering& r, size_t firstPhoneme, size_t tailPhonemes, bool stressed) {
  size_t carrierEnd = r.phonemeNames.size();
  while (carrierEnd > 0 && r.phonemeNames[carrierEnd - 1] != kCarrierLastConsonant) --carrierEnd;
  if (carrierEnd < tailPhonemes + 2 || r.sampleRate <= 0) return {};
  const size_t endPhoneme = carrierEnd - 1 - tailPhonemes;
  if (firstPhoneme >= endPhoneme) return {};
  const std::vector<float> x = toUnitRate(r);
  const auto narrow = [&](size_t wideAt) {
    return wideAt * lq::sounds::kSoundRate / static_cast<size_t>(r.sampleRate);
  };
  const size_t stop = r.phonemeStarts[endPhoneme];
  const UnitCut cut =
      findUnitCut(x, narrow(r.phonemeStarts[firstPhoneme]), narrow(stop), tailPhonemes == 0);
  ShapedUnit unit;
  if (cut.end <= cut.start) return unit;
  unit.samples.assign(x.begin() + static_cast<long>(cut.start),
                      x.begin() + static_cast<long>(cut.end));
  unit.voiced = cut.endsOnMark;
  if (!cut.startsOnMark) fadeIn(unit.samples, kEdgeFade);
  if (!cut.endsOnMark) {
    fadeOut(unit.samples, kEdgeFade);
    return unit;
  }
  taperEnd(unit.samples);
  if (stressed && cut.end > cut.start + 2 * kUnitPeriod) {
    // The last period, from the same phase one period earlier, repeated at
    // the stress lengths: the synthesizer's cut of an unstressed unit ends
    // on a mark again.
    const size_t period = periodBefore(x, cut.end);
    const size_t from = cut.end - period;
    if (from > cut.start) {
      const std::vector<float> stress = stressPeriods(x, from, period);
      unit.samples.insert(unit.samples.end(), stress.begin(), stress.end());
      taperEnd(unit.samples);
    }
  }

  return unit;
}

}  // namespace lq::voice
