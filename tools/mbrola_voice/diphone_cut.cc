#include "tools/mbrola_voice/diphone_cut.h"

#include <algorithm>
#include <cmath>

namespace lq::mbrolavoice {
namespace {

// The context vowel around the pair: an open "a" keeps the joins clear.
const char* kContext = "a";

size_t phonemeEnd(const Carrier& c, size_t index) {
  return index + 1 < c.starts.size() ? c.starts[index + 1] : c.speechEnd;
}

// Where a phoneme is cut: its middle, or for a plosive the quietest 5 ms of
// its first 60 % (the closure).
size_t cutPoint(const Carrier& c, size_t index, const PhonemeSource& p) {
  const size_t begin = c.starts[index], end = std::max(begin + 1, phonemeEnd(c, index));
  if (!p.stop) return (begin + end) / 2;
  const size_t frame = kVoiceRate / 200;
  const size_t last = begin + (end - begin) * 6 / 10;
  size_t best = (begin + end) / 2;
  double bestEnergy = 1e30;
  for (size_t at = begin; at + frame <= last && at + frame <= c.samples.size(); at += frame / 2) {
    double energy = 0;
    for (size_t i = at; i < at + frame; ++i) energy += double(c.samples[i]) * c.samples[i];
    if (energy < bestEnergy) bestEnergy = energy, best = at + frame / 2;
  }
  return best;
}

}  // namespace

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
    from = c.starts[0];
    boundary = from;
    to = cutPoint(c, 0, *right);
  } else if (!right) {  // "x-_": the end of x, to the end of the word
    from = cutPoint(c, leftIndex, *left);
    boundary = phonemeEnd(c, leftIndex);
    to = boundary;
  } else {
    from = cutPoint(c, leftIndex, *left);
    boundary = c.starts[leftIndex + 1];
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
