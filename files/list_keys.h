// The keys of the file list: moving, marking, spelling and searching, each
// move confirmed by voice.
#pragma once

#include <string>

namespace lq::files {

// Runs the list from item start until Enter, Escape or Tab; sets lastKey.
// Returns the chosen index, -1 for Escape or Enter beyond either end of the
// list, -2 for Tab.
int runFileList(int start);

// Moves to the next item whose folded name holds the search text (at its
// start, or anywhere). again: search for the remembered text without asking.
void searchFileList(bool again, bool anywhere);

// Reads the search text, echoing it when "FALANDO" of "LOQUAX" says so.
// Returns 13 (Enter) or 27 (Escape, the text emptied).
unsigned char readSearchText(std::string& text);

}  // namespace lq::files
