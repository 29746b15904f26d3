// Reading the keyboard queue: keyPressed, readKey and the line reader.
#include <algorithm>
#include <chrono>

#include "console/console.h"
#include "console/console_state.h"
#include "console/plain_io.h"
#include "platform/event_loop.h"
#include "console/key_codes.h"

namespace lq::console {

using namespace keys;
namespace {

// The message pushKey posts after queueing a byte, so that a readKey sleeping in waitAndPump(-1)
// wakes and sees the new key.
constexpr int kWakeMessage = 78;
// With the size - 2 rule of readLineKeys this keeps at most 126 characters, the limit
// readPlainLine promises.
constexpr int kStandardLineSize = 128;

// The caret appears only with an active front-end and a focused display; caretShown records that
// it was drawn, so hideCaret undoes only what was shown.
void showCaretIfFocused(ConsoleState& s) {
  FrontEnd* frontEnd = activeFrontEnd();
  if (!frontEnd || !s.keyboard.focused) return;
  frontEnd->showCaret(s.screen.column, s.screen.row);
  frontEnd->flush();
  s.keyboard.caretShown = true;
}

void hideCaret(ConsoleState& s) {
  if (!s.keyboard.caretShown) return;
  if (FrontEnd* frontEnd = activeFrontEnd()) {
    frontEnd->hideCaret();
    frontEnd->flush();
  }
  s.keyboard.caretShown = false;
}

void echo(unsigned char c) {
  const char byte = static_cast<char>(c);
  writeText(std::string_view(&byte, 1));
}

}  // namespace

bool keyPressed() {
  ensureConsoleWindow();
  events::pumpPending();
  return consoleState().keys.count > 0;
}

bool keyWaiting() {
  return consoleState().keys.count > 0;
}

// In plain mode each call takes a whole input line and returns only its first byte, dropping the
// rest: an empty line gives Enter, end of input gives Escape.
unsigned char readKey() {
  ConsoleState& s = consoleState();
  if (plainMode()) {
    std::string line;
    if (!plainReadLine(s.plain, line)) return kEscape;
    return line.empty() ? kEnter : static_cast<unsigned char>(line[0]);
  }
  // keyPressed pumps once first, so a key already pending is returned without showing the caret.
  if (!keyPressed()) {
    s.keyboard.reading = true;
    showCaretIfFocused(s);
    while (s.keys.count == 0) events::waitAndPump(-1);
    hideCaret(s);
    s.keyboard.reading = false;
  }
  return s.keys.pop();
}

unsigned lastKeyModifiers() {
  return consoleState().keys.lastModifiers;
}

int keyQueueRoom() {
  return KeyQueue::kSize - consoleState().keys.count;
}

void pushKey(unsigned char key, unsigned modifiers) {
  // Modifiers are narrowed to 8 bits for the queue.
  consoleState().keys.push(key, static_cast<uint8_t>(modifiers));
  events::postMessage(kWakeMessage);
}

namespace {

// Reads keys into buffer until Enter (or Escape, when escapeEnds); returns
// the number of characters kept.
int readLineKeys(char* buffer, int size, bool escapeEnds, bool& escaped) {
  // Control bytes other than Enter, Backspace and (with escapeEnds) Escape are ignored. Characters
  // beyond size - 2 are dropped without echo, leaving room for CR LF: with size 128, at most 126
  // are kept.
  int i = 0;
  escaped = false;
  for (;;) {
    const unsigned char c = readKey();
    if (c == kEnter) return i;
    if (c == kEscape && escapeEnds) {
      escaped = true;
      return i;
    }
    if (c == kBackspace) {
      if (i > 0) {
        echo(kBackspace);
        --i;
      }
    } else if (c >= 32 && i < size - 2) {
      buffer[i++] = static_cast<char>(c);
      echo(c);
    }
  }
}

}  // namespace

// The count includes CR LF, and no zero follows: 126 characters in a 128-byte buffer return 128
// and fill it exactly.
int readConsoleLine(char* buffer, int size, bool escapeEnds) {
  bool escaped = false;
  const int i = readLineKeys(buffer, size, escapeEnds, escaped);
  if (escaped) return -1;
  buffer[i] = 13;
  buffer[i + 1] = 10;
  writeText("\r\n");
  return i + 2;
}

bool readPlainLine(std::string& line) {
  ConsoleState& s = consoleState();
  if (plainMode()) return plainReadLine(s.plain, line);
  // The typed text is wiped once read: the caller shows the answer itself,
  // as it would after the line editor.
  const int column = cursorColumn();
  const int row = cursorRow();
  // Echoing may scroll the grid while the user types. The difference in scroll count tells how far
  // the starting row moved up: typing from row 25 with one scroll gives startRow 24.
  const int scrolls = s.screen.scrolls;
  char buffer[kStandardLineSize];
  bool escaped = false;
  const int n = readLineKeys(buffer, kStandardLineSize, true, escaped);
  const int startRow = row - (s.screen.scrolls - scrolls);
  setCursor(column, startRow);
  // The typed characters are blanked by writing n spaces, and the cursor returns to where the read
  // began.
  writeText(std::string(static_cast<size_t>(n), ' '));
  setCursor(column, startRow);
  if (escaped) return false;
  line.assign(buffer, static_cast<size_t>(n));
  return true;
}

void waitMs(int milliseconds) {
  using Clock = std::chrono::steady_clock;
  // The deadline is on a steady clock. waitAndPump can return early whenever an event arrives, so
  // the loop waits again for the time still left.
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    events::waitAndPump(static_cast<int>(left));
  }
  // Events are handled once more even when no time was left, so waitMs(0) still pumps.
  events::pumpPending();
}

void pumpMessages() {
  ensureConsoleWindow();
  events::pumpPending();
}

}  // namespace lq::console
