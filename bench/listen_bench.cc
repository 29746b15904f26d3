// The time from F3 to the first sound: from the moment the joiner's
// listening action is called with a file name to the first buffer handed
// to the paced device ("tempo"), which finishes buffers in real time as a
// sound card does. The file is opened, its header walked, the converter
// started, the first piece read and converted, all within that time. A key
// then stops the sound.
//
// Usage: listen_bench [trials]   (default 20)
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "app/joiner.h"
#include "bench/timed_device.h"
#include "sound/wave_listen.h"
#include "sound/wave_out.h"
#include "wav/pcm_convert.h"
#include "wav/wav_header.h"

namespace {

using lq::bench::Clock;
using lq::bench::DeviceMoments;
using lq::bench::TimedDevice;
using lq::wav::SampleFormat;

// Ten seconds of a sine in the format.
std::string writeFile(const SampleFormat& f) {
  const std::string name = "/tmp/lq-listen-bench-" + std::to_string(f.rate) + "-" +
                           std::to_string(f.channels) + "-" + std::to_string(f.bits) + ".wav";
  const uint32_t frames = f.rate * 10;
  const int32_t size = static_cast<int32_t>(frames * f.frameBytes());
  uint8_t header[lq::wav::kHeaderSize];
  lq::wav::buildWavHeader(header, f.rate, f.bits, f.channels, size);
  std::vector<uint8_t> data;
  data.reserve(static_cast<size_t>(size));
  const double full = std::ldexp(1.0, f.bits - 1) * 0.5;
  for (uint32_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int64_t>(full * std::sin(2 * std::numbers::pi * 440 * i / f.rate));
    for (int c = 0; c < f.channels; ++c)
      for (int b = 0; b < f.bits / 8; ++b)
        data.push_back(static_cast<uint8_t>((f.bits == 8 ? v + 128 : v) >> (8 * b)));
  }
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
  return name;
}

double trial(const std::string& file) {
  DeviceMoments moments;
  lq::sound::useWaveDevice(std::make_unique<TimedDevice>(moments), "tempo");
  lq::sound::setKeyWaitingTest([&moments] { return moments.wrote; });
  const Clock::time_point start = Clock::now();
  lq::joiner::listenToSource(file);
  lq::sound::setKeyWaitingTest({});
  return moments.wrote ? lq::bench::ms(moments.firstWrite - start) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int trials = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const SampleFormat formats[] = {
      {11025, 1, 8}, {44100, 2, 16}, {96000, 2, 24}, {192000, 6, 32}, {12000, 1, 16}};
  std::printf("F3 to the first sound on the paced device, %d trials each (ms)\n", trials);
  std::printf("%-24s %8s %8s %8s\n", "file", "median", "max", "heard as");
  for (const SampleFormat& f : formats) {
    const std::string file = writeFile(f);
    std::vector<double> times;
    for (int i = 0; i < trials; ++i) times.push_back(trial(file));
    std::sort(times.begin(), times.end());
    const SampleFormat heard = lq::sound::listeningFormat(f);
    std::printf("%6u Hz %d ch %2d bits   %8.2f %8.2f   %u Hz %d ch\n", f.rate, f.channels, f.bits,
                times[times.size() / 2], times.back(), heard.rate, heard.channels);
    unlink(file.c_str());
  }
  lq::sound::closeWaveOut();
  return 0;
}
