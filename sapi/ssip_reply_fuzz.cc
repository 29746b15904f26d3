// Speech Dispatcher's replies arrive in any cut: the reader must never fail
// on what a broken or hostile service sends, and the whole replies it gives
// must be the same however the bytes were cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sapi/ssip_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lq::sapi::SsipReader whole;
  lq::sapi::SsipReader cut;
  const bool wholeTaken = whole.feed(bytes);
  bool cutTaken = true;
  for (size_t i = 0; i < size; i += 3) cutTaken = cut.feed(bytes.substr(i, 3)) && cutTaken;
  if (wholeTaken != cutTaken) std::abort();
  lq::sapi::SsipReply a;
  lq::sapi::SsipReply b;
  while (whole.next(a)) {
    if (!cut.next(b) || a.code != b.code || a.lines != b.lines) std::abort();
    long message = 0;
    lq::sapi::ssipNoticeMessage(a, message);
  }
  if (cut.next(b)) std::abort();
  return 0;
}
