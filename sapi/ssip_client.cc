/*
 * Parses service addresses, connects with a deadline over a unix socket or TCP, and runs the
 * command and SPEAK exchanges of the SSIP client. Once a connection is open, the event loop
 * watches the socket. takeInput feeds the bytes to the reader, hands notices straight to the
 * handler and queues answers, and awaitAnswer takes those answers in order while pumping the loop
 * in slices. A passed deadline, a send error, the end of the stream and a reader refusal all go
 * through drop(). drop() unwatches the socket, closes it and clears every buffer, so isOpen()
 * turns false and later calls fail at once.
 */
#include "sapi/ssip_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "platform/event_loop.h"
#include "platform/socket_wait.h"

namespace lq::sapi {
namespace {

// An answer is waited for in slices, the event loop pumped in between.
constexpr int kSliceMs = 50;

int connectLocal(const std::string& path, SsipClock::time_point deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An empty path, or one too long to leave room for sun_path's closing zero, gives -1 without a
  // system call.
  if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  return connectBefore(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address,
                       deadline);
}

int connectTcp(const std::string& host, int port, SsipClock::time_point deadline) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  // The port is given as digits with AI_NUMERICSERV, so no service name is looked up; the family
  // is left unspecified, so IPv4 and IPv6 results both come back.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  // Each result is tried in order until one connects, all under the same deadline.
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = connectBefore(a->ai_family, a->ai_addr, a->ai_addrlen, deadline);
  }
  freeaddrinfo(found);
  return fd;
}

}  // namespace

bool parseSpeechdAddress(std::string_view text, SsipAddress& address) {
  constexpr std::string_view kLocal = "unix_socket:";
  constexpr std::string_view kTcp = "inet_socket:";
  if (text.starts_with(kLocal)) {
    // Resetting first keeps fields from an earlier parse out of this one.
    address = SsipAddress{};
    address.path = std::string(text.substr(kLocal.size()));
    return !address.path.empty();
  }
  if (!text.starts_with(kTcp)) return false;
  address = SsipAddress{};
  address.local = false;
  std::string_view rest = text.substr(kTcp.size());
  const size_t colon = rest.rfind(':');
  if (colon != std::string_view::npos) {
    const std::string_view port = rest.substr(colon + 1);
    // The port must use every character and lie in 1 to 65535, so "1x", "0" and "70000" are
    // rejected.
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), address.port);
    if (error != std::errc{} || end != port.data() + port.size() || address.port <= 0 ||
        address.port > 65535)
      return false;
    rest = rest.substr(0, colon);
  }
  address.host = std::string(rest);
  return !address.host.empty();
}

SsipAddress defaultSpeechdAddress() {
  SsipAddress address;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* home = std::getenv("HOME");
  // An empty XDG_RUNTIME_DIR counts as unset.
  if (runtime != nullptr && *runtime != '\0') {
    address.path = std::string(runtime) + "/speech-dispatcher/speechd.sock";
  } else {
    address.path = std::string(home ? home : "") + "/.cache/speech-dispatcher/speechd.sock";
  }
  return address;
}

// Every CR, LF or CR LF pair becomes one CR LF. A line starting with "." gets a second one, so a
// text line holding only "." is not read as the end. "um\n.\ndois" becomes
// "um\r\n..\r\ndois\r\n.\r\n".
std::string ssipSpeakBody(std::string_view utf8) {
  std::string body;
  bool lineStart = true;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      body += "\r\n";
      lineStart = true;
      continue;
    }
    if (lineStart && c == '.') body += '.';
    body += c;
    lineStart = false;
  }
  body += "\r\n.\r\n";
  return body;
}

SsipClient::~SsipClient() {
  drop();
}

bool SsipClient::open(const SsipAddress& address, SsipClock::time_point deadline,
                      std::string& error) {
  // Any earlier connection is dropped first, so one client holds at most one socket and watch.
  drop();
  fd_ = address.local ? connectLocal(address.path, deadline)
                      : connectTcp(address.host, address.port, deadline);
  if (fd_ < 0) {
    error = "Speech Dispatcher did not take the connection at " +
            (address.local ? address.path : address.host + ":" + std::to_string(address.port));
    return false;
  }
  // The callback holds this; drop() removes the watch, and the destructor calls drop(), so the
  // callback does not outlive the client.
  watch_ = events::watchFd(fd_, POLLIN, [this](short) { takeInput(); });
  return true;
}

// Reads what the socket holds; notices go to the handler at once, answers
// wait for the command that asked. The end of the stream, or bytes that are
// not the protocol, lose the service.
void SsipClient::takeInput() {
  char buffer[4096];
  for (;;) {
    // Reads until the socket would block, so every byte now waiting is parsed before replies are
    // taken out.
    const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && errno == EINTR) continue;
    // A result of zero is the end of the stream.
    if (n <= 0 || !reader_.feed(std::string_view(buffer, static_cast<size_t>(n)))) {
      drop();
      return;
    }
  }
  SsipReply reply;
  while (reader_.next(reply)) {
    long message = 0;
    if (!reply.isNotice()) {
      answers_.push_back(std::move(reply));
    } else if (ssipNoticeMessage(reply, message) && onNotice_) {
      onNotice_(reply.code, message);
    }
  }
}

bool SsipClient::sendAll(std::string_view bytes, SsipClock::time_point deadline) {
  while (fd_ >= 0 && !bytes.empty()) {
    const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      drop();
    } else if (!waitForSocket(fd_, POLLOUT, deadline)) {
      drop();
    }
  }
  return fd_ >= 0;
}

bool SsipClient::awaitAnswer(SsipClock::time_point deadline, SsipReply& reply) {
  while (fd_ >= 0 && answers_.empty()) {
    const int left = msLeft(deadline);
    // Once no time is left the service counts as lost, so a silent service cannot hold the caller
    // past the deadline.
    if (left == 0) {
      drop();
      break;
    }
    // Waits in slices of at most 50 ms, so notices and other events are still handled while an
    // answer is awaited.
    events::waitAndPump(std::min(left, kSliceMs));
  }
  if (answers_.empty()) return false;
  reply = std::move(answers_.front());
  // Answers are taken oldest first, matching the order the commands were sent.
  answers_.erase(answers_.begin());
  return true;
}

bool SsipClient::command(std::string_view line, SsipClock::time_point deadline, SsipReply& reply) {
  std::string sent(line);
  sent += "\r\n";
  return sendAll(sent, deadline) && awaitAnswer(deadline, reply);
}

long SsipClient::speak(std::string_view utf8, SsipClock::time_point deadline) {
  SsipReply reply;
  if (!command("SPEAK", deadline, reply)) return -1;
  if (reply.code != 230) return -1;  // not ready for a text
  if (!sendAll(ssipSpeakBody(utf8), deadline) || !awaitAnswer(deadline, reply)) return -1;
  long message = -1;
  // The id comes from the first line: "225-21" then "225 OK MESSAGE QUEUED" gives the lines "21"
  // and "OK MESSAGE QUEUED", so 21 is returned.
  if (!reply.isSuccess() || reply.lines.size() < 2) return -1;
  const std::string& id = reply.lines.front();
  // An id that does not parse leaves message at -1.
  std::from_chars(id.data(), id.data() + id.size(), message);
  return message;
}

void SsipClient::close() {
  // QUIT is sent once without waiting; MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
  if (fd_ >= 0) send(fd_, "QUIT\r\n", 6, MSG_DONTWAIT | MSG_NOSIGNAL);
  drop();
}

void SsipClient::drop() {
  if (watch_ >= 0) events::unwatchFd(watch_);
  watch_ = -1;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Resetting the reader keeps a half-read line from a lost connection from being joined to the
  // next one.
  reader_.reset();
  answers_.clear();
}

}  // namespace lq::sapi
