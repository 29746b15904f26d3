// Fuzz driver for the cutting of texts into synthesis pieces: any bytes
// must come out as bounded, non-empty pieces without NUL that still hold
// every character of the text that is not a blank, in order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sapi/text_pieces.h"

namespace {

std::string withoutBlanks(std::string_view text) {
  std::string kept;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') kept += c;
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string joined;
  for (const std::string& piece : lq::sapi::cutIntoPieces(text)) {
    if (piece.empty() || piece.size() > lq::sapi::kLongestPiece) std::abort();
    if (piece.find('\0') != std::string::npos) std::abort();
    joined += piece;
  }
  if (withoutBlanks(joined) != withoutBlanks(text)) std::abort();
  return 0;
}
