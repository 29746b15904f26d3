// Reading the engine's hand-written data files: Windows-1252 text lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lq::tts {

using Lines = std::vector<std::string>;

// The lines of a text file without their line ends (LF or CR LF; a lone CR
// ends a line too). Nothing when the file cannot be opened or read.
std::optional<Lines> readTextLines(const std::string& path);

// Splits bytes the same way, for the fuzz drivers and the tests.
Lines splitTextLines(std::string_view bytes);

// Blanks and control characters removed from both ends.
std::string_view trimmed(std::string_view text);


// A whole decimal integer with an optional sign and blanks around it; nothing
// when the text is anything else or does not fit in 32 bits.
std::optional<int> parseInteger(std::string_view text);

}  // namespace lq::tts
