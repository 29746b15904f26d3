/*
 * Keeps one shared ConsoleState and decides, on the first call that needs output, whether text
 * goes to a front-end's grid (display mode) or to plain lines. ensureConsoleWindow makes that
 * decision once per undecided state: it applies the video settings, prepares the screen, takes the
 * given front-end or chooses one, and opens it. It then shows any notice, sets braille mode and
 * connects the braille output. Each public call passes through plainMode, which forces the
 * decision, and then goes to either the plain writer or the screen and front-end. consoleExit
 * tears things down in order, and useFrontEnd or resetConsole set the mode back.
 */
#include "console/console.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/console_state.h"
#include "console/plain_io.h"
#include "console/terminal_view.h"
#include "console/tone.h"
#include "platform/event_loop.h"
#include "platform/fd_io.h"
#include "platform/paths.h"
#include "platform/terminal_mode.h"
#include "platform/text_encoding.h"

namespace lq::console {
namespace {

using Mode = ConsoleState::Mode;

constexpr size_t kTitleStartMax = 80;

// The program's name, without the folder it was started from: a title is
// read aloud by screen readers, and a path says nothing useful there.
std::string programTitle() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink returns -1 on failure and writes no terminator, so only the n bytes read are used; a
  // failure gives an empty title.
  std::string_view whole(path, n > 0 ? static_cast<size_t>(n) : 0);
  // Keeps what follows the last slash, so "/opt/x/prog" becomes "prog"; a name with no slash stays
  // whole.
  whole.remove_prefix(whole.rfind('/') == std::string_view::npos ? 0 : whole.rfind('/') + 1);
  std::string title = fromUtf8(whole);
  if (title.size() > kTitleStartMax) title.resize(kTitleStartMax);
  return title;
}

ConsoleState freshState() {
  ConsoleState s;
  s.title = programTitle();
  return s;
}

// A terminal too small for the grid would hide columns, or more than the
// one row a 24-row terminal hides and shows again with the cursor, without
// a word: the console then stays in plain lines, which lose nothing.
std::string terminalTooSmall() {
  int columns = 0;
  int rows = 0;
  // When the size cannot be read, no notice is given and the terminal front-end is still tried.
  if (!terminal::terminalSize(STDOUT_FILENO, columns, rows)) return {};
  if (columns >= kColumns && rows >= kSmallestTerminalRows) return {};
  return fromUtf8("O terminal tem " + std::to_string(columns) + " por " + std::to_string(rows) +
                  "; a tela precisa de " + std::to_string(kColumns) + " por " +
                  std::to_string(kSmallestTerminalRows) +
                  ". Sigo em modo de linhas: digite cada resposta e tecle Enter.");
}

std::unique_ptr<FrontEnd> chooseFrontEnd(ConsoleState& s, bool& windowMissing) {
  const bool inputIsTerminal = isatty(STDIN_FILENO) == 1;
  // A window asked for on the command line is always tried; the video setting asks for one only
  // when input is a terminal. If no window can be made, the terminal checks below still run.
  if (s.windowAsked || (s.video.window && inputIsTerminal)) {
    if (auto window = makeWindowFrontEnd()) return window;
    windowMissing = true;
  }
  // Both input and output must be terminals; otherwise nullptr leaves the console in plain lines.
  if (!inputIsTerminal || isatty(STDOUT_FILENO) != 1) return nullptr;
  s.notice = terminalTooSmall();
  return s.notice.empty() ? makeTerminalFrontEnd() : nullptr;
}

void deliverNotice(ConsoleState& s) {
  if (s.notice.empty() || !s.noticeHook) return;
  // exchange empties the notice, so it reaches the hook once, whether the hook was set before or
  // after the front-end was chosen.
  s.noticeHook(std::exchange(s.notice, std::string()));
}

void prepareScreen(ConsoleState& s) {
  s.screen.colorMap = s.video.colorMap;
  s.screen.colorsFixed = s.video.colorsFixed;
  s.screen.textAttr = s.video.startAttr();
  // Every row the screen redraws goes to rowChanged, which hands it on for braille.
  s.screen.rowDrawn = [](int row) { rowChanged(row); };
  clearScreen(s.screen);
}

void flushDisplay() {
  if (FrontEnd* frontEnd = activeFrontEnd()) frontEnd->flush();
}

}  // namespace

ConsoleState& consoleState() {
  static ConsoleState s = freshState();
  return s;
}

FrontEnd* activeFrontEnd() {
  ConsoleState& s = consoleState();
  // Before a front-end opens, or after it failed to open, this gives nullptr even when a front-end
  // object is held.
  return s.mode == Mode::display ? s.frontEnd.get() : nullptr;
}

void closeDisplay() {
  ConsoleState& s = consoleState();
  if (s.frontEnd) s.frontEnd->close();
}

void takeCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--janela") == 0) consoleState().windowAsked = true;
  }
}

void setNoticeHook(std::function<void(std::string_view)> hook) {
  ConsoleState& s = consoleState();
  s.noticeHook = std::move(hook);
  deliverNotice(s);
}

void useFrontEnd(std::unique_ptr<FrontEnd> frontEnd) {
  ConsoleState& s = consoleState();
  // The old front-end closes first. With frontEndGiven set, chooseFrontEnd is skipped on the next
  // output, so a nullptr given here means plain lines.
  closeDisplay();
  s.frontEnd = std::move(frontEnd);
  s.frontEndGiven = true;
  s.mode = Mode::undecided;
}

void ensureConsoleWindow() {
  ConsoleState& s = consoleState();
  if (s.mode != Mode::undecided) return;
  // Set first because writeLine below calls plainMode, which calls back into this function; the
  // guard then returns at once.
  s.mode = Mode::plain;  // until a front-end is open; also stops re-entry
  s.video = applyVideoSettings();
  prepareScreen(s);
  bool windowMissing = false;
  std::unique_ptr<FrontEnd> frontEnd =
      s.frontEndGiven ? std::move(s.frontEnd) : chooseFrontEnd(s, windowMissing);
  // A front-end that fails to open is destroyed here, and the mode stays plain.
  if (frontEnd && frontEnd->open(s.video, s.screen, s.title)) {
    s.frontEnd = std::move(frontEnd);
    s.mode = Mode::display;
    // The function-local static registers closeDisplay with atexit once, however often the console
    // is reset.
    static const bool registered = std::atexit(closeDisplay) == 0;
    (void)registered;
  }
  if (windowMissing) writeLine(fromUtf8("A janela não está disponível neste programa."));
  if (!s.notice.empty()) writeLine(s.notice);
  deliverNotice(s);
  if (s.video.brailleMode != 0) setBrailleMode(s.video.brailleMode);
  // Braille connects only when a display opened; a plain console never calls connect.
  if (s.mode == Mode::display && s.brailleOutput) s.brailleOutput->connect();
}

bool plainMode() {
  ensureConsoleWindow();
  return consoleState().mode != Mode::display;
}

void writeText(std::string_view text) {
  ConsoleState& s = consoleState();
  if (plainMode()) {
    plainWrite(s.plain, text);
    plainFlush(s.plain);
  } else {
    writeChars(s.screen, *s.frontEnd, text);
    s.frontEnd->flush();
  }
  events::pumpPending();
}

void writeLine(std::string_view text) {
  writeText(std::string(text) + "\r\n");
}

void flushOutput() {
  plainFlush(consoleState().plain);
  flushDisplay();
}

int cursorColumn() {
  const ConsoleState& s = consoleState();
  // Positions are kept 0-based and reported 1-based.
  return (plainMode() ? s.plain.column : s.screen.column) + 1;
}

int cursorRow() {
  const ConsoleState& s = consoleState();
  return (plainMode() ? s.plain.row : s.screen.row) + 1;
}

void setCursor(int column, int row) {
  ConsoleState& s = consoleState();
  if (plainMode()) {
    // Values outside the grid are clamped, so column 0 becomes the first column.
    s.plain.column = std::clamp(column, 1, kColumns) - 1;
    s.plain.row = std::clamp(row, 1, kRows) - 1;
  } else {
    console::setCursor(s.screen, column, row);
    // The row the cursor reached goes to braille even though nothing on it changed.
    rowChanged(s.screen.row);
    s.frontEnd->flush();  // a terminal's view follows the cursor
  }
}

void reserveLines(int count) {
  if (plainMode() || count <= 0) return;
  const int column = cursorColumn();
  std::string ends;
  // Writes count line ends, scrolling if needed, and then moves the cursor back up. For example,
  // cursor at column 5, row 10, count 2: the ends reach row 12 and setCursor puts it back at 5,
  // 10, with two rows free below.
  for (int i = 0; i < count; ++i) ends += "\r\n";
  writeText(ends);
  setCursor(column, cursorRow() - count);
}

void clearToLineEnd() {
  ConsoleState& s = consoleState();
  if (plainMode()) return;
  console::clearToLineEnd(s.screen, *s.frontEnd);
  s.frontEnd->flush();
}

void setTextColor(int color) {
  ensureConsoleWindow();
  console::setTextColor(consoleState().screen, color);
}

void setBackColor(int color) {
  ensureConsoleWindow();
  console::setBackColor(consoleState().screen, color);
}

bool underlineCaret() {
  ensureConsoleWindow();
  return consoleState().video.underlineCaret;
}

uint8_t textAttr() {
  return consoleState().screen.textAttr;
}
Rgb paletteColor(int colorNumber) {
  return console::paletteColor(consoleState().screen, colorNumber);
}

uint8_t screenCharAt(int column, int row) {
  return console::screenCharAt(consoleState().screen, column, row);
}

uint8_t screenAttrAt(int column, int row) {
  return console::screenAttrAt(consoleState().screen, column, row);
}

void setBrailleOutput(std::unique_ptr<BrailleOutput> output) {
  consoleState().brailleOutput = std::move(output);
}

void addExitHook(std::function<void()> hook) {
  consoleState().exitHooks.push_back(std::move(hook));
}

namespace {

// How many rows above the cursor are shown again after a failure.
constexpr int kRowsKeptOnFailure = 4;

// The last rows of the grid up to the cursor, as UTF-8 lines without their
// trailing blanks; blank rows before the first written one are left out.
std::string lastRowsWritten(const Screen& screen) {
  // A cursor at column 0 stands on a row not yet written. After "fim\r\n" the last row kept is the
  // one holding "fim".
  const int lastRow = screen.column > 0 ? screen.row : screen.row - 1;
  std::string text;
  // At most kRowsKeptOnFailure rows ending at lastRow, starting no higher than row 0.
  for (int row = std::max(0, lastRow - kRowsKeptOnFailure + 1); row <= lastRow; ++row) {
    std::string line;
    for (int column = 0; column < kColumns; ++column)
      line += static_cast<char>(screen.charAt(column, row));
    // On an all-blank row, find_last_not_of gives npos, and npos + 1 wraps to 0, which erases the
    // whole line.
    line.erase(line.find_last_not_of(' ') + 1);
    // Only leading blank rows are dropped; blank rows between written ones stay.
    if (text.empty() && line.empty()) continue;
    text += toUtf8(line) + "\n";
  }
  return text;
}

}  // namespace

void consoleExit() {
  consoleExit(0);
}

void consoleExit(int status) {
  ConsoleState& s = consoleState();
  const bool displayed = s.mode == Mode::display;
  // Moving the hooks out means a hook that exits again finds none to run. They run newest first.
  auto hooks = std::move(s.exitHooks);
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
  if (FrontEnd* frontEnd = activeFrontEnd(); frontEnd && s.keyboard.caretShown) {
    frontEnd->hideCaret();
  }
  s.keys.clear();
  stopTone();
  flushOutput();
  closeDisplay();
  // A failure must stay readable once the display is gone: the alternate
  // screen takes its text with it, and a window vanishes.
  if (status != 0 && displayed) {
    const std::string kept = lastRowsWritten(s.screen);
    // Written straight to standard output, because the console's own output is closed by now.
    writeFully(STDOUT_FILENO, reinterpret_cast<const uint8_t*>(kept.data()), kept.size());
  }
  std::exit(status);
}

void resetConsole() {
  closeDisplay();
  ConsoleState& s = consoleState();
  s = freshState();
  // Plain rather than undecided, so no front-end opens until useFrontEnd sets the mode back to
  // undecided.
  s.mode = Mode::plain;
}

}  // namespace lq::console
