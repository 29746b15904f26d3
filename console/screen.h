// The console's character grid: 80 x 25 cells, each a Windows-1252 byte and
// a colour attribute (foreground in the low nibble, background in the high
// one), the cursor, the current attribute and the colour map. It knows
// nothing of terminals or windows: every change it makes is drawn through
// the FrontEnd it is given, span by span.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace lq::console {

class FrontEnd;

constexpr int kColumns = 80;
constexpr int kRows = 25;

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

// The sixteen colours a mapped colour number selects.
extern const std::array<Rgb, 16> kPalette;

using ColorMap = std::array<uint8_t, 16>;
ColorMap identityColorMap();

struct Screen {
  std::array<uint8_t, kColumns * kRows> chars{};
  std::array<uint8_t, kColumns * kRows> attrs{};
  // 0-based. The column may be kColumns: one past the right edge, after a
  // full line; the next printable byte then starts a new line.
  int column = 0;
  int row = 0;
  uint8_t textAttr = 0;
  ColorMap colorMap = identityColorMap();
  bool colorsFixed = false;  // the program's own colour changes are ignored
  int scrolls = 0;           // times the grid has scrolled, to follow a line
  // Told of a row just before its changed cells are drawn (never of a
  // repaint), so that the row can also go to braille.
  std::function<void(int row0)> rowDrawn;

  uint8_t charAt(int column0, int row0) const { return chars[row0 * kColumns + column0]; }
  uint8_t attrAt(int column0, int row0) const { return attrs[row0 * kColumns + column0]; }
};

// Both planes blank in textAttr, cursor at the top left.
void clearScreen(Screen& screen);

// Colour number (0-15) through the colour map to the palette; a mapped value
// above 15 is black.
Rgb paletteColor(const Screen& screen, int colorNumber);

// Writes bytes at the cursor: 7 beeps, 8 erases the cell to the left, 10
// starts a new line at column 0, 13 returns to column 0, 32-255 are stored
// (wrapping after column 80); other control bytes are ignored. The changed
// span is drawn once at the end (and before every new line).
void writeChars(Screen& screen, FrontEnd& frontEnd, std::string_view bytes);

// Moves the cursor one row down, scrolling the grid up when it was on the
// last row; the new bottom row is blank in textAttr.
void newLine(Screen& screen, FrontEnd& frontEnd);

// Blanks from the cursor to the right edge in textAttr; the cursor stays.
void clearToLineEnd(Screen& screen, FrontEnd& frontEnd);

// 1-based, clamped to the grid.
void setCursor(Screen& screen, int column, int row);

void setTextColor(Screen& screen, int color);
void setBackColor(Screen& screen, int color);

// 1-based; a position outside the grid reads as a blank in attribute 0.
uint8_t screenCharAt(const Screen& screen, int column, int row);
uint8_t screenAttrAt(const Screen& screen, int column, int row);

}  // namespace lq::console
