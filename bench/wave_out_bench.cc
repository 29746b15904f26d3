// How fast the sound output falls silent when a key arrives, measured on the
// paced device ("tempo"), which finishes buffers in real time as a sound
// card does. A key arrives as a real one does: a descriptor of the event
// loop becomes ready (here a timer) and its handler queues the key. Also
// measured: from a playWavFile call to the first buffer handed to the device.
//
// Usage: wave_out_bench [keys]   (default 20)
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/timed_device.h"
#include "platform/event_loop.h"
#include "sound/wave_out.h"
#include "wav/wav_header.h"

namespace {

using lq::bench::Clock;
using lq::bench::DeviceMoments;
using lq::bench::ms;
using lq::bench::TimedDevice;

std::string writeSoundFile() {
  char pattern[] = "/tmp/lq-wave-bench-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return {};
  close(fd);
  const int32_t size = 11025 * 5;  // five seconds of 8-bit mono
  uint8_t header[lq::wav::kHeaderSize];
  lq::wav::buildWavHeader(header, 11025, 8, 1, size);
  std::ofstream out(pattern, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  for (int32_t i = 0; i < size; ++i) out.put(static_cast<char>(128 + ((i / 12) % 2 ? 60 : -60)));
  return pattern;
}

struct Trial {
  double wakeUp;  // the timer's expiry to the key in the queue: the system's share
  double queuedToSilence;
  double keyToSilence;
  double keyToReturn;
  double callToFirstBuffer;
};

// Plays the file; a key arrives delayMs after the call.
bool runTrial(const std::string& file, int delayMs, Trial& trial) {
  DeviceMoments moments;
  lq::sound::useWaveDevice(std::make_unique<TimedDevice>(moments), "tempo");
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  bool keyQueued = false;
  Clock::time_point queuedAt;
  const int watch = lq::events::watchFd(timer, POLLIN, [&](short) {
    uint64_t expirations = 0;
    if (read(timer, &expirations, sizeof expirations) > 0) keyQueued = true;
    queuedAt = Clock::now();
  });
  lq::sound::setKeyWaitingTest([&] { return keyQueued; });
  const Clock::time_point call = Clock::now();
  const Clock::time_point keyAt = call + std::chrono::milliseconds(delayMs);
  itimerspec when{};
  when.it_value.tv_sec = delayMs / 1000;
  when.it_value.tv_nsec = (delayMs % 1000) * 1000000L;
  timerfd_settime(timer, 0, &when, nullptr);
  const int result = lq::sound::playWavFile(file);
  const Clock::time_point returned = Clock::now();
  lq::events::unwatchFd(watch);
  close(timer);
  lq::sound::setKeyWaitingTest({});
  if (result != 0 || !moments.wrote || !moments.wasReset) return false;
  trial = {ms(queuedAt - keyAt), ms(moments.reset - queuedAt), ms(moments.reset - keyAt),
           ms(returned - keyAt), ms(moments.firstWrite - call)};
  return true;
}

void report(const char* what, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) { return values[static_cast<size_t>(q * (values.size() - 1))]; };
  std::printf("%-40s median %6.2f ms   90%% %6.2f ms   max %6.2f ms\n", what, at(0.5), at(0.9),
              values.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const std::string file = writeSoundFile();
  if (file.empty()) return 1;
  std::vector<double> wakeUps, ours, silence, returns, firsts;
  for (int i = 0; i < keys; ++i) {
    Trial trial;
    // Keys at different points of a buffer's 743 ms.
    if (!runTrial(file, 120 + (i * 97) % 700, trial)) {
      std::fprintf(stderr, "trial %d: the key did not stop the sound\n", i);
      unlink(file.c_str());
      return 1;
    }
    wakeUps.push_back(trial.wakeUp);
    ours.push_back(trial.queuedToSilence);
    silence.push_back(trial.keyToSilence);
    returns.push_back(trial.keyToReturn);
    firsts.push_back(trial.callToFirstBuffer);
  }
  unlink(file.c_str());
  std::printf("sound output on the paced device, %d keys\n", keys);
  report("key arriving -> device silenced", silence);
  report("  of which: system wakes the loop", wakeUps);
  report("  of which: key queued -> silenced", ours);
  report("key arriving -> playWavFile returns", returns);
  report("playWavFile call -> first buffer queued", firsts);
  return 0;
}
