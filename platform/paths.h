// Where the program and its files live on this system.
#pragma once

#include <string>

namespace lq {

// The folder holding the running program, from /proc/self/exe, without a
// trailing "/". Empty when it cannot be read.
std::string executableDir();

// The installed data folder: <program folder>/../share/loquax, which holds in
// the build tree and under any install prefix. No trailing "/".
std::string installedDataDir();

// The per-user settings folder: $XDG_CONFIG_HOME/loquax, by default
// ~/.config/loquax. No trailing "/". The folder is not created here.
std::string userConfigDir();

// The system-wide settings folder that stands for the legacy location.
std::string systemConfigDir();

// The current directory (OS bytes), or "" when it cannot be read.
std::string currentDirectory();

}  // namespace lq
