// Six-key braille typing: F, D, S, J, K and L are dots 1 to 6 and the space
// bar is a seventh key; the keys of a chord are pressed together and the
// chord's character comes when the last one is released. Mode 2 adds the
// capital sign "{" and the number sign "#".
#pragma once

#include <array>
#include <cstdint>

namespace lq::console {

constexpr uint8_t kSpaceDot = 64;
// A table entry or rule result that queues nothing.
constexpr uint8_t kNoCharacter = 254;

struct BrailleState {
  int mode = 0;      // 0 off, 1 plain, 2 with capital and number signs
  uint8_t dots = 0;  // collected since the last character
  uint8_t held = 0;  // chord keys still down
  bool capital = false;
  bool capitalLock = false;
  bool numberMode = false;

  void resetSigns() { capital = capitalLock = numberMode = false; }
};

// Chord value (dots 1-6 as bits 0-5) to its Windows-1252 character.
extern const std::array<uint8_t, 64> kBrailleTable;

// The chord bit of a virtual key (F, D, S, J, K, L, space), 0 for others.
uint8_t chordBit(int virtualKey);

// Applies the mode-2 rules to a character from the table; kNoCharacter when
// it was a sign that only changes the state.
uint8_t applyMode2(BrailleState& state, uint8_t c);

// A chord key went down.
void pressChordKey(BrailleState& state, uint8_t bit);

// A letter or the space bar was released (Ctrl up, mode not 0). Returns the
// character to queue, or kNoCharacter while chord keys are still held.
uint8_t releaseChordKey(BrailleState& state, int virtualKey);

}  // namespace lq::console
