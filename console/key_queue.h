// The keyboard queue: 64 key bytes, first in, first out, each with the
// modifier keys (front_end.h's kShiftDown...) held when it was typed.
#pragma once

#include <array>
#include <cstdint>

namespace lq::console {

struct KeyQueue {
  static constexpr int kSize = 64;
  std::array<uint8_t, kSize> bytes{};
  std::array<uint8_t, kSize> modifiers{};
  int count = 0;
  uint8_t lastModifiers = 0;  // those of the byte popped last

  bool hasRoom(int n) const { return count + n <= kSize; }
  // Appends unless full; false when the byte was dropped.
  bool push(uint8_t b, uint8_t mods = 0) {
    if (count >= kSize) return false;
    modifiers[count] = mods;
    bytes[count++] = b;
    return true;
  }
  // Appends both bytes, or neither when there is no room for two.
  bool pushPair(uint8_t first, uint8_t second, uint8_t mods = 0) {
    if (!hasRoom(2)) return false;
    push(first, mods);
    push(second, mods);
    return true;
  }
  uint8_t pop() {
    const uint8_t b = bytes[0];
    lastModifiers = modifiers[0];
    for (int i = 1; i < count; ++i) {
      bytes[i - 1] = bytes[i];
      modifiers[i - 1] = modifiers[i];
    }
    --count;
    return b;
  }
  void clear() {
    count = 0;
    lastModifiers = 0;
  }
};

}  // namespace lq::console
