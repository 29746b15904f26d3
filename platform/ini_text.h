// An INI file held in memory as its lines, so that a key can be read or
// changed while every other line (comments, unknown keys, odd lines) stays
// exactly as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lq::ini {

class IniText {
 public:
  // content: the file's bytes. Each line is read as UTF-8 when it is valid
  // UTF-8 and as Windows-1252 otherwise, so that one old line does not
  // change how the others read; a UTF-8 byte-order mark at the start is
  // skipped (and kept). Values come out in Windows-1252.
  explicit IniText(std::string_view content);

  // The value of key in section, blanks around it and one pair of
  // surrounding quotes removed; nullopt when the key is not there.
  std::optional<std::string> get(std::string_view section, std::string_view key) const;

  // Sets key to value: the key's line is replaced in place, or added after
  // the section's last key, or the section is added at the end.
  void set(std::string_view section, std::string_view key, std::string_view value);

  // The file's bytes, in the encoding it came in.
  std::string content() const;

 private:
  struct Span {
    size_t header = 0;  // index of the "[...]" line
    size_t end = 0;     // one past the section's last line
  };
  std::optional<Span> findSection(std::string_view section) const;
  std::optional<size_t> findKey(const Span& span, std::string_view key) const;

  // Between a line's encoding and Windows-1252; lines written anew take the
  // file's encoding.
  std::string inside(std::string_view fileText, size_t line) const;
  std::string outside(std::string_view text) const;
  void insertLine(size_t at, std::string text);

  std::vector<std::string> lines_;  // as in the file, without line ends
  std::vector<bool> latinLines_;    // per line: read as Windows-1252
  bool utf8_ = true;                // the encoding of lines written anew
  bool byteOrderMark_ = false;
  bool crlf_ = false;
  bool finalNewline_ = true;
};

}  // namespace lq::ini
