// Reading the grid aloud: a word, a range of cells row by row, and the
// two-letter commands that choose a range.
#include <algorithm>
#include <string>

#include "console/console.h"
#include "platform/text_encoding.h"
#include "review/review_internal.h"
#include "speech/speech.h"

namespace lq::review {
namespace {

constexpr size_t kLongestRepeat = 3;

// A lone character followed by copies of itself ("-----") is heard as at
// most three of them, and three clicks when there were more.
bool readRepeatedRun(ReviewCursor& cursor, uint8_t c, int limit) {
  size_t run = 1;
  while (cursor.column <= limit && charAt(cursor.row, cursor.column) == c) {
    ++run;
    ++cursor.column;
  }
  if (run == 1) return false;
  speech::speak(std::string(std::min(run, kLongestRepeat), static_cast<char>(c)));
  if (run > kLongestRepeat) {
    for (int i = 0; i < 3; ++i) speech::playClick();
  }
  return true;
}

void skipBlanks(ReviewCursor& cursor, int limit) {
  while (cursor.column <= limit && isBlank(charAt(cursor.row, cursor.column))) ++cursor.column;
}

}  // namespace

void readWord(ReviewCursor& cursor, int limit) {
  skipBlanks(cursor, limit);
  if (cursor.column > limit) return;
  std::string word(1, static_cast<char>(charAt(cursor.row, cursor.column++)));
  while (cursor.column <= limit && isWordChar(charAt(cursor.row, cursor.column))) {
    word += static_cast<char>(charAt(cursor.row, cursor.column++));
  }
  if (word.size() == 1 && readRepeatedRun(cursor, static_cast<uint8_t>(word[0]), limit)) return;
  const bool consonantsOnly = std::all_of(
      word.begin(), word.end(), [](char c) { return isConsonant(static_cast<uint8_t>(c)); });
  if (consonantsOnly) {
    speech::spellText(word);
  } else {
    speech::speak(word);
  }
}

void goToEnd(ReviewCursor& cursor) {
  cursor.column = lastNonBlankColumn(cursor.row) + 1;
}

void readRange(ReviewCursor& cursor, const Range& range, bool keep) {
  if (range.firstRow == range.lastRow && range.lastColumn < range.firstColumn) {
    speech::playBeep();
    return;
  }
  const ReviewCursor start = cursor;
  for (int row = range.firstRow; row <= range.lastRow; ++row) {
    cursor.row = row;
    cursor.column = row == range.firstRow ? range.firstColumn : 1;
    const int partEnd = row == range.lastRow ? range.lastColumn : kLastColumn;
    showOnMagnifier(cursor);
    if (speech::speechState().sapiActive) {
      // The server gets the row's part as one text, without the blanks
      // that pad it to the edge.
      std::string part = rowText(row, cursor.column, partEnd);
      part.erase(part.find_last_not_of(" \0", std::string::npos, 2) + 1);
      if (!part.empty()) speech::speak(part);
    } else {
      while (cursor.column <= partEnd && !console::keyPressed()) {
        readWord(cursor, partEnd);
        skipBlanks(cursor, partEnd);
      }
    }
    if (console::keyPressed()) break;
    speech::playClick();
  }
  speech::isSpeaking();
  if (range.lastColumn >= kLastColumn) goToEnd(cursor);
  if (keep) cursor = start;
}

void readWholeRow(ReviewCursor& cursor) {
  readRange(cursor, {cursor.row, 1, cursor.row, kLastColumn}, true);
}

void readingCommand(ReviewCursor& cursor, unsigned char first) {
  char where = static_cast<char>(upperAscii(first));
  if (where == 'L') where = 'T';
  // A first letter that starts no command is refused at once, not after
  // a second key the user did not mean to give.
  if (where != 'F' && where != 'I' && where != 'T') {
    errorSignal();
    return;
  }
  const ReviewKey second = readReviewKey();
  const char what = second.byte == 0 ? 0 : static_cast<char>(upperAscii(second.byte));
  if (what != 'C' && what != 'L' && what != 'T') {
    errorSignal();
    return;
  }
  const int row = cursor.row;
  const int column = cursor.column;
  const int last = rowCount();
  if (what == 'T') {
    const Range ranges[] = {{row, column, last, kLastColumn},  // F: to the end of the screen
                            {1, 1, row, column - 1},           // I: from its start
                            {1, 1, last, kLastColumn}};        // T: all of it
    readRange(cursor, ranges[where == 'F' ? 0 : where == 'I' ? 1 : 2], false);
    return;
  }
  int from = 1;
  int to = kLastColumn;
  if (what == 'C') {
    const ColourBlock block = blockAround(row, column);
    from = block.start;
    to = block.end;
  }
  if (where == 'F') from = column;
  if (where == 'I') to = what == 'C' ? column : column - 1;
  readRange(cursor, {row, from, row, to}, true);
}

}  // namespace lq::review
