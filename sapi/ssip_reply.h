// Replies of Speech Dispatcher's text protocol (SSIP), read as they arrive.
// Every reply is one or more lines "NNN-text" closed by a line "NNN text",
// each ended by CR LF; codes 700 to 799 are notices the service sends on
// its own (a text begun, ended, cancelled), the others answer commands.
// Bytes that do not follow this shape make the reader refuse the stream:
// a service that sends them is not one to keep talking to.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace lq::sapi {

struct SsipReply {
  int code = 0;
  // The text after the code of every line, the closing line last.
  std::vector<std::string> lines;
  bool isNotice() const { return code >= 700 && code < 800; }
  bool isSuccess() const { return code >= 200 && code < 300; }
};

class SsipReader {
 public:
  // Takes bytes as they came; false once the stream is refused.
  bool feed(std::string_view bytes);
  // The next whole reply, in the order received; false when none is whole.
  bool next(SsipReply& reply);
  bool refused() const { return refused_; }
  void reset();

 private:
  bool takeLine(std::string_view line);

  std::string partial_;  // bytes after the last line end
  SsipReply building_;   // the lines of a reply not yet closed
  std::deque<SsipReply> whole_;
  bool refused_ = false;
};

// The message a notice concerns (its first line: the id "SPEAK" gave), or
// false when the reply is not a notice about a message.
bool ssipNoticeMessage(const SsipReply& reply, long& message);

}  // namespace lq::sapi
