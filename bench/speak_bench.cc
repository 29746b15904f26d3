// The time from a call of speak to the first buffer handed to the sound
// device, on the paced device ("tempo"), which plays in real time as a sound
// card does. A key typed right after the first buffer cuts each text off, so
// the run stays short whatever the text.
//
// Usage: speak_bench [rounds]   (default 20); run from the build tree so
// that the recorded sounds are found.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/timed_device.h"
#include "platform/text_encoding.h"
#include "speech/speech.h"
#include "speech/speech_output.h"
#include "sound/wave_device.h"
#include "sound/wave_out.h"

namespace {

using lq::bench::Clock;
using lq::bench::DeviceMoments;
using lq::bench::ms;
using lq::bench::TimedDevice;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  DeviceMoments first;
  lq::sound::useWaveDevice(std::make_unique<TimedDevice>(first), "tempo");
  lq::speech::speechStart(0, "");
  const std::vector<std::string> texts = {"Nome do arquivo a juntar: ", "Ok", "1520",
                                          "Arquivo n\xE3o encontrado"};
  for (const auto& text : texts) {
    std::vector<double> delays;
    for (int i = 0; i < rounds; ++i) {
      first = DeviceMoments{};
      // Stop as soon as the first buffer is out: what is measured is the
      // time to start talking, not the length of the text.
      lq::sound::setKeyWaitingTest([&first] { return first.wrote; });
      const auto start = Clock::now();
      lq::speech::speak(text);
      if (first.wrote) delays.push_back(ms(first.firstWrite - start));
      lq::sound::setKeyWaitingTest({});
      lq::sound::stopSound();
    }
    std::printf("speak \"%s\": first buffer after %.3f ms (median of %zu)\n",
                lq::toUtf8(text).c_str(), median(delays), delays.size());
  }
  lq::sound::closeWaveOut();
  return 0;
}
