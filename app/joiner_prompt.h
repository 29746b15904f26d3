// The file prompt's own keys and answers: F2 tells a file's length and
// format (or, with no name, what the destination holds), F7 takes the last
// appended file out again, and Enter on a list with marked files appends
// them all.
#pragma once

#include <string>

namespace lq::joiner {

// Hands F2 and F7 to the file chooser for the prompts that follow.
void installPromptKeys();

// What the prompt answered: the marked files of the list, each answered
// as a single file is, or else the name alone (if any). The first name
// goes on the prompt's line, every further one on a line of its own.
void appendAnswer(const std::string& name);

}  // namespace lq::joiner
