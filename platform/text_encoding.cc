/*
 * Converts between Windows-1252 and UTF-8. Bytes 80 to 9F map through a code-point table, and
 * every other byte is its own code point; the reverse direction searches the same table. decodeOne
 * checks a single UTF-8 sequence and serves both converters and both validity checks.
 */
#include "platform/text_encoding.h"

#include <array>
#include <cstdint>

namespace lq {
namespace {

// Code points of the bytes 80-9F; the undefined ones map to themselves.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t codePointOf(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kHighControls[b - 0x80];
  return b;
}

void appendUtf8(std::string& out, char32_t cp) {
  // Every code point passed here is a byte value or a table entry, all below 0x10000, so three
  // bytes suffice: 0xE7 becomes C3 A7.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int byteFor(char32_t cp) {
  // A code point from 80 to 9F maps back only when the table holds it, which is how the undefined
  // bytes round-trip; any other becomes "?".
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == cp) return 0x80 + i;
  return '?';
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when the
// bytes there are not a valid, shortest-form sequence.
size_t decodeOne(std::string_view text, size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  // The lead byte's top bits give the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4. A
  // continuation byte or F8 and above gives 0.
  size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > text.size()) return 0;
  // 0x7F >> len keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  cp = len == 1 ? b0 : b0 & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 AF decodes to 0x2F, under the two-byte minimum 0x80), values past
  // 0x10FFFF and surrogates.
  if (cp < kMinimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string toUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 8);
  for (char c : cp1252) appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
  return out;
}

std::string fromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    const size_t len = decodeOne(utf8, i, cp);
    if (len == 0) {
      out += '?';
      ++i;
      continue;
    }
    out += static_cast<char>(byteFor(cp));
    i += len;
  }
  return out;
}

bool isCleanUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    char32_t cp = 0;
    const size_t len = decodeOne(bytes, i, cp);
    // Also rejects the controls below 0x20, DEL and the code points 80 to 9F.
    if (len == 0 || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
    i += len;
  }
  return true;
}

bool isValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const size_t len = decodeOne(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string lineToWindows1252(std::string_view bytes) {
  // The whole line is judged at once: one invalid byte leaves all of it as it came.
  return isValidUtf8(bytes) ? fromUtf8(bytes) : std::string(bytes);
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace lq
