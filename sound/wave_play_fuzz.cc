// Fuzz driver for recorded-sound playback: any bytes are a sound file played
// from disk to the silent device, and the same bytes a WAV image played
// from memory. The first byte picks the playback options. Nothing may read
// outside the file or the image, hang, or write to a device that refused
// the format.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/event_loop.h"
#include "sound/wave_device.h"
#include "sound/wave_out.h"

namespace {

using namespace lq::sound;

// The silent device, checking what it is handed.
class CheckingDevice : public WaveDevice {
 public:
  CheckingDevice() : inner_(makeNullDevice()) {}
  int open(const WaveFormat& format) override {
    // Every back-end refuses what it cannot play; the output must then
    // write nothing until a format is accepted.
    const int result = inner_->open(format);
    if (result == 0 && !format.playable()) std::abort();
    opened_ = result == 0;
    return result;
  }
  void close() override {
    opened_ = false;
    inner_->close();
  }
  int write(const uint8_t* data, size_t length) override {
    if (!opened_ || length == 0 || length > kBufferSize) std::abort();
    // Touch every byte so that the sanitizer sees a bad buffer.
    unsigned sum = 0;
    for (size_t i = 0; i < length; ++i) sum += data[i];
    checksum_ += sum;
    return inner_->write(data, length);
  }
  DeviceProgress update() override { return inner_->update(); }
  void reset() override { inner_->reset(); }
  PauseMode pauseMode() const override { return inner_->pauseMode(); }

 private:
  std::unique_ptr<WaveDevice> inner_;
  bool opened_ = false;
  unsigned checksum_ = 0;
};

int soundFile() {
  static const int fd = memfd_create("wave-fuzz", MFD_CLOEXEC);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  ++data;
  --size;
  const int fd = soundFile();
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  if (pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;

  lq::events::resetEventLoop();
  resetWaveOut();
  useWaveDevice(std::make_unique<CheckingDevice>(), "nulo");
  WaveOutOptions& o = waveOutOptions();
  o.rate15 = options & 1;
  o.speechCutting = options & 2;
  o.asyncPlayback = options & 4;
  const int result = playWavFile("/proc/self/fd/" + std::to_string(fd));
  if (result != 0 && result != -1 && result != kWaveBadFormat) std::abort();
  playWavMemory(data, size);
  waitSoundEnd();
  lq::events::resetEventLoop();
  resetWaveOut();
  return 0;
}
