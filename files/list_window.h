// Drawing the file list in its window on the console, and keeping the
// screen under the window so that it can be put back when the list closes.
// Items are white on brown, marked ones green, the current one yellow.
#pragma once

namespace lq::files {

constexpr int kNormalColor = 15;
constexpr int kMarkedColor = 2;
constexpr int kCurrentColor = 14;
constexpr int kListBackColor = 6;

// Sets up the window (clamped to the console, never empty) with the first
// item on its top row. The bottom-right cell of the console is left out:
// writing it would scroll the screen.
void openListWindow(int x1, int y1, int x2, int y2);

// Every row of the window, items in their normal colours. Rows past the
// last item keep what the screen showed there.
void drawFullList();
// One item in its normal colour, the background left as it is.
void drawItem(int index);
// The item in yellow, with the cursor then put at the start of its row.
void drawCurrentItem(int index);
// Scrolls the window so that position is in view (only as far as the list
// reaches); redraws everything when it scrolled or when full is set.
void keepPositionVisible(bool full);
// The cursor to the start of the row of an item in view.
void cursorToItem(int index);

void saveListArea();
void restoreListArea();

}  // namespace lq::files
