/*
 * Forwards the ConsoleInput calls to the console's free functions, and turns SDL events into
 * WindowInput calls. handle dispatches on the event type. A key going down records its modifiers
 * for the text event that follows, and stores its own Ctrl and Alt in pressedWith_. Its release
 * ORs those back in, so letting go of Ctrl or Alt first does not turn a command into a typed
 * letter. Mouse pixels become clamped 1-based cells through cellAt.
 */
#include "console/window_events.h"

#include "console/console.h"
#include "console/window_canvas.h"
#include "console/window_keys.h"

namespace lq::console {

void ConsoleInput::keyDown(int virtualKey, unsigned modifiers) {
  console::keyDown(virtualKey, modifiers);
}
void ConsoleInput::keyUp(int virtualKey, unsigned modifiers) {
  console::keyUp(virtualKey, modifiers);
}
void ConsoleInput::typedChar(unsigned char c, unsigned modifiers) {
  console::typedChar(c, modifiers);
}
void ConsoleInput::mouseButtonDown(MouseButton button, int column, int row) {
  console::mouseButtonDown(button, column, row);
}
void ConsoleInput::mouseWheel(int delta, int column, int row) {
  console::mouseWheel(delta, column, row);
}
void ConsoleInput::focusGained(bool anyButtonDown) {
  console::focusGained(anyButtonDown);
}
void ConsoleInput::focusLost() {
  console::focusLost();
}
void ConsoleInput::closeRequested() {
  console::closeRequested();
}
int ConsoleInput::brailleMode() const {
  return console::brailleMode();
}
bool ConsoleInput::anyMouseButtonDown() const {
  const Uint32 buttons = SDL_GetGlobalMouseState(nullptr, nullptr);
  // Reads the buttons directly rather than from events; the X1 and X2 buttons do not count.
  return (buttons & (SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK)) != 0;
}

void EventTranslator::handle(const SDL_Event& event, const CellGeometry& cell, WindowInput& input) {
  switch (event.type) {
    case SDL_KEYDOWN:
      onKeyDown(event.key, input);
      break;
    case SDL_KEYUP: {
      const int vk = virtualKeyFor(event.key.keysym);
      // The low byte of the virtual key indexes the 256-entry table, so any key code stays in
      // range.
      unsigned& pressedWith = pressedWith_[vk & 0xFF];
      // Released after its Ctrl or Alt, Alt+Q is still not a letter typed
      // in braille (which would give a blank).
      const unsigned modifiers = modifiersFor(event.key.keysym.mod) | pressedWith;
      // Cleared on release, so a later plain press of the same key is not taken as Ctrl or Alt.
      pressedWith = 0;
      if (deliversRelease(vk, modifiers)) input.keyUp(vk, modifiers);
      break;
    }
    case SDL_TEXTINPUT:
      onText(event.text.text, input);
      break;
    case SDL_MOUSEBUTTONDOWN: {
      const CellPosition at = cellAt(cell, event.button.x, event.button.y);
      if (event.button.button == SDL_BUTTON_LEFT) {
        input.mouseButtonDown(MouseButton::left, at.column, at.row);
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        input.mouseButtonDown(MouseButton::right, at.column, at.row);
      } else if (event.button.button == SDL_BUTTON_MIDDLE) {
        input.mouseButtonDown(MouseButton::middle, at.column, at.row);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      const int away =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      if (away == 0) break;  // sideways
      const CellPosition at = cellAt(cell, event.wheel.mouseX, event.wheel.mouseY);
      input.mouseWheel(away > 0 ? 1 : -1, at.column, at.row);
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        input.focusGained(input.anyMouseButtonDown());
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input.focusLost();
      } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        input.closeRequested();
      }
      break;
    case SDL_QUIT:
      // A window close event and SDL_QUIT each become closeRequested, so one close can reach the
      // console twice.
      input.closeRequested();
      break;
    default:
      break;
  }
}

// A key goes down: the console sees the key, then the control character
// Windows would type with it (Enter, Backspace, Tab, Escape, Ctrl+letter);
// printable characters follow in their own text event.
void EventTranslator::onKeyDown(const SDL_KeyboardEvent& key, WindowInput& input) {
  // Stored before the repeat check, so text from a dropped repeat still reads this key's
  // modifiers.
  lastKeyModifiers_ = key.keysym.mod;
  const int vk = virtualKeyFor(key.keysym);
  const unsigned modifiers = modifiersFor(key.keysym.mod);
  // Stored for repeats too, and holds only Ctrl and Alt, which are what a release needs restored.
  pressedWith_[vk & 0xFF] = modifiers & (kCtrlDown | kAltDown);
  // Whether a repeat is dropped depends on the braille mode: with mode 1 held F repeats are
  // dropped, while Left repeats pass.
  if (key.repeat && !deliversRepeat(vk, modifiers, input.brailleMode())) return;
  input.keyDown(vk, modifiers);
  // With Alt (Ctrl+Alt being AltGr on Windows) keys type no control
  // character: Ctrl+Alt+A is the Alt code of A alone.
  if (modifiers & kAltDown) return;
  // Keys without a control character, such as F1, get 0 here and type nothing; Ctrl+digit also
  // types nothing.
  if (const unsigned char c = controlCharFor(vk, modifiers); c != 0) input.typedChar(c, modifiers);
}

void EventTranslator::onText(const char* utf8, WindowInput& input) {
  // With Alt+letter the text event is dropped, so only the key reaches the console.
  if (!typesText(lastKeyModifiers_)) return;
  const unsigned modifiers = modifiersFor(lastKeyModifiers_);
  // Each UTF-8 letter becomes one Windows-1252 byte; a letter with no such byte becomes '?', so a
  // check mark gives 63.
  for (const char c : typedCharacters(utf8)) {
    input.typedChar(static_cast<unsigned char>(c), modifiers);
  }
}

}  // namespace lq::console
