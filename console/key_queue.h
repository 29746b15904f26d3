// The keyboard queue: 64 key bytes, first in, first out.
#pragma once

#include <array>
#include <cstdint>

namespace lq::console {

struct KeyQueue {
  static constexpr int kSize = 64;
  std::array<uint8_t, kSize> bytes{};
  int count = 0;

  bool hasRoom(int n) const { return count + n <= kSize; }
  // Appends unless full; false when the byte was dropped.
  bool push(uint8_t b) {
    if (count >= kSize) return false;
    bytes[count++] = b;
    return true;
  }
  // Appends both bytes, or neither when there is no room for two.
  bool pushPair(uint8_t first, uint8_t second) {
    if (!hasRoom(2)) return false;
    push(first);
    push(second);
    return true;
  }
  uint8_t pop() {
    const uint8_t b = bytes[0];
    for (int i = 1; i < count; ++i) bytes[i - 1] = bytes[i];
    --count;
    return b;
  }
  void clear() { count = 0; }
};

}  // namespace lq::console
