/*
 * Test helpers for the braille client. Listener is a loopback TCP socket on a port the kernel
 * picks. NamedProcess forks a child that renames itself, so that a lookup by name among the
 * running processes finds it; given a Listener, the child takes one connection and passes back
 * through a pipe all it read. readUntilClosed gathers data until the peer closes or stays silent,
 * and openSocketCount counts this process's open sockets through /proc/self/fd.
 */
#include "braille/braille_test_support.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace lq::braille::testing {

Listener::Listener() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd_, 4) != 0) {
    std::abort();
  }
  // The address was bound with port zero, so the port the kernel chose is read back here.
  socklen_t length = sizeof address;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

Listener::~Listener() {
  close(fd_);
}

int Listener::accept(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  // Gives -1 when no connection arrives within timeoutMs.
  if (poll(&p, 1, timeoutMs) != 1) return -1;
  return ::accept(fd_, nullptr, nullptr);
}

std::string readUntilClosed(int socket, int timeoutMs) {
  std::string data;
  char buffer[65536];
  for (;;) {
    pollfd p{socket, POLLIN, 0};
    // Stops on a timeout, end of file or error, and returns what arrived before that, so a peer
    // that never closes still yields its data after timeoutMs of silence.
    if (poll(&p, 1, timeoutMs) != 1) break;
    const ssize_t n = read(socket, buffer, sizeof buffer);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  return data;
}

namespace {

void writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

NamedProcess::NamedProcess(const std::string& name, const Listener* listener) {
  int ready[2];
  int results[2];
  if (pipe(ready) != 0 || pipe(results) != 0) std::abort();
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
    close(ready[0]);
    close(results[0]);
    (void)!write(ready[1], "r", 1);
    if (listener == nullptr) {
      pause();
      _exit(0);
    }
    // The child waits up to 20 s of silence for the client's rows, then writes them all into the
    // results pipe and exits.
    const int connection = ::accept(listener->fd(), nullptr, nullptr);
    writeAll(results[1], readUntilClosed(connection, 20000));
    _exit(0);
  }
  // The parent closes its write ends so that reads see end of file once the child has exited.
  close(ready[1]);
  close(results[1]);
  results_ = results[0];
  char c;
  (void)!read(ready[0], &c, 1);  // the child has its name
  close(ready[0]);
}

NamedProcess::~NamedProcess() {
  // The child may still be paused or reading, so it is killed and then reaped.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  close(results_);
}

std::string NamedProcess::received(int timeoutMs) {
  return readUntilClosed(results_, timeoutMs);
}

int openSocketCount() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (const dirent* entry = readdir(dir)) {
    char target[256];
    const std::string path = std::string("/proc/self/fd/") + entry->d_name;
    // readlink does not null-terminate its result, so the target is built from the returned
    // length.
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)).starts_with("socket:")) ++count;
  }
  closedir(dir);
  return count;
}

}  // namespace lq::braille::testing
