// Plain mode: the console when standard input is not a terminal. Output is
// written to standard output as UTF-8 lines; input is read a line at a time.
#pragma once

#include <string>
#include <string_view>

#include "console/console_state.h"

namespace lq::console {

// Keeps what a terminal would show: printable bytes and line feeds.
void plainWrite(PlainState& plain, std::string_view text);
void plainFlush(PlainState& plain);
// The longest line read: longer than any prompt takes (a path is at most
// 4096 bytes); the rest of a longer line is dropped.
constexpr size_t kMaxPlainLine = 4096;

// One line of standard input without its line end, converted to
// Windows-1252 from UTF-8 (a line that is not valid UTF-8 is taken as
// Windows-1252 already); false at the end of input.
bool plainReadLine(PlainState& plain, std::string& line);

}  // namespace lq::console
