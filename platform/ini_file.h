// The settings files on disk: each is read once and kept parsed until it
// changes, and written so that what the user set up survives (a symlink, the
// file's mode, a file made read-only on purpose) and a crash loses nothing.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ini_text.h"

namespace lq::ini {

// The file at path, parsed; read again only once its size, identity or time
// of change differ. nullptr when there is no such readable file.
const IniText* loadedIniFile(const std::string& path);

enum class IniWrite { written, unchanged, readOnly, failed };

// Gives the file at path the content of text. A symlink stays a symlink:
// the file it points to is replaced, from a copy in its own folder that is
// on the disk before the rename, with the old file's mode. A read-only file
// is left alone.
IniWrite writeIniFile(const std::string& path, const IniText& text);

// How many times a settings file was read from the disk since the reset.
size_t iniFileLoads();
void forgetIniFiles();

}  // namespace lq::ini
