/*
 * Maps an 80-column console row onto a braille window of view.cells cells, and turns display
 * commands and key symbols into the console's key units. showRow stores the row and cursor and
 * aligns the window to the block of cells holding the cursor; displayText cuts that window out,
 * padded, with a 1-based cursor cell; consoleKeysFor answers navigation with extended keys,
 * routing with repeated arrows, and panning by moving the window alone. A cell count below 1 is
 * treated as 1 throughout.
 */
#include "braille/display_view.h"

#include <algorithm>

#include "platform/text_encoding.h"
#include "console/key_codes.h"

namespace lq::braille {

using namespace keys;
namespace {

constexpr int kRowWidth = 80;

// Extended codes of the console's key encoding.

std::string extended(char code) {
  // Two bytes, a zero then the code; the tests expect Left as "\0K".
  return std::string(1, '\0') + code;
}

int cellsOf(const DisplayView& view) {
  return std::max(1, view.cells);
}

std::string utf8Of(uint32_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

KeyUnits repeated(const std::string& unit, int times) {
  return KeyUnits(static_cast<size_t>(std::max(0, times)), unit);
}

// Routing puts the cursor on the cell pressed by moving it as the arrow
// keys would, so that the program (the line editor, a list) follows.
KeyUnits routeTo(const DisplayView& view, int cell, int cursorColumn) {
  // No keys when the row has no cursor, the cell lies outside the window, or the target is past
  // the row. With the cursor at column 12 and offset 0, routing cell 6 gives 6 Left keys.
  if (view.cursor < 0 || cell < 0 || cell >= cellsOf(view)) return {};
  const int target = view.offset + cell;
  if (target >= kRowWidth) return {};
  const int moves = target - std::clamp(cursorColumn, 0, kRowWidth - 1);
  return moves >= 0 ? repeated(extended(kRight), moves) : repeated(extended(kLeft), -moves);
}

void pan(DisplayView& view, int direction) {
  const int cells = cellsOf(view);
  // The start of the last whole block: 40 cells give 79 / 40 × 40 = 40, one cell gives 79.
  const int last = std::max(0, (kRowWidth - 1) / cells * cells);
  view.offset = std::clamp(view.offset + direction * cells, 0, last);
}

}  // namespace

void showRow(DisplayView& view, std::string_view row, int cursorColumn) {
  view.row = std::string(row.substr(0, kRowWidth));
  // A negative column means no cursor; a larger one is held to column 79.
  view.cursor = cursorColumn >= 0 ? std::min(cursorColumn, kRowWidth - 1) : -1;
  const int cells = cellsOf(view);
  // The window starts at the cursor's block, e.g. cursor 54 with 40 cells gives offset 40.
  view.offset = view.cursor >= 0 ? view.cursor / cells * cells : 0;
}

DisplayText displayText(const DisplayView& view) {
  const int cells = cellsOf(view);
  DisplayText shown;
  // An offset past the row's end leaves the text empty; the resize still makes it exactly cells
  // long, as the fuzzer checks.
  if (view.offset < static_cast<int>(view.row.size())) {
    shown.text = view.row.substr(static_cast<size_t>(view.offset), static_cast<size_t>(cells));
  }
  shown.text.resize(static_cast<size_t>(cells), ' ');
  const int cell = view.cursor - view.offset;
  // 0 means no cursor in the window; otherwise 1-based, so cursor 54 at offset 40 gives 15.
  shown.cursorCell = view.cursor >= 0 && cell >= 0 && cell < cells ? cell + 1 : 0;
  return shown;
}

KeyUnits consoleKeysFor(DisplayView& view, DisplayCommand command, int argument, int cursorColumn) {
  switch (command) {
    case DisplayCommand::lineUp:
      return {extended(kUp)};
    case DisplayCommand::lineDown:
      return {extended(kDown)};
    case DisplayCommand::top:
      return {extended(kHome)};
    case DisplayCommand::bottom:
      return {extended(kEnd)};
    case DisplayCommand::route:
      return routeTo(view, argument, cursorColumn);
    case DisplayCommand::panLeft:
      // Panning moves only the window and sends no keys, so the program sees nothing.
      pan(view, -1);
      return {};
    case DisplayCommand::panRight:
      pan(view, 1);
      return {};
  }
  return {};
}

KeyUnits consoleKeysForSymbol(uint32_t keysym) {
  struct Named {
    uint32_t keysym;
    std::string keys;
  };
  static const Named kNamed[] = {
      {0xFF08, "\b"},
      {0xFF09, "\t"},
      {0xFF0D, "\r"},
      {0xFF1B, "\x1B"},
      {0xFF50, extended(kHome)},
      {0xFF51, extended(kLeft)},
      {0xFF52, extended(kUp)},
      {0xFF53, extended(kRight)},
      {0xFF54, extended(kDown)},
      {0xFF55, extended(kPgUp)},
      {0xFF56, extended(kPgDn)},
      {0xFF57, extended(kEnd)},
      {0xFF63, extended(kInsert)},
      {0xFFFF, extended(kDelete)},
  };
  for (const Named& n : kNamed) {
    if (n.keysym == keysym) return {n.keys};
  }
  // 0xFFBE to 0xFFC7 map to consecutive codes starting at kF1.
  if (keysym >= 0xFFBE && keysym <= 0xFFC7)
    return {extended(static_cast<char>(kF1 + keysym - 0xFFBE))};
  // Latin-1 keysyms are their code points; others carry 0x01000000.
  const uint32_t codePoint = keysym >= 0x01000000 ? keysym - 0x01000000 : keysym;
  // A keysym without the 0x01000000 mark is only taken in 0x20 to 0xFF.
  if (keysym < 0x01000000 && (keysym < 0x20 || keysym > 0xFF)) return {};
  // Control codes, DEL, the C1 range and surrogates never become keys.
  if (codePoint < 0x20 || codePoint > 0x10FFFF || codePoint == 0x7F) return {};
  if ((codePoint >= 0x80 && codePoint < 0xA0) || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return {};
  }
  // The character must come out of the console's encoding as a single byte; a "?" result is
  // refused unless the key was "?" itself.
  const std::string byte = fromUtf8(utf8Of(codePoint));
  if (byte.size() != 1 || (byte == "?" && codePoint != '?')) return {};
  return {byte};
}

}  // namespace lq::braille
