// Finding a running process by its program name, through the /proc folder.
#pragma once

#include <string>
#include <string_view>

namespace lq::braille {

// True when a process in procDir (normally "/proc") runs a program called
// name: its short name ("comm") is name or name + ".exe", letters compared
// without regard to case, since the program may run under a Windows loader;
// for a loader that keeps its own name ("wine..."), the last part of its
// first argument counts instead.
bool processRunning(std::string_view name, const std::string& procDir = "/proc");

}  // namespace lq::braille
