/*
 * Turns the hand-written sound list into SoundEntry records, one per accepted line. parseSoundList
 * walks the text line by line after dropping a UTF-8 byte order mark and any carriage return,
 * takes the leading name, and passes the trimmed rest to parseBody, which chooses between speech
 * words and an @tom key. A set of names already seen rejects repeats. The first error of any kind
 * returns at once, keeping the entries accepted so far.
 */
#include "tools/sound_list.h"

#include <fstream>
#include <set>
#include <sstream>

namespace lq::sounds {
namespace {

constexpr std::string_view kToneDirective = "@tom";

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '#';
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool isDtmfKey(char c) {
  return (c >= '0' && c <= '9') || c == '*' || c == '#';
}

std::string lineError(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// Fills entry from the part of the line after the name; returns an error
// text, empty when the line is good.
std::string parseBody(std::string_view body, SoundEntry& entry) {
  if (body.empty()) return "no words after the name";
  if (!isValidUtf8(body)) return "the words are not valid UTF-8";
  // The directive counts only when "@tom" is followed by the end of the body or by a blank, so
  // "@tomate" stays speech.
  const bool tone = body.substr(0, kToneDirective.size()) == kToneDirective &&
                    (body.size() == kToneDirective.size() || isBlank(body[kToneDirective.size()]));
  if (!tone) {
    entry.kind = SoundKind::Speech;
    entry.words = std::string(body);
    return "";
  }
  std::string_view key = trimBlanks(body.substr(kToneDirective.size()));
  // Exactly one key character must remain after trimming, so "@tom 12" and a bare "@tom" both
  // fail.
  if (key.size() != 1 || !isDtmfKey(key[0])) return "\"@tom\" needs one telephone key: 0-9, * or #";
  entry.kind = SoundKind::Dtmf;
  entry.key = key[0];
  return "";
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    unsigned int code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // Lead bytes 0xC0 and 0xC1 are excluded because they can only start overlong two-byte forms.
      extra = 1, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, code = c & 0x07;
    } else {
      return false;
    }
    // The continuation bytes are i+1 through i+extra, so the sequence is cut short unless i +
    // extra is below the size.
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

SoundList parseSoundList(std::string_view text) {
  SoundList list;
  std::set<std::string, std::less<>> seen;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a final newline, the last line takes the rest of the text, which empties it and ends
    // the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A comment needs '#' in the very first column; a blank before it makes the name check fail
    // instead. Because '#' is also a name character, a name may contain '#' but never start with
    // it.
    if (trimBlanks(line).empty() || line.front() == '#') continue;
    size_t nameEnd = 0;
    while (nameEnd < line.size() && isNameChar(line[nameEnd])) ++nameEnd;
    // A name must end at a blank or at the line's end. A name that ends the line leaves an empty
    // body, which parseBody reports.
    if (nameEnd == 0 || (nameEnd < line.size() && !isBlank(line[nameEnd]))) {
      list.error = lineError(lineNumber, "a sound name is letters, digits, \"_\" and \"#\"");
      return list;
    }
    SoundEntry entry;
    entry.name = std::string(line.substr(0, nameEnd));
    entry.line = lineNumber;
    if (const std::string why = parseBody(trimBlanks(line.substr(nameEnd)), entry); !why.empty()) {
      list.error = lineError(lineNumber, why);
      return list;
    }
    // Repeats are checked only after the body parses, so a repeated name with a bad body reports
    // the body error.
    if (!seen.insert(entry.name).second) {
      list.error = lineError(lineNumber, "\"" + entry.name + "\" is listed twice");
      return list;
    }
    list.entries.push_back(std::move(entry));
  }
  return list;
}

SoundList readSoundList(const std::string& path) {
  // Binary mode keeps carriage returns in the text; the parser strips them.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SoundList list;
    list.error = "cannot read " + path;
    return list;
  }
  std::ostringstream content;
  content << in.rdbuf();
  return parseSoundList(content.str());
}

}  // namespace lq::sounds
