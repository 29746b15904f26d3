// Turning the window's SDL events into the console's input: keys down and
// up with their modifiers, typed characters, mouse buttons and wheel at
// their cells, focus and the close request. The console is reached through
// WindowInput, so that tests can feed events and record what comes out.
#pragma once

#include <SDL.h>

#include <array>

#include "console/front_end.h"
#include "console/window_font.h"

namespace lq::console {

class WindowInput {
 public:
  virtual ~WindowInput() = default;
  virtual void keyDown(int virtualKey, unsigned modifiers) = 0;
  virtual void keyUp(int virtualKey, unsigned modifiers) = 0;
  virtual void typedChar(unsigned char c, unsigned modifiers) = 0;
  virtual void mouseButtonDown(MouseButton button, int column, int row) = 0;
  virtual void mouseWheel(int delta, int column, int row) = 0;
  virtual void focusGained(bool anyButtonDown) = 0;
  virtual void focusLost() = 0;
  virtual void closeRequested() = 0;
  // What the translation needs to know of the console and the mouse.
  virtual int brailleMode() const = 0;
  virtual bool anyMouseButtonDown() const = 0;
};

// The console's own entry points (front_end.h).
class ConsoleInput : public WindowInput {
 public:
  void keyDown(int virtualKey, unsigned modifiers) override;
  void keyUp(int virtualKey, unsigned modifiers) override;
  void typedChar(unsigned char c, unsigned modifiers) override;
  void mouseButtonDown(MouseButton button, int column, int row) override;
  void mouseWheel(int delta, int column, int row) override;
  void focusGained(bool anyButtonDown) override;
  void focusLost() override;
  void closeRequested() override;
  int brailleMode() const override;
  bool anyMouseButtonDown() const override;
};

class EventTranslator {
 public:
  // Hands one event on; events that are not input are left alone. cell
  // turns mouse pixels into cells.
  void handle(const SDL_Event& event, const CellGeometry& cell, WindowInput& input);

 private:
  void onKeyDown(const SDL_KeyboardEvent& key, WindowInput& input);
  void onText(const char* utf8, WindowInput& input);

  // The modifiers of the last key pressed: the text it typed comes in an
  // event of its own, when they may have changed already.
  Uint16 lastKeyModifiers_ = 0;
  // Ctrl and Alt as each key went down: a command stays a command when
  // Ctrl or Alt is let go before the key itself.
  std::array<unsigned, 256> pressedWith_{};
};

}  // namespace lq::console
