/*
 * Turns a hand-written data file into lines for the table parsers and gives them small helpers for
 * the fields. readTextLines loads the whole file as bytes and passes them to splitTextLines, which
 * cuts at LF, CR LF or a lone CR. trimmed and parseInteger then clean and convert single fields.
 * The bytes are copied unchanged, so Windows-1252 text keeps its values.
 */
#include "tts/text_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/text_encoding.h"

namespace lq::tts {

std::optional<Lines> readTextLines(const std::string& path) {
  std::error_code error;
  // A directory is refused here instead of relying on the stream to fail on it; the error_code
  // overload does not throw, and on an error it gives false and the open below decides.
  if (std::filesystem::is_directory(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return splitTextLines(bytes.str());
}

Lines splitTextLines(std::string_view bytes) {
  Lines lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      // A CR directly followed by LF is one line end. "a\r\nb" gives {"a", "b"}, and "a\n\n" gives
      // {"a", ""}, because the empty text after the last line end is not kept.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string_view trimmed(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<int> parseInteger(std::string_view text) {
  text = trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // The cap of 2147483648 lets the magnitude of the most negative int through and stops long
    // digit strings from overflowing the long long. The check further down then refuses that
    // magnitude without a minus sign: "-2147483648" parses, "2147483648" does not.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace lq::tts
