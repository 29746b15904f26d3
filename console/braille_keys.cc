#include "console/braille_keys.h"

namespace lq::console {

// Rows of eight by chord value; Windows-1252.
const std::array<uint8_t, 64> kBrailleTable = {
    ' ',  'a',  ',',  'b',  '\'', 'k', ';',  'l',   //
    '^',  'c',  'i',  'f',  0xED, 'm', 's',  'p',   // í
    '~',  'e',  ':',  'h',  '*',  'o', '!',  'r',   //
    0xAC, 'd',  'j',  'g',  0xE3, 'n', 't',  'q',   // ¬ ã
    0xFD, 0xE2, '?',  0xEA, '-',  'u', '"',  'v',   // ý â ê
    '{',  0xEE, 0xF5, 0xE0, 0xF3, 'x', 0xE8, 0xE7,  // î õ à ó è ç
    '$',  0xFB, 0xFF, 0xFC, '}',  'z', '=',  0xE1,  // û ÿ ü á
    '_',  0xF4, 'w',  0xEF, '#',  'y', 0xFA, 0xE9,  // ô ï ú é
};

namespace {

constexpr uint8_t kCapitalSign = '{';
constexpr uint8_t kNumberSign = '#';

}  // namespace

uint8_t chordBit(int virtualKey) {
  switch (virtualKey) {
    case 'F':
      return 1;
    case 'D':
      return 2;
    case 'S':
      return 4;
    case 'J':
      return 8;
    case 'K':
      return 16;
    case 'L':
      return 32;
    case ' ':
      return kSpaceDot;
    default:
      return 0;
  }
}

uint8_t applyMode2(BrailleState& state, uint8_t c) {
  if (c == '\'') c = '.';
  if (c == 0xFB) c = '@';  // û
  if (state.numberMode) {
    if (c >= 'a' && c <= 'i') {
      c = static_cast<uint8_t>('1' + (c - 'a'));
    } else if (c == 'j') {
      c = '0';
    } else if (c == '~') {
      state.numberMode = false;
    }
  }
  if ((state.capital || state.capitalLock) && c >= 'a' && c <= 'z') c -= 32;
  if (c == kNumberSign) {
    state.numberMode = true;
    return kNoCharacter;
  }
  if (c == kCapitalSign) {
    if (state.capital) state.capitalLock = true;
    state.capital = true;
    return kNoCharacter;
  }
  state.capital = false;
  return c;
}

void pressChordKey(BrailleState& state, uint8_t bit) {
  state.dots |= bit;
  state.held |= bit;
}

uint8_t releaseChordKey(BrailleState& state, int virtualKey) {
  state.held &= static_cast<uint8_t>(~chordBit(virtualKey));
  if (state.held != 0) return kNoCharacter;
  const uint8_t v = state.dots;
  state.dots = 0;
  if (v < kSpaceDot) {
    const uint8_t c = kBrailleTable[v];
    return state.mode == 2 ? applyMode2(state, c) : c;
  }
  if (v == kSpaceDot) return ' ';
  state.resetSigns();
  // A control character; a lone 0 would start an extended key, so the one
  // chord that gives it (space with the dots of "à") types nothing.
  const uint8_t control = kBrailleTable[v - kSpaceDot] & 0x1F;
  return control == 0 ? kNoCharacter : control;
}

}  // namespace lq::console
