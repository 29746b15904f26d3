// The line editor's working state and the pieces its key tables are made
// of. Only the line editor's own files include this.
#pragma once

#include <string>

namespace lq::speech::editor {

// One edit. The line is always exactly maxLen characters long while it is
// edited: insertions push the last character out, deletions append a blank.
// Positions are 1-based; pos may stand one past the last character.
struct FieldEdit {
  std::string line;
  int column = 1;
  int row = 1;
  int maxLen = 0;
  int width = 0;
  bool editable = true;
  int pos = 1;
  int scroll = 1;
  // Selection ends, 0 when unset; the selected characters run from the
  // smaller end up to the larger one, the larger excluded.
  int selStart = 0;
  int selEnd = 0;
  std::string entryText;
  bool firstKey = true;
  unsigned char lastKey = ' ';
  bool legacyCursor = true;  // underline caret under a character
  bool shift = false;        // held for the key being handled
  bool alt = false;
  bool done = false;      // the key ends the edit
  bool extended = false;  // the key being handled is an extended one
};

// The character at a position; a blank outside the line.
unsigned char charAt(const FieldEdit& f, int pos);
// The position of the last non-blank character, 0 for a blank line.
int lastNonBlank(const std::string& line);
bool isLetter(unsigned char c);
bool isDigit(unsigned char c);
std::string trimmedLine(const FieldEdit& f);

// Drawing: the visible part of the line, the selection in its colour, the
// cursor in place.
void drawField(FieldEdit& f);

// The two key tables. Each sets done when the key ends the edit.
void ordinaryKey(FieldEdit& f, unsigned char key);
void extendedKey(FieldEdit& f, unsigned char code);

// Inserts a typed character at pos (editable fields only).
void insertChar(FieldEdit& f, unsigned char c);
// Removes the character at pos and appends a blank (editable fields only),
// announcing the deletion with "_DEL" when asked and speakAll is on, then
// speaking the removed character when asked.
void deleteAt(FieldEdit& f, bool announce, bool speakIt);
// The line blanked (when it holds text at or after pos) as the first key
// of the edit replaces a proposed text. True when it held such text.
bool clearProposedText(FieldEdit& f);

// Word moves with their click, or their beep when there is no word.
void wordLeft(FieldEdit& f);
void wordRight(FieldEdit& f);
void deleteWord(FieldEdit& f);
void speakWordAtCursor(FieldEdit& f);
// The word around pos, bounded by blanks, stripped of leading and trailing
// punctuation: what F12 opens.
std::string linkAtCursor(const FieldEdit& f);

// Selection and clipboard.
bool hasSelection(const FieldEdit& f);
void clearSelection(FieldEdit& f);
void orderSelection(FieldEdit& f);
void deleteSelection(FieldEdit& f);
void copyToClipboard(FieldEdit& f);
void pasteFromClipboard(FieldEdit& f);

// Ctrl+Alt+F9: the screen review the program handed over, if any.
void runScreenReview();

}  // namespace lq::speech::editor
