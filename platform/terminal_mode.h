// Raw mode for the terminal the program runs in, given back on every way
// out: a normal end, an exit, and the signals that end a process (the
// terminal is restored, then the signal does what it would have done). A
// blind user cannot see a terminal left in raw mode, so nothing may leave it
// so.
#pragma once

#include <string>

namespace lq::terminal {

// Puts the terminal on fd into raw mode (no echo, no line editing, no
// signals from keys, bytes as they come). restoreSequence is written to fd
// before the settings are given back, on every exit path; it must undo what
// the caller switched on (alternate screen, mouse reports, ...). False when
// fd is not a terminal.
bool enterRawMode(int fd, const std::string& restoreSequence);

// Writes the restore sequence and gives the saved settings back. Does
// nothing when raw mode is not on.
void leaveRawMode();

bool rawModeOn();

// The terminal's size in cells; false when it cannot be read.
bool terminalSize(int fd, int& columns, int& rows);

// A descriptor that becomes readable when the terminal was resized; read
// it empty with drainResizeNotices. -1 while raw mode is off.
int resizeNoticeFd();
void drainResizeNotices();

}  // namespace lq::terminal
