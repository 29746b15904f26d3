/*
 * Checks the keyboard and text tables of window_keys against hand-built SDL input, with no
 * display. Each test walks a table of cases and prints the key name, modifier value or virtual key
 * when one fails, so a single failing row is easy to find.
 */
#include "console/window_keys.h"

#include <gtest/gtest.h>

#include "console/front_end.h"

namespace lq::console {
namespace {

// The scancode defaults to unknown, so the keypad branch is tested only by cases that pass a
// keypad scancode.
SDL_Keysym keysym(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN,
                  Uint16 mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.sym = sym;
  k.scancode = scancode;
  k.mod = mod;
  return k;
}

// Letters and digits map by keycode alone. Pause without Ctrl gives 19, and a keycode from another
// layout, such as 0xE7, falls through to kVkUnknown.
TEST(WindowKeys, SdlKeysBecomeTheConsolesVirtualKeys) {
  struct Case {
    SDL_Keysym key;
    int expected;
  } cases[] = {
      {keysym(SDLK_a), 'A'},
      {keysym(SDLK_z), 'Z'},
      {keysym(SDLK_f), 'F'},
      {keysym(SDLK_0), '0'},
      {keysym(SDLK_9), '9'},
      {keysym(SDLK_SPACE), kVkSpace},
      {keysym(SDLK_RETURN), kVkReturn},
      {keysym(SDLK_BACKSPACE), kVkBack},
      {keysym(SDLK_TAB), kVkTab},
      {keysym(SDLK_ESCAPE), kVkEscape},
      {keysym(SDLK_F1), kVkF1},
      {keysym(SDLK_F5), kVkF1 + 4},
      {keysym(SDLK_F10), kVkF10},
      {keysym(SDLK_F12), kVkF12},
      {keysym(SDLK_UP), kVkUp},
      {keysym(SDLK_DOWN), kVkDown},
      {keysym(SDLK_LEFT), kVkLeft},
      {keysym(SDLK_RIGHT), kVkRight},
      {keysym(SDLK_HOME), kVkHome},
      {keysym(SDLK_END), kVkEnd},
      {keysym(SDLK_PAGEUP), kVkPrior},
      {keysym(SDLK_PAGEDOWN), kVkNext},
      {keysym(SDLK_INSERT), kVkInsert},
      {keysym(SDLK_DELETE), kVkDelete},
      {keysym(SDLK_LSHIFT), kVkShift},
      {keysym(SDLK_RCTRL), kVkControl},
      {keysym(SDLK_LALT), kVkMenu},
      // Ctrl+Pause is Ctrl+Break, which ends the program.
      {keysym(SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_LCTRL), kVkCancel},
      {keysym(SDLK_PAUSE, SDL_SCANCODE_PAUSE), 19},
      // The keypad: its Enter is Enter; its digits are the arrows and the
      // like while Num Lock is off, and digits while it is on.
      {keysym(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), kVkReturn},
      {keysym(SDLK_KP_8, SDL_SCANCODE_KP_8), kVkUp},
      {keysym(SDLK_KP_0, SDL_SCANCODE_KP_0), kVkInsert},
      {keysym(SDLK_KP_9, SDL_SCANCODE_KP_9), kVkPrior},
      {keysym(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD), kVkDelete},
      {keysym(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM), 96 + 8},
      {keysym(SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM), 96},
      // Keys the console has no name for.
      {keysym(SDLK_SEMICOLON), kVkUnknown},
      {keysym(0xE7 /* ç on the ABNT2 keyboard */), kVkUnknown},
  };
  // SDL_GetKeyName labels each failure with the key's name.
  for (const Case& c : cases) {
    EXPECT_EQ(virtualKeyFor(c.key), c.expected) << SDL_GetKeyName(c.key.sym);
  }
}

// The same modifier states drive both functions: Caps Lock and Num Lock change nothing, while the
// right Alt sets no Alt bit and still types text.
TEST(WindowKeys, ModifiersAndWhetherTextIsTyped) {
  struct Case {
    Uint16 mod;
    unsigned modifiers;
    bool typesText;
  } cases[] = {
      {KMOD_NONE, 0, true},
      {KMOD_LSHIFT, kShiftDown, true},
      {KMOD_RSHIFT | KMOD_CAPS | KMOD_NUM, kShiftDown, true},
      {KMOD_LCTRL, kCtrlDown, false},
      {KMOD_RCTRL | KMOD_LSHIFT, kCtrlDown | kShiftDown, false},
      {KMOD_LALT, kAltDown, false},
      {KMOD_LALT | KMOD_LCTRL, kAltDown | kCtrlDown, false},
      // AltGr types the third character of the key ("/" on Q, "?" on W).
      {KMOD_RALT, 0, true},
      {KMOD_RALT | KMOD_LSHIFT, kShiftDown, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(modifiersFor(c.mod), c.modifiers) << "mod " << c.mod;
    EXPECT_EQ(typesText(c.mod), c.typesText) << "mod " << c.mod;
  }
}

// F, D, S, J, K, L and space are the keys chordBit marks here. Their repeats are dropped in modes
// 1 and 2 unless Ctrl is held, while non-chord keys keep repeating in braille mode.
TEST(WindowKeys, OnlyHeldChordKeysStopRepeatingWhileBrailleTypingIsOn) {
  for (int vk : {'F', 'D', 'S', 'J', 'K', 'L', ' '}) {
    EXPECT_FALSE(deliversRepeat(vk, 0, 1)) << vk;
    EXPECT_FALSE(deliversRepeat(vk, kShiftDown, 2)) << vk;
    EXPECT_TRUE(deliversRepeat(vk, 0, 0)) << vk;
    // With Ctrl they are commands, not chord keys.
    EXPECT_TRUE(deliversRepeat(vk, kCtrlDown, 1)) << vk;
  }
  for (int vk : {int{'A'}, int{'Q'}, int{'7'}, int{kVkLeft}, int{kVkBack}}) {
    EXPECT_TRUE(deliversRepeat(vk, 0, 1)) << vk;
  }
}

// Alt's own release with no modifiers left is handed on; a release under Alt without Ctrl, or any
// F10 release, is withheld.
TEST(WindowKeys, ReleasesOfSystemKeysAreNotHandedOn) {
  EXPECT_TRUE(deliversRelease('A', 0));
  EXPECT_TRUE(deliversRelease('A', kShiftDown));
  EXPECT_TRUE(deliversRelease('A', kCtrlDown | kAltDown));
  EXPECT_TRUE(deliversRelease(kVkMenu, 0));  // Alt itself, once let go
  EXPECT_FALSE(deliversRelease('A', kAltDown));
  EXPECT_FALSE(deliversRelease(kVkSpace, kAltDown | kShiftDown));
  EXPECT_FALSE(deliversRelease(kVkF10, 0));
}

// Each character with no Windows-1252 form becomes a single "?", even a four-byte emoji, so "?b"
// shows one mark for each character, not for each byte.
TEST(WindowKeys, TypedTextBecomesWindows1252) {
  EXPECT_EQ(typedCharacters("a"), "a");
  EXPECT_EQ(typedCharacters("\xC3\xA7"), "\xE7");              // ç
  EXPECT_EQ(typedCharacters("\xC3\x81\xC3\xA3"), "\xC1\xE3");  // Áã
  EXPECT_EQ(typedCharacters("\xE2\x82\xAC"), "\x80");          // €
  EXPECT_EQ(typedCharacters("\xE2\x9C\x93"), "?");             // ✓ has no form
  EXPECT_EQ(typedCharacters("\xF0\x9F\x98\x80"
                            "b"),
            "?b");  // an emoji, then b
}

// The literal is split before "b" so that \x9D does not take the b as another hex digit, and the
// length 6 is given explicitly. The NUL case is built with std::string(1, '\0') because a literal
// would end at the NUL.
TEST(WindowKeys, CellsAreDrawnAsUtf8WithControlsShownAsQuestionMarks) {
  EXPECT_EQ(cellTextUtf8("Sim"), "Sim");
  EXPECT_EQ(cellTextUtf8("\xE7\xE3o"), "\xC3\xA7\xC3\xA3o");  // ção
  EXPECT_EQ(cellTextUtf8("\x80"), "\xE2\x82\xAC");            // €
  EXPECT_EQ(cellTextUtf8(std::string("a\x01\x7F\x81\x9D"
                                     "b",
                                     6)),
            "a????b");
  EXPECT_EQ(cellTextUtf8(std::string(1, '\0')), "?");
}

}  // namespace
}  // namespace lq::console
