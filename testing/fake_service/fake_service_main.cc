// fake_service MODE ADDRESS: a service that misbehaves the way real ones do,
// for the tests and bench/hostile_bench. ADDRESS is unix:PATH or tcp:PORT
// (on 127.0.0.1). It prints "ready" once it listens, and runs until killed.
//
//   mute     takes every connection and never answers
//   once     speaks Speech Dispatcher's protocol until the first text is
//            said (begun and ended), then never answers again
//   close    answers the first command with half a line and hangs up
//   garbage  answers every command with bytes that are not the protocol
//   backlog  never takes a connection, and fills its own listen queue so
//            that a newcomer's connect cannot complete
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

enum class Mode { mute, once, close, garbage, backlog };

struct Client {
  std::string input;
  bool inText = false;  // between SPEAK and its closing "."
};

struct Service {
  Mode mode = Mode::mute;
  int listener = -1;
  std::map<int, Client> clients;
  bool silent = false;  // "once": the first text has been said
  int nextMessage = 1;
  std::vector<int> queueFillers;
};

bool parseMode(const std::string& text, Mode& mode) {
  const std::map<std::string, Mode> names = {{"mute", Mode::mute},
                                             {"once", Mode::once},
                                             {"close", Mode::close},
                                             {"garbage", Mode::garbage},
                                             {"backlog", Mode::backlog}};
  const auto found = names.find(text);
  if (found == names.end()) return false;
  mode = found->second;
  return true;
}

// The address to listen on, and a socket that can connect to it.
bool makeAddress(const std::string& text, sockaddr_storage& address, socklen_t& size, int& family) {
  std::memset(&address, 0, sizeof address);
  if (text.rfind("unix:", 0) == 0) {
    auto* local = reinterpret_cast<sockaddr_un*>(&address);
    local->sun_family = AF_UNIX;
    const std::string path = text.substr(5);
    if (path.empty() || path.size() >= sizeof local->sun_path) return false;
    path.copy(local->sun_path, sizeof local->sun_path - 1);
    unlink(path.c_str());
    size = sizeof(sockaddr_un);
    family = AF_UNIX;
    return true;
  }
  if (text.rfind("tcp:", 0) != 0) return false;
  auto* inet = reinterpret_cast<sockaddr_in*>(&address);
  inet->sin_family = AF_INET;
  inet->sin_port = htons(static_cast<uint16_t>(std::stoi(text.substr(4))));
  inet->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  size = sizeof(sockaddr_in);
  family = AF_INET;
  return true;
}

void say(int fd, const std::string& bytes) {
  if (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) return;
}

// Speech Dispatcher's answer to one line, as far as "once" needs it.
void answerLine(Service& service, int fd, Client& client, const std::string& line) {
  if (client.inText) {
    if (line != ".") return;
    client.inText = false;
    const std::string id = std::to_string(service.nextMessage++);
    say(fd, "225-" + id + "\r\n225 OK MESSAGE QUEUED\r\n");
    say(fd, "701-" + id + "\r\n701-1\r\n701 BEGIN\r\n");
    say(fd, "702-" + id + "\r\n702-1\r\n702 END\r\n");
    service.silent = true;
  } else if (line == "SPEAK") {
    client.inText = true;
    say(fd, "230 OK RECEIVING DATA\r\n");
  } else if (line == "LIST SYNTHESIS_VOICES") {
    say(fd, "249-falsa\tpt-BR\tnone\r\n249 OK VOICE LIST SENT\r\n");
  } else if (line == "QUIT") {
    say(fd, "231 HAPPY HACKING\r\n");
  } else {
    say(fd, "200 OK\r\n");
  }
}

// False when the connection is to be closed.
bool takeLines(Service& service, int fd, Client& client) {
  for (size_t end; (end = client.input.find("\r\n")) != std::string::npos;) {
    const std::string line = client.input.substr(0, end);
    client.input.erase(0, end + 2);
    if (service.mode == Mode::close) {
      say(fd, "20");
      return false;
    }
    if (service.mode == Mode::garbage) say(fd, "\x01\xfe~~ nada disso \xff\r\nnot a reply\r\n");
    if (service.mode == Mode::once && !service.silent) answerLine(service, fd, client, line);
  }
  return true;
}

void readClient(Service& service, int fd) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  Client& client = service.clients[fd];
  if (n > 0) client.input.append(buffer, static_cast<size_t>(n));
  if (n <= 0 || (service.mode != Mode::mute && !takeLines(service, fd, client))) {
    close(fd);
    service.clients.erase(fd);
  }
}

// Connections of its own that nobody takes, until the queue is full: a
// local socket then refuses newcomers at once, TCP leaves them waiting.
void fillQueue(Service& service, const sockaddr_storage& address, socklen_t size, int family) {
  for (int i = 0; i < 64; ++i) {
    const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    service.queueFillers.push_back(fd);
    const int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), size);
    if (result != 0 && errno != EINPROGRESS) return;
    if (result != 0 && family == AF_INET && i >= 4) return;
  }
}

void serve(Service& service) {
  for (;;) {
    std::vector<pollfd> fds;
    if (service.mode != Mode::backlog) fds.push_back({service.listener, POLLIN, 0});
    for (const auto& [fd, client] : service.clients) fds.push_back({fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == service.listener) {
        const int fd = accept4(service.listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) service.clients[fd] = Client{};
      } else {
        readClient(service, p.fd);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Service service;
  sockaddr_storage address;
  socklen_t size = 0;
  int family = 0;
  if (argc != 3 || !parseMode(argv[1], service.mode) ||
      !makeAddress(argv[2], address, size, family)) {
    std::fprintf(stderr,
                 "usage: fake_service mute|once|close|garbage|backlog unix:PATH|tcp:PORT\n");
    return 2;
  }
  service.listener = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(service.listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (service.listener < 0 ||
      bind(service.listener, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
      listen(service.listener, service.mode == Mode::backlog ? 0 : 16) != 0) {
    std::perror("fake_service");
    return 1;
  }
  if (service.mode == Mode::backlog) fillQueue(service, address, size, family);
  std::printf("ready\n");
  std::fflush(stdout);
  serve(service);
}
