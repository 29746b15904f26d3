// The magnifier: one line of text (the line being edited, the name under the
// file chooser's cursor) drawn over the grid in a font a whole number of
// times larger, with the character before the given position in its own
// colour. The next repaint of the grid wipes it.
#pragma once

#include <string_view>

#include "console/front_end.h"

namespace lq::console {

struct MagnifierState {
  int factor = 0;  // 0: off
  int row = 1;
  int first = 1;  // first visible position in the text (1-based)
  int textColor = 15;
  int backColor = 0;
  int cursorColor = 14;
};

void magnifierColors(int text, int background, int cursor);
// The magnifier's current settings.
const MagnifierState& magnifierState();
// factor 0 switches it off; factors are kept within 1-10.
void magnifierStart(int row, int factor);
// Draws the text so that position (1-based, one past the highlighted
// character) is in view. Does nothing while the magnifier is off.
void magnifierShow(std::string_view text, int position);
// Draws the grid again, wiping the magnified line.
void repaintConsole();

// The line magnifierShow draws, with state.first moved to keep position in
// view; the colours are left to the caller.
MagnifierLine magnifierLayout(MagnifierState& state, std::string_view text, int position);

}  // namespace lq::console
