#include "files/list_window.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "files/chooser_state.h"

namespace lq::files {
namespace {

ListWindow& window() {
  return chooserState().window;
}

int itemCount() {
  return static_cast<int>(chooserState().fileList.size());
}

// The prefix and the name, padded or cut to exactly the window's width.
std::string itemLine(int index) {
  const ListWindow& w = window();
  std::string line = w.linePrefix + chooserState().fileList[static_cast<size_t>(index)].longName;
  line.resize(static_cast<size_t>(w.width), ' ');
  return line;
}

int rowOf(int index) {
  return window().y1 + index - window().top;
}

bool isMarked(int index) {
  return chooserState().fileList[static_cast<size_t>(index)].marked;
}

// Cells of the console hold printable bytes only; anything else would be
// taken as a control byte when written back.
char printable(uint8_t c) {
  return c < 32 ? ' ' : static_cast<char>(c);
}

void setAttr(uint8_t attr) {
  console::setTextColor(attr & 0x0F);
  console::setBackColor(attr >> 4);
}

}  // namespace

void openListWindow(int x1, int y1, int x2, int y2) {
  ListWindow& w = window();
  w.x1 = std::clamp(x1, 1, console::kColumns);
  w.y1 = std::clamp(y1, 1, console::kRows);
  w.x2 = std::clamp(x2, w.x1, console::kColumns);
  w.y2 = std::clamp(y2, w.y1, console::kRows);
  if (w.x2 == console::kColumns && w.y2 == console::kRows) {
    w.x2 = console::kColumns - 1;
    w.x1 = std::min(w.x1, w.x2);
  }
  w.width = w.x2 - w.x1 + 1;
  w.top = 0;
  w.bottom = w.y2 - w.y1;
  w.linePrefix.assign(w.y1 != w.y2 ? 1 : 0, ' ');
  w.position = 0;
}

void drawFullList() {
  const ListWindow& w = window();
  for (int index = w.top; index <= w.bottom; ++index) {
    console::setCursor(w.x1, rowOf(index));
    console::setTextColor(kNormalColor);
    console::setBackColor(kListBackColor);
    if (index >= itemCount()) continue;
    if (isMarked(index)) console::setTextColor(kMarkedColor);
    console::writeText(itemLine(index));
  }
}

// A moved-to item below or above the window is drawn once the window
// scrolls to it: drawn now, it would land outside the list, on rows that
// are not the list's to restore.
void drawItem(int index) {
  if (index < window().top || index > window().bottom) return;
  console::setCursor(window().x1, rowOf(index));
  console::setTextColor(isMarked(index) ? kMarkedColor : kNormalColor);
  console::writeText(itemLine(index));
}

void drawCurrentItem(int index) {
  console::setCursor(window().x1, rowOf(index));
  console::setTextColor(kCurrentColor);
  console::writeText(itemLine(index));
  cursorToItem(index);
}

void cursorToItem(int index) {
  console::setCursor(window().x1, rowOf(index));
}

void keepPositionVisible(bool full) {
  ListWindow& w = window();
  bool moved = false;
  while (w.position < w.top && w.top > 0) {
    --w.top;
    --w.bottom;
    moved = true;
  }
  while (w.position > w.bottom && w.bottom < itemCount() - 1) {
    ++w.top;
    ++w.bottom;
    moved = true;
  }
  if (moved || full) drawFullList();
}

void saveListArea() {
  const ListWindow& w = window();
  SavedArea& saved = chooserState().saved;
  saved.textAttr = console::textAttr();
  saved.column = console::cursorColumn();
  saved.row = console::cursorRow();
  saved.chars.clear();
  saved.attrs.clear();
  for (int row = w.y1; row <= w.y2; ++row) {
    for (int column = w.x1; column <= w.x2; ++column) {
      saved.chars.push_back(console::screenCharAt(column, row));
      saved.attrs.push_back(console::screenAttrAt(column, row));
    }
  }
}

// Each row is written in runs of one attribute; the colours are set only
// when the attribute changes, carried over from row to row.
void restoreListArea() {
  const ListWindow& w = window();
  SavedArea& saved = chooserState().saved;
  int current = -1;
  size_t cell = 0;
  for (int row = w.y1; row <= w.y2 && cell < saved.chars.size(); ++row) {
    console::setCursor(w.x1, row);
    std::string run;
    for (int column = w.x1; column <= w.x2; ++column, ++cell) {
      if (saved.attrs[cell] != current) {
        console::writeText(run);
        run.clear();
        current = saved.attrs[cell];
        setAttr(saved.attrs[cell]);
      }
      run += printable(saved.chars[cell]);
    }
    console::writeText(run);
  }
  saved.chars.clear();
  saved.attrs.clear();
  setAttr(saved.textAttr);
  console::setCursor(saved.column, saved.row);
}

}  // namespace lq::files
