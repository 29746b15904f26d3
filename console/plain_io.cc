#include "console/plain_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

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

namespace {

// Drops input up to and including the next line end; false while none came.
bool skipRestOfLine(PlainState& plain) {
  const auto end = plain.input.find('\n');
  plain.input.erase(0, end == std::string::npos ? end : end + 1);
  if (end != std::string::npos) plain.skippingRestOfLine = false;
  return end != std::string::npos;
}

// The next whole line (or the first kMaxPlainLine bytes of a longer one)
// of what was read, without its line end.
std::optional<std::string> takeLine(PlainState& plain) {
  const auto end = plain.input.find('\n');
  if (end == std::string::npos && plain.input.size() < kMaxPlainLine) return std::nullopt;
  const size_t length = std::min(end, kMaxPlainLine);
  std::string raw = plain.input.substr(0, length);
  if (end == length) {
    plain.input.erase(0, end + 1);
  } else {
    plain.input.erase(0, length);
    plain.skippingRestOfLine = true;
  }
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  return raw;
}

}  // namespace

bool plainReadLine(PlainState& plain, std::string& line) {
  plainFlush(plain);
  for (;;) {
    if (plain.skippingRestOfLine && !skipRestOfLine(plain)) {
      if (!fillInput(plain)) return false;
      continue;
    }
    if (auto raw = takeLine(plain)) {
      line = lineToWindows1252(*raw);
      return true;
    }
    if (!fillInput(plain)) {
      if (plain.input.empty()) return false;
      line = lineToWindows1252(plain.input);  // a last line without its line end
      plain.input.clear();
      return true;
    }
  }
}

}  // namespace lq::console
