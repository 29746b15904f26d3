// "nulo": the silent device. Every buffer is finished at the next update.
#include "sound/wave_device.h"

namespace lq::sound {
namespace {

class NullDevice : public WaveDevice {
 public:
  int open(const WaveFormat& format) override { return format.playable() ? 0 : kWaveBadFormat; }
  void close() override { pending_ = 0; }
  int write(const uint8_t*, size_t) override {
    ++pending_;
    return 0;
  }
  DeviceProgress update() override {
    DeviceProgress progress;
    progress.finished = pending_;
    pending_ = 0;
    return progress;
  }
  void reset() override {}
  PauseMode pauseMode() const override { return PauseMode::kSkip; }

 private:
  int pending_ = 0;
};

}  // namespace

std::unique_ptr<WaveDevice> makeNullDevice() {
  return std::make_unique<NullDevice>();
}

}  // namespace lq::sound
