// The spoken line editor: edits one line of text in place on the console,
// confirming every step by sound, for a user who cannot see the screen.
#pragma once

#include <functional>
#include <string>

namespace lq::speech {

// Edits line in a field starting at (column, row) (1-based), at most maxLen
// characters (2048 at the most), width screen columns wide; with editable
// false the line can be heard and browsed but not changed. Returns the key
// that ended the edit: its byte (13 Enter, 27 Escape, 9 Tab, ...) or, for an
// extended key, its extended code (72 Up, 80 Down, ...). The line comes
// back without trailing blanks, and the cursor is left at the start of the
// field.
unsigned char editField(std::string& line, int column, int row, int maxLen, int width,
                        bool editable);

// Ctrl+Alt+F9 in a field runs the screen review. The review lives above
// this library, so a program that offers it hands it here at start-up;
// an empty function takes it away.
void setScreenReviewHook(std::function<void()> hook);

// editField with the field reaching the right edge of the console.
unsigned char editFieldAt(std::string& line, int column, int row, int maxLen, bool editable);

// Keys a caller gives a meaning of its own in one edit: called with the
// extended code of a key that would end the edit and the line as it stands
// (without trailing blanks). True when it took the key: the edit then goes
// on as it was, text and cursor unchanged.
using ExtendedKeyAction = std::function<bool(unsigned char code, const std::string& line)>;
unsigned char editFieldAt(std::string& line, int column, int row, int maxLen, bool editable,
                          const ExtendedKeyAction& action);

}  // namespace lq::speech
