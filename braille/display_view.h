// What a braille display shows of a console row, and what its navigation
// keys mean to the console. Plain data and pure functions: the BrlAPI
// back-end feeds them and tests drive them without a display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lq::braille {

// A display narrower than a row shows a window of it: the part holding the
// cursor, unless the user panned elsewhere.
struct DisplayView {
  int cells = 80;   // text cells of the display
  std::string row;  // the last row shown (Windows-1252)
  int cursor = -1;  // its cursor column, 0-based, or -1
  int offset = 0;   // first row column in the window
};

// Takes a new row and puts the window on the cursor.
void showRow(DisplayView& view, std::string_view row, int cursorColumn);

// What the display must show: exactly view.cells characters, and the
// cursor's 1-based cell, or 0 when the cursor is outside the window.
struct DisplayText {
  std::string text;
  int cursorCell = 0;
  bool operator==(const DisplayText&) const = default;
};
DisplayText displayText(const DisplayView& view);

// The navigation keys of a braille display.
enum class DisplayCommand { lineUp, lineDown, top, bottom, route, panLeft, panRight };

// Key units for the console's queue: one byte for a character, 0 and a code
// for an extended key; each unit goes into the queue whole.
using KeyUnits = std::vector<std::string>;

// The console keys a command stands for. route's argument is the cell
// pressed (0-based); cursorColumn the console's cursor (0-based). Top and
// bottom are Home and End. Panning moves the window instead and gives no
// keys: the caller shows it again.
KeyUnits consoleKeysFor(DisplayView& view, DisplayCommand command, int argument, int cursorColumn);

// The console key for a key typed on the display's keyboard, given as an X
// keysym (BrlAPI's symbols are those): Latin-1 and Unicode characters that
// Windows-1252 can hold, and the named keys; empty for anything else.
KeyUnits consoleKeysForSymbol(uint32_t keysym);

}  // namespace lq::braille
