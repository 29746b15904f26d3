// The overlap-add walk over one stretch of a diphone: output pitch marks
// follow the pitch asked for on voiced periods and the source's own spacing
// on unvoiced ones; each mark takes the grain of the source mark nearest to
// the time-mapped position, so the stretch lasts exactly as long as asked.
#include <algorithm>
#include <cmath>

#include "tts/mbrola/synthesizer.h"

namespace lq::mbrola {
namespace {

struct SourceGrain {
  int64_t center;
  int half;
  bool voiced;
};

// The mark inside [from, to) nearest to position; marks.size() when the
// stretch holds none.
size_t nearestMark(const std::vector<PitchMark>& marks, double position, uint32_t from,
                   uint32_t to) {
  auto byOffset = [](const PitchMark& m, double v) { return double(m.offset) < v; };
  size_t lo = std::lower_bound(marks.begin(), marks.end(), double(from), byOffset) - marks.begin();
  size_t hi = std::lower_bound(marks.begin(), marks.end(), double(to), byOffset) - marks.begin();
  if (lo >= hi) return marks.size();  // none inside
  size_t best = lo;
  for (size_t i = lo; i < hi; ++i) {
    if (std::abs(double(marks[i].offset) - position) <
        std::abs(double(marks[best].offset) - position))
      best = i;
    else if (double(marks[i].offset) > position)
      break;
  }
  return best;
}

SourceGrain grainAt(const Diphone& d, double position, uint32_t from, uint32_t to, int rate) {
  const int unvoicedHalf = rate / 100;
  const int64_t size = static_cast<int64_t>(d.samples.size());
  if (d.marks.empty()) return {std::llround(position), unvoicedHalf, false};
  size_t j = nearestMark(d.marks, position, from, to);
  if (j == d.marks.size()) {
    // A stretch too short for a mark of its own (a plosive's burst): a
    // grain of its own sound, never one of the neighbouring vowel.
    const int64_t half = std::clamp<int64_t>((int64_t(to) - int64_t(from)) / 2, 1, unvoicedHalf);
    return {std::llround(position), int(half), false};
  }
  const auto& m = d.marks;
  double spacing = unvoicedHalf;
  if (j > 0 && j + 1 < m.size())
    spacing = (double(m[j + 1].offset) - double(m[j - 1].offset)) / 2;
  else if (j + 1 < m.size())
    spacing = double(m[j + 1].offset) - double(m[j].offset);
  else if (j > 0)
    spacing = double(m[j].offset) - double(m[j - 1].offset);
  // A grain cut short by the end of its diphone would click: take the
  // next mark inwards, and shorten the grain only when no mark fits.
  const int64_t half = std::lround(spacing);
  while (j > 0 && int64_t(m[j].offset) + half > size) --j;
  while (j + 1 < m.size() && int64_t(m[j].offset) < half) ++j;
  const int64_t center = m[j].offset;
  const int64_t fitting = std::min({half, center, size - center});
  return {center, int(std::max<int64_t>(fitting, 1)), m[j].voiced};
}

}  // namespace

void Synthesizer::addSegment(const Piece& piece, int64_t begin, int64_t end) {
  if (end <= begin) return;
  if (!piece.diphone) {
    nextMark_ = std::max(nextMark_, double(end));
    return;
  }
  const int rate = static_cast<int>(voice_.sampleRate);
  const int minHalf = rate / 500, maxHalf = rate / 50;
  const Diphone& d = *piece.diphone;
  const double span = double(piece.to) - double(piece.from);
  while (nextMark_ < double(end)) {
    const double t = std::max(nextMark_, double(begin));
    const double position = double(piece.from) + span * (t - double(begin)) / double(end - begin);
    SourceGrain g = grainAt(d, position, piece.from, piece.to, rate);
    g.half = std::clamp(g.half, minHalf, maxHalf);
    ola_.addGrain(d.samples, g.center, g.half, std::llround(t));
    const double period = g.voiced ? double(rate) / pitch_.at(t) : double(g.half);
    nextMark_ = t + std::clamp(period, double(minHalf), double(maxHalf));
  }
  pitch_.dropBefore(nextMark_ - maxHalf);
}

}  // namespace lq::mbrola
