// Reading the keyboard queue: keyPressed, readKey and the line reader.
#include <chrono>

#include "console/console.h"
#include "console/console_state.h"
#include "console/plain_io.h"
#include "platform/event_loop.h"

namespace lq::console {
namespace {

constexpr int kWakeMessage = 78;
constexpr unsigned char kEnter = 13;
constexpr unsigned char kEscape = 27;
constexpr unsigned char kBackspace = 8;
constexpr int kStandardLineSize = 128;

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

unsigned char readKey() {
  ConsoleState& s = consoleState();
  if (plainMode()) {
    std::string line;
    if (!plainReadLine(s.plain, line)) return kEscape;
    return line.empty() ? kEnter : static_cast<unsigned char>(line[0]);
  }
  if (!keyPressed()) {
    s.keyboard.reading = true;
    showCaretIfFocused(s);
    while (s.keys.count == 0) events::waitAndPump(-1);
    hideCaret(s);
    s.keyboard.reading = false;
  }
  return s.keys.pop();
}

void pushKey(unsigned char key) {
  consoleState().keys.push(key);
  events::postMessage(kWakeMessage);
}

int readConsoleLine(char* buffer, int size, bool escapeEnds) {
  int i = 0;
  for (;;) {
    const unsigned char c = readKey();
    if (c == kEnter) break;
    if (c == kEscape && escapeEnds) return -1;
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
  buffer[i] = 13;
  buffer[i + 1] = 10;
  writeText("\r\n");
  return i + 2;
}

bool readPlainLine(std::string& line) {
  ConsoleState& s = consoleState();
  if (plainMode()) return plainReadLine(s.plain, line);
  char buffer[kStandardLineSize];
  const int n = readConsoleLine(buffer, kStandardLineSize, true);
  if (n < 0) return false;
  line.assign(buffer, static_cast<size_t>(n - 2));
  return true;
}

void waitMs(int milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    events::waitAndPump(static_cast<int>(left));
  }
  events::pumpPending();
}

void pumpMessages() {
  ensureConsoleWindow();
  events::pumpPending();
}

}  // namespace lq::console
