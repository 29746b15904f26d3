// Screen review: a cursor of its own moves over the console grid and reads
// it aloud (characters, words, lines, colour blocks, ranges), searches it,
// jumps to a typed position and copies the screen to the clipboard, while
// the program underneath waits. Escape puts the console cursor back.
#pragma once

#include <string>

namespace lq::review {

// Runs the mode until Escape. The screen is never changed.
void screenReview();

// Hands screenReview to the line editor, where Ctrl+Alt+F9 starts it.
void installScreenReview();

// The text searched for, kept from one use of the mode to the next.
std::string& reviewSearchText();

// Forgets the search text (tests, and the end of the program).
void resetScreenReview();

}  // namespace lq::review
