/*
 * Keeps an INI file as a vector of raw lines plus a per-line flag saying whether each line was
 * read as Windows-1252, and answers get and set by scanning those lines. findSection finds the
 * first header whose name matches regardless of case and extends the span to the next header;
 * findKey scans that span, and both get and set go through them. inside converts a line's bytes to
 * Windows-1252 according to its own flag, and outside converts Windows-1252 to the encoding chosen
 * for new lines. insertLine keeps the two vectors the same length. content rebuilds the bytes
 * using the byte-order mark, line ending and final-newline state recorded at construction.
 */
#include "platform/ini_text.h"

#include "platform/text_encoding.h"

namespace lq::ini {
namespace {

// Newline is not a blank because lines are split on it; "\r" is, so a leftover of CRLF never
// counts as text.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Folds case byte by byte through upperLatin1, so both sides must be Windows-1252; differing
// lengths never match.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upperLatin1(static_cast<unsigned char>(a[i])) !=
        upperLatin1(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// "[NAME]" gives NAME; anything else nullopt.
std::optional<std::string_view> sectionName(std::string_view line) {
  // Only the first "]" matters and anything after it is ignored, so "[A] ; note" is section A.
  line = trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(line.substr(1, close - 1));
}

// "key=value" gives key; comments and lines without "=" nullopt.
std::optional<std::string_view> keyName(std::string_view line) {
  const std::string_view t = trim(line);
  // The comment test uses the trimmed line, but the split uses the untrimmed one. Any "=" makes a
  // key line, even "=x", whose key is empty.
  if (t.empty() || t.front() == ';' || t.front() == '#') return std::nullopt;
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return trim(line.substr(0, eq));
}

bool isValidUtf8(std::string_view bytes) {
  // Control characters are fine in a file; only the sequences matter here.
  std::string cleaned(bytes);
  for (char& c : cleaned)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return isCleanUtf8(cleaned);
}

bool hasHighBytes(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

IniText::IniText(std::string_view content) {
  // Stripped before lines are split, so the mark never reaches the first line's header or key.
  byteOrderMark_ = content.starts_with(kByteOrderMark);
  if (byteOrderMark_) content.remove_prefix(kByteOrderMark.size());
  // One CRLF anywhere makes every line end in CRLF when the file is written back.
  crlf_ = content.find("\r\n") != std::string_view::npos;
  // An empty file counts as ending in a newline, so lines added to it get line ends.
  finalNewline_ = content.empty() || content.back() == '\n';
  size_t start = 0;
  while (start < content.size()) {
    auto end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    latinLines_.push_back(!isValidUtf8(line));
    // A trailing newline ends the loop without adding an empty line: "a\n" gives one line, "a\n\n"
    // two.
    start = end + 1;
  }
  // New lines are written in Windows-1252 only in a file that has such lines
  // and none written in UTF-8 beyond plain ASCII.
  bool anyLatin = false;
  // A byte-order mark on its own makes new lines UTF-8 even when every line is ASCII.
  bool anyUtf8 = byteOrderMark_;
  for (size_t i = 0; i < lines_.size(); ++i) {
    anyLatin = anyLatin || latinLines_[i];
    anyUtf8 = anyUtf8 || (!latinLines_[i] && hasHighBytes(lines_[i]));
  }
  // Example: ASCII lines plus one line with a lone high byte give Windows-1252 for new lines;
  // adding one valid UTF-8 accented line switches them to UTF-8.
  utf8_ = anyUtf8 || !anyLatin;
}

std::string IniText::inside(std::string_view fileText, size_t line) const {
  // Only the line's own flag decides; a Windows-1252 line's bytes come back unchanged.
  return latinLines_[line] ? std::string(fileText) : fromUtf8(fileText);
}

void IniText::insertLine(size_t at, std::string text) {
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
  // New lines are flagged by the file's encoding, so inside reads them back the way outside wrote
  // them.
  latinLines_.insert(latinLines_.begin() + static_cast<std::ptrdiff_t>(at), !utf8_);
}

std::string IniText::outside(std::string_view text) const {
  return utf8_ ? toUtf8(text) : std::string(text);
}

std::optional<IniText::Span> IniText::findSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = sectionName(lines_[i]);
    // The header's name is converted before comparing, so a UTF-8 header matches a Windows-1252
    // section argument.
    if (!name || !sameName(inside(*name, i), section)) continue;
    Span span{i, i + 1};
    while (span.end < lines_.size() && !sectionName(lines_[span.end])) ++span.end;
    return span;
  }
  return std::nullopt;
}

std::optional<size_t> IniText::findKey(const Span& span, std::string_view key) const {
  // Starts after the header, and the first matching key wins, so later duplicates are ignored by
  // both get and set.
  for (size_t i = span.header + 1; i < span.end; ++i) {
    const auto name = keyName(lines_[i]);
    if (name && sameName(inside(*name, i), key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniText::get(std::string_view section, std::string_view key) const {
  const auto span = findSection(section);
  if (!span) return std::nullopt;
  const auto line = findKey(*span, key);
  if (!line) return std::nullopt;
  const std::string& text = lines_[*line];
  // find gives the first "=", so any "=" inside the value is kept; findKey only returns lines
  // where keyName found one.
  std::string_view value = trim(std::string_view(text).substr(text.find('=') + 1));
  // Quotes are removed only when the same kind opens and closes; blanks inside them stay.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return inside(value, *line);
}

void IniText::set(std::string_view section, std::string_view key, std::string_view value) {
  // The whole line is encoded at once, so key and value share the file's encoding.
  const std::string line = outside(std::string(key) + "=" + std::string(value));
  auto span = findSection(section);
  if (!span) {
    // A blank line separates the new section from non-blank text before it; an empty file, or one
    // already ending in a blank line, gets none.
    if (!lines_.empty() && !trim(lines_.back()).empty()) insertLine(lines_.size(), "");
    std::string header;  // built in place: GCC 12 warns falsely on "[" + string
    header.append(1, '[').append(section).append(1, ']');
    insertLine(lines_.size(), outside(header));
    insertLine(lines_.size(), line);
    return;
  }
  if (const auto at = findKey(*span, key)) {
    // The old line is rewritten whole, so any blanks, quotes or trailing text it had are gone, and
    // its flag follows the file's encoding.
    lines_[*at] = line;
    latinLines_[*at] = !utf8_;
    return;
  }
  size_t insertAt = span->end;
  while (insertAt > span->header + 1 && trim(lines_[insertAt - 1]).empty()) --insertAt;
  insertLine(insertAt, line);
}

std::string IniText::content() const {
  const char* newline = crlf_ ? "\r\n" : "\n";
  std::string out(byteOrderMark_ ? kByteOrderMark : "");
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i];
    // Every line gets a line end except the last one when the file had none.
    if (i + 1 < lines_.size() || finalNewline_) out += newline;
  }
  return out;
}

}  // namespace lq::ini
