/*
 * Makes and measures test audio. Sine samples are encoded as little-endian PCM bytes and wrapped
 * in a WAV file by WavBuilder. readWav reads them back through wav::inspectWavFile as a format
 * plus the data bytes. channelOf decodes one channel into doubles in [-1, 1), and snrDb compares
 * two such sequences.
 */
#include "testing/pcm_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lq::testing {
namespace {

void putSample(Bytes& out, double value, uint16_t bits) {
  // full is 2^(bits-1), so 128 for 8 bits and 32768 for 16. Clamping to [-full, full-1] turns 1.0
  // into 32767 instead of overflowing.
  const double full = std::ldexp(1.0, bits - 1);
  const auto v = static_cast<int64_t>(std::clamp(std::round(value * full), -full, full - 1));
  if (bits == 8) {
    // 8-bit samples are unsigned and offset by 128; wider ones are signed and written low byte
    // first.
    out.push_back(static_cast<uint8_t>(v + 128));
    return;
  }
  for (int b = 0; b < bits / 8; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

double getSample(const uint8_t* p, uint16_t bits) {
  if (bits == 8) return (p[0] - 128.0) / 128.0;
  int64_t v = 0;
  for (int b = 0; b < bits / 8; ++b) v |= static_cast<int64_t>(p[b]) << (8 * b);
  const int64_t sign = int64_t{1} << (bits - 1);
  // Sign extension: a 16-bit 0xFFFF has bit 32768 set and becomes -1.
  if (v & sign) v -= sign * 2;
  return static_cast<double>(v) / std::ldexp(1.0, bits - 1);
}

}  // namespace

Bytes sineSamples(const wav::SampleFormat& format, size_t frames, double hz, double amplitude) {
  Bytes out;
  out.reserve(frames * format.frameBytes());
  for (size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < format.channels; ++c) {
      const double phase =
          2 * std::numbers::pi * hz * (c + 1) * static_cast<double>(f) / format.rate;
      putSample(out, amplitude * std::sin(phase), format.bits);
    }
  }
  return out;
}

Bytes wavOf(const wav::SampleFormat& format, const Bytes& samples, bool extensible) {
  WavBuilder builder;
  builder.riff();
  if (extensible) {
    builder.raw(extensibleFmt(1, format.channels, format.rate, format.bits));
  } else {
    builder.fmt(1, format.channels, format.rate, format.bits);
  }
  return builder.chunk("data", samples).build();
}

std::vector<double> channelOf(const Bytes& samples, const wav::SampleFormat& format, int channel) {
  std::vector<double> out;
  const size_t frame = format.frameBytes();
  const size_t sampleBytes = format.bits / 8u;
  // A trailing partial frame is ignored.
  for (size_t at = 0; at + frame <= samples.size(); at += frame)
    out.push_back(getSample(samples.data() + at + channel * sampleBytes, format.bits));
  return out;
}

WavContents readWav(const std::string& path) {
  WavContents contents;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return contents;
  const wav::WavFileInfo info = wav::inspectWavFile(fd);
  close(fd);
  if (info.kind != wav::WavKind::pcm) return contents;
  const Bytes whole = readFile(path);
  // The end is clamped to the file size, so a declared data size larger than the file yields only
  // the bytes present.
  const size_t end = std::min<size_t>(whole.size(), info.dataOffset + info.dataSize);
  contents.format = wav::sampleFormatOf(info.format);
  contents.samples.assign(whole.begin() + static_cast<long>(info.dataOffset),
                          whole.begin() + static_cast<long>(end));
  return contents;
}

double snrDb(const std::vector<double>& reference, const std::vector<double>& test, size_t edge) {
  const size_t n = std::min(reference.size(), test.size());
  double signal = 0;
  double noise = 0;
  // edge samples are skipped at each end, and a sequence shorter than twice edge adds nothing.
  for (size_t i = edge; i + edge < n; ++i) {
    signal += reference[i] * reference[i];
    noise += (reference[i] - test[i]) * (reference[i] - test[i]);
  }
  // Identical signals give 200 dB instead of a division by zero.
  if (noise == 0) return 200;
  return 10 * std::log10(signal / noise);
}

}  // namespace lq::testing
