/*
 * Turns SDL keyboard input into the console's Windows-style virtual keys and modifier bits, and
 * converts text between SDL's UTF-8 and the console's Windows-1252. virtualKeyFor tries the keypad
 * by scancode first, then letters and digits by keycode, then Pause, then the kNamedKeys table,
 * and falls back to kVkUnknown. The other functions are stateless checks and conversions; only
 * deliversRepeat depends on outside state, the braille mode its caller passes in.
 */
#include "console/window_keys.h"

#include "console/braille_keys.h"
#include "console/front_end.h"
#include "platform/text_encoding.h"

namespace lq::console {
namespace {

// One row of kNamedKeys: an SDL keycode and the virtual key it becomes.
struct KeyName {
  SDL_Keycode sym;
  int virtualKey;
};

// Searched linearly, first match wins; several SDL keys share one virtual key (both Returns, both
// Shifts, both Ctrls, both Alts and Mode). F2 to F9 are written as offsets from kVkF1, while F10
// to F12 use their own constants.
constexpr KeyName kNamedKeys[] = {
    {SDLK_BACKSPACE, kVkBack}, {SDLK_TAB, kVkTab},       {SDLK_RETURN, kVkReturn},
    {SDLK_RETURN2, kVkReturn}, {SDLK_ESCAPE, kVkEscape}, {SDLK_SPACE, kVkSpace},
    {SDLK_PAGEUP, kVkPrior},   {SDLK_PAGEDOWN, kVkNext}, {SDLK_END, kVkEnd},
    {SDLK_HOME, kVkHome},      {SDLK_LEFT, kVkLeft},     {SDLK_UP, kVkUp},
    {SDLK_RIGHT, kVkRight},    {SDLK_DOWN, kVkDown},     {SDLK_INSERT, kVkInsert},
    {SDLK_DELETE, kVkDelete},  {SDLK_LSHIFT, kVkShift},  {SDLK_RSHIFT, kVkShift},
    {SDLK_LCTRL, kVkControl},  {SDLK_RCTRL, kVkControl}, {SDLK_LALT, kVkMenu},
    {SDLK_RALT, kVkMenu},      {SDLK_MODE, kVkMenu},     {SDLK_CANCEL, kVkCancel},
    {SDLK_F1, kVkF1},          {SDLK_F2, kVkF1 + 1},     {SDLK_F3, kVkF1 + 2},
    {SDLK_F4, kVkF1 + 3},      {SDLK_F5, kVkF1 + 4},     {SDLK_F6, kVkF1 + 5},
    {SDLK_F7, kVkF1 + 6},      {SDLK_F8, kVkF1 + 7},     {SDLK_F9, kVkF1 + 8},
    {SDLK_F10, kVkF10},        {SDLK_F11, kVkF11},       {SDLK_F12, kVkF12},
};

// Windows' codes for the keypad with Num Lock on.
constexpr int kVkNumpad0 = 96;
constexpr int kVkMultiply = 106;
constexpr int kVkAdd = 107;
constexpr int kVkSubtract = 109;
constexpr int kVkDecimal = 110;
constexpr int kVkDivide = 111;
constexpr int kVkClear = 12;
constexpr int kVkPause = 19;

// The keypad's digit keys, 0-9, with what they are while Num Lock is off.
constexpr int kKeypadNavigation[10] = {kVkInsert, kVkEnd,   kVkDown, kVkNext, kVkLeft,
                                       kVkClear,  kVkRight, kVkHome, kVkUp,   kVkPrior};

// Returns 0 for any scancode outside the keypad, which tells virtualKeyFor to go on by keycode.
// Example: KP_8 with Num Lock off gives digit 8 and kKeypadNavigation[8], kVkUp; with Num Lock on
// it gives 96 + 8 = 104. The range test works only because SDL numbers KP_1 to KP_9 and then KP_0
// one after another.
int keypadKey(SDL_Scancode scancode, bool numLock) {
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) {
    // SDL orders the keypad 1-9 then 0.
    const int digit = scancode == SDL_SCANCODE_KP_0 ? 0 : scancode - SDL_SCANCODE_KP_1 + 1;
    return numLock ? kVkNumpad0 + digit : kKeypadNavigation[digit];
  }
  switch (scancode) {
    // Without Num Lock the keypad's period key is Delete, as in the navigation table.
    case SDL_SCANCODE_KP_PERIOD:
      return numLock ? kVkDecimal : kVkDelete;
    case SDL_SCANCODE_KP_ENTER:
      return kVkReturn;
    case SDL_SCANCODE_KP_PLUS:
      return kVkAdd;
    case SDL_SCANCODE_KP_MINUS:
      return kVkSubtract;
    case SDL_SCANCODE_KP_MULTIPLY:
      return kVkMultiply;
    case SDL_SCANCODE_KP_DIVIDE:
      return kVkDivide;
    default:
      return 0;
  }
}

}  // namespace

int virtualKeyFor(const SDL_Keysym& key) {
  // Checked before the keycode so that a keypad digit with Num Lock off becomes an arrow and not a
  // digit; events whose scancode is SDL_SCANCODE_UNKNOWN never take this branch.
  if (const int vk = keypadKey(key.scancode, (key.mod & KMOD_NUM) != 0); vk != 0) return vk;
  const SDL_Keycode sym = key.sym;
  // Letters always come out uppercase, whatever Shift does: SDLK_a gives 'A', 65.
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
  // Pause is handled before the table because Ctrl changes it: with either Ctrl it is kVkCancel,
  // otherwise kVkPause.
  if (sym == SDLK_PAUSE) return (key.mod & KMOD_CTRL) ? kVkCancel : kVkPause;
  for (const KeyName& name : kNamedKeys) {
    if (name.sym == sym) return name.virtualKey;
  }
  return kVkUnknown;
}

// Alt is tested with KMOD_LALT, not KMOD_ALT, so the right Alt sets no bit; Caps Lock and Num Lock
// never set a bit.
unsigned modifiersFor(Uint16 sdlModifiers) {
  unsigned modifiers = 0;
  if (sdlModifiers & KMOD_SHIFT) modifiers |= kShiftDown;
  if (sdlModifiers & KMOD_CTRL) modifiers |= kCtrlDown;
  if (sdlModifiers & KMOD_LALT) modifiers |= kAltDown;
  return modifiers;
}

// Shift and the right Alt alone still let text through; any Ctrl or the left Alt blocks it.
bool typesText(Uint16 sdlModifiers) {
  return (sdlModifiers & (KMOD_CTRL | KMOD_LALT)) == 0;
}

// Drops a repeat only when braille typing is on, Ctrl is up and chordBit marks the key. Example:
// 'F' in mode 1 with no modifiers is dropped, 'F' with Ctrl is kept, and 'A' is always kept.
bool deliversRepeat(int virtualKey, unsigned modifiers, int brailleMode) {
  const bool chording = brailleMode != 0 && !(modifiers & kCtrlDown);
  return !(chording && chordBit(virtualKey) != 0);
}

// Example: 'A' with Alt alone is withheld, 'A' with Ctrl+Alt is handed on, and F10 is withheld
// under any modifiers.
bool deliversRelease(int virtualKey, unsigned modifiers) {
  const bool altAlone = (modifiers & kAltDown) && !(modifiers & kCtrlDown);
  return !altAlone && virtualKey != kVkF10;
}

std::string typedCharacters(std::string_view utf8) {
  return fromUtf8(utf8);
}

std::string cellTextUtf8(std::string_view cp1252) {
  std::string shown(cp1252);
  for (char& c : shown) {
    const auto b = static_cast<uint8_t>(c);
    const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    if (b < 32 || b == 0x7F || undefined) c = '?';
  }
  return toUtf8(shown);
}

}  // namespace lq::console
