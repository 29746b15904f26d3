// Conversion between the Windows-1252 bytes used everywhere inside the
// program and the UTF-8 spoken by the terminal, the file system and the
// outside world. Only the edges call these.
#pragma once

#include <string>
#include <string_view>

#include "platform/letters.h"  // the case of letters, which many callers of this header use

namespace lq {

// Windows-1252 bytes to UTF-8. The five bytes that code page leaves
// undefined (81, 8D, 8F, 90, 9D) pass through as the C1 controls of the same
// value, so that every byte has a form and nothing is lost.
std::string toUtf8(std::string_view cp1252);

// UTF-8 to Windows-1252. A character with no Windows-1252 form, and any byte
// that is not part of a valid UTF-8 sequence, becomes "?".
std::string fromUtf8(std::string_view utf8);

// True when the text is valid UTF-8 holding no control characters: such a
// file name can be shown as it is.
bool isCleanUtf8(std::string_view bytes);

// True when every byte belongs to a valid UTF-8 sequence (controls allowed).
bool isValidUtf8(std::string_view bytes);

// A line from outside in either encoding: valid UTF-8 is converted, anything
// else is taken as Windows-1252 already (a name typed on an old system).
std::string lineToWindows1252(std::string_view bytes);

// The text without the spaces at either end; tabs and other controls stay.
std::string_view trimBlanks(std::string_view text);

}  // namespace lq
