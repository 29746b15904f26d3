/*
 * Runs a program for tests, with pipes or a pseudo-terminal as its standard streams, and gathers
 * its output under bounded waits. The constructor spawns the child and keeps our ends: input_ for
 * writing and outputFd_ for reading. readSome is the only reader; it appends to output_ and
 * records in arrivals_ the buffer size and elapsed seconds of each read, which secondsUntil later
 * searches. waitForOutput and waitForExit loop against steady-clock deadlines, and waitForExit
 * drains output while it waits. FakeService starts fake_service through this class, and
 * unusedTcpPort asks the kernel for a free loopback port.
 */
#include "testing/child_program.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "testing/test_support.h"

extern char** environ;

namespace lq::testing {
namespace {

// Seconds on the steady clock, unaffected by wall-clock changes; only differences between two
// readings mean anything.
double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Drops inherited entries whose name matches any extra entry, then appends every extra entry, so
// PATH=x replaces the inherited PATH instead of adding a second one.
std::vector<std::string> environmentWith(const std::vector<std::string>& extraEnv) {
  const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& extra : extraEnv) replaced = replaced || nameOf(extra) == nameOf(entry);
    if (!replaced) entries.push_back(entry);
  }
  entries.insert(entries.end(), extraEnv.begin(), extraEnv.end());
  return entries;
}

int statusOf(int waitStatus) {
  // A signal death maps to 128 plus the signal number, so SIGKILL (9) gives 137.
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

}  // namespace

ChildProgram::ChildProgram(const std::string& path, const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnv, const std::string& cwd,
                           bool terminal) {
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  std::string terminalName;
  // Any setup failure returns with pid_ still -1, so started() is false; in terminal mode out[0]
  // receives the master side.
  if (terminal ? !openTerminal(out[0], terminalName)
               : (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0))
    return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (terminal) {
    // A session of its own, whose first terminal opened is its controlling one.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // Opened as descriptor 0 inside the new session, the terminal becomes the controlling one;
    // descriptors 1 and 2 are copies of it.
    posix_spawn_file_actions_addopen(&actions, 0, terminalName.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
    posix_spawn_file_actions_adddup2(&actions, 0, 2);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  }
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env = environmentWith(extraEnv);
  if (terminal) env.push_back("TERM=xterm-256color");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Taken just before spawning, so arrival times count from the launch.
  startedAt_ = now();
  if (posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The child's pipe ends are closed here so that out[0] reports end-of-file once the child exits;
  // in terminal mode both are -1 and are skipped.
  for (int fd : {in[0], out[1]})
    if (fd >= 0) close(fd);
  // With a terminal, input and output share the master, and the duplicate lets closeInput close
  // input without closing output.
  input_ = terminal ? dup(out[0]) : in[1];
  outputFd_ = out[0];
}

bool ChildProgram::openTerminal(int& ours, std::string& theirs) {
  ours = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (ours < 0 || grantpt(ours) != 0 || unlockpt(ours) != 0 || ptsname(ours) == nullptr) {
    if (ours >= 0) close(ours);
    ours = -1;
    return false;
  }
  theirs = ptsname(ours);
  // 25 rows by 80 columns; winsize lists rows first.
  const winsize size{25, 80, 0, 0};
  ioctl(ours, TIOCSWINSZ, &size);
  return true;
}

ChildProgram::~ChildProgram() {
  closeInput();
  // A child that has not been reaped is killed and waited for, so it never stays a zombie.
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outputFd_ >= 0) close(outputFd_);
}

bool ChildProgram::readSome(int timeoutMs) {
  if (outputFd_ < 0) return false;
  pollfd p{outputFd_, POLLIN, 0};
  // A timeout or poll error returns false with the descriptor still open; only end-of-file or a
  // read error closes it.
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char buffer[4096];
  const ssize_t n = read(outputFd_, buffer, sizeof buffer);
  if (n <= 0) {
    close(outputFd_);
    outputFd_ = -1;
    return false;
  }
  output_.append(buffer, static_cast<size_t>(n));
  // Each entry pairs the total bytes so far with the seconds elapsed at that read.
  arrivals_.emplace_back(output_.size(), now() - startedAt_);
  return true;
}

bool ChildProgram::waitForOutput(const std::string& text, double seconds) {
  const double end = now() + seconds;
  while (output_.find(text) == std::string::npos) {
    const double left = end - now();
    if (left <= 0) return false;
    // The +1 keeps the poll timeout above zero for the last fraction of a millisecond (0.0004 s
    // left gives 1 ms); the wait ends early once output has closed.
    if (!readSome(static_cast<int>(left * 1000) + 1) && outputFd_ < 0) return false;
  }
  return true;
}

double ChildProgram::secondsUntil(const std::string& text) const {
  const size_t at = output_.find(text);
  if (at == std::string::npos) return -1;
  // The first read whose running size covers the end of the first match is when the text appeared:
  // a match at 10 to 15 with arrivals (8, 0.1) and (20, 0.3) gives 0.3.
  for (const auto& [size, seconds] : arrivals_)
    if (size >= at + text.size()) return seconds;
  return -1;
}

void ChildProgram::write(const std::string& input) {
  // A failed write closes our end, so later writes do nothing.
  if (input_ >= 0 && ::write(input_, input.data(), input.size()) < 0) closeInput();
}

void ChildProgram::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

int ChildProgram::waitForExit(double seconds) {
  const double end = now() + seconds;
  while (pid_ > 0 && status_ < 0) {
    int waitStatus = 0;
    // WNOHANG keeps the loop on its deadline instead of blocking inside waitpid.
    if (waitpid(pid_, &waitStatus, WNOHANG) == pid_) {
      status_ = statusOf(waitStatus);
      break;
    }
    if (now() > end) return -1;
    // Its output is taken meanwhile, so that a full pipe never holds it.
    if (!readSome(10)) usleep(outputFd_ < 0 ? 10000 : 0);
  }
  return status_;
}

FakeService::FakeService(const std::string& mode, const std::string& address)
    : program_(binPath("fake_service"), {mode, address}, {}) {
  // Ready only once the service prints its line within 10 seconds, so a test can connect right
  // away.
  ready_ = program_.started() && program_.waitForOutput("ready\n", 10);
}

int unusedTcpPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = -1;
  // Binding to port 0 lets the kernel pick a free port, which getsockname reports. If socket or
  // bind fails, the result stays -1.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

}  // namespace lq::testing
