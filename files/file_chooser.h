// Asking the user for a file name.
#pragma once

#include <string>
#include <string_view>

namespace lq::files {

// The key that ended the last file-name prompt: 13 Enter, 27 Escape.
unsigned char& lastKey();

// Asks for a file name matching mask, with a list of listHeight lines to
// browse. Returns the chosen or typed name, empty when nothing was chosen.
// On plain input one line is the answer; the end of input is Escape.
std::string chooseFileName(int listHeight, std::string_view mask);

}  // namespace lq::files
