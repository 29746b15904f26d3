// Searching the screen for a text, jumping to a typed row and column, and
// copying the screen to the clipboard.
#include <string>

#include "console/console.h"
#include "review/review_internal.h"
#include "review/screen_review.h"
#include "speech/speech.h"
#include "console/key_codes.h"

namespace lq::review {

using namespace keys;
namespace {

// Reads the search text key by key; false when the user gave up with
// Escape (what was typed so far is kept for the next search).
bool typeSearchText(std::string& text) {
  speech::speak("Qual texto");
  text.clear();
  while (true) {
    const ReviewKey key = readReviewKey();
    if (key.byte == kEscape) return false;
    if (key.byte == kEnter) return true;
    if (key.byte == 0) {
      errorSignal();
    } else if (key.byte == kBackspace) {
      if (text.empty()) {
        speech::playBeep();
        continue;
      }
      speech::playMessage("_DEL");
      speech::speakChar(static_cast<unsigned char>(text.back()));
      text.pop_back();
    } else {
      text += static_cast<char>(key.byte);
      speech::speakChar(key.byte);
    }
  }
}

void search(ReviewCursor& cursor, const std::string& text) {
  for (int row = cursor.row; row <= rowCount() && !text.empty(); ++row) {
    std::string cells = rowText(row);
    // On the cursor's own row the search starts after the cursor.
    if (row == cursor.row)
      cells.replace(0, static_cast<size_t>(cursor.column), cursor.column, '\0');
    const size_t found = cells.find(text);
    if (found != std::string::npos) {
      cursor.row = row;
      cursor.column = static_cast<int>(found) + 1;
      speech::playClick();
      return;
    }
  }
  speech::playBeep();
  speech::playBeep();
}

}  // namespace

void askAndSearch(ReviewCursor& cursor) {
  if (typeSearchText(reviewSearchText())) search(cursor, reviewSearchText());
}

void searchAgain(ReviewCursor& cursor) {
  search(cursor, reviewSearchText());
}

void goToTypedPosition(ReviewCursor& cursor) {
  speech::speak("Entre linha e coluna");
  int digits[4];
  for (int& digit : digits) {
    const ReviewKey key = readReviewKey();
    if (key.byte < '0' || key.byte > '9') {
      speech::playBeep();
      speech::playBeep();
      return;
    }
    speech::speakChar(key.byte);
    digit = key.byte - '0';
  }
  cursor.row = digits[0] * 10 + digits[1];
  cursor.column = digits[2] * 10 + digits[3];
  clampCursor(cursor);
}

void copyScreen() {
  std::string text;
  text.reserve(static_cast<size_t>(rowCount() * (kLastColumn + 2)));
  for (int row = 1; row <= rowCount(); ++row) {
    std::string cells = rowText(row);
    for (char& c : cells)
      if (c == '\0') c = ' ';
    text += cells + "\r\n";
  }
  console::copyTextToClipboard(text);
  speech::playClick();
}

}  // namespace lq::review
