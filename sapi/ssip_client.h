// A connection to Speech Dispatcher over its plain-text protocol (SSIP),
// spoken by the program itself so that every wait has a deadline: the
// service's own client library waits for answers without any limit, and a
// service that accepts and never answers would hold the program for ever.
//
// Single-threaded: the socket is watched by the event loop, which passes
// the service's notices (a text begun, ended, cancelled) to the handler;
// a command waits for its answer by pumping the loop until its deadline.
// A service that does not answer in time, closes, or sends what is not the
// protocol is lost: the connection is closed and every later call fails at
// once, until the next open.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "sapi/ssip_reply.h"

namespace lq::sapi {

using SsipClock = std::chrono::steady_clock;

// Where the service listens: a local socket, or a host and TCP port.
struct SsipAddress {
  bool local = true;
  std::string path;  // the socket, when local
  std::string host;  // otherwise
  int port = 6560;
};

// The forms of SPEECHD_ADDRESS: "unix_socket:PATH", "inet_socket:HOST" and
// "inet_socket:HOST:PORT"; false for any other text.
bool parseSpeechdAddress(std::string_view text, SsipAddress& address);
// The user's own socket: $XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock,
// or under ~/.cache when that variable is not set.
SsipAddress defaultSpeechdAddress();

class SsipClient {
 public:
  // code is 701 for a text begun, 702 ended, 703 cancelled ...; message
  // the id that "SPEAK" gave.
  using NoticeHandler = std::function<void(int code, long message)>;

  SsipClient() = default;
  ~SsipClient();
  SsipClient(const SsipClient&) = delete;
  SsipClient& operator=(const SsipClient&) = delete;

  // Connects within the deadline; false with a message.
  bool open(const SsipAddress& address, SsipClock::time_point deadline, std::string& error);
  bool isOpen() const { return fd_ >= 0; }
  void setNoticeHandler(NoticeHandler handler) { onNotice_ = std::move(handler); }

  // Sends one command and waits for its answer until the deadline. True
  // when it came (success or refusal: see reply.code); false when the
  // service is lost.
  bool command(std::string_view line, SsipClock::time_point deadline, SsipReply& reply);
  // Has a UTF-8 text said: the message's id, -1 when refused or lost.
  long speak(std::string_view utf8, SsipClock::time_point deadline);

  // Says goodbye without waiting for the answer, and closes.
  void close();

 private:
  bool sendAll(std::string_view bytes, SsipClock::time_point deadline);
  bool awaitAnswer(SsipClock::time_point deadline, SsipReply& reply);
  void takeInput();
  void drop();

  int fd_ = -1;
  int watch_ = -1;
  SsipReader reader_;
  std::vector<SsipReply> answers_;
  NoticeHandler onNotice_;
};

// The body of a SPEAK: line ends as CR LF, a line that starts with "." gets
// another one, and the closing line "." after it.
std::string ssipSpeakBody(std::string_view utf8);

}  // namespace lq::sapi
