// An ALSA PCM device. Written buffers wait in a byte queue of the stream's
// own and are handed to ALSA as it has room; a buffer is finished when the
// device's own position (frames handed over less the delay still ahead of
// the speaker) has passed its last byte.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

#include "sound/wave_device.h"

namespace lq::sound {
namespace {

using Clock = std::chrono::steady_clock;

// The latency asked of ALSA. A stop drops it at once, so a long one costs
// nothing; it bridges busy moments of the program, and sound servers' ALSA
// plugins (PulseAudio's) that report room only late still play smoothly.
constexpr unsigned kLatencyMicros = 1000000;
// A stream whose position has not moved for this long with sound pending is
// taken as lost, so that no wait hangs on it.
constexpr auto kStallLimit = std::chrono::seconds(3);

// ALSA reports every failure on standard error as well; our callers report
// them their own way.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaReports() {
  static const bool done = [] {
    snd_lib_error_set_handler(quietAlsa);
    return true;
  }();
  (void)done;
}

int openErrorCode(int err) {
  switch (-err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return kWaveBadDeviceId;
    case EBUSY:
    case EAGAIN:
      return kWaveAllocated;
    case ENOMEM:
      return kWaveNoMemory;
    default:
      return kWaveNoDriver;
  }
}

snd_pcm_format_t alsaFormat(uint16_t bits) {
  switch (bits) {
    case 8:
      return SND_PCM_FORMAT_U8;
    case 16:
      return SND_PCM_FORMAT_S16_LE;
    case 24:
      return SND_PCM_FORMAT_S24_3LE;
    default:
      return SND_PCM_FORMAT_S32_LE;
  }
}

class AlsaDevice : public WaveDevice {
 public:
  explicit AlsaDevice(std::string name) : name_(name.empty() ? "default" : std::move(name)) {}
  ~AlsaDevice() override { release(); }

  int open(const WaveFormat& format) override {
    if (!format.playable()) return kWaveBadFormat;
    silenceAlsaReports();
    const int err = snd_pcm_open(&pcm_, name_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err < 0) {
      pcm_ = nullptr;
      return openErrorCode(err);
    }
    if (!configure(format)) {
      release();
      return kWaveBadFormat;
    }
    format_ = format;
    frameBytes_ = format.blockAlign();
    clearCounts();
    return 0;
  }

  // A closed stream has nothing more to report.
  void close() override {
    release();
    lost_ = 0;
    failure_ = 0;
  }

  int write(const uint8_t* data, size_t length) override {
    // A device lost while playing is looked for again with the next sound.
    if (pcm_ == nullptr && (!format_.playable() || open(format_) != 0)) return kWaveInvalidHandle;
    if (ends_.empty()) lastMove_ = Clock::now();
    queue_.insert(queue_.end(), data, data + length);
    written_ += length;
    ends_.push_back(written_);
    feed();
    return 0;
  }

  DeviceProgress update() override;

  void reset() override {
    if (pcm_ != nullptr) {
      snd_pcm_drop(pcm_);
      snd_pcm_prepare(pcm_);
    }
    lost_ += static_cast<int>(ends_.size());
    clearCounts();
  }

 private:
  bool configure(const WaveFormat& format);
  void release();
  void feed();
  bool recover(int err);
  void measure();
  void fail();
  int nextDueMs() const;

  void clearCounts() {
    queue_.clear();
    queueStart_ = 0;
    ends_.clear();
    written_ = fed_ = played_ = 0;
  }
  size_t queued() const { return queue_.size() - queueStart_; }

  std::string name_;
  snd_pcm_t* pcm_ = nullptr;
  WaveFormat format_;
  uint32_t frameBytes_ = 1;
  snd_pcm_uframes_t periodFrames_ = 0;
  std::vector<uint8_t> queue_;  // bytes not yet handed to ALSA, from queueStart_
  size_t queueStart_ = 0;
  std::deque<uint64_t> ends_;  // the byte count at the end of each buffer
  uint64_t written_ = 0;       // bytes written to the stream
  uint64_t fed_ = 0;           // frames handed to ALSA
  uint64_t played_ = 0;        // frames the speaker has played
  int lost_ = 0;               // buffers dropped by reset or a lost device, not yet reported
  int failure_ = 0;            // the error to report with the next finished buffer
  Clock::time_point lastMove_;
};

bool AlsaDevice::configure(const WaveFormat& format) {
  if (snd_pcm_set_params(pcm_, alsaFormat(format.bitsPerSample), SND_PCM_ACCESS_RW_INTERLEAVED,
                         format.channels, format.samplesPerSec, 1, kLatencyMicros) < 0) {
    return false;
  }
  snd_pcm_uframes_t bufferFrames = 0;
  if (snd_pcm_get_params(pcm_, &bufferFrames, &periodFrames_) < 0) return false;
  // Start as soon as anything is written: a short sound may never fill the
  // start threshold ALSA would otherwise wait for.
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  return snd_pcm_sw_params_current(pcm_, sw) == 0 &&
         snd_pcm_sw_params_set_start_threshold(pcm_, sw, 1) == 0 &&
         snd_pcm_sw_params(pcm_, sw) == 0;
}

// Hands ALSA as many whole frames as it has room for.
void AlsaDevice::feed() {
  for (int attempts = 0; pcm_ != nullptr && queued() >= frameBytes_ && attempts < 8;) {
    const snd_pcm_sframes_t room = snd_pcm_avail(pcm_);
    if (room == 0 || room == -EAGAIN) break;
    if (room < 0) {
      ++attempts;
      if (!recover(static_cast<int>(room))) return;
      continue;
    }
    const auto frames = std::min<snd_pcm_uframes_t>(room, queued() / frameBytes_);
    const snd_pcm_sframes_t done = snd_pcm_writei(pcm_, queue_.data() + queueStart_, frames);
    if (done == -EAGAIN) break;
    if (done < 0) {
      ++attempts;
      if (!recover(static_cast<int>(done))) return;
      continue;
    }
    queueStart_ += static_cast<size_t>(done) * frameBytes_;
    fed_ += static_cast<uint64_t>(done);
  }
  if (queueStart_ > 0 && queueStart_ * 2 >= queue_.size()) {
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queueStart_));
    queueStart_ = 0;
  }
}

// An underrun means everything handed over has been played; a suspended
// device is resumed. Anything else loses the device.
bool AlsaDevice::recover(int err) {
  if (err == -EPIPE) played_ = fed_;
  if ((err == -EPIPE || err == -ESTRPIPE || err == -EINTR) && snd_pcm_recover(pcm_, err, 1) == 0) {
    return true;
  }
  fail();
  return false;
}

void AlsaDevice::release() {
  if (pcm_ == nullptr) return;
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
  clearCounts();
}

// The device is gone: every pending buffer finishes, the first with an error.
void AlsaDevice::fail() {
  if (!ends_.empty() && failure_ == 0) failure_ = kWaveNoDriver;
  lost_ += static_cast<int>(ends_.size());
  release();
}

void AlsaDevice::measure() {
  const snd_pcm_state_t pcmState = snd_pcm_state(pcm_);
  if (pcmState == SND_PCM_STATE_XRUN) {
    recover(-EPIPE);
    return;
  }
  if (pcmState == SND_PCM_STATE_SUSPENDED) {
    recover(-ESTRPIPE);
    return;
  }
  if (pcmState == SND_PCM_STATE_DISCONNECTED) {
    fail();
    return;
  }
  if (pcmState == SND_PCM_STATE_PREPARED && fed_ > played_) snd_pcm_start(pcm_);
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(pcm_, &delay) < 0) return;
  const uint64_t ahead = std::min<uint64_t>(fed_, static_cast<uint64_t>(std::max<long>(delay, 0)));
  played_ = std::max(played_, fed_ - ahead);
}

DeviceProgress AlsaDevice::update() {
  DeviceProgress progress;
  const uint64_t before = played_;
  if (pcm_ != nullptr) {
    feed();
    if (pcm_ != nullptr) measure();
  }
  // A partial frame left at the end can never play: once everything else
  // has, it is dropped so that it cannot shift the next sound.
  uint64_t playedBytes = played_ * frameBytes_;
  if (pcm_ != nullptr && played_ == fed_ && queued() < frameBytes_) {
    playedBytes = written_;
    queue_.clear();
    queueStart_ = 0;
  }
  progress.finished = lost_;
  lost_ = 0;
  while (!ends_.empty() && ends_.front() <= playedBytes) {
    ends_.pop_front();
    ++progress.finished;
  }
  if (progress.finished > 0 || played_ != before) lastMove_ = Clock::now();
  if (!ends_.empty() && Clock::now() - lastMove_ > kStallLimit) {
    fail();
    progress.finished += lost_;
    lost_ = 0;
  }
  if (progress.finished > 0) {
    progress.firstResult = failure_;
    failure_ = 0;
  }
  progress.nextDueMs = nextDueMs();
  return progress;
}

// Until the next buffer should end, but no longer than half a period while
// there is sound to hand over.
int AlsaDevice::nextDueMs() const {
  if (ends_.empty()) return -1;
  const uint64_t endFrame = (ends_.front() + frameBytes_ - 1) / frameBytes_;
  const uint64_t framesLeft = endFrame > played_ ? endFrame - played_ : 0;
  uint64_t ms = framesLeft * 1000 / format_.samplesPerSec + 1;
  if (queued() > 0 && periodFrames_ > 0) {
    ms = std::min<uint64_t>(ms, periodFrames_ * 500 / format_.samplesPerSec + 1);
  }
  return static_cast<int>(std::min<uint64_t>(ms, 1000));
}

}  // namespace

std::unique_ptr<WaveDevice> makeAlsaDevice(std::string name) {
  return std::make_unique<AlsaDevice>(std::move(name));
}

std::vector<std::string> alsaDeviceNames() {
  silenceAlsaReports();
  std::vector<std::string> names;
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0 || hints == nullptr) return names;
  for (void** hint = hints; *hint != nullptr; ++hint) {
    char* name = snd_device_name_get_hint(*hint, "NAME");
    char* direction = snd_device_name_get_hint(*hint, "IOID");
    // No direction means both ways.
    if (name != nullptr && (direction == nullptr || std::string_view(direction) == "Output")) {
      names.emplace_back(name);
    }
    free(name);
    free(direction);
  }
  snd_device_name_free_hint(hints);
  return names;
}

}  // namespace lq::sound
