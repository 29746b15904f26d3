/*
 * Switches a terminal into raw mode and keeps what is needed to undo it in one static RawState.
 * leaveRawMode, an atexit hook and the fatal-signal handlers all use it to write the caller's
 * restore sequence and put back the saved settings. Handlers are installed just before the
 * settings change and removed after they are restored. A SIGWINCH handler writes a byte into a
 * non-blocking pipe; callers watch its read end through resizeNoticeFd and empty it with
 * drainResizeNotices.
 */
#include "platform/terminal_mode.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lq::terminal {
namespace {

constexpr int kFatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGSEGV, SIGBUS,
                                 SIGFPE, SIGILL, SIGABRT, SIGXCPU, SIGXFSZ, SIGSYS};
constexpr size_t kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
constexpr size_t kMaxRestore = 256;

// Everything the signal handlers read is plain data set before they are
// installed: they may only make async-signal-safe calls.
struct RawState {
  volatile sig_atomic_t on = 0;
  int fd = -1;
  termios saved{};
  // The restore sequence is copied here, cut to 256 bytes, so that a handler can write it without
  // touching a std::string.
  char restore[kMaxRestore] = {};
  size_t restoreLength = 0;
  struct sigaction previous[kSignalCount] = {};
  struct sigaction previousWinch {};
  int resizePipe[2] = {-1, -1};
  bool atexitRegistered = false;
};

RawState raw;

void writeRestore() {
  size_t done = 0;
  while (done < raw.restoreLength) {
    const ssize_t n = write(raw.fd, raw.restore + done, raw.restoreLength - done);
    // Stops on an error instead of retrying.
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void restoreNow() {
  if (!raw.on) return;
  // Cleared before writing, so a signal arriving during the restore, or a later atExit, finds
  // nothing left to do.
  raw.on = 0;
  writeRestore();
  // TCSAFLUSH also discards input not yet read.
  tcsetattr(raw.fd, TCSAFLUSH, &raw.saved);
}

void onFatalSignal(int signal) {
  restoreNow();
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  // The handler's own signal stays blocked while it runs, so the re-raised signal takes its
  // default action once the handler returns.
  sigaction(signal, &defaults, nullptr);
  raise(signal);
}

void onResize(int) {
  // write may change errno, and the interrupted code may be about to read it.
  const int saved = errno;
  const char byte = 1;
  // When the non-blocking pipe is full the write fails, and the bytes already waiting are notice
  // enough.
  if (raw.resizePipe[1] >= 0) (void)!write(raw.resizePipe[1], &byte, 1);
  errno = saved;
}

void installHandlers() {
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignalCount; ++i) {
    // A signal the program was started with ignored (nohup's SIGHUP) or
    // chose to ignore stays ignored.
    sigaction(kFatalSignals[i], nullptr, &raw.previous[i]);
    if (raw.previous[i].sa_handler != SIG_IGN) sigaction(kFatalSignals[i], &action, nullptr);
  }
  // Without a pipe both ends are -1, so onResize writes nothing and resizeNoticeFd returns -1.
  if (pipe2(raw.resizePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    raw.resizePipe[0] = raw.resizePipe[1] = -1;
  struct sigaction winch {};
  winch.sa_handler = onResize;
  // SA_RESTART lets reads interrupted by a resize resume.
  winch.sa_flags = SA_RESTART;
  sigemptyset(&winch.sa_mask);
  sigaction(SIGWINCH, &winch, &raw.previousWinch);
}

void removeHandlers() {
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &raw.previous[i], nullptr);
  sigaction(SIGWINCH, &raw.previousWinch, nullptr);
  for (int& end : raw.resizePipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

void atExit() {
  leaveRawMode();
}

}  // namespace

bool enterRawMode(int fd, const std::string& restoreSequence) {
  // A second call keeps the first restore sequence and settings.
  if (raw.on) return true;
  termios settings{};
  if (!isatty(fd) || tcgetattr(fd, &settings) != 0) return false;
  raw.fd = fd;
  raw.saved = settings;
  raw.restoreLength = std::min(restoreSequence.size(), kMaxRestore);
  std::memcpy(raw.restore, restoreSequence.data(), raw.restoreLength);
  cfmakeraw(&settings);
  settings.c_oflag |= OPOST | ONLCR;  // "\n" still moves to the next line start
  // A read waits for at least one byte, with no timer.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  installHandlers();
  // On failure the handlers are removed again and raw.on stays 0.
  if (tcsetattr(fd, TCSAFLUSH, &settings) != 0) {
    removeHandlers();
    return false;
  }
  raw.on = 1;
  // Registered once; a registration that failed is tried again on the next entry.
  if (!raw.atexitRegistered) raw.atexitRegistered = std::atexit(atExit) == 0;
  return true;
}

void leaveRawMode() {
  if (!raw.on) return;
  restoreNow();
  removeHandlers();
}

bool rawModeOn() {
  return raw.on != 0;
}

bool terminalSize(int fd, int& columns, int& rows) {
  winsize size{};
  // A size of zero columns or rows counts as unreadable.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

int resizeNoticeFd() {
  return raw.on ? raw.resizePipe[0] : -1;
}

void drainResizeNotices() {
  char buf[64];
  if (raw.resizePipe[0] < 0) return;
  // The read end is non-blocking, so the loop ends once the pipe is empty.
  while (read(raw.resizePipe[0], buf, sizeof buf) > 0) {
  }
}

}  // namespace lq::terminal
