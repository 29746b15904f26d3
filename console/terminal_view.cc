/*
 * Clamps the terminal's row count, the cursor row and the old top into the grid, then moves the
 * top only as far as needed to show the cursor.
 */
#include "console/terminal_view.h"

#include <algorithm>

namespace lq::console {

TerminalView followCursor(TerminalView now, int terminalRows, int cursorRow) {
  TerminalView view;
  view.rows = std::clamp(terminalRows, 1, kRows);
  cursorRow = std::clamp(cursorRow, 0, kRows - 1);
  view.top = std::clamp(now.top, 0, kRows - view.rows);
  if (cursorRow < view.top) view.top = cursorRow;
  if (cursorRow >= view.top + view.rows) view.top = cursorRow - view.rows + 1;
  return view;
}

}  // namespace lq::console
