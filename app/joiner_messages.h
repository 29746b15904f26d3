// What the joiner's own files share: its messages, written here in UTF-8,
// shown and spoken in Windows-1252.
#pragma once

#include <string>

namespace lq::joiner {

// A spoken line.
void say(const char* utf8);
// Spoken, without a line end.
void ask(const char* utf8);
// A closing line (Windows-1252): spoken, shown, and kept for the normal
// screen once the program has ended.
void sayClosingSummary(const std::string& text);
// Says why, lets the speech end and ends the program with status.
[[noreturn]] void cancel(const char* utf8, int status);

}  // namespace lq::joiner
