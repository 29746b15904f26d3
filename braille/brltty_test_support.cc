/*
 * Runs a private BRLTTY with its virtual driver and plays the display over a Unix socket. The
 * constructor picks a free BrlAPI display number, writes a key file, forks the server, connects to
 * the driver's socket and gives the cell count, then exports BRLAPI_HOST and BRLAPI_AUTH and waits
 * until the display has shown text and the BrlAPI port greets. Whatever the server sends is
 * buffered in pending_ and parsed line by line into text_ and dots_ by takeAvailable, which
 * text(), dots() and waitFor all call; the destructor clears the environment and ends the server.
 */
#include "braille/brltty_test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "braille/braille_test_support.h"
#include "platform/event_loop.h"

namespace lq::braille::testing {
namespace {

constexpr int kBrlapiBasePort = 4101;  // BrlAPI's host ":N" is port 4101 + N

// A free TCP port above BrlAPI's base, as BrlAPI's display number.
int freeDisplayNumber() {
  // Only a port above the base gives a display number of at least 1, e.g. port 40000 gives 35899;
  // after 20 probes without one the result is -1.
  for (int i = 0; i < 20; ++i) {
    Listener probe;
    if (probe.port() > kBrlapiBasePort) return probe.port() - kBrlapiBasePort;
  }
  return -1;
}

// In the child, stdout and stderr go to the log file that log() reads; if exec fails the child
// exits with 127. The parent gets the pid, or -1 when fork fails, which the destructor's check
// skips.
pid_t startBrltty(const std::vector<std::string>& args, const std::string& logPath) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(log, STDOUT_FILENO);
  dup2(log, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp("brltty", argv.data());
  _exit(127);
}

int connectTo(const std::string& path, int timeoutMs) {
  // The server makes its socket some time after the fork, so connecting is retried every 50 ms;
  // 5000 ms allows 101 tries, each on a new socket because a failed connect leaves the old one
  // unusable.
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return s;
    close(s);
    usleep(50000);
  }
  return -1;
}

// True once BrlAPI's server greets a new connection on the port, as it
// does when it is ready: a client that finds it silent gives it up.
bool brlapiGreets(int port, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 100) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    pollfd p{s, POLLIN, 0};
    // A connect alone is not enough: the server must also send something within 100 ms before it
    // counts as ready.
    const bool greeted = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                         poll(&p, 1, 100) > 0;
    close(s);
    if (greeted) return true;
    usleep(20000);
  }
  return false;
}

// The string operand of a "Visual" or "Braille" line, escapes undone.
std::string quoted(const std::string& line) {
  // The operand runs from the first to the last quote. A backslash followed by X or x and two hex
  // digits becomes that one byte; any other backslash keeps only the next character, so a"b inside
  // the quotes with an escaped quote comes out as a"b.
  const size_t open = line.find('"');
  const size_t close = line.rfind('"');
  if (open == std::string::npos || close <= open) return "";
  std::string out;
  for (size_t i = open + 1; i < close; ++i) {
    if (line[i] == '\\' && i + 1 < close) {
      if ((line[i + 1] == 'X' || line[i + 1] == 'x') && i + 3 < close) {
        out += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
        i += 3;
        continue;
      }
      ++i;
    }
    out += line[i];
  }
  return out;
}

}  // namespace

VirtualBrailleDisplay::VirtualBrailleDisplay(int cells) {
  const int number = freeDisplayNumber();
  const std::string key = dir_.file("brlapi.key");
  std::ofstream(key) << "chave de teste " << getpid() << "\n";
  const std::string host = "127.0.0.1:" + std::to_string(number);
  const std::string socketPath = dir_.file("vr.sock");
  // The virtual driver listens on socketPath, which connectTo dials; -A puts BrlAPI on the chosen
  // host with the key file; the folder options keep the server's files inside dir_.
  brltty_ = startBrltty({"brltty", "-n",
                         "-e",     "-q",
                         "-b",     "vr",
                         "-d",     "server:" + socketPath,
                         "-x",     "no",
                         "-s",     "no",
                         "-A",     "host=" + host + ",auth=keyfile:" + key,
                         "-f",     "/dev/null",
                         "-F",     "/dev/null",
                         "-W",     dir_.path(),
                         "-U",     dir_.path(),
                         "-P",     dir_.file("brltty.pid")},
                        dir_.file("brltty.log"));
  display_ = connectTo(socketPath, 5000);
  if (display_ < 0) return;
  // The driver learns the display's width first, as a line such as "cells 40".
  const std::string size = "cells " + std::to_string(cells) + "\n";
  (void)!write(display_, size.data(), size.size());
  setenv("BRLAPI_HOST", host.c_str(), 1);
  setenv("BRLAPI_AUTH", ("keyfile:" + key).c_str(), 1);
  // BrlAPI answers once the display is up and has shown its first text.
  if (!waitFor([this] { return !text_.empty(); }) ||
      !brlapiGreets(kBrlapiBasePort + number, 5000)) {
    // With display_ at -1, started() is false and takeAvailable reads nothing.
    close(display_);
    display_ = -1;
  }
}

VirtualBrailleDisplay::~VirtualBrailleDisplay() {
  unsetenv("BRLAPI_HOST");
  unsetenv("BRLAPI_AUTH");
  if (display_ >= 0) close(display_);
  if (brltty_ > 0) {
    kill(brltty_, SIGTERM);
    // SIGTERM gets up to 20 × 25 ms = 500 ms; kill with SIGKILL only succeeds if the process has
    // not been reaped yet, and then a blocking wait reaps it.
    for (int i = 0; i < 20 && waitpid(brltty_, nullptr, WNOHANG) == 0; ++i) usleep(25000);
    if (kill(brltty_, SIGKILL) == 0) waitpid(brltty_, nullptr, 0);
  }
}

std::string VirtualBrailleDisplay::log() const {
  std::ifstream in(dir_.file("brltty.log"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string& VirtualBrailleDisplay::text() {
  takeAvailable(0);
  return text_;
}

const std::vector<std::string>& VirtualBrailleDisplay::dots() {
  takeAvailable(0);
  return dots_;
}

void VirtualBrailleDisplay::press(const std::string& command) {
  const std::string line = command + "\n";
  (void)!write(display_, line.data(), line.size());
}

bool VirtualBrailleDisplay::takeAvailable(int timeoutMs) {
  // Pumping first lets the program's own BrlAPI client send its rows and read its keys; without it
  // waitFor could spin while nothing is written.
  events::waitAndPump(0);  // our own client's keys and writes
  if (display_ < 0) return false;
  pollfd p{display_, POLLIN, 0};
  // One read of at most 4096 bytes per call; false on time-out, end of stream or error.
  if (poll(&p, 1, timeoutMs) != 1) return false;
  char buffer[4096];
  const ssize_t n = read(display_, buffer, sizeof buffer);
  if (n <= 0) return false;
  pending_.append(buffer, static_cast<size_t>(n));
  // A line without its newline yet stays in pending_ until the rest arrives.
  for (size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
    parseLine(pending_.substr(0, end));
    pending_.erase(0, end + 1);
  }
  return true;
}

void VirtualBrailleDisplay::parseLine(const std::string& line) {
  // Lines are matched by prefix and others are ignored; text_ keeps the last Visual operand, and
  // dots_ is rebuilt from each Braille operand by splitting on '|' and dropping spaces.
  if (line.rfind("Visual", 0) == 0) {
    text_ = quoted(line);
  } else if (line.rfind("Braille", 0) == 0) {
    dots_.clear();
    std::stringstream cells(quoted(line));
    std::string cell;
    while (std::getline(cells, cell, '|')) {
      cell.erase(std::remove(cell.begin(), cell.end(), ' '), cell.end());
      dots_.push_back(cell);
    }
  }
}

}  // namespace lq::braille::testing
