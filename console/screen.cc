/*
 * Keeps the grid's two planes, chars and attrs, and its cursor up to date, and draws each change
 * through the FrontEnd. writeChars walks the bytes and stores printable ones in textAttr at the
 * cursor. It gathers the changed columns of the cursor's row in a Span, which is drawn before
 * every line feed and once at the end. lineFeed scrolls both planes up when the cursor leaves the
 * last row, then tells the front end. Public reads and cursor moves take 1-based positions and
 * convert them to the 0-based Screen fields.
 */
#include "console/screen.h"

#include <algorithm>
#include <cstring>

#include "console/front_end.h"

namespace lq::console {

const std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {142, 0, 142},
    {68, 34, 34},
    {192, 192, 192},
    {40, 40, 40},
    {128, 128, 255},
    {128, 255, 128},
    {128, 255, 255},
    {255, 128, 128},
    {255, 128, 255},
    {255, 255, 0},
    {255, 255, 255},
}};

namespace {

constexpr uint8_t kBlank = 32;

// The cells of the cursor's row changed since they were last drawn.
struct Span {
  // An empty span has first >= end, so drawPending draws nothing. add only widens it: add(5) then
  // add(2) gives first 2 and end 6.
  int first = kColumns;
  int end = 0;
  void add(int column) {
    first = std::min(first, column);
    end = std::max(end, column + 1);
  }
};

void drawSpan(Screen& screen, FrontEnd& frontEnd, int first, int end) {
  // rowDrawn is optional and is called before the front end draws.
  if (screen.rowDrawn) screen.rowDrawn(screen.row);
  frontEnd.drawSpan(screen, screen.row, first, end);
}

void drawPending(Screen& screen, FrontEnd& frontEnd, Span& span) {
  if (span.first < span.end) drawSpan(screen, frontEnd, span.first, span.end);
  // Reset after drawing because the cursor's row is about to change, and the next row's span must
  // start empty.
  span = Span{};
}

void lineFeed(Screen& screen, FrontEnd& frontEnd, Span& span) {
  // Pending cells are drawn first because drawSpan draws screen.row, which the increment below
  // changes.
  drawPending(screen, frontEnd, span);
  if (++screen.row < kRows) return;
  screen.row = kRows - 1;
  ++screen.scrolls;
  const size_t rowBytes = kColumns;
  // Rows 1 to 24 move up one row of 80 bytes. The regions overlap, so memmove is needed rather
  // than memcpy.
  std::memmove(screen.chars.data(), screen.chars.data() + rowBytes, rowBytes * (kRows - 1));
  std::memmove(screen.attrs.data(), screen.attrs.data() + rowBytes, rowBytes * (kRows - 1));
  const size_t last = rowBytes * (kRows - 1);
  std::fill_n(screen.chars.begin() + last, rowBytes, kBlank);
  // The new bottom row takes the current textAttr, so a background colour set earlier fills the
  // scrolled-in row.
  std::fill_n(screen.attrs.begin() + last, rowBytes, screen.textAttr);
  frontEnd.scrollUp(screen);
}

void store(Screen& screen, int column, uint8_t c) {
  screen.chars[screen.row * kColumns + column] = c;
  screen.attrs[screen.row * kColumns + column] = screen.textAttr;
}

bool inGrid(int column, int row) {
  return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
}

}  // namespace

ColorMap identityColorMap() {
  ColorMap map{};
  for (int i = 0; i < 16; ++i) map[i] = static_cast<uint8_t>(i);
  return map;
}

void clearScreen(Screen& screen) {
  screen.chars.fill(kBlank);
  screen.attrs.fill(screen.textAttr);
  screen.column = 0;
  screen.row = 0;
}

Rgb paletteColor(const Screen& screen, int colorNumber) {
  // The & 15 keeps the map index in range. A map value above 15 gives the default Rgb, which is
  // black.
  const uint8_t mapped = screen.colorMap[colorNumber & 15];
  return mapped < 16 ? kPalette[mapped] : Rgb{};
}

void writeChars(Screen& screen, FrontEnd& frontEnd, std::string_view bytes) {
  Span span;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b == 7) {
      frontEnd.beep();
    } else if (b == 8) {
      if (screen.column > 0) {
        --screen.column;
        // From the one-past-edge column 80, backspace moves to 79 and blanks the row's last cell.
        store(screen, screen.column, kBlank);
        span.add(screen.column);
      }
    } else if (b == 10) {
      lineFeed(screen, frontEnd, span);
      screen.column = 0;
    } else if (b == 13) {
      // A carriage return draws nothing. Later bytes are added to the same span, so "abcdef\rXY"
      // is drawn as one span, columns 0 to 6.
      screen.column = 0;
    } else if (b >= 32) {
      // The wrap is deferred until the next printable byte. Eighty characters followed by a line
      // feed therefore move down only one row, not two.
      if (screen.column >= kColumns) {
        screen.column = 0;
        lineFeed(screen, frontEnd, span);
      }
      store(screen, screen.column, b);
      span.add(screen.column);
      ++screen.column;
    }
  }
  drawPending(screen, frontEnd, span);
}

void newLine(Screen& screen, FrontEnd& frontEnd) {
  Span span;
  // The span is empty because writeChars always draws its span before returning.
  lineFeed(screen, frontEnd, span);
}

void clearToLineEnd(Screen& screen, FrontEnd& frontEnd) {
  // A cursor one past the edge has no cells to its right.
  if (screen.column >= kColumns) return;
  for (int c = screen.column; c < kColumns; ++c) store(screen, c, kBlank);
  drawSpan(screen, frontEnd, screen.column, kColumns);
}

void setCursor(Screen& screen, int column, int row) {
  // Column 0 clamps to 1 and becomes 0; column 100 becomes 79. setCursor never leaves the cursor
  // at kColumns.
  screen.column = std::clamp(column, 1, kColumns) - 1;
  screen.row = std::clamp(row, 1, kRows) - 1;
}

void setTextColor(Screen& screen, int color) {
  if (screen.colorsFixed) return;
  // The background nibble is kept. From 0x0F, setTextColor(14) gives 0x0E, and setBackColor(1)
  // then gives 0x1E.
  screen.textAttr = static_cast<uint8_t>((screen.textAttr & 0xF0) | (color & 0x0F));
}

void setBackColor(Screen& screen, int color) {
  if (screen.colorsFixed) return;
  screen.textAttr = static_cast<uint8_t>((screen.textAttr & 0x0F) | ((color & 0x0F) << 4));
}

uint8_t screenCharAt(const Screen& screen, int column, int row) {
  // charAt does no bounds check, so positions are tested first.
  return inGrid(column, row) ? screen.charAt(column - 1, row - 1) : kBlank;
}

uint8_t screenAttrAt(const Screen& screen, int column, int row) {
  return inGrid(column, row) ? screen.attrAt(column - 1, row - 1) : 0;
}

}  // namespace lq::console
