// Fuzz driver for the terminal key decoder: any bytes a terminal (or a
// program pretending to be one) may send. Decoding may not crash, and the
// same bytes must give the same keys however they are cut into reads.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/terminal_keys.h"

namespace {

using lq::console::TerminalInput;
using lq::console::TerminalKeyDecoder;

std::vector<TerminalInput> decodeInPieces(std::string_view bytes, size_t first, size_t second) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalInput> out;
  for (std::string_view piece :
       {bytes.substr(0, first), bytes.substr(first, second - first), bytes.substr(second)}) {
    for (const TerminalInput& in : decoder.feed(piece)) out.push_back(in);
  }
  for (const TerminalInput& in : decoder.expire()) out.push_back(in);
  if (decoder.pending()) std::abort();  // nothing may stay held after the wait
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose where the rest is cut.
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t first = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  const size_t second = first + (bytes.empty() ? 0 : data[1] % (bytes.size() - first + 1));
  const auto whole = decodeInPieces(bytes, bytes.size(), bytes.size());
  if (decodeInPieces(bytes, first, second) != whole) std::abort();
  return 0;
}
