#include "wav/pcm_convert.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lq::wav {
namespace {

constexpr uint32_t kLowestRate = 1000;
constexpr uint32_t kHighestRate = 384000;
constexpr uint16_t kMostChannels = 64;

// Full scale of a sample size: the value of +1.0.
double fullScale(uint16_t bits) {
  return std::ldexp(1.0, bits - 1);
}

float decodeSample(const uint8_t* p, uint16_t bits) {
  switch (bits) {
    case 8:
      return (static_cast<float>(p[0]) - 128.0f) * (1.0f / 128.0f);
    case 16:
      return static_cast<float>(static_cast<int16_t>(readLe16(p))) * (1.0f / 32768.0f);
    case 24: {
      const int32_t v = static_cast<int32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24) >> 8;
      return static_cast<float>(v) * (1.0f / 8388608.0f);
    }
    default:
      return static_cast<float>(static_cast<double>(static_cast<int32_t>(readLe32(p))) *
                                (1.0 / 2147483648.0));
  }
}

// Rounds half up, as the usual integer shift-and-add does, without a call
// into the maths library.
int64_t roundHalfUp(double x) {
  const double y = x + 0.5;
  auto r = static_cast<int64_t>(y);
  if (static_cast<double>(r) > y) --r;
  return r;
}

void writeSample(uint8_t* p, int64_t v, uint16_t bits) {
  switch (bits) {
    case 8:
      p[0] = static_cast<uint8_t>(v + 128);
      return;
    case 16:
      writeLe16(p, static_cast<uint16_t>(v));
      return;
    case 24:
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      return;
    default:
      writeLe32(p, static_cast<uint32_t>(v));
  }
}

}  // namespace

// The rate changer: libsoxr at its high quality, on float samples, in the
// caller's thread.
class PcmConverter::Resampler {
 public:
  Resampler(uint32_t fromRate, uint32_t toRate, unsigned channels) : channels_(channels) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_ = soxr_create(fromRate, toRate, channels, &error, &io, &quality, &runtime);
    if (error != nullptr) soxr_ = nullptr;
    ratio_ = static_cast<double>(toRate) / fromRate;
  }
  ~Resampler() {
    if (soxr_ != nullptr) soxr_delete(soxr_);
  }
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  bool ready() const { return soxr_ != nullptr; }

  // Resamples frames frames (none and last: the end of the input) into out,
  // replacing what it held.
  void process(const float* in, size_t frames, bool last, std::vector<float>& out) {
    out.clear();
    const size_t room = static_cast<size_t>(std::ceil(frames * ratio_)) + 256;
    for (;;) {
      const size_t held = out.size();
      out.resize(held + room * channels_);
      size_t used = 0;
      size_t made = 0;
      soxr_process(soxr_, last ? nullptr : in, frames, &used, out.data() + held, room, &made);
      out.resize(held + made * channels_);
      in += used * channels_;
      frames -= used;
      // Done when the input is taken and the resampler had less to give
      // than it was offered room for.
      if (frames == 0 && made < room) return;
      if (made == 0 && used == 0) return;
    }
  }

 private:
  soxr_t soxr_ = nullptr;
  unsigned channels_;
  double ratio_ = 1;
};

SampleFormat sampleFormatOf(const PcmFormat& format) {
  return {format.samplesPerSec, format.channels, format.bitsPerSample};
}

bool convertible(const SampleFormat& f) {
  const bool size = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
  return size && f.channels >= 1 && f.channels <= kMostChannels && f.rate >= kLowestRate &&
         f.rate <= kHighestRate;
}

uint64_t convertedFrames(uint64_t frames, const SampleFormat& from, const SampleFormat& to) {
  if (from.rate == 0) return 0;
  return (frames * to.rate + from.rate / 2) / from.rate;
}

PcmConverter::PcmConverter(const SampleFormat& from, const SampleFormat& to)
    : from_(from), to_(to) {
  if (!convertible(from) || !convertible(to)) return;
  mixChannels_ = std::min(from.channels, to.channels);
  if (from.rate != to.rate) {
    resampler_ = std::make_unique<Resampler>(from.rate, to.rate, mixChannels_);
    if (!resampler_->ready()) return;
  }
  ready_ = true;
}

PcmConverter::~PcmConverter() = default;

// Each mixed channel j is the mean of the input channels i with i % mix = j:
// all of them for mono, left and right alternately for stereo.
void PcmConverter::decodeAndMix(const uint8_t* input, size_t frames) {
  const size_t in = from_.channels;
  const size_t mix = mixChannels_;
  const size_t sampleBytes = from_.bits / 8u;
  mixed_.assign(frames * mix, 0.0f);
  for (size_t f = 0; f < frames; ++f) {
    float* row = mixed_.data() + f * mix;
    const uint8_t* p = input + f * in * sampleBytes;
    for (size_t i = 0; i < in; ++i) row[i % mix] += decodeSample(p + i * sampleBytes, from_.bits);
  }
  if (in == mix) return;
  std::vector<float> scale(mix);
  for (size_t j = 0; j < mix; ++j) scale[j] = 1.0f / static_cast<float>((in - j + mix - 1) / mix);
  for (size_t k = 0; k < mixed_.size(); ++k) mixed_[k] *= scale[k % mix];
}

// Output channel j takes mixed channel j % mix: a mono input is copied to
// every output channel.
void PcmConverter::encode(const float* samples, size_t frames, std::vector<uint8_t>& out) {
  const size_t outChannels = to_.channels;
  const size_t sampleBytes = to_.bits / 8u;
  const double full = fullScale(to_.bits);
  const auto highest = static_cast<int64_t>(full) - 1;
  const auto lowest = -static_cast<int64_t>(full);
  const size_t start = out.size();
  out.resize(start + frames * outChannels * sampleBytes);
  uint8_t* p = out.data() + start;
  for (size_t f = 0; f < frames; ++f) {
    const float* row = samples + f * mixChannels_;
    for (size_t j = 0; j < outChannels; ++j, p += sampleBytes) {
      int64_t v = roundHalfUp(static_cast<double>(row[j % mixChannels_]) * full);
      if (v > highest || v < lowest) {
        ++clipped_;
        v = std::clamp(v, lowest, highest);
      }
      writeSample(p, v, to_.bits);
    }
  }
}

void PcmConverter::resampleAndEncode(const float* samples, size_t frames, std::vector<uint8_t>& out,
                                     bool last) {
  if (!resampler_) {
    encode(samples, frames, out);
    return;
  }
  resampler_->process(samples, frames, last, resampled_);
  size_t made = resampled_.size() / mixChannels_;
  if (last) {
    // The resampler rounds the length its own way when it falls halfway
    // between two frames: the end is cut or filled with silence to the
    // promised length, which differs by a frame at most.
    const uint64_t promised = convertedFrames(inFrames_, from_, to_);
    made = promised > outFrames_ ? static_cast<size_t>(promised - outFrames_) : 0;
    resampled_.resize(made * mixChannels_, 0.0f);
  }
  outFrames_ += made;
  encode(resampled_.data(), made, out);
}

void PcmConverter::convert(const uint8_t* input, size_t length, std::vector<uint8_t>& out) {
  if (!ready_ || finished_) return;
  const size_t frames = length / from_.frameBytes();
  if (frames == 0) return;
  inFrames_ += frames;
  decodeAndMix(input, frames);
  resampleAndEncode(mixed_.data(), frames, out, false);
}

void PcmConverter::finish(std::vector<uint8_t>& out) {
  if (!ready_ || finished_) return;
  finished_ = true;
  if (resampler_) resampleAndEncode(nullptr, 0, out, true);
}

std::vector<uint8_t> convertWhole(const SampleFormat& from, const SampleFormat& to,
                                  const std::vector<uint8_t>& input, uint64_t* clipped) {
  PcmConverter converter(from, to);
  std::vector<uint8_t> out;
  converter.convert(input.data(), input.size(), out);
  converter.finish(out);
  if (clipped) *clipped = converter.clipped();
  return out;
}

}  // namespace lq::wav
