/*
 * Lays out and draws the single magnified line. magnifierLayout scrolls the text so that the
 * position stays in view, then splits the visible part into what comes before the highlight, the
 * highlighted character and the rest. The other functions keep the shared MagnifierState in
 * consoleState() and pass the laid-out, palette-coloured line to the active front end.
 */
#include "console/magnifier.h"

#include <algorithm>

#include "console/console.h"
#include "console/console_state.h"

namespace lq::console {
namespace {

// Gives empty for a negative start, a non-positive count, or a start at or past the end; substr
// shortens a count that runs over the end.
std::string piece(std::string_view text, int from, int count) {
  if (from < 0 || count <= 0 || static_cast<size_t>(from) >= text.size()) return {};
  return std::string(text.substr(static_cast<size_t>(from), static_cast<size_t>(count)));
}

}  // namespace

MagnifierLine magnifierLayout(MagnifierState& state, std::string_view text, int position) {
  position = std::max(position, 1);
  const int visible = kColumns / std::max(state.factor, 1);
  if (position - 1 < state.first) state.first = position - 1;
  if (state.first < 1) state.first = 1;
  // Trace at factor 4 (visible 20), starting from first 1 with position 25: since 25 > 21, first
  // becomes 5. Then shown runs from "e" to "x" and e = 21, so before is 19 characters ending in
  // "w", cursor is "x", and after is empty until padded.
  if (position > state.first + visible) state.first = position - visible;
  const std::string shown = piece(text, state.first - 1, visible);
  const int e = position - state.first + 1;
  MagnifierLine line;
  line.row = state.row;
  line.factor = state.factor;
  if (e > 2) line.before = piece(shown, 0, e - 2);
  if (e > 1) line.cursor = piece(shown, e - 2, 1);
  line.after = piece(shown, e - 1, visible);
  // Padding to the visible width makes blanks overwrite whatever a longer earlier line left on
  // screen.
  line.after.resize(static_cast<size_t>(visible), ' ');
  return line;
}

void magnifierColors(int text, int background, int cursor) {
  MagnifierState& m = consoleState().magnifier;
  m.textColor = text;
  m.backColor = background;
  m.cursorColor = cursor;
}

const MagnifierState& magnifierState() {
  return consoleState().magnifier;
}

void magnifierStart(int row, int factor) {
  MagnifierState& m = consoleState().magnifier;
  if (factor <= 0) {
    m.factor = 0;
    return;
  }
  // Caps the factor at 10 and resets scrolling; switching off with factor <= 0 leaves row and
  // first untouched.
  m.factor = std::min(factor, 10);
  m.row = std::clamp(row, 1, kRows);
  m.first = 1;
}

void magnifierShow(std::string_view text, int position) {
  ConsoleState& s = consoleState();
  if (s.magnifier.factor == 0) return;
  MagnifierLine line = magnifierLayout(s.magnifier, text, position);
  line.text = paletteColor(s.magnifier.textColor);
  line.background = paletteColor(s.magnifier.backColor);
  line.cursorColor = paletteColor(s.magnifier.cursorColor);
  if (FrontEnd* frontEnd = activeFrontEnd()) {
    frontEnd->drawMagnifierLine(line);
    frontEnd->flush();
  }
}

void repaintConsole() {
  ConsoleState& s = consoleState();
  if (FrontEnd* frontEnd = activeFrontEnd()) {
    frontEnd->repaint(s.screen);
    frontEnd->flush();
  }
}

}  // namespace lq::console
