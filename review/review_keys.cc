// The review mode's key table.
#include <string>

#include "console/console.h"
#include "review/review_internal.h"
#include "speech/speech.h"
#include "console/key_codes.h"

namespace lq::review {

using namespace keys;
namespace {

// Extended codes.
// Characters.

void left(ReviewCursor& cursor) {
  // Left hears the cell it moves onto; at column 1 it beeps and still steps to 0, which
  // clampCursor answers with a second beep and column 1.
  if (cursor.column > 1) {
    speech::speakChar(charAt(cursor.row, cursor.column - 1));
  } else {
    speech::playBeep();
  }
  --cursor.column;
}

// Right hears the cell it leaves. From column 80, two presses say cell 80 and then the blank at
// 81, and column 82 is clamped back to 80.
void right(ReviewCursor& cursor) {
  if (cursor.column <= kPastLastColumn) {
    speech::speakChar(charAt(cursor.row, cursor.column));
  } else {
    speech::playBeep();
  }
  ++cursor.column;
}

void up(ReviewCursor& cursor) {
  // The cursor lands on column 1, and readWholeRow puts it back there after reading; past the top
  // the row is pinned to 1 with a beep.
  cursor.column = 1;
  if (--cursor.row >= 1) {
    readWholeRow(cursor);
  } else {
    speech::playBeep();
    cursor.row = 1;
  }
}

void down(ReviewCursor& cursor) {
  cursor.column = 1;
  // The click comes first, so on the last row it is followed by the beep.
  speech::playClick();
  if (++cursor.row <= rowCount()) {
    readWholeRow(cursor);
  } else {
    speech::playBeep();
    cursor.row = rowCount();
  }
}

// The first letter of the screen from the top, or the last from the bottom.
void toLetter(ReviewCursor& cursor, bool first) {
  const int rows = rowCount();
  for (int i = 0; i < rows * kLastColumn; ++i) {
    // Cells count row by row from 0, mirrored when searching from the bottom; cell 85 is row 2,
    // column 6.
    const int cell = first ? i : rows * kLastColumn - 1 - i;
    const int row = cell / kLastColumn + 1;
    const int column = cell % kLastColumn + 1;
    if (isAsciiLetter(charAt(row, column))) {
      cursor = {row, column};
      readWholeRow(cursor);
      return;
    }
  }
  speech::playBeep();
}

void previousWord(ReviewCursor& cursor) {
  // Lands on the first cell of the word left of the cursor. In "-----  xyz casa" from column 14 it
  // goes to 12 and then 8 with clicks, then to 1 with a beep, since no blank lies before the
  // dashes.
  int c = cursor.column - 1;
  while (c >= 1 && isBlank(charAt(cursor.row, c))) --c;
  if (c < 1) {
    cursor.column = 1;
    speech::playBeep();
    return;
  }
  while (c >= 1 && !isBlank(charAt(cursor.row, c))) --c;
  if (c >= 1) {
    speech::playClick();
  } else {
    speech::playBeep();
  }
  cursor.column = c + 1;
}

void nextWord(ReviewCursor& cursor) {
  // Past column 80 the cursor goes just after the row's text, with a beep.
  int c = cursor.column;
  while (c <= kLastColumn && !isBlank(charAt(cursor.row, c))) ++c;
  while (c <= kLastColumn && isBlank(charAt(cursor.row, c))) ++c;
  if (c <= kLastColumn) {
    cursor.column = c;
    speech::playClick();
  } else {
    speech::playBeep();
    goToEnd(cursor);
  }
}

void wordAtCursor(ReviewCursor& cursor) {
  // Reading is skipped only when a key waits and the speech server is active. A cursor carried to
  // column 80 or beyond comes back after the row's text with a click.
  if (!(console::keyPressed() && speech::speechState().sapiActive)) readWord(cursor);
  if (cursor.column >= kLastColumn) {
    speech::playClick();
    goToEnd(cursor);
  }
}

// Tab lands on the first cell of the next block, Shift+Tab on the last of
// the previous one, passing over one separator between them.
void nextBlock(ReviewCursor& cursor) {
  // On a separator, end is one left of the cursor, so c is the separator itself and the step lands
  // just past it.
  int c = blockAround(cursor.row, cursor.column).end + 1;
  if (isBlockSeparator(charAt(cursor.row, c))) ++c;
  if (c <= kLastColumn) {
    cursor.column = c;
    speech::playClick();
  } else {
    goToEnd(cursor);
  }
}

void previousBlock(ReviewCursor& cursor) {
  int c = blockAround(cursor.row, cursor.column).start - 1;
  if (c >= 1 && isBlockSeparator(charAt(cursor.row, c))) --c;
  // At the left edge the column becomes 0; clampCursor then beeps and sets it to 1.
  cursor.column = c;
  speech::playClick();
}

void readBlock(ReviewCursor& cursor) {
  const ColourBlock block = blockAround(cursor.row, cursor.column);
  // On a separator, start exceeds end, so readRange only beeps.
  readRange(cursor, {cursor.row, block.start, cursor.row, block.end}, true);
}

bool extendedKey(ReviewCursor& cursor, unsigned char code) {
  switch (code) {
    case kLeft:
      left(cursor);
      break;
    case kRight:
      right(cursor);
      break;
    case kUp:
      up(cursor);
      break;
    case kDown:
      down(cursor);
      break;
    case kPgUp:
      cursor = {1, 1};
      readWholeRow(cursor);
      break;
    case kPgDn:
      cursor = {rowCount(), 1};
      readWholeRow(cursor);
      break;
    case kHome:
      cursor.column = 1;
      break;
    case kEnd:
      goToEnd(cursor);
      break;
    case kCtrlPgUp:
      toLetter(cursor, true);
      break;
    case kCtrlPgDn:
      toLetter(cursor, false);
      break;
    case kCtrlLeft:
      previousWord(cursor);
      break;
    case kCtrlRight:
      nextWord(cursor);
      break;
    case kF1:
      wordAtCursor(cursor);
      break;
    case kShiftTab:
      previousBlock(cursor);
      break;
    case kCtrlF1:
      readBlock(cursor);
      break;
    case kF5:
      askAndSearch(cursor);
      break;
    case kCtrlF5:
      searchAgain(cursor);
      break;
    case kF6:
      goToTypedPosition(cursor);
      break;
    default:
      errorSignal();
      break;
  }
  return true;
}

}  // namespace

bool reviewKey(ReviewCursor& cursor, const ReviewKey& key) {
  if (key.byte == 0) return extendedKey(cursor, key.code);
  switch (key.byte) {
    case kEscape:
      return false;
    case kBackspace:
      left(cursor);
      break;
    case kEnter:
      ++cursor.row;
      cursor.column = 1;
      speech::playClick();
      break;
    case ' ':
      readWholeRow(cursor);
      break;
    // Shift+Tab comes as Tab with Shift held from both front-ends.
    case kTab:
      key.shift ? previousBlock(cursor) : nextBlock(cursor);
      break;
    case kCtrlK:
    case kCtrlL:
      // Ctrl+K and Ctrl+L both speak the position as row then column, such as "3 12".
      speech::speak(std::to_string(cursor.row) + " " + std::to_string(cursor.column));
      break;
    case kCtrlC:
      copyScreen();
      break;
    default:
      if (isAsciiLetter(key.byte)) {
        readingCommand(cursor, key.byte);
      } else {
        errorSignal();
      }
  }
  return true;
}

}  // namespace lq::review
