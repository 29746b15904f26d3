// Which rows of the console's 80 x 25 grid a terminal shows. A terminal of
// 25 rows or more shows them all, from its top row; a smaller one (80 x 24,
// the size most terminals open with) shows a band of rows that always holds
// the cursor, moved only as far as the cursor makes it go.
#pragma once

#include "console/screen.h"

namespace lq::console {

// The smallest terminal the grid is shown in: below it the console stays in
// plain lines, which lose nothing.
constexpr int kSmallestTerminalRows = kRows - 1;

struct TerminalView {
  int top = 0;   // the grid row (0-based) on the terminal's first row
  int rows = 0;  // how many grid rows are shown, 1 to kRows

  bool shows(int row) const { return row >= top && row < top + rows; }
};

// The view for a terminal of terminalRows rows, starting from the view
// shown now: unchanged while the cursor row stays inside it, else moved
// just enough to bring the cursor row in.
TerminalView followCursor(TerminalView now, int terminalRows, int cursorRow);

}  // namespace lq::console
