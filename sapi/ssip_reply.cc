#include "sapi/ssip_reply.h"

#include <charconv>

namespace lq::sapi {
namespace {

// Far longer than any reply line (a voice's name and language): a stream
// without line ends is not the protocol.
constexpr size_t kLongestLine = 16384;
// A reply of more lines than this (a voice list is a few hundred) is refused.
constexpr size_t kMostLines = 100000;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool SsipReader::feed(std::string_view bytes) {
  if (refused_) return false;
  partial_.append(bytes);
  size_t start = 0;
  for (size_t end; (end = partial_.find("\r\n", start)) != std::string::npos; start = end + 2) {
    if (!takeLine(std::string_view(partial_).substr(start, end - start))) {
      refused_ = true;
      return false;
    }
  }
  partial_.erase(0, start);
  // A line end may be cut between its CR and its LF.
  const bool crLast = !partial_.empty() && partial_.back() == '\r';
  if (partial_.size() - (crLast ? 1 : 0) > kLongestLine) refused_ = true;
  return !refused_;
}

// "NNN-text" continues a reply, "NNN text" closes it; the code must not
// change inside one reply.
bool SsipReader::takeLine(std::string_view line) {
  if (line.size() < 4 || !isDigit(line[0]) || !isDigit(line[1]) || !isDigit(line[2])) return false;
  if (line[3] != '-' && line[3] != ' ') return false;
  int code = 0;
  std::from_chars(line.data(), line.data() + 3, code);
  if (!building_.lines.empty() && building_.code != code) return false;
  if (line.size() > kLongestLine || building_.lines.size() >= kMostLines) return false;
  building_.code = code;
  building_.lines.emplace_back(line.substr(4));
  if (line[3] == ' ') {
    whole_.push_back(std::move(building_));
    building_ = SsipReply{};
  }
  return true;
}

bool SsipReader::next(SsipReply& reply) {
  if (whole_.empty()) return false;
  reply = std::move(whole_.front());
  whole_.pop_front();
  return true;
}

void SsipReader::reset() {
  *this = SsipReader{};
}

bool ssipNoticeMessage(const SsipReply& reply, long& message) {
  if (!reply.isNotice() || reply.lines.size() < 2) return false;
  const std::string& id = reply.lines.front();
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), message);
  return error == std::errc{} && end == id.data() + id.size();
}

}  // namespace lq::sapi
