// Asking the user for a file name: typed on a spoken edit line, or picked
// from a spoken list of the matching files opened with Up or Down.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lq::files {

// The key that ended the last file-name prompt: 13 Enter, 27 Escape; 72 or
// 80 (Up, Down) when the list they asked for had nothing to show.
unsigned char& lastKey();

// Asks for a file name at the cursor; Up or Down opens a list listHeight
// lines high, below the prompt, of the files matching what was typed (or
// mask when nothing was). The caller leaves those lines free. Returns the
// typed or chosen name (a chosen one from another folder with its full
// path), empty when nothing was chosen. Open the file through osFileName
// (os_names.h). On plain input one line is the answer; the end of input is
// Escape.
std::string chooseFileName(int listHeight, std::string_view mask);

// Shows the files matching path ("folder/mask") in the window (x1, y1) -
// (x2, y2) and lets the user pick one. Returns the chosen name (with its
// folder when that is not the current one), "@TAB@" for Tab, or empty.
// osName, when given, receives the chosen name as the OS would open it.
std::string browseFiles(int x1, int y1, int x2, int y2, std::string_view path,
                        std::string* osName = nullptr);

// What plays a file when the user presses F3: at the prompt for the name
// typed, in the list for the name under the cursor. It is given the OS
// name, says whatever is wrong with the file, and returns true when a key
// stopped the sound; that key is then dropped. Without an action F3 ends
// the prompt as any other key does; an empty function takes it away.
using ListenAction = std::function<bool(const std::string& osName)>;
void setListenAction(ListenAction action);

}  // namespace lq::files
