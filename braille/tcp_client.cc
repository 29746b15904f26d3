#include "braille/tcp_client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <string>

#include "platform/socket_wait.h"

namespace lq::braille {
namespace {

constexpr size_t kHostMax = 127;  // the host is copied into 128 characters
constexpr size_t kDottedMax = 15;
// A server on this machine that takes no connection in this time is not
// waited for.
constexpr auto kConnectWithin = std::chrono::milliseconds(300);

struct TcpClientState {
  uint32_t localAddress = 0;
};

TcpClientState& state() {
  static TcpClientState s;
  return s;
}

uint32_t lookUpName(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return 0;
  uint32_t address = 0;
  for (addrinfo* a = found; a != nullptr && address == 0; a = a->ai_next) {
    if (a->ai_family == AF_INET) {
      address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
    }
  }
  freeaddrinfo(found);
  return address;
}

// A server whose listen queue is full never takes the connection: the
// kernel would keep a blocking connect waiting for minutes, and it runs
// before the first prompt.
bool connectWithin(int socket, const sockaddr_in& remote) {
  return connectSocketBefore(socket, reinterpret_cast<const sockaddr*>(&remote), sizeof remote,
                             SocketClock::now() + kConnectWithin);
}

// Fails by closing the socket: nothing half-made is left open.
int giveUp(int socket) {
  close(socket);
  return -1;
}

}  // namespace

bool isDottedAddress(std::string_view text) {
  if (text.size() > kDottedMax || (!text.empty() && text.front() == '.')) return false;
  int stops = 0;
  int groupValue = 0;
  int groupDigits = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      ++stops;
      const bool digitFollows = i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
      if (!digitFollows) return false;
      groupValue = 0;
      groupDigits = 0;
    } else if (c >= '0' && c <= '9') {
      groupValue = groupValue * 10 + (c - '0');
      if (++groupDigits > 3 || groupValue > 255) return false;
    } else {
      return false;
    }
  }
  return stops >= 3;
}

uint32_t resolveHost(std::string_view host) {
  const std::string name(host.substr(0, kHostMax));
  if (isDottedAddress(name)) {
    in_addr address{};
    // Four groups convert; five or more (which the test lets through) do not.
    return inet_pton(AF_INET, name.c_str(), &address) == 1 ? address.s_addr : 0;
  }
  return lookUpName(name);
}

int openTcpConnection(std::string_view host, int port) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return giveUp(s);
  const uint32_t address = resolveHost(host);
  if (address == 0 || port <= 0 || port > 65535) return giveUp(s);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_addr.s_addr = address;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  if (!connectWithin(s, remote)) return giveUp(s);
  sockaddr_in name{};
  socklen_t length = sizeof name;
  if (getsockname(s, reinterpret_cast<sockaddr*>(&name), &length) == 0) {
    state().localAddress = name.sin_addr.s_addr;
  }
  return s;
}

uint32_t lastLocalAddress() {
  return state().localAddress;
}

void resetTcpClient() {
  state() = TcpClientState{};
}

long sendSome(int socket, std::string_view bytes) {
  if (socket < 0 || bytes.empty()) return 0;
  const ssize_t n = send(socket, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  return n > 0 ? static_cast<long>(n) : 0;
}

bool sendLine(int socket, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  return sendSome(socket, line) > 0;
}

}  // namespace lq::braille
