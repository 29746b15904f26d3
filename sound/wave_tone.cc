// The tone stream: the console's looping tone and the message beep play on
// a stream of their own beside the main sound, so that neither waits for
// speech nor cuts it.
#include <chrono>
#include <cmath>

#include "wav/wav_header.h"
#include "platform/event_loop.h"
#include "sound/wave_out.h"

namespace lq::sound {
namespace {

using Clock = std::chrono::steady_clock;

// A loop copy holds the tone repeated to at least this many bytes, so that
// a very short tone does not wake the loop for every few samples.
constexpr size_t kMinimumCopy = 4096;
// Copies queued ahead of the speaker: one playing, one waiting.
constexpr int kCopiesAhead = 2;

struct ToneState {
  std::unique_ptr<WaveDevice> device;
  bool open = false;
  WaveFormat format;
  std::vector<uint8_t> copy;  // the tone's samples, repeated
  bool looping = false;
  int inFlight = 0;
  int hookId = 0;
  Clock::time_point started;
  Clock::duration copyLength{};
  int64_t copiesQueued = 0;
};

ToneState& tone() {
  static ToneState s;
  return s;
}

// Opens the tone stream for the format, on the main stream's device the
// first time.
bool openStream(const WaveFormat& format) {
  ToneState& t = tone();
  if (t.open && t.format == format) return true;
  if (!t.device) {
    const std::string main = activeDeviceName();
    t.device = makeWaveDevice(main.empty() ? configuredDeviceName() : main, StreamRole::kTone);
  } else if (t.open) {
    t.device->close();
  }
  t.open = false;
  if (t.device->open(format) != 0) {
    // No second stream there (a busy sound card): the tone stays silent.
    t.device = makeNullDevice();
    if (t.device->open(format) != 0) return false;
  }
  t.open = true;
  t.format = format;
  return true;
}

// When the next copy is due in the queue: a copy goes in once the one
// before it has started to play.
Clock::time_point nextCopyDue() {
  const ToneState& t = tone();
  return t.started + t.copyLength * std::max<int64_t>(t.copiesQueued - 1, 0);
}

int pumpTone() {
  ToneState& t = tone();
  if (!t.device) return -1;
  t.inFlight = std::max(0, t.inFlight - t.device->update().finished);
  if (!t.looping) return t.inFlight > 0 ? 10 : -1;
  while (t.inFlight < kCopiesAhead && Clock::now() >= nextCopyDue()) {
    if (t.device->write(t.copy.data(), t.copy.size()) != 0) break;
    ++t.inFlight;
    ++t.copiesQueued;
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextCopyDue() - Clock::now());
  return static_cast<int>(std::clamp<int64_t>(wait.count(), 1, 1000));
}

void ensureHook() {
  if (tone().hookId == 0) tone().hookId = events::addPumpHook([] { return pumpTone(); });
}

// The walked image's format and samples; false when it cannot be played.
bool walkImage(const std::vector<uint8_t>& image, WaveFormat& format,
               std::vector<uint8_t>& samples) {
  wav::WavChunks chunks;
  if (!wav::findWavChunks(image.data(), image.size(), chunks) || chunks.dataSize <= 0) {
    return false;
  }
  format = {chunks.format.samplesPerSec, chunks.format.bitsPerSample, chunks.format.channels};
  if (!format.playable()) return false;
  samples.assign(chunks.data, chunks.data + chunks.dataSize);
  return true;
}

}  // namespace

void startTone(std::vector<uint8_t> image) {
  stopTone();
  WaveFormat format;
  std::vector<uint8_t> samples;
  if (!walkImage(image, format, samples) || !openStream(format)) return;
  ToneState& t = tone();
  while (t.copy.size() < kMinimumCopy) t.copy.insert(t.copy.end(), samples.begin(), samples.end());
  t.copyLength = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(t.copy.size()) / format.bytesPerSec()));
  t.looping = true;
  t.started = Clock::now();
  t.copiesQueued = 0;
  ensureHook();
  pumpTone();
}

void stopTone() {
  ToneState& t = tone();
  if (!t.looping) return;
  t.looping = false;
  t.device->reset();
  t.device->update();
  t.inFlight = 0;
  t.copy.clear();
}

void closeToneStream() {
  ToneState& t = tone();
  if (t.hookId != 0) events::removePumpHook(t.hookId);
  if (t.device) t.device->close();
  t = ToneState{};
}

bool toneActive() {
  return tone().looping;
}

void messageBeep() {
  if (toneActive()) return;
  WaveFormat format;
  std::vector<uint8_t> samples;
  if (!walkImage(messageBeepImage(), format, samples) || !openStream(format)) return;
  if (tone().device->write(samples.data(), samples.size()) == 0) ++tone().inFlight;
  ensureHook();
}

std::vector<uint8_t> messageBeepImage() {
  constexpr int kRate = 11025;
  constexpr int kSamples = kRate * 120 / 1000;
  constexpr double kHz = 880.0;
  std::vector<uint8_t> image(wav::wavHeaderTemplate.begin(), wav::wavHeaderTemplate.end());
  wav::writeLe32(image.data() + 4, kSamples + 36);
  wav::writeLe32(image.data() + 40, kSamples);
  for (int i = 0; i < kSamples; ++i) {
    // A short fade at both ends keeps the beep from clicking.
    const double fade = std::min({1.0, i / 100.0, (kSamples - i) / 100.0});
    const double value = std::sin(2 * M_PI * kHz * i / kRate) * 90 * fade;
    image.push_back(static_cast<uint8_t>(std::lround(128 + value)));
  }
  return image;
}

}  // namespace lq::sound
