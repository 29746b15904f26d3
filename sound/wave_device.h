// The back-ends of the sound output: one object per open audio stream. The
// device-independent part (sound/wave_out.h) hands each stream whole
// buffers and learns from it, on every pump of the event loop, how many of
// them have finished playing, in the order they were written.
//
// Back-ends, chosen by name (makeWaveDevice):
//   "nulo"          silent; every buffer is finished at the next update;
//   "tempo"         silent, but a buffer finishes when its sound would have
//                   ended on a real device;
//   "arquivo:PATH"  appends everything written to the WAV file PATH (one file
//                   per sample format), every buffer finished at once;
//   anything else   an ALSA PCM device of that name ("" is "default").
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lq::sound {

// Result codes of the device, numbered as the suite's wave-out codes so that
// the English texts of waveErrorText apply.
enum WaveError : int {
  kWaveOk = 0,
  kWaveUnspecified = 1,
  kWaveBadDeviceId = 2,
  kWaveAllocated = 4,
  kWaveInvalidHandle = 5,
  kWaveNoDriver = 6,
  kWaveNoMemory = 7,
  kWaveBadFormat = 32,
  kWaveStillPlaying = 33,
};

struct WaveFormat {
  uint32_t samplesPerSec = 0;
  uint16_t bitsPerSample = 0;
  uint16_t channels = 0;

  uint32_t blockAlign() const { return (bitsPerSample / 8u) * channels; }
  uint64_t bytesPerSec() const { return uint64_t{blockAlign()} * samplesPerSec; }
  // Whole bytes of 8 to 32 bits, 1 to 8 channels, 1 Hz to 384 kHz: what
  // every back-end can play. Anything else is refused with kWaveBadFormat
  // before it can reach a division or a sound card.
  bool playable() const;
  bool operator==(const WaveFormat&) const = default;
};

// What a stream reports on each update.
struct DeviceProgress {
  int finished = 0;     // buffers finished since the last update, oldest first
  int firstResult = 0;  // the result of the first of them (0, or a WaveError)
  int nextDueMs = -1;   // how soon the next update is needed (-1: nothing pending)
};

// How a pause between sounds is rendered on a device.
enum class PauseMode {
  kWait,          // the device plays in real time: the pause is waited out
  kSkip,          // nothing is heard or kept: the pause costs nothing
  kWriteSilence,  // the device keeps what it is given: the pause is silence in it
};

// One open stream. Single-threaded: every call comes from the event loop's
// thread, and nothing happens between calls.
class WaveDevice {
 public:
  virtual ~WaveDevice() = default;

  // Opens the stream for this format. kWaveBadFormat when the device was
  // found but refuses the format; any other code means the device itself
  // cannot be had.
  virtual int open(const WaveFormat& format) = 0;
  // Drops whatever is still queued and releases the device; what was
  // queued is not reported afterwards.
  virtual void close() = 0;
  // Queues length bytes, copied or consumed before the call returns. 0, or
  // a WaveError when the device refuses them (then they never finish).
  virtual int write(const uint8_t* data, size_t length) = 0;
  // Moves playback on and reports the buffers that finished.
  virtual DeviceProgress update() = 0;
  // Silence at once: every written buffer counts as finished at the next
  // update.
  virtual void reset() = 0;
  virtual PauseMode pauseMode() const { return PauseMode::kWait; }
};

// Which of the two streams a device serves: the main sound, or the looping
// tone and beeps beside it.
enum class StreamRole { kMain, kTone };

// The back-end for a device name (see above). Never null.
std::unique_ptr<WaveDevice> makeWaveDevice(std::string_view name, StreamRole role);

std::unique_ptr<WaveDevice> makeNullDevice();
std::unique_ptr<WaveDevice> makePacedDevice();
// path is an OS file name.
std::unique_ptr<WaveDevice> makeCaptureDevice(std::string path);
std::unique_ptr<WaveDevice> makeAlsaDevice(std::string name);

// The file a capture device writes for its n-th sample format (n from 1):
// "out.wav", then "out-2.wav", "out-3.wav" ...
std::string captureFileName(const std::string& path, int n);

// ALSA's own PCM device names, in its order (empty without ALSA devices).
std::vector<std::string> alsaDeviceNames();

}  // namespace lq::sound
