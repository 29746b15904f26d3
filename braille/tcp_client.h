// A small IPv4 TCP client: what the braille client needs to reach a server
// on this machine. Failures come back as -1, 0 or false; nothing here
// speaks or writes to the console.
#pragma once

#include <cstdint>
#include <string_view>

namespace lq::braille {

// True for four or more groups of one to three digits, each at most 255,
// separated by single full stops ("10.0.0.1", also "1.2.3.4.5"); false for
// texts longer than 15 characters or starting with a full stop.
bool isDottedAddress(std::string_view text);

// The host's IPv4 address in network byte order: a dotted address as
// written, or the first address the name resolves to; 0 when there is none.
// Only the first 127 characters of the host count.
uint32_t resolveHost(std::string_view host);

// A connected TCP socket to host:port, or -1. A server that has not taken
// the connection within 300 ms (its listen queue full, say) counts as
// absent. A socket that fails on the way is closed. The socket never
// blocks. The socket's local address is kept (lastLocalAddress).
int openTcpConnection(std::string_view host, int port);

// The local IPv4 address (network byte order) of the last socket connected.
uint32_t lastLocalAddress();

// Sends text followed by CR LF in one call that never waits: true when any
// of it went out (perhaps not all: a peer that does not read fills the
// socket). A peer that has gone never raises a signal.
bool sendLine(int socket, std::string_view text);
// The same for raw bytes: how many went out (0 on any failure).
long sendSome(int socket, std::string_view bytes);

// Forgets the local address kept (tests use it).
void resetTcpClient();

}  // namespace lq::braille
