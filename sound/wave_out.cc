// The device-independent part of the sound output: the ring of buffers, the
// retiring of finished buffers from the event loop, format changes and the
// stopping of sound.
#include "sound/wave_out.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <deque>

#include "console/console.h"
#include "platform/event_loop.h"
#include "platform/text_encoding.h"

namespace lq::sound {
namespace {

// The longest wait between two looks at the key queue while sound plays. A
// key that arrives through the event loop ends the wait at once.
constexpr int kKeyPollMs = 10;

struct WaveOutState {
  WaveOutOptions options;
  std::unique_ptr<WaveDevice> device;
  std::string deviceName;
  bool open = false;
  WaveFormat format;
  int lastBuffer = 0;  // 1-16, 0 before the first
  int inFlight = 0;
  uint64_t retired = 0;   // buffers finished since start-up, for the stall test
  std::deque<int> order;  // numbers of the buffers in flight, oldest first
  int hookId = 0;
  bool retiring = false;
  std::function<bool()> keyTest;
  std::function<void()> lineWaiter;
};

WaveOutState& state() {
  static WaveOutState s;
  return s;
}

// The ring's data blocks. Devices copy what they are given, so a block is
// free again as soon as write returns; the ring still bounds what is queued.
std::array<std::array<uint8_t, kBufferSize>, kRingBuffers>& ring() {
  static std::array<std::array<uint8_t, kBufferSize>, kRingBuffers> blocks;
  return blocks;
}

void waitForLine() {
  if (state().lineWaiter) {
    state().lineWaiter();
    return;
  }
  std::string ignored;
  console::readPlainLine(ignored);
}

// One finished buffer. A device error is shown in English and acknowledged
// with a line end before the buffer is released.
void bufferDone(int number, int result) {
  if (number < 1 || number > kRingBuffers) return;
  if (result != 0) {
    if (result == kWaveInvalidHandle || result == kWaveNoDriver || result == kWaveNoMemory ||
        result == kWaveStillPlaying) {
      console::writeText(waveErrorText(result));
    }
    waitForLine();
  }
  if (state().inFlight > 0) --state().inFlight;
  ++state().retired;
}

// Asks the device what has finished and retires it in order. Returns how
// soon the device wants to be asked again.
int retireFinished() {
  WaveOutState& s = state();
  if (!s.device || !s.open || s.retiring) return -1;
  s.retiring = true;
  const DeviceProgress progress = s.device->update();
  for (int i = 0; i < progress.finished && !s.order.empty(); ++i) {
    const int number = s.order.front();
    s.order.pop_front();
    bufferDone(number, i == 0 ? progress.firstResult : 0);
  }
  s.retiring = false;
  return progress.nextDueMs;
}

void installHook() {
  if (state().hookId == 0) state().hookId = events::addPumpHook([] { return retireFinished(); });
}

void removeHook() {
  if (state().hookId != 0) events::removePumpHook(state().hookId);
  state().hookId = 0;
}

void ensureDevice() {
  WaveOutState& s = state();
  if (s.device) return;
  s.deviceName = configuredDeviceName();
  s.device = makeWaveDevice(s.deviceName, StreamRole::kMain);
}

// Said once, when the named device cannot be had and the sound goes on
// silently.
void reportFallback(int code) {
  const std::string name = state().deviceName.empty() ? "default" : state().deviceName;
  // On a line of its own, even when it comes in the middle of a prompt.
  if (console::cursorColumn() > 1) console::writeLine();
  console::writeLine(
      "Sa\xED"
      "da de som \"" +
      fromUtf8(name) + "\" indispon\xEDvel (" + waveErrorText(code) + "); seguindo sem som.");
}

int openDevice(const WaveFormat& format) {
  WaveOutState& s = state();
  if (s.open) return 0;
  ensureDevice();
  int result = s.device->open(format);
  if (result != 0 && result != kWaveBadFormat && s.deviceName != "nulo") {
    reportFallback(result);
    s.device = makeNullDevice();
    s.deviceName = "nulo";
    result = s.device->open(format);
  }
  if (result != 0) return result;
  s.open = true;
  s.format = format;
  installHook();
  return 0;
}

void closeDevice() {
  WaveOutState& s = state();
  if (!s.open) return;
  s.device->close();
  s.open = false;
  s.order.clear();
  s.inFlight = 0;
  removeHook();
}

int changeFormat(const WaveFormat& format) {
  if (state().open && !(format == state().format)) {
    waitSoundEnd();
    closeDevice();
  }
  return openDevice(format);
}

// Silence for the format: the middle value for unsigned 8-bit samples, zero
// for the signed wider ones.
uint8_t silenceByte(uint16_t bits) {
  return bits == 8 ? 128 : 0;
}

// Copies one piece (at most kBufferSize bytes) into the next ring block,
// cuts it when asked (cutBits: the piece's own sample size, 0 for no
// cutting) and hands it to the device. False when it was dropped.
bool queuePiece(const uint8_t* data, size_t n, uint16_t cutBits) {
  WaveOutState& s = state();
  if (s.inFlight >= kRingBuffers) return false;
  ++s.inFlight;
  s.lastBuffer = s.lastBuffer % kRingBuffers + 1;
  uint8_t* block = ring()[s.lastBuffer - 1].data();
  std::memcpy(block, data, n);
  if (cutBits != 0) n = cutSpeech(block, n, cutBits, s.format.samplesPerSec);
  const size_t length = std::max(n, kMinimumBuffer);
  const bool mono8 = s.format.bitsPerSample == 8 && s.format.channels == 1;
  if (n < kMinimumBuffer) std::memset(block + n, silenceByte(s.format.bitsPerSample), length - n);
  // A short 8-bit piece ends on silence, so that the next one starts without a click.
  if (mono8 && n != kBufferSize && n > 0) block[n - 1] = 128;
  if (s.device->write(block, length) != 0) {
    --s.inFlight;  // it will never come back done
    return false;
  }
  s.order.push_back(s.lastBuffer);
  return true;
}

bool keyStops() {
  return state().options.stopOnKey && keyWaiting();
}

std::chrono::milliseconds bufferLength(const WaveFormat& format) {
  const uint64_t perSecond = std::max<uint64_t>(format.bytesPerSec(), 1);
  return std::chrono::milliseconds(kBufferSize * 1000 / perSecond + 1);
}

// Waits until the ring has a free buffer. False when the sound was stopped
// instead: by a waiting key, or because the device stalled.
bool waitForFreeBuffer() {
  using Clock = std::chrono::steady_clock;
  WaveOutState& s = state();
  const auto limit = bufferLength(s.format) + std::chrono::milliseconds(s.options.stallMarginMs);
  uint64_t retiredBefore = s.retired;
  Clock::time_point lastMove = Clock::now();
  while (s.inFlight >= kRingBuffers) {
    if (keyStops()) break;
    events::waitAndPump(kKeyPollMs);
    if (s.retired != retiredBefore) {
      retiredBefore = s.retired;
      lastMove = Clock::now();
    } else if (Clock::now() - lastMove > limit) {
      break;
    }
  }
  if (s.inFlight < kRingBuffers) return true;
  stopSound();
  return false;
}

// Queues length bytes of the open format, a piece at a time, waiting for
// room in the ring. False when a key or a stalled device stopped it.
bool queueAll(const uint8_t* data, size_t length, uint16_t cutBits) {
  while (length > 0) {
    if (!waitForFreeBuffer()) return false;
    if (keyStops()) {
      stopSound();
      return false;
    }
    const size_t n = std::min(length, kBufferSize);
    queuePiece(data, n, cutBits);
    length -= n;
    data += n;
  }
  return true;
}

}  // namespace

WaveOutOptions& waveOutOptions() {
  return state().options;
}

int buffersInFlight() {
  return state().inFlight;
}

void waitMs(int ms) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return;
    events::waitAndPump(static_cast<int>(left));
  }
}

int playPcm(const uint8_t* data, size_t length, uint32_t samplesPerSec, uint16_t channels,
            uint16_t bitsPerSample, Speedup speedup) {
  const WaveOutOptions& o = state().options;
  const bool faster = speedup == Speedup::AsOptions;
  uint64_t rate = samplesPerSec;
  if (faster && o.rate15) rate = std::min<uint64_t>(rate * 3 / 2, UINT32_MAX);
  // Cutting works on 8-bit samples: 16-bit mono data is played as 8-bit. It
  // is not applied to wider samples, whose bytes it would scramble.
  const bool cut = faster && o.speechCutting && channels == 1 &&
                   (bitsPerSample == 8 || bitsPerSample == 16);
  const uint16_t deviceBits = cut ? 8 : bitsPerSample;
  const int result = changeFormat({static_cast<uint32_t>(rate), deviceBits, channels});
  if (result != 0) return result;
  queueAll(data, length, cut ? bitsPerSample : 0);
  return 0;
}

void playPause(int ms) {
  if (ms <= 0) return;
  WaveOutState& s = state();
  ensureDevice();
  switch (s.device->pauseMode()) {
    case PauseMode::kSkip:
      events::pumpPending();
      return;
    case PauseMode::kWait:
      waitMs(ms);
      return;
    case PauseMode::kWriteSilence:
      break;
  }
  // Into the file of the sound just played, or of the synthesizer's format
  // before any sound.
  const WaveFormat format = s.open ? s.format : WaveFormat{11025, 8, 1};
  if (openDevice(format) != 0) return;
  const uint32_t align = std::max<uint32_t>(format.blockAlign(), 1);
  uint64_t bytes = format.bytesPerSec() * static_cast<uint64_t>(ms) / 1000 / align * align;
  // Whole frames in every piece, so that no sample is split between two.
  const size_t piece = kBufferSize / align * align;
  const std::vector<uint8_t> silence(piece, silenceByte(format.bitsPerSample));
  while (bytes > 0) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, piece));
    if (!queueAll(silence.data(), n, 0)) return;
    bytes -= n;
  }
}

bool soundBusy() {
  events::pumpPending();
  if (keyStops() || state().inFlight == 0) stopSound();
  return state().inFlight > 0;
}

void stopSound() {
  WaveOutState& s = state();
  if (!s.open || s.inFlight == 0) return;
  s.device->reset();
  events::pumpPending();
  retireFinished();
}

void waitSoundEnd() {
  while (soundBusy()) events::waitAndPump(kKeyPollMs);
}

void selectWaveDevice(std::string name) {
  std::unique_ptr<WaveDevice> device = makeWaveDevice(name, StreamRole::kMain);
  useWaveDevice(std::move(device), std::move(name));
}

void useWaveDevice(std::unique_ptr<WaveDevice> device, std::string name) {
  stopSound();
  closeDevice();
  closeToneStream();
  state().device = std::move(device);
  state().deviceName = std::move(name);
}

std::string activeDeviceName() {
  const WaveOutState& s = state();
  if (!s.device) return {};
  return s.deviceName.empty() ? "default" : s.deviceName;
}

void closeWaveOut() {
  stopSound();
  closeDevice();
  closeToneStream();
}

void setKeyWaitingTest(std::function<bool()> test) {
  state().keyTest = std::move(test);
}

bool keyWaiting() {
  return state().keyTest ? state().keyTest() : false;
}

void setLineWaiter(std::function<void()> waiter) {
  state().lineWaiter = std::move(waiter);
}

void resetWaveOut() {
  closeWaveOut();
  removeHook();
  state() = WaveOutState{};
}

}  // namespace lq::sound
