// What shows the console to the user: the terminal the program runs in, or a
// window of its own. The grid and every rule about it live in the model
// (screen.h, key_queue.h); a front-end only draws what the model tells it to
// and hands the user's keys, mouse and focus back through the entry points
// at the end of this file. Everything runs on the one thread, inside the
// event loop of platform/event_loop.h: a front-end that has input to watch
// registers its descriptor or a pump hook there when it opens.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/video_settings.h"

namespace lq::console {

// The magnified line, already split and coloured by the model: "before" and
// "after" in the text colour, "cursor" (zero or one character) in the cursor
// colour, all on the background colour. Drawn at the top edge of the grid
// row "row" (1-based) with a font "factor" times the cell size, starting at
// the left edge; "after" is padded so that the line always has the same
// length. The next repaint of the grid replaces it.
struct MagnifierLine {
  int row = 1;
  int factor = 1;
  std::string before;
  std::string cursor;
  std::string after;
  Rgb text;
  Rgb background;
  Rgb cursorColor;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Takes over the display for the grid and shows it with the given title.
  // False when it cannot (no terminal, no display): the console then falls
  // back to plain line output. The settings stay valid until close.
  virtual bool open(const VideoSettings& settings, const Screen& screen,
                    std::string_view title) = 0;
  // Gives the display back as it was found. Called on every way out of the
  // program, more than once at worst: the second call must do nothing.
  virtual void close() = 0;

  // Draws the cells [first, end) of the 0-based row from the screen, in runs
  // of equal attributes. The caller never passes an empty span.
  virtual void drawSpan(const Screen& screen, int row, int first, int end) = 0;
  // The model has moved every row up by one and blanked the bottom row: show
  // that (by moving pixels when settings.smoothScroll allows, else by
  // repainting).
  virtual void scrollUp(const Screen& screen) = 0;
  // Draws the whole grid again; this also wipes the magnified line.
  virtual void repaint(const Screen& screen) = 0;

  // Windows-1252 text, already trimmed and cut by the model.
  virtual void setTitle(std::string_view title) = 0;

  // The caret is shown only while a key read waits in the focused display;
  // column and row are 0-based (column may be 80 after a full line: show it
  // at the last cell). Its shape comes from settings.underlineCaret.
  virtual void showCaret(int column, int row) = 0;
  virtual void hideCaret() = 0;

  // Windows-1252 text. clipboardText gives nullopt when the clipboard
  // cannot be reached, "" when it holds no text.
  virtual void setClipboardText(std::string_view text) = 0;
  virtual std::optional<std::string> clipboardText() = 0;

  // The default system sound: the terminal bell, or a short tone.
  virtual void beep() = 0;

  virtual void drawMagnifierLine(const MagnifierLine& line) = 0;

  // True when key releases are delivered (keyUp below): braille chord typing
  // needs them and stays off otherwise.
  virtual bool reportsKeyReleases() const = 0;

  // Sends whatever drawing is still buffered. Called after every console
  // operation that changed the display, before the program waits.
  virtual void flush() = 0;
};

// The front-ends this program can use. Each returns nullptr when it was not
// built in.
std::unique_ptr<FrontEnd> makeTerminalFrontEnd();
std::unique_ptr<FrontEnd> makeWindowFrontEnd();

// ---------------------------------------------------------------------------
// Input entry points. A front-end calls these from its event handling; they
// queue key bytes (key_queue.h) by the console's rules and may end the
// program (Ctrl+Break, close request). Positions are 1-based cells.

// Modifier state delivered with each key, as it was when the key was
// pressed or released.
enum Modifier : unsigned {
  kShiftDown = 1,
  kCtrlDown = 2,
  kAltDown = 4,
};

// Windows virtual-key codes of the keys the console looks at. Letters and
// digits are their upper-case ASCII codes ('A'-'Z', '0'-'9').
enum VirtualKey : int {
  kVkCancel = 3,  // Ctrl+Break
  kVkBack = 8,
  kVkTab = 9,
  kVkReturn = 13,
  kVkShift = 16,
  kVkControl = 17,
  kVkMenu = 18,  // Alt
  kVkEscape = 27,
  kVkSpace = 32,
  kVkPrior = 33,  // Page Up
  kVkNext = 34,   // Page Down
  kVkEnd = 35,
  kVkHome = 36,
  kVkLeft = 37,
  kVkUp = 38,
  kVkRight = 39,
  kVkDown = 40,
  kVkInsert = 45,
  kVkDelete = 46,
  kVkF1 = 112,  // F2-F12 follow: kVkF1 + 1 ... kVkF1 + 11
  kVkF10 = 121,
  kVkF11 = 122,
  kVkF12 = 123,
};

// A key went down. Every press and every auto-repeat is delivered; a key
// pressed with Alt and without Ctrl, and F10, count as system keys, which
// the console mostly leaves alone. Keys that produce characters are also
// delivered through typedChar.
void keyDown(int virtualKey, unsigned modifiers);
// A key was released (only from front-ends that report releases).
void keyUp(int virtualKey, unsigned modifiers);
// The character a key produced, in Windows-1252, after the key's keyDown.
// Keys without a printable character produce what Windows' translation
// gives them (see controlCharFor): Enter 13, Backspace 8, Tab 9, Escape 27,
// Ctrl+A to Ctrl+Z 1-26. Alt+key and named keys produce no character.
void typedChar(unsigned char c, unsigned modifiers);
// The control character Windows' translation gives a key that has no
// printable character, or 0 when it gives none (always 0 with Alt down).
unsigned char controlCharFor(int virtualKey, unsigned modifiers);

enum class MouseButton { left, right, middle };
void mouseButtonDown(MouseButton button, int column, int row);
// delta > 0: turned away from the user; < 0: toward; 0 does nothing.
void mouseWheel(int delta, int column, int row);

// anyButtonDown: a mouse button was down as the focus came (the click that
// activated the window must not count as a click in the program).
void focusGained(bool anyButtonDown);
void focusLost();

// The user closed the display: the program ends through consoleExit.
[[noreturn]] void closeRequested();

}  // namespace lq::console
