#include "console/console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/event_loop.h"
#include "platform/text_encoding.h"

namespace lq::console {
namespace {

struct PlainState {
  std::string output;  // UTF-8 waiting to be written
  std::string input;   // bytes read but not yet taken
  bool inputEnded = false;
  int column = 0;  // 0-based column of the output cursor
  int row = 0;
  std::vector<std::function<void()>> exitHooks;
};

PlainState& state() {
  static PlainState s;
  return s;
}

void writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // standard output is gone: nothing can be shown
    done += static_cast<size_t>(n);
  }
}

// Keeps what a terminal would show: printable bytes and line feeds. Carriage
// returns and other controls have no form in a plain stream.
void appendPlain(std::string_view text) {
  PlainState& s = state();
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 10) {
      s.output += '\n';
      s.column = 0;
      if (s.row < 24) ++s.row;
    } else if (b == 13) {
      s.column = 0;
    } else if (b >= 32) {
      s.output += toUtf8(std::string_view(&c, 1));
      ++s.column;
    }
  }
}

// Reads what standard input has, waiting through the event loop. False at
// the end of input.
bool fillInput() {
  PlainState& s = state();
  if (s.inputEnded) return false;
  bool ready = false;
  const int id = events::watchFd(STDIN_FILENO, POLLIN, [&ready](short) { ready = true; });
  while (!ready) events::waitAndPump(-1);
  events::unwatchFd(id);
  char buf[4096];
  ssize_t n;
  do {
    n = read(STDIN_FILENO, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    s.inputEnded = true;
    return false;
  }
  s.input.append(buf, static_cast<size_t>(n));
  return true;
}

}  // namespace

void writeText(std::string_view text) {
  appendPlain(text);
  flushOutput();
  events::pumpPending();
}

void writeLine(std::string_view text) {
  writeText(std::string(text) + "\r\n");
}

void flushOutput() {
  writeAll(STDOUT_FILENO, state().output);
  state().output.clear();
}

int cursorColumn() {
  return state().column + 1;
}
int cursorRow() {
  return state().row + 1;
}

void setCursor(int column, int row) {
  state().column = std::clamp(column, 1, 80) - 1;
  state().row = std::clamp(row, 1, 25) - 1;
}

void reserveLines(int) {}

bool plainMode() {
  return true;
}

bool readPlainLine(std::string& line) {
  flushOutput();
  PlainState& s = state();
  for (;;) {
    const auto end = s.input.find('\n');
    if (end != std::string::npos) {
      std::string raw = s.input.substr(0, end);
      s.input.erase(0, end + 1);
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      line = fromUtf8(raw);
      return true;
    }
    if (!fillInput()) {
      if (s.input.empty()) return false;
      line = fromUtf8(s.input);  // a last line without its line end
      s.input.clear();
      return true;
    }
  }
}

bool keyPressed() {
  events::pumpPending();
  return false;
}

unsigned char readKey() {
  std::string line;
  if (!readPlainLine(line)) return 27;
  return line.empty() ? 13 : static_cast<unsigned char>(line[0]);
}

void addExitHook(std::function<void()> hook) {
  state().exitHooks.push_back(std::move(hook));
}

void consoleExit() {
  flushOutput();
  auto hooks = std::move(state().exitHooks);
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
  std::exit(0);
}

void resetConsole() {
  state() = PlainState{};
}

}  // namespace lq::console
