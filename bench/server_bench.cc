// The speech servers' speed. For espeak-ng (type 5), on the paced device
// ("tempo"), which finishes buffers in real time as a sound card does: from
// serverSpeak to the first sound handed to the device, and from a key
// arriving (a timer descriptor of the event loop, as a real key's) to the
// device silenced. For Speech Dispatcher (type 4), when the service can be
// reached: from serverSpeak to the service's begin notification.
//
// Usage: server_bench [trials]   (default 20)
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/timed_device.h"
#include "platform/event_loop.h"
#include "sapi/server_switch.h"
#include "sapi/speechd_bridge.h"
#include "sound/wave_out.h"

namespace {

using lq::bench::Clock;
using lq::bench::DeviceMoments;
using lq::bench::ms;
using lq::bench::TimedDevice;

void report(const char* what, std::vector<double> values) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) { return values[static_cast<size_t>(q * (values.size() - 1))]; };
  std::printf("%-44s median %7.2f ms   90%% %7.2f ms   max %7.2f ms\n", what, at(0.5), at(0.9),
              values.back());
}

const char* kText =
    "Esta frase longa se repete para que a fala dure bastante, e a tecla chegue no meio dela. "
    "Esta frase longa se repete para que a fala dure bastante, e a tecla chegue no meio dela.";

// One text; a key arrives delayMs after serverSpeak.
bool espeakTrial(int delayMs, double& toFirstSound, double& keyToSilence) {
  DeviceMoments moments;
  lq::sound::useWaveDevice(std::make_unique<TimedDevice>(moments), "tempo");
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  bool key = false;
  const int watch = lq::events::watchFd(timer, POLLIN, [&](short) {
    uint64_t expirations = 0;
    if (read(timer, &expirations, sizeof expirations) > 0) key = true;
  });
  lq::sound::setKeyWaitingTest([&] { return key; });
  itimerspec when{};
  when.it_value.tv_nsec = delayMs * 1000000L;
  const Clock::time_point call = Clock::now();
  timerfd_settime(timer, 0, &when, nullptr);
  lq::sapi::serverSpeak(kText);
  while (lq::sapi::serverBusy(0) || lq::sound::soundBusy()) lq::events::waitAndPump(50);
  const Clock::time_point keyAt = call + std::chrono::milliseconds(delayMs);
  lq::events::unwatchFd(watch);
  close(timer);
  lq::sound::setKeyWaitingTest({});
  if (!moments.wrote || !moments.wasReset) return false;
  toFirstSound = ms(moments.firstWrite - call);
  keyToSilence = ms(moments.reset - keyAt);
  return true;
}

int benchEspeak(int trials) {
  if (!lq::sapi::serverStart(0, 0, 0, "", 5)) {
    std::fprintf(stderr, "espeak-ng did not start\n");
    return 1;
  }
  std::vector<double> firsts, silences;
  for (int i = 0; i < trials; ++i) {
    double first = 0, silence = 0;
    if (!espeakTrial(150 + (i * 37) % 400, first, silence)) {
      std::fprintf(stderr, "trial %d: the key did not silence espeak-ng\n", i);
      return 1;
    }
    firsts.push_back(first);
    silences.push_back(silence);
  }
  lq::sapi::serverFinish();
  std::printf("espeak-ng (type 5) on the paced device, %d texts; a buffer is %.0f ms of sound\n",
              trials, 8192.0 / (22050 * 2) * 1000);
  report("serverSpeak -> first sound to the device", firsts);
  report("key arriving -> device silenced", silences);
  return 0;
}

void benchSpeechd(int trials) {
  if (!lq::sapi::serverStart(0, 0, 0, "", 4)) {
    std::printf("Speech Dispatcher (type 4): not reachable, not measured\n");
    return;
  }
  std::vector<double> begins;
  for (int i = 0; i < trials; ++i) {
    const int before = lq::sapi::speechdNotifications().begun;
    const Clock::time_point call = Clock::now();
    lq::sapi::serverSpeak("Ol\xE1, mundo.");
    const Clock::time_point limit = call + std::chrono::seconds(5);
    while (lq::sapi::speechdNotifications().begun == before && Clock::now() < limit)
      lq::events::waitAndPump(5);
    if (lq::sapi::speechdNotifications().begun == before) break;
    begins.push_back(ms(Clock::now() - call));
    while (lq::sapi::serverBusy(0)) lq::events::waitAndPump(5);
  }
  lq::sapi::serverFinish();
  std::printf("Speech Dispatcher (type 4), %zu texts\n", begins.size());
  report("serverSpeak -> begin notification", begins);
}

}  // namespace

int main(int argc, char** argv) {
  const int trials = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  if (benchEspeak(trials) != 0) return 1;
  benchSpeechd(trials);
  return 0;
}
