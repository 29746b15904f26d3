#include "braille/display_view.h"

#include <gtest/gtest.h>

#include <string>

namespace lq::braille {
namespace {

const std::string kRight("\0M", 2);
const std::string kLeft("\0K", 2);

std::string rowOf(std::string_view text) {
  std::string row(text);
  row.resize(80, ' ');
  return row;
}

// A display narrower than the row shows the part with the cursor; the
// cursor cell is 1-based within it, 0 when outside.
TEST(DisplayViewTest, WindowFollowsTheCursor) {
  const std::string row =
      rowOf("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&*()-=_+[]{}");
  struct Case {
    int cells;
    int cursor;
    int offset;
    std::string text;
    int cursorCell;
  };
  const Case cases[] = {
      {80, 2, 0, row, 3},
      {40, 2, 0, row.substr(0, 40), 3},
      {40, 45, 40, row.substr(40, 40), 6},
      {40, 79, 40, row.substr(40, 40), 40},
      {40, -1, 0, row.substr(0, 40), 0},
      {32, 70, 64, row.substr(64, 16) + std::string(16, ' '), 7},
      {100, 5, 0, row + std::string(20, ' '), 6},
      {40, 200, 40, row.substr(40, 40), 40},  // clamped to the last column
  };
  for (const Case& c : cases) {
    DisplayView view;
    view.cells = c.cells;
    showRow(view, row, c.cursor);
    EXPECT_EQ(view.offset, c.offset) << c.cells << " cells, cursor " << c.cursor;
    EXPECT_EQ(displayText(view), (DisplayText{c.text, c.cursorCell}))
        << c.cells << " cells, cursor " << c.cursor;
  }
}

TEST(DisplayViewTest, NavigationCommandsGiveConsoleKeys) {
  DisplayView view;
  view.cells = 40;
  showRow(view, rowOf("Nome do arquivo: teste"), 22);
  EXPECT_EQ(consoleKeysFor(view, DisplayCommand::lineUp, 0, 22), KeyUnits{std::string("\0H", 2)});
  EXPECT_EQ(consoleKeysFor(view, DisplayCommand::lineDown, 0, 22), KeyUnits{std::string("\0P", 2)});
  EXPECT_EQ(consoleKeysFor(view, DisplayCommand::top, 0, 22), KeyUnits{std::string("\0G", 2)});
  EXPECT_EQ(consoleKeysFor(view, DisplayCommand::bottom, 0, 22), KeyUnits{std::string("\0O", 2)});
  // Routing moves the cursor with the arrows, as far as the cell pressed.
  EXPECT_EQ(consoleKeysFor(view, DisplayCommand::route, 17, 22), KeyUnits(5, kLeft));
  EXPECT_EQ(consoleKeysFor(view, DisplayCommand::route, 25, 22), KeyUnits(3, kRight));
  EXPECT_TRUE(consoleKeysFor(view, DisplayCommand::route, 22, 22).empty());
  EXPECT_TRUE(consoleKeysFor(view, DisplayCommand::route, 40, 22).empty());  // no such cell
  EXPECT_TRUE(consoleKeysFor(view, DisplayCommand::route, -1, 22).empty());
}

TEST(DisplayViewTest, PanningMovesTheWindowWithinTheRow) {
  DisplayView view;
  view.cells = 32;
  showRow(view, rowOf("abc"), 1);
  EXPECT_TRUE(consoleKeysFor(view, DisplayCommand::panRight, 0, 1).empty());
  EXPECT_EQ(view.offset, 32);
  consoleKeysFor(view, DisplayCommand::panRight, 0, 1);
  EXPECT_EQ(view.offset, 64);
  consoleKeysFor(view, DisplayCommand::panRight, 0, 1);
  EXPECT_EQ(view.offset, 64);  // the last window holds column 80
  EXPECT_EQ(displayText(view).cursorCell, 0);
  // A routing key in a panned window counts from the window's start.
  EXPECT_EQ(consoleKeysFor(view, DisplayCommand::route, 2, 1), KeyUnits(65, kRight));
  EXPECT_TRUE(consoleKeysFor(view, DisplayCommand::route, 20, 1).empty());  // past column 80
  consoleKeysFor(view, DisplayCommand::panLeft, 0, 1);
  consoleKeysFor(view, DisplayCommand::panLeft, 0, 1);
  consoleKeysFor(view, DisplayCommand::panLeft, 0, 1);
  EXPECT_EQ(view.offset, 0);
  EXPECT_EQ(displayText(view).cursorCell, 2);
}

// Found by fuzzing: a cursor column outside the row gave more moves than a
// row has columns.
TEST(DisplayViewTest, RoutingCountsFromACursorInsideTheRow) {
  DisplayView view;
  showRow(view, rowOf("abc"), 2);
  EXPECT_EQ(consoleKeysFor(view, DisplayCommand::route, 79, -128), KeyUnits(79, kRight));
  EXPECT_EQ(consoleKeysFor(view, DisplayCommand::route, 0, 300), KeyUnits(79, kLeft));
}

TEST(DisplayViewTest, RoutingNeedsTheCursorOnTheRowShown) {
  DisplayView view;
  showRow(view, rowOf("outra linha"), -1);
  EXPECT_TRUE(consoleKeysFor(view, DisplayCommand::route, 3, 10).empty());
}

TEST(DisplayViewTest, KeysTypedOnTheDisplayKeyboard) {
  struct Case {
    uint32_t keysym;
    std::string keys;  // empty: nothing
  };
  const Case cases[] = {
      {'a', "a"},
      {0xE9, "\xE9"},                 // é, a Latin-1 keysym
      {0x01000000 + 0xE7, "\xE7"},    // ç as a Unicode keysym
      {0x01000000 + 0x20AC, "\x80"},  // the euro sign, in Windows-1252
      {0x01000000 + 0x4E2D, ""},      // no Windows-1252 form
      {0x01000000 + 0xD800, ""},
      {0x01000000 + 0x7F, ""},
      {0x01000000 + 0x3F, "?"},
      {0xFF0D, "\r"},
      {0xFF08, "\b"},
      {0xFF1B, "\x1B"},
      {0xFF51, std::string("\0K", 2)},
      {0xFF54, std::string("\0P", 2)},
      {0xFFFF, std::string("\0S", 2)},
      {0xFFBE, std::string("\0;", 2)},  // F1
      {0xFFC7, std::string("\0D", 2)},  // F10
      {0xFFC8, ""},                     // F11: not taken from the display
      {0x10, ""},
      {0x1FF, ""},
  };
  for (const Case& c : cases) {
    const KeyUnits keys = consoleKeysForSymbol(c.keysym);
    if (c.keys.empty()) {
      EXPECT_TRUE(keys.empty()) << std::hex << c.keysym;
    } else {
      EXPECT_EQ(keys, KeyUnits{c.keys}) << std::hex << c.keysym;
    }
  }
}

}  // namespace
}  // namespace lq::braille
