// Names the chooser hands out are Windows-1252 text, as the rest of the
// program shows and speaks them; the file system wants the bytes the name
// really has, which need not be UTF-8 at all. The chooser notes here, for
// every name it returns, the OS name it came from.
#pragma once

#include <string>
#include <string_view>

namespace lq::files {

// Notes that the Windows-1252 text name stands for the file osName (OS
// bytes, relative to the same folder as name).
void rememberOsName(std::string_view name, std::string_view osName);

// The OS name of a name the chooser returned; any other name (typed by the
// user, say) is converted to UTF-8 as it stands.
std::string osFileName(std::string_view name);

// Forgets every noted name (tests).
void forgetOsNames();

}  // namespace lq::files
