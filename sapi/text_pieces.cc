/*
 * Cuts a text into pieces from the front: pieceLength finds where the front piece ends, and
 * cutIntoPieces copies it, turns each NUL into a space and drops it if only blanks remain. A piece
 * ends after the first sentence end in its first kLongestPiece bytes, or takes the whole rest if
 * that fits, or else stops after its last blank or at a character boundary.
 */
#include "sapi/text_pieces.h"

namespace lq::sapi {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool endsSentence(std::string_view text, size_t i) {
  const char c = text[i];
  if (c == '\n') return true;
  return (c == '.' || c == '!' || c == '?') && i + 1 < text.size() && isBlank(text[i + 1]);
}

// A UTF-8 continuation byte never starts a piece.
size_t characterBoundary(std::string_view text, size_t at) {
  while (at > 1 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

// The length of the piece at the front of text.
size_t pieceLength(std::string_view text) {
  const size_t limit = std::min(text.size(), kLongestPiece);
  for (size_t i = 0; i < limit; ++i) {
    if (endsSentence(text, i)) return i + 1;
  }
  if (text.size() <= kLongestPiece) return text.size();
  // Searching back from byte 399 keeps the piece within 400 bytes: 500 bytes without a sentence
  // end, whose last blank before byte 400 is at 350, give a piece of 351.
  const size_t blank = text.find_last_of(" \t", kLongestPiece - 1);
  if (blank != std::string_view::npos && blank > 0) return blank + 1;
  return characterBoundary(text, kLongestPiece);
}

bool onlyBlanks(const std::string& piece) {
  for (char c : piece)
    if (!isBlank(c)) return false;
  return true;
}

}  // namespace

std::vector<std::string> cutIntoPieces(std::string_view utf8) {
  std::vector<std::string> pieces;
  while (!utf8.empty()) {
    const size_t length = pieceLength(utf8);
    std::string piece(utf8.substr(0, length));
    utf8.remove_prefix(length);
    for (char& c : piece)
      if (c == '\0') c = ' ';
    if (!onlyBlanks(piece)) pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace lq::sapi
