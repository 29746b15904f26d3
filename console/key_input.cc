// Turning what the front-end reports (keys down and up, typed characters,
// mouse, focus) into key bytes in the queue.
#include "console/console.h"
#include "console/console_state.h"
#include "console/front_end.h"
#include "platform/event_loop.h"
#include "platform/text_encoding.h"
#include "console/key_codes.h"

namespace lq::console {

using namespace keys;
namespace {

// Message posted to the event loop each time a byte actually enters the queue (see wake).
constexpr int kWakeMessage = 78;

// One row per key that has no character: code is queued without Ctrl, ctrlCode with Ctrl held, and
// keyDown puts a 0 before either.
struct NamedKey {
  int virtualKey;
  uint8_t code;
  uint8_t ctrlCode;
};

// Extended codes of the keys that have no character.
constexpr NamedKey kNamedKeys[] = {
    {kVkF1, kF1, kCtrlF1},           {kVkF1 + 1, kF2, kCtrlF2},
    {kVkF1 + 2, kF3, kCtrlF3},       {kVkF1 + 3, kF4, kCtrlF4},
    {kVkF1 + 4, kF5, kCtrlF5},       {kVkF1 + 5, kF6, kCtrlF6},
    {kVkF1 + 6, kF7, kCtrlF7},       {kVkF1 + 7, kF8, kCtrlF8},
    {kVkF1 + 8, kF9, kCtrlF9},       {kVkF1 + 9, kF10, kCtrlF10},
    {kVkF1 + 10, kF11, kCtrlF11},    {kVkF1 + 11, kF12, kCtrlF12},
    {kVkInsert, kInsert, kCtrlInsert}, {kVkDelete, kDelete, kDelete},
    {kVkHome, kHome, kCtrlHome},     {kVkEnd, kEnd, kCtrlEnd},
    {kVkPrior, kPgUp, kCtrlPgUp},    {kVkNext, kPgDn, kCtrlPgDn},
    {kVkUp, kUp, kCtrlUp},           {kVkDown, kDown, keys::kCtrlDown},
    {kVkLeft, kLeft, kCtrlLeft},     {kVkRight, kRight, kCtrlRight},
};

// Indexed by the letter's offset from 'A'; altKeyDown reads it only after isLetterKey, so the
// index stays within 0-25.
constexpr uint8_t kAltLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
// Indexed by vk - '0': entry 0 is kAltDigitLast and entries 1-9 run up from kAltDigitFirst,
// because Alt+0 comes after Alt+9 in key_codes.h.
constexpr uint8_t kAltDigitCodes[10] = {129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

bool isLetterKey(int vk) {
  return vk >= 'A' && vk <= 'Z';
}
bool isDigitKey(int vk) {
  return vk >= '0' && vk <= '9';
}

const NamedKey* findNamedKey(int vk) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.virtualKey == vk) return &key;
  }
  return nullptr;
}

void wake() {
  events::postMessage(kWakeMessage);
}

// pushPair stores both bytes or neither, so a lone 0 can never make the next byte read as an
// extended code; the wake is posted only when something was stored.
void queuePair(uint8_t first, uint8_t second, unsigned modifiers = 0) {
  if (consoleState().keys.pushPair(first, second, static_cast<uint8_t>(modifiers))) wake();
}

void queueByte(uint8_t b, unsigned modifiers = 0) {
  if (consoleState().keys.push(b, static_cast<uint8_t>(modifiers))) wake();
}

// Alt held: Ctrl+Alt+F12 and Ctrl+Alt+F11 switch braille typing; letters
// and digits give their Alt codes. True when the key was taken.
bool altKeyDown(int vk, unsigned modifiers) {
  const bool ctrl = modifiers & kCtrlDown;
  if (ctrl && vk == kVkF12) {
    setBrailleMode(0);
    return true;
  }
  if (ctrl && vk == kVkF11) {
    setBrailleMode(brailleMode() + 1);
    return true;
  }
  if (isLetterKey(vk)) {
    queuePair(0, kAltLetterCodes[vk - 'A'], modifiers);
    return true;
  }
  if (isDigitKey(vk)) {
    queuePair(0, kAltDigitCodes[vk - '0'], modifiers);
    return true;
  }
  return false;
}

// A system key is Alt without Ctrl, or F10 with any modifiers. Because Ctrl+Alt is not a system
// key, Ctrl+Alt with a letter or digit can reach altKeyDown.
bool isSystemKey(int vk, unsigned modifiers) {
  return ((modifiers & kAltDown) && !(modifiers & kCtrlDown)) || vk == kVkF10;
}

// Does nothing without a front end or while no read waits; when it acts, the caret goes to the
// screen's current column and row.
void showFocusCaret(bool show) {
  ConsoleState& s = consoleState();
  FrontEnd* frontEnd = activeFrontEnd();
  if (!frontEnd || !s.keyboard.reading) return;
  if (show) {
    frontEnd->showCaret(s.screen.column, s.screen.row);
  } else {
    frontEnd->hideCaret();
  }
  s.keyboard.caretShown = show;
  frontEnd->flush();
}

}  // namespace

// The order of checks decides what a key means: system-key filter, Ctrl+Break, Alt codes, braille
// chord keys, then the named-key table. Letters, Enter and Backspace find no table entry, so their
// bytes come only from typedChar.
void keyDown(int vk, unsigned modifiers) {
  ConsoleState& s = consoleState();
  KeyboardState& k = s.keyboard;
  // Recorded before any check, so even a key dropped below leaves its modifiers here.
  k.lastModifiers = modifiers;
  // While Ctrl+Break checking is on, system keys give only Left and Right.
  if (isSystemKey(vk, modifiers) && k.ctrlBreakChecking && vk != kVkLeft && vk != kVkRight) {
    return;
  }
  if (k.ctrlBreakChecking && vk == kVkCancel) consoleExit(k.cancelledStatus);
  // When altKeyDown declines, the key goes on; this is how Alt+Left and Alt+Right still give their
  // arrow codes.
  if ((modifiers & kAltDown) && altKeyDown(vk, modifiers)) return;
  const uint8_t bit = chordBit(vk);
  // In any braille mode, chord keys are swallowed on key-down unless Ctrl is held; keyUp produces
  // their character.
  if (!(modifiers & kCtrlDown) && k.braille.mode != 0 && bit != 0) {
    pressChordKey(k.braille, bit);
    return;
  }
  const NamedKey* key = findNamedKey(vk);
  if (!key) return;
  uint8_t code = key->code;
  // Ctrl wins over Shift, so Ctrl+Shift+Insert gives 255 rather than 254.
  if (modifiers & kCtrlDown) {
    code = key->ctrlCode;
  } else if (vk == kVkInsert && (modifiers & kShiftDown)) {
    code = 254;
  }
  queuePair(0, code, modifiers);
}

bool shiftKeyDown() {
  return (lastKeyModifiers() & kShiftDown) != 0;
}

void keyUp(int vk, unsigned modifiers) {
  BrailleState& braille = consoleState().keyboard.braille;
  if (braille.mode == 0) return;
  const bool chordable = vk == kVkSpace || isLetterKey(vk);
  // Releasing a Ctrl combination or any non-chord key calls resetSigns, which the tests show ends
  // number mode and capital lock.
  if ((modifiers & kCtrlDown) || !chordable) {
    braille.resetSigns();
    return;
  }
  // Returns kNoCharacter while other chord keys are still held; the character arrives with the
  // last release.
  const uint8_t c = releaseChordKey(braille, vk);
  if (c != kNoCharacter) queueByte(c);
}

void typedChar(unsigned char c, unsigned modifiers) {
  ConsoleState& s = consoleState();
  s.keyboard.lastModifiers = modifiers;
  const bool letterOrBlank = c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  // Letters and the blank are dropped because braille chords already produce them; digits and
  // punctuation still pass.
  if (s.keyboard.braille.mode != 0 && letterOrBlank) return;
  const bool ctrl = modifiers & kCtrlDown;
  // Ctrl folds into the byte: Backspace 8 becomes 127 and Enter 13 becomes 10.
  if (c == 8 && ctrl) c = 127;
  if (c == 13 && ctrl) c = 10;
  queueByte(c, modifiers);
}

unsigned char controlCharFor(int vk, unsigned modifiers) {
  if (modifiers & kAltDown) return 0;  // Alt combinations are keys, not characters
  switch (vk) {
    case kVkBack:
      return 8;
    case kVkTab:
      return 9;
    case kVkReturn:
      return 13;
    case kVkEscape:
      return 27;
    default:
      break;
  }
  // Ctrl with a letter gives its control character, e.g. 'C' - 'A' + 1 = 3.
  if ((modifiers & kCtrlDown) && isLetterKey(vk)) return static_cast<unsigned char>(vk - 'A' + 1);
  return 0;
}

void mouseButtonDown(MouseButton button, int, int) {
  KeyboardState& k = consoleState().keyboard;
  if (!k.mouseEnabled) return;
  // Eats the click that activated the window (set by focusGained), so activation does not also
  // press Enter.
  if (k.skipNextClick) {
    k.skipNextClick = false;
    return;
  }
  switch (button) {
    case MouseButton::left:
      pushKey(kEnter);
      break;
    case MouseButton::right:
      pushKey(kEscape);
      break;
    case MouseButton::middle:
      // Queues both bytes or neither; left and right clicks need only one place.
      if (consoleState().keys.hasRoom(2)) {
        pushKey(0);
        pushKey(kF9);
      }
      break;
  }
}

void mouseWheel(int delta, int, int) {
  KeyboardState& k = consoleState().keyboard;
  // Only the sign of delta counts: 120 and -240 each queue one arrow pair. A zero delta returns
  // before the skip check, so a pending skip stays set.
  if (!k.mouseEnabled || delta == 0) return;
  if (k.skipNextClick) {
    k.skipNextClick = false;
    return;
  }
  if (!consoleState().keys.hasRoom(2)) return;
  pushKey(0);
  pushKey(delta > 0 ? kUp : kDown);
}

void focusGained(bool anyButtonDown) {
  KeyboardState& k = consoleState().keyboard;
  k.focused = true;
  if (anyButtonDown) k.skipNextClick = true;
  showFocusCaret(true);
  if (k.focusReporting) queueByte(kFocusGained);
}

void focusLost() {
  KeyboardState& k = consoleState().keyboard;
  // Dropping a pending skip makes the first click after regaining focus without a held button
  // count.
  showFocusCaret(false);
  k.focused = false;
  k.skipNextClick = false;
  if (k.focusReporting) queueByte(kFocusLost);
}

// Closing the window exits with the same status as Ctrl+Break.
void closeRequested() {
  consoleExit(consoleState().keyboard.cancelledStatus);
}

void setCancelledStatus(int status) {
  consoleState().keyboard.cancelledStatus = status;
}

}  // namespace lq::console
