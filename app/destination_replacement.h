// Replacing a destination that already exists without losing it. The user
// said the old file may go, but it goes only once the new one holds an
// appended file: until then the join is built in a new file in the same
// folder, and a join given up (Escape, an error, a signal, a kill) leaves
// the old file exactly as it was.
//
// The new file has no name while the system allows it (O_TMPFILE), so that
// even a kill leaves nothing behind; otherwise it has a hidden name of its
// own, which a stop signal removes. As with the settings file, a symlink
// stays a symlink (the file at the end of the chain is replaced) and the
// new file takes the old one's mode.
#pragma once

#include <string>

namespace lq::joiner {

enum class ReplacementOpen {
  opened,      // fd is the new, empty file
  notRegular,  // what the name stands for is no plain file (a folder, say)
  failed,      // the new file could not be made
};

// Starts the replacement of the existing file osName; fd receives the new
// file, open for reading and writing.
ReplacementOpen openReplacement(const std::string& osName, int& fd);

// True while the new file is not yet in the old one's place.
bool replacementPending();

// Puts the new file in the old one's place; nothing to do once it is. False
// when the rename failed: the old file is then still there, untouched.
bool settleReplacement();

// Gives the new file up (call before closing it): the old file stays.
void dropReplacement();

}  // namespace lq::joiner
