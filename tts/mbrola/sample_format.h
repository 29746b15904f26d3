// Output conversions of the synthesizer: rate change, gain with clipping,
// and the 8-bit encodings.
#pragma once

#include <cstdint>
#include <deque>

namespace lq::mbrola {

// Changes the rate of a stream by linear interpolation between
// neighbouring samples. The position carries over from one call to the
// next, so pieces join without a seam.
class RateChanger {
 public:
  void setRates(int from, int to);
  // Moves what can be made from in into out; keeps the one sample the next
  // output still needs.
  void convert(std::deque<float>& in, std::deque<float>& out);
  void reset();
  bool identity() const { return from_ == to_; }

 private:
  int from_ = 16000, to_ = 16000;
  double position_ = 0;  // of the next output sample, in input samples
};

int16_t clipTo16(float value);
uint8_t toLinear8(int16_t sample);
uint8_t toMuLaw(int16_t sample);
uint8_t toALaw(int16_t sample);
// The decoders, for tests and tools.
int16_t fromMuLaw(uint8_t code);
int16_t fromALaw(uint8_t code);

}  // namespace lq::mbrola
