// The console: the program's standard text output and input, the cursor and
// the keyboard queue. Text is Windows-1252 bytes; key bytes follow the
// suite's encoding (a character is one byte, a key without one is 0 followed
// by its extended code).
//
// When standard input is not a terminal the console is "plain": output goes
// to standard output as UTF-8 lines and input is read a line at a time, so
// that scripts and tests can drive a program through a pipe.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lq::console {

// The standard output device. A line end is CR LF, as the grid expects.
void writeText(std::string_view text);
void writeLine(std::string_view text = {});
void flushOutput();

// 1-based cursor position.
int cursorColumn();
int cursorRow();
void setCursor(int column, int row);

// Writes count line ends and puts the cursor back on the line it started
// from, at its column, so that count empty lines lie below it. Plain output
// cannot move up, so there it does nothing.
void reserveLines(int count);

// True when a key is waiting. Pumps the event loop once.
bool keyPressed();
// Waits for a key (pumping the event loop) and takes one byte of it. At the
// end of plain input it gives Escape (27).
unsigned char readKey();

bool plainMode();

// Plain mode: reads one line of standard input (pumping the event loop while
// it waits), converted to Windows-1252 and without its line end. False at the
// end of input.
bool readPlainLine(std::string& line);

// Runs before the program ends through consoleExit (last added, first run).
void addExitHook(std::function<void()> hook);

// Flushes the output, runs the exit hooks and ends the program with code 0.
[[noreturn]] void consoleExit();

// Forgets buffered input and output position (tests use it).
void resetConsole();

}  // namespace lq::console
