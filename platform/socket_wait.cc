/*
 * Waits on a socket by polling in slices of at most 50 ms, pumping the event loop between slices,
 * until the deadline. A connect is started non-blocking, then the code waits for the socket to
 * turn writable and reads its pending error to learn the outcome.
 */
#include "platform/socket_wait.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/event_loop.h"

namespace lq {
namespace {

// A wait for the socket pumps the event loop at least this often.
constexpr int kSliceMs = 50;

}  // namespace

int msLeft(SocketClock::time_point deadline) {
  // Rounding up keeps a fraction of a millisecond from counting as already passed: 0.3 ms left
  // gives 1.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SocketClock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

bool waitForSocket(int fd, short events, SocketClock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int left = msLeft(deadline);
    if (poll(&p, 1, std::min(left, kSliceMs)) > 0) return true;
    // Checked after poll, so one last zero-timeout poll is still made once the deadline has come.
    if (left == 0) return false;
    events::pumpPending();
  }
}

bool connectSocketBefore(int fd, const sockaddr* address, socklen_t size,
                         SocketClock::time_point deadline) {
  if (connect(fd, address, size) == 0) return true;
  int problem = errno;
  // Any error other than EINPROGRESS fails at once without waiting.
  if (problem != EINPROGRESS || !waitForSocket(fd, POLLOUT, deadline)) return false;
  socklen_t length = sizeof problem;
  // Once the socket is writable, SO_ERROR holds the result of the connect.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &problem, &length) != 0) problem = errno;
  return problem == 0;
}

int connectBefore(int family, const sockaddr* address, socklen_t size,
                  SocketClock::time_point deadline) {
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (connectSocketBefore(fd, address, size, deadline)) return fd;
  close(fd);
  return -1;
}

}  // namespace lq
