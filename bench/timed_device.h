// The paced device ("tempo"), which finishes buffers in real time as a sound
// card does, noting when the first buffer arrives and when it is first
// silenced: the moments the sound benchmarks measure from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "bench/timing.h"
#include "sound/wave_out.h"

namespace lq::bench {

struct DeviceMoments {
  Clock::time_point firstWrite;
  Clock::time_point reset;
  bool wrote = false;
  bool wasReset = false;
};

class TimedDevice : public sound::WaveDevice {
 public:
  // The moments outlive the device: the sound output owns and ends it.
  explicit TimedDevice(DeviceMoments& moments)
      : moments_(moments), inner_(sound::makePacedDevice()) {}
  int open(const sound::WaveFormat& format) override { return inner_->open(format); }
  void close() override { inner_->close(); }
  int write(const uint8_t* data, size_t length) override {
    if (!moments_.wrote) moments_.firstWrite = Clock::now();
    moments_.wrote = true;
    return inner_->write(data, length);
  }
  sound::DeviceProgress update() override { return inner_->update(); }
  void reset() override {
    if (!moments_.wasReset) moments_.reset = Clock::now();
    moments_.wasReset = true;
    inner_->reset();
  }

 private:
  DeviceMoments& moments_;
  std::unique_ptr<sound::WaveDevice> inner_;
};

}  // namespace lq::bench
