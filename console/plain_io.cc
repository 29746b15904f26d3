#include "console/plain_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/event_loop.h"
#include "platform/fd_io.h"
#include "platform/text_encoding.h"

namespace lq::console {
namespace {

// Reads what standard input has, waiting through the event loop. False at
// the end of input.
bool fillInput(PlainState& plain) {
  if (plain.inputEnded) return false;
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
    plain.inputEnded = true;
    return false;
  }
  plain.input.append(buf, static_cast<size_t>(n));
  return true;
}

}  // namespace

void plainWrite(PlainState& plain, std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 10) {
      plain.output += '\n';
      plain.column = 0;
      if (plain.row < 24) ++plain.row;
    } else if (b == 13) {
      plain.column = 0;
    } else if (b >= 32) {
      plain.output += toUtf8(std::string_view(&c, 1));
      ++plain.column;
    }
  }
}

void plainFlush(PlainState& plain) {
  // Standard output may be gone; then nothing can be shown.
  writeFully(STDOUT_FILENO, reinterpret_cast<const uint8_t*>(plain.output.data()),
             plain.output.size());
  plain.output.clear();
}

bool plainReadLine(PlainState& plain, std::string& line) {
  plainFlush(plain);
  for (;;) {
    const auto end = plain.input.find('\n');
    if (end != std::string::npos) {
      std::string raw = plain.input.substr(0, end);
      plain.input.erase(0, end + 1);
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      line = fromUtf8(raw);
      return true;
    }
    if (!fillInput(plain)) {
      if (plain.input.empty()) return false;
      line = fromUtf8(plain.input);  // a last line without its line end
      plain.input.clear();
      return true;
    }
  }
}

}  // namespace lq::console
