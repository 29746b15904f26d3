// The review mode's loop: the cursor shown, a key read and acted on, the
// cursor kept on the screen.
#include "review/screen_review.h"

#include "console/console.h"
#include "console/magnifier.h"
#include "review/review_internal.h"
#include "speech/line_editor.h"
#include "speech/speech.h"

namespace lq::review {

std::string& reviewSearchText() {
  // A function-local static, so the search text outlives each screenReview call and is shared by
  // all of them.
  static std::string text;
  return text;
}

void resetScreenReview() {
  reviewSearchText().clear();
}

void clampCursor(ReviewCursor& cursor) {
  auto refuse = [] {
    speech::playBeep();
    flushKeys();
  };
  // Each edge passed costs one beep and drops waiting keys, and a column past 81 comes back to 80,
  // not 81. Row 99, column 99 gives two beeps and ends at column 80 on the last row.
  if (cursor.column < 1) {
    refuse();
    cursor.column = 1;
  } else if (cursor.column > kPastLastColumn) {
    refuse();
    cursor.column = kLastColumn;
  }
  if (cursor.row < 1) {
    refuse();
    cursor.row = 1;
  } else if (cursor.row > rowCount()) {
    refuse();
    cursor.row = rowCount();
  }
}

void screenReview() {
  speech::playBeep();
  const int startColumn = console::cursorColumn();
  const int startRow = console::cursorRow();
  ReviewCursor cursor{startRow, startColumn};
  bool going = true;
  while (going) {
    console::setCursor(cursor.column, cursor.row);
    showOnMagnifier(cursor);
    going = reviewKey(cursor, readReviewKey());
    // Clamping after every key lets the handlers step past an edge and leave the beep and
    // correction to this call.
    clampCursor(cursor);
  }
  speech::playBeep();
  speech::playBeep();
  console::repaintConsole();
  console::setCursor(startColumn, startRow);
}

void installScreenReview() {
  speech::setScreenReviewHook(screenReview);
}

}  // namespace lq::review
