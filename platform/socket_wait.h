// Socket waits with a deadline, for every client of an outside service: a
// service that accepts and never answers, or whose listen queue is full,
// must never hold the program. The waits pump the event loop, so that keys
// are queued and sound goes on meanwhile.
#pragma once

#include <sys/socket.h>

#include <chrono>

namespace lq {

using SocketClock = std::chrono::steady_clock;

// A non-blocking stream socket of the family connected to the address
// before the deadline, or -1 (nothing is left open). A local socket whose
// queue is full refuses at once; a TCP peer that never takes the
// connection is given up at the deadline.
int connectBefore(int family, const sockaddr* address, socklen_t size,
                  SocketClock::time_point deadline);

// The same for a non-blocking socket the caller made (and bound, say);
// false when it is not connected by the deadline. The caller closes it.
bool connectSocketBefore(int fd, const sockaddr* address, socklen_t size,
                         SocketClock::time_point deadline);

// Waits for poll's events on the socket; false when the deadline came first.
bool waitForSocket(int fd, short events, SocketClock::time_point deadline);

// The milliseconds left until the deadline, 0 when it has passed.
int msLeft(SocketClock::time_point deadline);

}  // namespace lq
