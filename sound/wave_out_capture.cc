// "arquivo:PATH": everything played is appended to a WAV file, and every
// buffer is finished at once. Each sample format has its own file: the
// first is PATH, a second format goes to "PATH-2" (before the extension),
// and so on; going back to a format appends to its file again. The header
// is brought up to date after every write, so the file is whole even when
// the program is killed.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "sound/wave_device.h"
#include "wav/wav_header.h"

namespace lq::sound {
namespace {

// The largest data size a WAV header can state.
constexpr uint64_t kMaxData = 0xFFFFFFFFu - 36;

bool writeAt(int fd, const uint8_t* data, size_t length, off_t offset) {
  while (length > 0) {
    const ssize_t n = pwrite(fd, data, length, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

struct CaptureFile {
  WaveFormat format;
  int fd = -1;
  uint64_t dataBytes = 0;
};

class CaptureDevice : public WaveDevice {
 public:
  explicit CaptureDevice(std::string path) : path_(std::move(path)) {}
  ~CaptureDevice() override {
    for (const CaptureFile& file : files_) ::close(file.fd);
  }

  int open(const WaveFormat& format) override {
    if (!format.playable()) return kWaveBadFormat;
    for (size_t i = 0; i < files_.size(); ++i) {
      if (files_[i].format == format) {
        current_ = static_cast<int>(i);
        return 0;
      }
    }
    const std::string name = captureFileName(path_, static_cast<int>(files_.size()) + 1);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return kWaveNoDriver;
    files_.push_back({format, fd, 0});
    current_ = static_cast<int>(files_.size()) - 1;
    if (!writeHeader(files_.back())) return kWaveNoDriver;
    return 0;
  }

  void close() override {
    current_ = -1;
    pending_ = 0;
  }

  int write(const uint8_t* data, size_t length) override {
    if (current_ < 0) return kWaveInvalidHandle;
    CaptureFile& file = files_[current_];
    if (!writeAt(file.fd, data, length, static_cast<off_t>(wav::kHeaderSize + file.dataBytes))) {
      return kWaveUnspecified;  // the disk is full or gone
    }
    file.dataBytes += length;
    writeHeader(file);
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
  // The file must sound like what a listener hears, pauses included.
  PauseMode pauseMode() const override { return PauseMode::kWriteSilence; }

 private:
  static bool writeHeader(const CaptureFile& file) {
    uint8_t header[wav::kHeaderSize];
    const auto size =
        static_cast<int32_t>(static_cast<uint32_t>(std::min(file.dataBytes, kMaxData)));
    wav::buildWavHeader(header, file.format.samplesPerSec, file.format.bitsPerSample,
                        file.format.channels, size);
    return writeAt(file.fd, header, sizeof header, 0);
  }

  std::string path_;
  std::vector<CaptureFile> files_;
  int current_ = -1;
  int pending_ = 0;
};

}  // namespace

std::unique_ptr<WaveDevice> makeCaptureDevice(std::string path) {
  return std::make_unique<CaptureDevice>(std::move(path));
}

}  // namespace lq::sound
