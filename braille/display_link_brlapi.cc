// The display through BRLTTY's BrlAPI (libbrlapi).
#include <brlapi.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "braille/display_link.h"
#include "platform/socket_wait.h"
#include "platform/text_encoding.h"

namespace lq::braille {
namespace {

// The library reports errors in answers it reads later through this
// handler; its default one ends the program, which must never happen to a
// user's work. The error only marks the link as lost.
bool& linkLost() {
  static bool lost = false;
  return lost;
}

void BRLAPI_STDCALL noteException(int, brlapi_packetType_t, const void*, size_t) {
  linkLost() = true;
}

// BrlAPI's library waits for the server without any limit, when it
// connects and when it writes (it retries through a socket's time-outs): a
// frozen BRLTTY would hold the program before its first prompt, and then at
// a row. So the server must first show it is alive, to a connection of our
// own with a deadline (it greets every connection at once); and a row is
// only handed to the library while the socket has room for it.
constexpr auto kAnswerWithin = std::chrono::milliseconds(400);

// Where BRLAPI_HOST (or the default) puts the server: "HOST:N" is TCP port
// 4101 + N of HOST, "HOST" port 4101, and ":N" (or nothing) the local
// socket N. False when the text is none of these.
bool serverAddress(const char* text, sockaddr_storage& address, socklen_t& size) {
  const std::string host = text != nullptr ? text : ":0";
  const size_t colon = host.rfind(':');
  int number = 0;
  if (colon != std::string::npos) {
    const char* first = host.data() + colon + 1;
    const char* last = host.data() + host.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc{} || end != last || number < 0 || number > 60000) return false;
  }
  const std::string name = host.substr(0, colon);
  if (name.empty()) {
    auto* local = reinterpret_cast<sockaddr_un*>(&address);
    local->sun_family = AF_UNIX;
    const std::string path = std::string(BRLAPI_SOCKETPATH) + "/" + std::to_string(number);
    path.copy(local->sun_path, sizeof local->sun_path - 1);
    size = sizeof(sockaddr_un);
    return true;
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(BRLAPI_SOCKETPORTNUM + number);
  if (getaddrinfo(name.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr)
    return false;
  std::memcpy(&address, found->ai_addr, found->ai_addrlen);
  size = found->ai_addrlen;
  freeaddrinfo(found);
  return true;
}

// True when the server takes a connection and speaks on it in time, or
// when its address is not one we can try (the library is then left to it).
bool serverAnswers() {
  sockaddr_storage address{};
  socklen_t size = 0;
  if (!serverAddress(std::getenv("BRLAPI_HOST"), address, size)) return true;
  const auto deadline = SocketClock::now() + kAnswerWithin;
  const int fd =
      connectBefore(address.ss_family, reinterpret_cast<const sockaddr*>(&address), size, deadline);
  if (fd < 0) return false;
  const bool spoke = waitForSocket(fd, POLLIN, deadline);
  close(fd);
  return spoke;
}

// Room for a row, whose packet is far smaller than the third of the
// socket's buffer that poll requires: when there is none, the server has
// left thousands of rows unread and is taken as frozen.
bool roomToWrite() {
  pollfd p{brlapi_getFileDescriptor(), POLLOUT, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0;
}

// Our own terminal when the library can tell it (a text console, an xterm
// window), else the root of the terminal tree, as screen readers do.
bool takeDisplay() {
  if (brlapi_enterTtyMode(BRLAPI_TTY_DEFAULT, nullptr) >= 0) return true;
  return brlapi_enterTtyModeWithPath(nullptr, 0, nullptr) >= 0;
}

// Only the keys the console has a use for: BRLTTY keeps every other one.
void acceptNavigationKeys() {
  brlapi_ignoreAllKeys();
  const brlapi_keyCode_t commands[] = {
      BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNUP,   BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNDN,
      BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_TOP,    BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_BOT,
      BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINLT, BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINRT,
  };
  brlapi_acceptKeys(brlapi_rangeType_key, commands, sizeof commands / sizeof commands[0]);
  const brlapi_keyCode_t blocks[] = {BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_ROUTE};
  brlapi_acceptKeys(brlapi_rangeType_command, blocks, 1);
  const brlapi_keyCode_t symbols[] = {BRLAPI_KEY_TYPE_SYM};
  brlapi_acceptKeys(brlapi_rangeType_type, symbols, 1);
}

bool commandOf(brlapi_keyCode_t code, DisplayKey& key) {
  const brlapi_keyCode_t command = code & BRLAPI_KEY_CODE_MASK;
  key.kind = DisplayKey::Kind::command;
  if ((command & BRLAPI_KEY_CMD_BLK_MASK) == BRLAPI_KEY_CMD_ROUTE) {
    key.command = DisplayCommand::route;
    key.argument = static_cast<int>(command & BRLAPI_KEY_CMD_ARG_MASK);
    return true;
  }
  switch (command | BRLAPI_KEY_TYPE_CMD) {
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNUP:
      key.command = DisplayCommand::lineUp;
      return true;
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNDN:
      key.command = DisplayCommand::lineDown;
      return true;
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_TOP:
      key.command = DisplayCommand::top;
      return true;
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_BOT:
      key.command = DisplayCommand::bottom;
      return true;
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINLT:
      key.command = DisplayCommand::panLeft;
      return true;
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINRT:
      key.command = DisplayCommand::panRight;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool linkOpen(int& fd, int& cells) {
  brlapi_setExceptionHandler(noteException);
  linkLost() = false;
  if (!serverAnswers()) return false;
  brlapi_connectionSettings_t settings{};  // BRLAPI_HOST and BRLAPI_AUTH, or the defaults
  fd = brlapi_openConnection(&settings, nullptr);
  if (fd < 0) return false;
  unsigned int columns = 0;
  unsigned int lines = 0;
  if (!takeDisplay() || brlapi_getDisplaySize(&columns, &lines) < 0 || columns == 0) {
    brlapi_closeConnection();
    return false;
  }
  acceptNavigationKeys();
  cells = static_cast<int>(columns * (lines == 0 ? 1 : lines));
  return !linkLost();
}

bool linkWrite(const DisplayText& shown) {
  if (!roomToWrite()) linkLost() = true;
  if (linkLost()) return false;
  const std::string text = toUtf8(shown.text);
  brlapi_writeArguments_t arguments = BRLAPI_WRITEARGUMENTS_INITIALIZER;
  arguments.regionBegin = 1;
  arguments.regionSize = static_cast<int>(shown.text.size());
  arguments.text = text.c_str();
  arguments.textSize = static_cast<int>(text.size());
  arguments.cursor = shown.cursorCell;
  arguments.charset = "UTF-8";
  return brlapi_write(&arguments) >= 0 && !linkLost();
}

LinkRead linkReadKey(DisplayKey& key) {
  brlapi_keyCode_t code = 0;
  const int n = brlapi_readKey(0, &code);
  if (n < 0 || linkLost()) return LinkRead::lost;
  if (n == 0) return LinkRead::none;
  if ((code & BRLAPI_KEY_TYPE_MASK) == BRLAPI_KEY_TYPE_CMD) {
    return commandOf(code, key) ? LinkRead::key : LinkRead::ignored;
  }
  key.kind = DisplayKey::Kind::symbol;
  key.keysym = static_cast<uint32_t>(code & BRLAPI_KEY_CODE_MASK);
  return LinkRead::key;
}

void linkClose() {
  brlapi_closeConnection();
}

}  // namespace lq::braille
