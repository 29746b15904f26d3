// The suite's settings file "Loquax.ini", shared by every part of the
// library. Sections and keys are compared without regard to case; values
// are Windows-1252 text.
#pragma once

#include <string>
#include <string_view>

namespace lq::ini {

// The per-user folder holding "Loquax.ini" (no trailing "/"): the user's
// configuration folder, or the system-wide folder when only that one holds
// the file.
std::string suiteDataDir();

// Reads a key and expands its folder macros: a value that is exactly "@" is
// the program's folder; "@@/" (or "@@\") the per-user folder; "@/" (or
// "@\") the suite's program folder ("PGMLOQUAX" of "LOQUAX", else the
// program's folder). A key that the per-user file (and, with legacy reading
// on, the system-wide one) leaves out or empty is taken from the defaults
// installed with the programs, "Loquax.ini" in the data folder; a key found
// nowhere gives "".
std::string iniRead(std::string_view section, std::string_view key);

// iniRead trimmed of blanks; when that is empty the default is written into
// the file and returned.
std::string iniReadDefault(std::string_view section, std::string_view key,
                           std::string_view defaultValue);

// Writes a key, keeping every other section, key, comment and line of the
// file; the file is replaced atomically (see ini_file.h). With legacy reading on, a
// system-wide file of the same name is written as well.
void iniWrite(std::string_view section, std::string_view key, std::string_view value);

// What the user should be told about the settings file (that it is
// read-only and changes last only for this run), in Windows-1252; given
// once, then "".
std::string takeIniNotice();

// "LEGADO": also read (and write) the system-wide file.
void setLegacyIni(bool on);
bool legacyIni();

// True when the first character of value, upper-cased, is "S".
bool isYes(std::string_view value);

// Forgets cached state (tests point HOME or XDG_CONFIG_HOME elsewhere and
// call this).
void resetIni();

}  // namespace lq::ini
