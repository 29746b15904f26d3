// Helpers for the braille tests: a listening socket on the loopback address,
// a process named like the braille server, and counting our own sockets.
#pragma once

#include <sys/types.h>

#include <string>

namespace lq::braille::testing {

// A TCP socket listening on 127.0.0.1 on a port of its own.
class Listener {
 public:
  Listener();
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  int fd() const { return fd_; }
  int port() const { return port_; }
  // Takes the next connection (waits at most timeoutMs): its socket, or -1.
  int accept(int timeoutMs = 5000);

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Everything the peer sends until it closes the connection or timeoutMs
// passes without data.
std::string readUntilClosed(int socket, int timeoutMs = 5000);

// A child process whose short name is name. While it lives, a process
// lookup by that name finds it. With a listener it takes one connection
// and passes what arrives back to the test (received).
class NamedProcess {
 public:
  explicit NamedProcess(const std::string& name, const Listener* listener = nullptr);
  ~NamedProcess();
  NamedProcess(const NamedProcess&) = delete;
  NamedProcess& operator=(const NamedProcess&) = delete;
  // What the child received, once the client has closed its end.
  std::string received(int timeoutMs = 5000);

 private:
  pid_t pid_ = -1;
  int results_ = -1;  // the read end of the child's report pipe
};

// How many sockets this process holds open.
int openSocketCount();

}  // namespace lq::braille::testing
