/*
 * Prepares the synthesizer's float stream for output. RateChanger resamples by linear
 * interpolation and keeps a fractional position across calls. clipTo16 rounds and saturates to 16
 * bits. The encoders turn a 16-bit sample into 8-bit linear, mu-law or A-law codes, and the two
 * companded forms have decoders. reset only rewinds the position and keeps the rates.
 */
#include "tts/mbrola/sample_format.h"

#include <algorithm>
#include <cmath>

namespace lq::mbrola {

void RateChanger::setRates(int from, int to) {
  from_ = from;
  to_ = to;
  position_ = 0;
}

void RateChanger::reset() {
  position_ = 0;
}

void RateChanger::convert(std::deque<float>& in, std::deque<float>& out) {
  if (identity()) {
    out.insert(out.end(), in.begin(), in.end());
    in.clear();
    return;
  }
  // Input samples per output sample: from 16000 to 8000 gives 2, so the output takes every other
  // input sample.
  const double step = double(from_) / double(to_);
  // Each output needs in[i+1], so the loop stops while that sample has not arrived.
  while (position_ + 1 < double(in.size())) {
    const size_t i = static_cast<size_t>(position_);
    const double share = position_ - double(i);
    out.push_back(float(in[i] * (1 - share) + in[i + 1] * share));
    position_ += step;
  }
  // At most size-1 samples are dropped, which keeps the last one for the next call's
  // interpolation; the position shifts by the same count to stay relative to in.front(). With 5
  // samples and position 4.5, 4 are dropped and the position becomes 0.5.
  const size_t used = std::min(in.size() > 0 ? in.size() - 1 : 0, static_cast<size_t>(position_));
  in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(used));
  position_ -= double(used);
}

int16_t clipTo16(float value) {
  return static_cast<int16_t>(std::lround(std::clamp(value, -32768.0f, 32767.0f)));
}

uint8_t toLinear8(int16_t sample) {
  // Keeps the high byte and offsets it by 128, so silence 0 becomes 128 and -32768 becomes 0.
  return static_cast<uint8_t>((sample >> 8) + 128);
}

// G.711 mu-law: sign, 3-bit segment, 4-bit step, all bits inverted.
uint8_t toMuLaw(int16_t sample) {
  constexpr int kBias = 0x84, kClip = 32635;
  int value = sample;
  const int sign = value < 0 ? 0x80 : 0;
  value = std::min(std::abs(value), kClip) + kBias;
  int segment = 7;
  // Walks down from bit 14 to find the highest set bit of the biased magnitude; the segment is
  // that bit's position minus 7, and it stops at 0.
  for (int mask = 0x4000; (value & mask) == 0 && segment > 0; mask >>= 1) --segment;
  const int step = (value >> (segment + 3)) & 0x0F;
  return static_cast<uint8_t>(~(sign | segment << 4 | step));
}

int16_t fromMuLaw(uint8_t code) {
  code = static_cast<uint8_t>(~code);
  const int segment = (code >> 4) & 7, step = code & 0x0F;
  const int value = ((step << 3) + 0x84) << segment;
  return static_cast<int16_t>((code & 0x80) ? 0x84 - value : value - 0x84);
}

// G.711 A-law: sign, 3-bit segment, 4-bit step, even bits inverted.
uint8_t toALaw(int16_t sample) {
  int value = sample;
  const int sign = value >= 0 ? 0x80 : 0;
  value = std::min(std::abs(value), 32767) >> 3;  // 13-bit magnitude
  int segment = 0;
  while (segment < 7 && value >= (32 << segment)) ++segment;
  const int step = segment == 0 ? (value >> 1) & 0x0F : (value >> segment) & 0x0F;
  return static_cast<uint8_t>((sign | segment << 4 | step) ^ 0x55);
}

int16_t fromALaw(uint8_t code) {
  code ^= 0x55;
  const int segment = (code >> 4) & 7, step = code & 0x0F;
  // Rebuilds the middle of the step's range, with an extra leading bit above segment 0.
  int value = segment == 0 ? (step << 4) + 8 : ((step << 4) + 0x108) << (segment - 1);
  return static_cast<int16_t>((code & 0x80) ? value : -value);
}

}  // namespace lq::mbrola
