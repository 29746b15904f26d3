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
  // content: the file's bytes. UTF-8 files are read as such; others are
  // taken as Windows-1252. Values come out in Windows-1252.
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

  // Between the file's encoding and Windows-1252.
  std::string inside(std::string_view fileText) const;
  std::string outside(std::string_view text) const;

  std::vector<std::string> lines_;  // as in the file, without line ends
  bool utf8_ = true;
  bool crlf_ = false;
  bool finalNewline_ = true;
};

}  // namespace lq::ini
