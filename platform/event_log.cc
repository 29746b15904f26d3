/*
 * Appends one time-stamped line per event to the file named by LOQUAX_LOG. The file is opened on
 * the first event and the attempt is remembered, so an unset variable or a failed open costs
 * nothing afterwards until resetEventLog clears the state.
 */
#include "platform/event_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/text_encoding.h"

namespace lq {
namespace {

struct LogState {
  bool opened = false;
  int fd = -1;
};

LogState& state() {
  static LogState s;
  return s;
}

int logFile() {
  LogState& s = state();
  if (!s.opened) {
    // Set even when opening fails, so the environment is not read again for every event.
    s.opened = true;
    const char* path = std::getenv("LOQUAX_LOG");
    if (path && *path) s.fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  return s.fd;
}

}  // namespace

void logEvent(std::string_view kind, std::string_view detail) {
  const int fd = logFile();
  if (fd < 0) return;
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  std::string line = std::to_string(ms) + " " + std::string(kind);
  if (!detail.empty()) {
    std::string text = toUtf8(detail);
    for (char& c : text)
      if (c == '\n' || c == '\r') c = ' ';  // one event, one line
    line += " " + text;
  }
  line += "\n";
  // One write per line: with O_APPEND the lines of several programs never mix.
  if (write(fd, line.data(), line.size()) < 0) return;
}

void resetEventLog() {
  // Closing first keeps the descriptor from leaking; the next event reads LOQUAX_LOG afresh.
  if (state().fd >= 0) close(state().fd);
  state() = LogState{};
}

}  // namespace lq
