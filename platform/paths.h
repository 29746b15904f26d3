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

// The file a replacement of path must replace: the end of its symlink
// chain, so that a link the user made stays a link. A link to a file not
// made yet is followed too; a path that is no link comes back as it is.
std::string fileBehindLinks(const std::string& path);

}  // namespace lq
