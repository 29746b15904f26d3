// What the review reads the grid with: cells, character classes, colour
// blocks, the magnifier line and the keys.
#include <string>

#include "console/console.h"
#include "console/magnifier.h"
#include "review/review_internal.h"
#include "speech/speech.h"

namespace lq::review {

int rowCount() {
  return console::kRows;
}

uint8_t charAt(int row, int column) {
  // The review passes the row first, while the console takes the column first.
  return console::screenCharAt(column, row);
}

uint8_t attrAt(int row, int column) {
  return console::screenAttrAt(column, row);
}

bool isBlank(uint8_t c) {
  return c == ' ' || c == 0;
}

bool isAsciiLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isWordChar(uint8_t c) {
  // The accented letters of Portuguese (and n with tilde), both cases.
  static constexpr uint8_t kAccented[] = {0xE0, 0xE1, 0xE2, 0xE3, 0xE7, 0xE9, 0xEA,
                                          0xED, 0xF1, 0xF3, 0xF4, 0xF5, 0xFA};
  if (isAsciiLetter(c) || (c >= '0' && c <= '9')) return true;
  for (uint8_t a : kAccented) {
    // a - 32 is the capital form of each listed lowercase letter.
    if (c == a || c == a - 32) return true;
  }
  return false;
}

bool isConsonant(uint8_t c) {
  // Only ASCII letters count, so y is a consonant and no byte above 127 is ever one.
  if (!isAsciiLetter(c)) return false;
  const uint8_t upper = c >= 'a' ? static_cast<uint8_t>(c - 32) : c;
  return upper != 'A' && upper != 'E' && upper != 'I' && upper != 'O' && upper != 'U';
}

bool isBlockSeparator(uint8_t c) {
  // Besides the four marks, any byte from B0 to DF also ends a colour block.
  return c == '!' || c == ':' || c == '?' || c == '|' || (c >= 0xB0 && c <= 0xDF);
}

std::string rowText(int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(charAt(row, column));
  }
  return text;
}

int lastNonBlankColumn(int row) {
  // Columns count from 1, so 0 means the row is blank.
  for (int column = kLastColumn; column >= 1; --column) {
    if (!isBlank(charAt(row, column))) return column;
  }
  return 0;
}

ColourBlock blockAround(int row, int column) {
  const uint8_t attr = attrAt(row, column);
  auto inBlock = [&](int c) {
    return c >= 1 && c <= kLastColumn && attrAt(row, c) == attr &&
           !isBlockSeparator(charAt(row, c));
  };
  // The empty result has its end below its start: column 5 gives {6, 4}. It is returned when the
  // cell itself is a separator.
  ColourBlock block{column + 1, column - 1};
  if (!inBlock(column)) return block;
  // The block grows each way while the attribute matches and no separator is met.
  block.start = column;
  while (inBlock(block.start - 1)) --block.start;
  block.end = column;
  while (inBlock(block.end + 1)) ++block.end;
  return block;
}

void errorSignal() {
  speech::playBeep();
  speech::playClick();
  speech::playBeep();
}

void flushKeys() {
  while (console::keyPressed()) console::readKey();
}

ReviewKey readReviewKey() {
  ReviewKey key;
  key.byte = console::readKey();
  key.shift = console::shiftKeyDown();
  // A first byte of 0 marks an extended key whose code comes as a second read; shift is sampled
  // right after the first read.
  if (key.byte == 0) key.code = console::readKey();
  return key;
}

void showOnMagnifier(const ReviewCursor& cursor) {
  const std::string row = rowText(cursor.row);
  const size_t lead = row.find_first_not_of(' ');
  const int blanks = lead == std::string::npos ? kLastColumn : static_cast<int>(lead);
  const std::string trimmed = row.substr(static_cast<size_t>(blanks));
  // The cell under review is marked: magnifierShow marks the character just
  // before the position it is given. In the leading blanks nothing is.
  const int position = cursor.column > blanks ? cursor.column - blanks + 1 : 1;
  // With three leading blanks, column 5 gives position 3, and a column within the blanks gives 1.
  console::magnifierShow(trimmed, position);
}

}  // namespace lq::review
