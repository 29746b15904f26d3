// Marking with Shift at the bottom of the file list: the marked name is
// drawn inside the list window only, and nothing of it stays on screen
// once the list closes.
#include <gtest/gtest.h>

#include "console/console.h"
#include "files/chooser_fixture.h"

namespace lq::files {
namespace {

using console::kShiftDown;
using console::kVkDown;
using console::kVkNext;

std::string screenRow(int row) {
  std::string text;
  for (int column = 1; column <= console::kColumns; ++column)
    text += static_cast<char>(console::screenCharAt(column, row));
  return text;
}

// Rows outside the list window that show a file's name.
std::vector<int> namesOutsideTheList() {
  const ListWindow& w = chooserState().window;
  std::vector<int> rows;
  for (int row = 1; row <= console::kRows; ++row) {
    if ((row < w.y1 || row > w.y2) && screenRow(row).find(".wav") != std::string::npos)
      rows.push_back(row);
  }
  return rows;
}

TEST_F(ChooserTest, MarkingAtTheBottomDrawsNothingOutsideTheList) {
  for (int i = 0; i < 40; ++i) touch("f" + std::to_string(10 + i) + ".wav");
  const auto inside = [] { EXPECT_EQ(namesOutsideTheList(), std::vector<int>{}); };
  type({key(kVkDown)});
  for (int i = 0; i < 14; ++i) type({key(kVkDown, kShiftDown), look(inside)});
  for (int i = 0; i < 3; ++i) type({key(kVkNext, kShiftDown), look(inside)});
  type({look([] {
    for (const auto& item : chooserState().fileList) EXPECT_TRUE(item.marked) << item.longName;
  })});
  type({escape()});
  EXPECT_EQ(choose(10), "");
  for (int row = 1; row <= console::kRows; ++row)
    EXPECT_EQ(screenRow(row).find(".wav"), std::string::npos) << row << ": " << screenRow(row);
}

}  // namespace
}  // namespace lq::files
