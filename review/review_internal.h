// The review mode's working state and the pieces its key table is made of.
// Only the review's own files include this.
#pragma once

#include <cstdint>
#include <string>

namespace lq::review {

constexpr int kLastColumn = 80;
constexpr int kPastLastColumn = 81;

// The review cursor, 1-based: the row within the grid, the column from 1 to
// 81 (just past the last column).
struct ReviewCursor {
  int row = 1;
  int column = 1;
};

// One key as read from the queue: a character, or 0 and an extended code.
struct ReviewKey {
  unsigned char byte = 0;
  unsigned char code = 0;
  bool shift = false;
};

int rowCount();
// The grid's cells; a blank and attribute 0 outside it.
uint8_t charAt(int row, int column);
uint8_t attrAt(int row, int column);
bool isBlank(uint8_t c);
bool isWordChar(uint8_t c);
bool isConsonant(uint8_t c);
bool isAsciiLetter(uint8_t c);
// "!", ":", "?", "|" and the box-drawing bytes 0xB0-0xDF.
bool isBlockSeparator(uint8_t c);
// The row's cells from column first to last (inclusive).
std::string rowText(int row, int first = 1, int last = kLastColumn);
// The last column holding something other than a blank, 0 on a blank row.
int lastNonBlankColumn(int row);

// The colour block around a position: cells of the position's attribute,
// without separators; empty (start one right of the position, end one left)
// when the position is a separator.
struct ColourBlock {
  int start = 1;
  int end = 0;
};
ColourBlock blockAround(int row, int column);

// Sounds.
void errorSignal();  // beep, click, beep: the key means nothing here
void flushKeys();
ReviewKey readReviewKey();

// The magnifier line shows the cursor's row, the cursor's cell marked.
void showOnMagnifier(const ReviewCursor& cursor);

// Reading. readWord reads the word at the cursor up to column limit and
// leaves the cursor after it.
void readWord(ReviewCursor& cursor, int limit = kLastColumn);
struct Range {
  int firstRow, firstColumn, lastRow, lastColumn;
};
// keep puts the cursor back afterwards; otherwise it stays where the
// reading left it. A waiting key stops the reading.
void readRange(ReviewCursor& cursor, const Range& range, bool keep);
void readWholeRow(ReviewCursor& cursor);
// The column after the row's text.
void goToEnd(ReviewCursor& cursor);
// A letter key starts a two-letter reading command.
void readingCommand(ReviewCursor& cursor, unsigned char first);

// Search and jump.
void askAndSearch(ReviewCursor& cursor);
void searchAgain(ReviewCursor& cursor);
void goToTypedPosition(ReviewCursor& cursor);
void copyScreen();

// Acts on one key; false for Escape.
bool reviewKey(ReviewCursor& cursor, const ReviewKey& key);
// Puts a cursor that went past an edge back on the screen, with a beep.
void clampCursor(ReviewCursor& cursor);

}  // namespace lq::review
