// Converting integer PCM samples from one format to another: the rate
// through a high-quality resampler, the channels by mixing down (each output
// channel is the mean of the input channels that fold onto it) or by
// copying, and the sample size with rounding to the nearest step. Samples
// pushed past full scale (by the resampler's ripple, or by rounding at the
// top of the range) are clipped and counted.
//
// Samples are little-endian integers: 8-bit unsigned, 16, 24 and 32-bit
// signed, interleaved frame by frame. The converter streams: input may come
// in pieces of any whole number of frames, and the output is the same as
// for one piece holding everything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "wav/wav_header.h"

namespace lq::wav {

struct SampleFormat {
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;

  uint32_t frameBytes() const { return bits / 8u * channels; }
  bool operator==(const SampleFormat&) const = default;
};

SampleFormat sampleFormatOf(const PcmFormat& format);

// Rates from 1000 to 384000 Hz, 1 to 64 channels, 8, 16, 24 or 32 bits.
bool convertible(const SampleFormat& format);

// How many frames the converter gives for frames input frames: the input's
// length at the output rate, rounded to the nearest frame.
uint64_t convertedFrames(uint64_t frames, const SampleFormat& from, const SampleFormat& to);

class PcmConverter {
 public:
  // Check ready() before use: both formats must be convertible, and the
  // resampler must have started.
  PcmConverter(const SampleFormat& from, const SampleFormat& to);
  ~PcmConverter();
  PcmConverter(const PcmConverter&) = delete;
  PcmConverter& operator=(const PcmConverter&) = delete;

  bool ready() const { return ready_; }
  const SampleFormat& from() const { return from_; }
  const SampleFormat& to() const { return to_; }

  // Converts length bytes of input; a trailing part frame is ignored. The
  // output is appended to out. Through the resampler, output lags the
  // input a little; finish gives the rest.
  void convert(const uint8_t* input, size_t length, std::vector<uint8_t>& out);
  // Ends the input and appends what is still held back. The converter
  // takes no more input afterwards.
  void finish(std::vector<uint8_t>& out);

  // Output samples (one per channel per frame) clipped so far.
  uint64_t clipped() const { return clipped_; }

 private:
  class Resampler;

  void decodeAndMix(const uint8_t* input, size_t frames);
  void resampleAndEncode(const float* samples, size_t frames, std::vector<uint8_t>& out, bool last);
  void encode(const float* samples, size_t frames, std::vector<uint8_t>& out);

  SampleFormat from_;
  SampleFormat to_;
  uint16_t mixChannels_ = 0;  // channels through the resampler
  bool ready_ = false;
  bool finished_ = false;
  uint64_t clipped_ = 0;
  uint64_t inFrames_ = 0;   // taken so far
  uint64_t outFrames_ = 0;  // given so far, through the resampler
  std::unique_ptr<Resampler> resampler_;
  std::vector<float> mixed_;
  std::vector<float> resampled_;
};

// A whole buffer converted at once (convert, then finish); the clipped
// samples are counted into clipped when it is given.
std::vector<uint8_t> convertWhole(const SampleFormat& from, const SampleFormat& to,
                                  const std::vector<uint8_t>& input, uint64_t* clipped = nullptr);

}  // namespace lq::wav
