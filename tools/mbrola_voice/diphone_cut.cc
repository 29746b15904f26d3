#include "tools/mbrola_voice/diphone_cut.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/mbrola_voice/level_match.h"

namespace lq::mbrolavoice {
namespace {

// The context vowel around the pair: an open "a" keeps the joins clear.
const char* kContext = "a";

size_t phonemeEnd(const Carrier& c, size_t index) {
  return index + 1 < c.starts.size() ? c.starts[index + 1] : c.speechEnd;
}

// Where a plosive really begins: espeak-ng's event marks its release, and
// the closure before it lies in the previous phoneme's time. Walking back
// from the event over frames much quieter than the previous phoneme's
// middle finds the start of the closure.
size_t closureStart(const Carrier& c, size_t index) {
  const size_t frame = kVoiceRate / 400, release = c.starts[index];
  if (index == 0) return release > 2 * frame * 8 ? release - 2 * frame * 8 : 0;  // after silence
  const size_t previous = c.starts[index - 1];
  const size_t middle = (previous + release) / 2;
  const double loud =
      rmsOf(c.samples, middle - std::min(middle - previous, size_t(frame * 4)), middle + frame * 4);
  size_t start = release;
  while (start >= middle + frame && rmsOf(c.samples, start - frame, start) < 0.3 * loud)
    start -= frame;
  return start;
}

// Where a phoneme is cut: its middle, or for a plosive the middle of its
// closure, where the sound is quietest.
size_t cutPoint(const Carrier& c, size_t index, const PhonemeSource& p) {
  const size_t begin = phonemeStart(c, index, p), end = std::max(begin + 1, phonemeEnd(c, index));
  if (!p.stop) return (begin + end) / 2;
  const size_t release = c.starts[index];
  if (release > begin + kVoiceRate / 100) return (begin + release) / 2;
  return begin + (end - begin) / 4;  // no closure found: early in the stop
}

}  // namespace

size_t phonemeStart(const Carrier& c, size_t index, const PhonemeSource& p) {
  return p.stop ? closureStart(c, index) : c.starts[index];
}

std::vector<std::string> carrierFor(const PhonemeSource* left, const PhonemeSource* right,
                                    size_t& leftIndex) {
  std::vector<std::string> carrier;
  if (left) {
    carrier = {kContext, left->espeak};
    leftIndex = 1;
  } else {
    leftIndex = 0;  // the silence before the word
  }
  if (right) carrier.push_back(right->espeak);
  if (right) carrier.push_back(kContext);
  return carrier;
}

DiphoneCut cutDiphone(const Carrier& c, const PhonemeSource* left, const PhonemeSource* right,
                      size_t leftIndex) {
  DiphoneCut cut;
  size_t from, to, boundary;
  if (!left) {  // "_-x": the onset of x, from its start
    from = phonemeStart(c, 0, *right);
    boundary = from;
    to = cutPoint(c, 0, *right);
  } else if (!right) {  // "x-_": the end of x, to the end of the word
    from = cutPoint(c, leftIndex, *left);
    boundary = phonemeEnd(c, leftIndex);
    to = boundary;
  } else {
    from = cutPoint(c, leftIndex, *left);
    boundary = phonemeStart(c, leftIndex + 1, *right);
    to = cutPoint(c, leftIndex + 1, *right);
  }
  to = std::min(to, c.samples.size());
  from = std::min(from, to);
  boundary = std::clamp(boundary, from, to);
  cut.samples.assign(c.samples.begin() + long(from), c.samples.begin() + long(to));
  cut.boundary = boundary - from;
  return cut;
}

}  // namespace lq::mbrolavoice
