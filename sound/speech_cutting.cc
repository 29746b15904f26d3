// Speech cutting: voiced speech is a train of pitch periods; dropping every
// other one plays it about twice as fast without changing its pitch.
#include <cstring>

#include "sound/wave_out.h"

namespace lq::sound {
namespace {

// The first position of the largest byte in from..to (inclusive, kept inside
// the data); fallback when no byte there is above 0.
size_t largestAt(const uint8_t* data, size_t n, size_t from, size_t to, size_t fallback) {
  size_t best = fallback;
  uint8_t largest = 0;
  for (size_t i = from; i <= to && i < n; ++i) {
    if (data[i] > largest) {
      largest = data[i];
      best = i;
    }
  }
  return best;
}

// 16-bit signed samples become their high bytes as unsigned 8-bit ones.
size_t toEightBits(uint8_t* data, size_t n) {
  n /= 2;
  for (size_t i = 0; i < n; ++i) data[i] = data[2 * i + 1] ^ 0x80;
  return n;
}

}  // namespace

size_t cutSpeech(uint8_t* data, size_t n, uint16_t bitsPerSample, uint32_t playbackRate) {
  if (bitsPerSample == 16) n = toEightBits(data, n);
  if (n < 1000) return n;
  // Periods are searched in samples of 11025 Hz speech; other rates are
  // taken as four times as fine.
  const size_t scale = playbackRate == 11025 ? 1 : 4;
  const size_t start = 200 * scale;
  const size_t shortest = 80 * scale;
  const size_t width = 50 * scale;
  size_t p = largestAt(data, n, start, start + shortest + width, 0);
  size_t w = p;
  // A search that finds nothing above 0 (a stretch of the lowest value)
  // takes the start of its range, so that every step moves on.
  while (n > p + 2 * (shortest + width)) {
    const size_t p1 = largestAt(data, n, p + shortest, p + shortest + width, p + shortest);
    const size_t p2 = largestAt(data, n, p1 + shortest, p1 + shortest + width, p1 + shortest);
    std::memmove(data + w, data + p1, p2 - p1 + 1);
    w += p2 - p1 + 1;
    p = p2;
  }
  // Carry on to the next point near silence, so that the piece does not end
  // in a click.
  while (p < n && (data[w] > 148 || data[w] < 108)) data[w++] = data[p++];
  return w;
}

}  // namespace lq::sound
