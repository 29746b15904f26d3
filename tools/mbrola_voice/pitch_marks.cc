/*
 * Finds a speaker's steady period and places one pitch mark per period. estimatePeriod tries each
 * lag in a range and keeps the one with the highest normalised correlation across the whole
 * signal. markPeriods steps forward about one period at a time. At each step, voicedAround checks
 * both energy and repetition near one period. Where the sound is voiced, the mark snaps to the
 * highest sample nearby; elsewhere it keeps the expected spacing.
 */
#include "tools/mbrola_voice/pitch_marks.h"

#include <algorithm>
#include <cmath>

namespace lq::mbrolavoice {
namespace {

// Normalised correlation of x[a..a+n) with x[a+lag..a+lag+n).
double correlation(const std::vector<float>& x, long a, long n, long lag) {
  double xy = 0, xx = 0, yy = 0;
  for (long i = 0; i < n; ++i) {
    const long p = a + i, q = a + i + lag;
    // Pairs that fall outside x are skipped, so windows at the edges use fewer samples.
    if (p < 0 || q >= long(x.size())) continue;
    xy += double(x[size_t(p)]) * x[size_t(q)];
    xx += double(x[size_t(p)]) * x[size_t(p)];
    yy += double(x[size_t(q)]) * x[size_t(q)];
  }
  // A silent window on either side gives 0 rather than dividing by zero.
  return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

double rmsAround(const std::vector<float>& x, long center, long half) {
  double sum = 0;
  long n = 0;
  for (long i = std::max(0L, center - half); i < std::min(long(x.size()), center + half); ++i, ++n)
    sum += double(x[size_t(i)]) * x[size_t(i)];
  return n ? std::sqrt(sum / double(n)) : 0;
}

long peakIn(const std::vector<float>& x, long from, long to) {
  from = std::max(0L, from);
  to = std::min(long(x.size()), to);
  long best = from;
  for (long i = from; i < to; ++i)
    if (x[size_t(i)] > x[size_t(best)]) best = i;
  return best;
}

}  // namespace

double estimatePeriod(const std::vector<float>& x, int minPeriod, int maxPeriod) {
  double bestScore = 0;
  int best = 0;
  // Comparing only the first size-maxPeriod samples keeps every shifted sample inside x; input no
  // longer than maxPeriod yields 0.
  const long n = long(x.size()) - maxPeriod;
  if (n <= 0) return 0;
  for (int lag = minPeriod; lag <= maxPeriod; ++lag) {
    const double score = correlation(x, 0, n, lag);
    if (score > bestScore) bestScore = score, best = lag;
  }
  // A score must exceed 0.5 to count; because the comparison above is strict, equal scores keep
  // the shorter lag.
  return bestScore > 0.5 ? best : 0;
}

bool voicedAround(const std::vector<float>& x, long center, double period) {
  const long p = std::lround(period);
  // A window of ±one period with RMS below 0.01 counts as unvoiced without any correlation test.
  if (rmsAround(x, center, p) < 0.01) return false;
  double best = 0;
  // Lags within ±10% of the period are tried on the period just before center, e.g. period 100
  // tries lags 90 to 110.
  for (long lag = std::lround(period * 0.9); lag <= std::lround(period * 1.1); ++lag)
    best = std::max(best, correlation(x, center - p, p, lag));
  return best > 0.6;
}

std::vector<mbrola::PitchMark> markPeriods(const std::vector<float>& x, double period) {
  std::vector<mbrola::PitchMark> marks;
  const long size = long(x.size());
  long last = -1;
  bool lastVoiced = false;
  while (true) {
    // The first mark is expected half a period in, e.g. 50 for period 100; each later one is
    // expected one period after the last.
    const long expected = last < 0 ? std::lround(period / 2) : last + std::lround(period);
    if (expected >= size) break;
    long mark = expected;
    const bool voiced = voicedAround(x, expected, period);
    if (voiced) {
      // After a voiced mark the peak is searched ±20% of a period; the first mark and a mark after
      // an unvoiced one search ±50%.
      const long reach = std::lround(period * (lastVoiced ? 0.2 : 0.5));
      mark = peakIn(x, expected - reach, expected + reach + 1);
    }
    // Marks stay at least half a period (at least 1 sample) apart, so each pass moves forward and
    // the loop ends.
    mark = std::max(mark, last + std::max(1L, std::lround(period / 2)));
    if (mark >= size) break;
    marks.push_back({static_cast<uint32_t>(mark), voiced});
    last = mark;
    lastVoiced = voiced;
  }
  return marks;
}

}  // namespace lq::mbrolavoice
