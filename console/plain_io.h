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
// One line of standard input without its line end, converted to
// Windows-1252; false at the end of input.
bool plainReadLine(PlainState& plain, std::string& line);

}  // namespace lq::console
