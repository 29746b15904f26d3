// The console: the program's standard text output and input, an 80 x 25 grid
// of Windows-1252 characters with colours, the cursor and the keyboard queue.
// Key bytes follow the suite's encoding: a character is one byte, a key
// without one is 0 followed by its extended code.
//
// The grid is shown by a front-end (front_end.h): the terminal the program
// runs in, or a window of its own ("--janela", or "JANELA" of "VIDEO"). When
// standard input is not a terminal the console is "plain": output goes to
// standard output as UTF-8 lines and input is read a line at a time, so that
// scripts and tests can drive a program through a pipe.
//
// Positions are 1-based (column 1-80, row 1-25). Every wait goes through the
// event loop of platform/event_loop.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace lq::console {

class FrontEnd;

// Reads the command line: "--janela" asks for the window. Unknown options
// are left for the program.
void takeCommandLine(int argc, char** argv);

// Where what the console tells the user on its own (a terminal too small
// for the grid) is also said: speech fills it when it starts. A notice
// written before the hook is set is handed to it then.
void setNoticeHook(std::function<void(std::string_view)> hook);

// Opens the display on first use (reading the video settings); does nothing
// afterwards. Every output, colour and key operation calls it first.
void ensureConsoleWindow();

// Tests (and programs that choose for themselves) hand the console its
// front-end before first use; nullptr makes the console plain.
void useFrontEnd(std::unique_ptr<FrontEnd> frontEnd);

// The standard output device. A line end is CR LF, as the grid expects.
void writeText(std::string_view text);
void writeLine(std::string_view text = {});
void flushOutput();

int cursorColumn();
int cursorRow();
// Clamped to the grid.
void setCursor(int column, int row);

// Writes count line ends and puts the cursor back on the line it started
// from, at its column, so that count empty lines lie below it. Plain output
// cannot move up, so there it does nothing.
void reserveLines(int count);

// Blanks from the cursor to the right edge; the cursor stays.
void clearToLineEnd();

// Colour numbers 0-15; ignored when the user fixed the colours.
void setTextColor(int color);
void setBackColor(int color);
uint8_t textAttr();
Rgb paletteColor(int colorNumber);

// The caret's style ("CURSORLEGADO" of "VIDEO"): true for an underline
// standing under a character (the default), false for a bar standing
// between characters.
bool underlineCaret();

// What the grid holds at a position (a blank, attribute 0, outside it).
uint8_t screenCharAt(int column, int row);
uint8_t screenAttrAt(int column, int row);

// Sleeps that long while the event loop keeps running.
void waitMs(int milliseconds);
// Handles everything pending in the event loop without sleeping.
void pumpMessages();

// Windows-1252 text, trimmed of blanks and cut to 140 characters plus "...".
void setWindowTitle(std::string_view text);
std::string windowTitle();
// Shows the 0-based row of the grid in the title, and sends it to braille
// when a braille output takes rows (braille_output.h).
void showLineInTitle(int row);

// The clipboard holds Windows-1252 text. paste copies at most size - 1
// characters and a terminating zero into buffer; size 0 does nothing; an
// unreachable clipboard leaves the buffer as it was.
void copyTextToClipboard(std::string_view text);
void pasteTextFromClipboard(char* buffer, size_t size);

struct Date {
  int year, month, day, dayOfWeek;  // dayOfWeek 0 = Sunday
};
struct Time {
  int hour, minute, second, hundredths;
};
Date currentDate();
Time currentTime();

// True when a key is waiting. Pumps the event loop once; never blocks.
bool keyPressed();
// The same without pumping: for tests made from inside the event loop.
bool keyWaiting();
// Waits for a key (showing the caret) and takes one byte of it. At the end
// of plain input it gives Escape (27).
unsigned char readKey();
// The modifier keys (kShiftDown, kCtrlDown, kAltDown of front_end.h) that
// were held when the byte readKey took last was typed: the line editor
// extends a selection while Shift is held.
unsigned lastKeyModifiers();
// Queues one byte (dropped when the queue is full) and wakes a waiting read;
// modifiers as lastKeyModifiers gives them back.
void pushKey(unsigned char key, unsigned modifiers = 0);
// How many more key bytes the queue can take now.
int keyQueueRoom();
// True when Shift was held with the byte readKey took last (the list's
// Shift+Down marks, for example).
bool shiftKeyDown();

// The standard-input line reader: reads keys, echoing them, until Enter;
// Backspace erases; keeps at most size - 2 characters and stores them with
// CR LF. Returns the number of bytes stored. When escapeEnds is set, Escape
// gives up the line and returns -1.
int readConsoleLine(char* buffer, int size, bool escapeEnds = false);

bool plainMode();

// Reads one line without its line end: in plain mode from standard input
// (converted from UTF-8), else from the keyboard through readConsoleLine
// (126 characters at most). False at the end of plain input, or when the
// user pressed Escape at the keyboard.
bool readPlainLine(std::string& line);

// Braille chord typing: 0 off, 1 plain, 2 with capital and number signs.
// Announced by tones; refused with a message where key releases are not
// reported (in a terminal).
void setBrailleMode(int mode);
int brailleMode();

// Runs before the program ends through consoleExit (last added, first run).
void addExitHook(std::function<void()> hook);

// Lines (Windows-1252, each ending in a line end) that the user should still
// read once the program has ended, such as a closing summary: printed on
// the normal screen after the display is given back. In plain mode they
// were written already, and nothing more is printed.
void keepAfterExit(std::string_view lines);

// Runs the exit hooks, gives the display back and ends the program with
// code 0.
[[noreturn]] void consoleExit();
// The same with an exit status. A status other than 0 tells of a failure:
// the last lines written are printed again once the display is given back,
// so that the user can still read why the program ended.
[[noreturn]] void consoleExit(int status);

// The status the program ends with when the user breaks it off (Ctrl+Break,
// the window closed, the terminal gone): 0 unless the program sets its own,
// as one whose work would be left unfinished does.
void setCancelledStatus(int status);

// Gives the display back and forgets everything: the console is plain again
// until a front-end is handed to it (tests use it).
void resetConsole();

}  // namespace lq::console
