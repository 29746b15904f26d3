#include "console/terminal_view.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lq::console {
namespace {

TEST(TerminalView, TheBandOfRowsShownAlwaysHoldsTheCursorAndMovesNoFurther) {
  struct Case {
    TerminalView now;
    int terminalRows;
    int cursorRow;
    TerminalView expected;
  };
  const Case cases[] = {
      {{0, 24}, 24, 0, {0, 24}},     // the start: the top 24 rows
      {{0, 24}, 24, 23, {0, 24}},    // the last row shown
      {{0, 24}, 24, 24, {1, 24}},    // the hidden bottom row comes in
      {{1, 24}, 24, 5, {1, 24}},     // a row still shown: no move
      {{1, 24}, 24, 0, {0, 24}},     // the hidden top row comes in
      {{1, 24}, 25, 24, {0, 25}},    // grown to 25: everything, from the top
      {{0, 25}, 43, 10, {0, 25}},    // larger: the grid whole, the rest blank
      {{0, 25}, 24, 24, {1, 24}},    // shrunk with the cursor at the bottom
      {{0, 25}, 24, 3, {0, 24}},     // shrunk with the cursor high up
      {{0, 25}, 10, 24, {15, 10}},   // far smaller than the grid
      {{20, 10}, 10, 99, {15, 10}},  // rows outside the grid are clamped
      {{0, 25}, 0, 0, {0, 1}},       // a terminal reporting no rows
  };
  for (const Case& c : cases) {
    const TerminalView v = followCursor(c.now, c.terminalRows, c.cursorRow);
    EXPECT_EQ(v.top, c.expected.top) << c.terminalRows << " rows, cursor " << c.cursorRow;
    EXPECT_EQ(v.rows, c.expected.rows) << c.terminalRows << " rows, cursor " << c.cursorRow;
    EXPECT_TRUE(v.shows(std::min(c.cursorRow, kRows - 1)));
  }
}

}  // namespace
}  // namespace lq::console
