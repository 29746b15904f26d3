// F3, the listening key of the file prompt and the file list: the program
// hands in what plays a file (setListenAction in file_chooser.h); these
// pass it the file the user means.
#pragma once

#include <string>

#include "console/key_codes.h"

namespace lq::files {

constexpr unsigned char kListenKey = keys::kF3;

bool listenActionSet();

// Plays the file named by what was typed at the prompt; a beep when nothing
// was typed.
void listenToTyped(const std::string& typed);

// Plays the file of the list (its OS name, in the current folder).
void listenToListed(const std::string& osName);

}  // namespace lq::files
