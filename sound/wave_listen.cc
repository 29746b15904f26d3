#include "sound/wave_listen.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "platform/event_log.h"
#include "platform/event_loop.h"
#include "platform/fd_io.h"
#include "sound/wave_out.h"

namespace lq::sound {
namespace {

using Clock = std::chrono::steady_clock;

// The first read is short, so that the first sound comes quickly; the
// rest go in larger reads.
constexpr size_t kFirstPieceFrames = 1024;
constexpr size_t kPieceBytes = 64 * 1024;
constexpr int kKeyPollMs = 10;

constexpr std::array<uint32_t, 7> kCommonRates = {8000, 11025, 16000, 22050, 32000, 44100, 48000};

// The sample bytes the file really holds, in whole frames.
uint64_t heldBytes(int fd, const wav::WavFileInfo& info, uint32_t frame) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return 0;
  const auto size = static_cast<uint64_t>(st.st_size);
  const uint64_t held = size > info.dataOffset ? size - info.dataOffset : 0;
  return std::min<uint64_t>(info.dataSize, held) / frame * frame;
}

std::string describe(const wav::SampleFormat& f) {
  return std::to_string(f.rate) + " Hz " + std::to_string(f.channels) + " ch " +
         std::to_string(f.bits) + " bits";
}

ListenEnd stoppedByKey() {
  stopSound();
  logEvent("stop", "listen");
  return ListenEnd::kStoppedByKey;
}

// Waits, pumping the event loop, until the ring holds at most most
// buffers: for room in it, or (most 0) for the end of the sound. Stops for
// a key, and gives up on a device that finishes nothing for longer than a
// buffer lasts and the sound output's stall margin.
ListenEnd waitForRing(int most, const wav::SampleFormat& f) {
  const uint64_t perSecond = std::max<uint64_t>(uint64_t{f.frameBytes()} * f.rate, 1);
  const auto limit = std::chrono::milliseconds(kBufferSize * 1000 / perSecond + 1 +
                                               waveOutOptions().stallMarginMs);
  int inFlight = buffersInFlight();
  Clock::time_point lastMove = Clock::now();
  for (;;) {
    if (keyWaiting()) return stoppedByKey();
    if (buffersInFlight() <= most) return ListenEnd::kPlayed;
    events::waitAndPump(kKeyPollMs);
    if (buffersInFlight() != inFlight) {
      inFlight = buffersInFlight();
      lastMove = Clock::now();
    } else if (Clock::now() - lastMove > limit) {
      stopSound();
      return ListenEnd::kDeviceFailed;
    }
  }
}

// Queues the whole buffers of pending (all of it when last), one at a time
// as the ring has room, and keeps the rest for the next call: a short
// buffer is filled up with silence, which only the very end may have.
ListenEnd queue(std::vector<uint8_t>& pending, bool last, const wav::SampleFormat& f) {
  size_t at = 0;
  while (pending.size() - at >= kBufferSize || (last && at < pending.size())) {
    const ListenEnd room = waitForRing(kRingBuffers - 1, f);
    if (room != ListenEnd::kPlayed) return room;
    const size_t n = std::min(kBufferSize, pending.size() - at);
    if (playPcm(pending.data() + at, n, f.rate, f.channels, f.bits, Speedup::None) != 0) {
      return ListenEnd::kDeviceFailed;
    }
    at += n;
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<long>(at));
  return keyWaiting() ? stoppedByKey() : ListenEnd::kPlayed;
}

}  // namespace

wav::SampleFormat listeningFormat(const wav::SampleFormat& file) {
  wav::SampleFormat out{file.rate, static_cast<uint16_t>(std::min<uint16_t>(file.channels, 2)), 16};
  if (std::find(kCommonRates.begin(), kCommonRates.end(), file.rate) == kCommonRates.end()) {
    out.rate = file.rate % 11025 == 0 ? 44100 : 48000;
  }
  return out;
}

ListenEnd listenToWav(int fd, const wav::WavFileInfo& info) {
  const wav::SampleFormat from = wav::sampleFormatOf(info.format);
  const wav::SampleFormat to = listeningFormat(from);
  wav::PcmConverter converter(from, to);
  if (!converter.ready()) return ListenEnd::kNotPlayable;
  logEvent("listen", describe(from) + " as " + describe(to));
  const uint32_t frame = from.frameBytes();
  uint64_t left = heldBytes(fd, info, frame);
  uint64_t position = info.dataOffset;
  std::vector<uint8_t> in(std::max<size_t>(kPieceBytes / frame, 1) * frame);
  std::vector<uint8_t> pending;
  size_t piece = std::min(kFirstPieceFrames * frame, in.size());
  for (bool more = true; more;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left, piece));
    const size_t got = readFullyAt(fd, position, in.data(), want);
    position += got;
    // A file cut short while it plays ends where it was cut.
    left = got < want ? 0 : left - got;
    converter.convert(in.data(), got, pending);
    more = left > 0;
    if (!more) converter.finish(pending);
    const ListenEnd end = queue(pending, !more, to);
    if (end != ListenEnd::kPlayed) return end;
    piece = in.size();
  }
  return waitForRing(0, to);
}

}  // namespace lq::sound
