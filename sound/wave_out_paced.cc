// "tempo": silent, but paced by the clock as a sound card is: a buffer
// finishes when its sound would have ended. For tests and measures of
// timing, such as a key cutting speech off.
#include <chrono>
#include <deque>

#include "sound/wave_device.h"

namespace lq::sound {
namespace {

using Clock = std::chrono::steady_clock;

class PacedDevice : public WaveDevice {
 public:
  int open(const WaveFormat& format) override {
    if (!format.playable()) return kWaveBadFormat;
    format_ = format;
    return 0;
  }

  // A closed stream has nothing more to report.
  void close() override {
    ends_.clear();
    dropped_ = 0;
  }

  int write(const uint8_t*, size_t length) override {
    const Clock::time_point now = Clock::now();
    const Clock::time_point start = ends_.empty() ? now : std::max(now, ends_.back());
    const auto micros = static_cast<int64_t>(length * 1000000 / format_.bytesPerSec());
    ends_.push_back(start + std::chrono::microseconds(micros));
    return 0;
  }

  DeviceProgress update() override {
    DeviceProgress progress;
    progress.finished = dropped_;
    dropped_ = 0;
    const Clock::time_point now = Clock::now();
    while (!ends_.empty() && ends_.front() <= now) {
      ends_.pop_front();
      ++progress.finished;
    }
    if (!ends_.empty()) {
      progress.nextDueMs = static_cast<int>(
          std::chrono::ceil<std::chrono::milliseconds>(ends_.front() - now).count());
    }
    return progress;
  }

  void reset() override {
    dropped_ += static_cast<int>(ends_.size());
    ends_.clear();
  }

 private:
  WaveFormat format_;
  std::deque<Clock::time_point> ends_;  // when each written buffer ends
  int dropped_ = 0;
};

}  // namespace

std::unique_ptr<WaveDevice> makePacedDevice() {
  return std::make_unique<PacedDevice>();
}

}  // namespace lq::sound
