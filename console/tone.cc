#include "console/tone.h"

#include <algorithm>
#include <cstring>

#include "wav/wav_header.h"

namespace lq::console {
namespace {

constexpr int kRate = 11025;
constexpr size_t kBufferSize = 11071;
constexpr size_t kHeader = 44;

struct ToneState {
  ToneHook hook;
  std::vector<uint8_t> image;
};

ToneState& toneState() {
  static ToneState s;
  return s;
}

}  // namespace

std::vector<uint8_t> buildToneImage(int frequency) {
  if (frequency < 1 || frequency > 65535) return {};
  std::vector<uint8_t> image(kBufferSize, 0);
  const int64_t p = kRate / frequency;  // whole samples per period
  int64_t position = kHeader;
  int64_t k = 0;
  // Each pass lays one low and one high half-period and then moves to the
  // exact start of the next period, so that the pitch does not drift.
  while (position <= kRate - p) {
    std::fill_n(image.begin() + position, p / 2 + 1, 96);
    position += p / 2;
    std::fill_n(image.begin() + position, p - p / 2 + 1, 160);
    position = k * kRate / frequency + static_cast<int64_t>(kHeader);
    ++k;
  }
  image[position - 1] = 128;
  const auto dataSize = static_cast<uint32_t>(position - static_cast<int64_t>(kHeader));
  std::memcpy(image.data(), wav::wavHeaderTemplate.data(), kHeader);
  wav::writeLe32(image.data() + 4, dataSize + 36);
  wav::writeLe32(image.data() + 40, dataSize);
  image.resize(kHeader + dataSize);
  return image;
}

void setToneHook(ToneHook hook) {
  toneState().hook = std::move(hook);
}

void startTone(int frequency) {
  std::vector<uint8_t> image = buildToneImage(frequency);
  if (image.empty()) return;  // no such tone: nothing to play
  stopTone();
  ToneState& s = toneState();
  s.image = std::move(image);
  if (s.hook) s.hook(s.image);
}

void stopTone() {
  ToneState& s = toneState();
  if (s.image.empty()) return;
  s.image.clear();
  if (s.hook) s.hook(s.image);
}

const std::vector<uint8_t>& currentTone() {
  return toneState().image;
}

}  // namespace lq::console
