// Loading the prosody file and the voice's diphone list.
#include <algorithm>
#include <optional>

#include "tts/normalise.h"
#include "tts/prosody.h"
#include "platform/letters.h"

namespace lq::tts {

namespace {

// Section titles and message texts are Latin-1 byte strings, compared byte for byte with the
// file's lines.
const std::string kDurationTitle = "[DURA\xC7\xC3O]";
const std::string kKeyWordsTitle = "[CHAVES]";
// The literal is split because a hex escape runs on through every hex digit that follows, and "D"
// would be taken into it.
const std::string kPatternsTitle =
    "[PROS\xD3"
    "DIA]";
// Split for the same reason: the "d" after the escape is a hex digit.
const std::string kBadPhoneme =
    "Configura\xE7\xE3o da pros\xF3"
    "dia: fonema errado: ";
const std::string kBadKey =
    "Configura\xE7\xE3o da pros\xF3"
    "dia: chave errada: ";

// The lines of a section (comments and empty lines dropped), or nothing.
std::optional<Lines> sectionLines(const Lines& lines, const std::string& title) {
  // Only the first line equal to the title after trimming opens the section, so sections may come
  // in any order. A section ends at the next line starting with "[", and kept lines are not
  // trimmed. A missing title gives nullopt; an empty section gives an empty list.
  auto it = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return trimmed(l) == title; });
  if (it == lines.end()) return std::nullopt;
  Lines body;
  for (++it; it != lines.end() && !it->starts_with("["); ++it) {
    if (it->empty() || it->front() == '*' || it->front() == ';') continue;
    body.push_back(*it);
  }
  return body;
}

// A line without "=", or one past kMaxDurations, refuses the file; a bad number only reports the
// line and keeps the entry at 100 ms. Names are trimmed and cut to two characters, so "lhx" is
// stored as "lh". Since phonemeDuration takes the first match, an earlier duplicate wins.
bool readDurations(const Lines& body, Prosody& into, const MessageSink& onMessage) {
  for (const std::string& line : body) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos || into.durations.size() >= kMaxDurations) {
      onMessage(kBadPhoneme + line);
      return false;
    }
    PhonemeDuration entry{std::string(trimmed(line.substr(0, equals)).substr(0, 2)), 100};
    if (const auto ms = parseInteger(line.substr(equals + 1))) {
      entry.ms = *ms;
    } else {
      onMessage(kBadPhoneme + line);  // this entry only: it lasts 100 ms
    }
    into.durations.push_back(std::move(entry));
  }
  return true;
}

// Key and code are upper-cased and the code is cut to two characters, so "De = prx" stores DE with
// PR. A line without "=" or beyond kMaxKeyWords refuses the file.
bool readKeyWords(const Lines& body, Prosody& into, const MessageSink& onMessage) {
  for (const std::string& line : body) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos || into.keyWords.size() >= kMaxKeyWords) {
      onMessage(kBadKey + line);
      return false;
    }
    into.keyWords.push_back({upperLatin1(trimmed(line.substr(0, equals))),
                             upperLatin1(trimmed(line.substr(equals + 1))).substr(0, 2)});
  }
  // The sort lets lookupKeyCode binary-search. Being stable, it keeps duplicate keys in file
  // order, so the first one is found.
  std::stable_sort(into.keyWords.begin(), into.keyWords.end(),
                   [](const KeyWord& a, const KeyWord& b) { return a.key < b.key; });
  return true;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Every pattern has three places read as pitch levels; only the first may
// be "?", the digit the previous token left.
bool isValidPattern(std::string_view pattern) {
  return pattern.size() == 3 && (isDigit(pattern[0]) || pattern[0] == '?') && isDigit(pattern[1]) &&
         isDigit(pattern[2]);
}

// Needs exactly ten comma-separated integers from 0 to 1000. The table is built aside and copied
// in only when all ten pass, so a refused line leaves tabHertz as it was.
bool readPitchTable(std::string_view values, Prosody& into) {
  std::array<int, 10> table{};
  for (size_t i = 0; i < table.size(); ++i) {
    const size_t comma = std::min(values.find(','), values.size());
    const auto level = parseInteger(values.substr(0, comma));
    if (!level || *level < 0 || *level > 1000) return false;
    table[i] = *level;
    // Input ending before the tenth value, such as "1,2,3,4,5,6,7,8,9", fails here.
    if (i + 1 < table.size() && comma == values.size()) return false;  // fewer than ten
    values.remove_prefix(std::min(comma + 1, values.size()));
  }
  // After the tenth value the rest must be blank, so an eleventh value fails.
  if (!trimmed(values).empty()) return false;  // more than ten
  into.tabHertz = table;
  return true;
}

// The part after the first "=" must be a valid pattern. The part before splits at "|" into
// previous, current and next, each cut to three characters, with missing ones left empty. "
// |XX|.." gives "", "XX" and ".."; anything after a third "|" is ignored.
std::optional<PatternRule> patternRule(const std::string& line) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return std::nullopt;
  PatternRule rule;
  rule.pattern = std::string(trimmed(std::string_view(line).substr(equals + 1)));
  if (!isValidPattern(rule.pattern)) return std::nullopt;
  std::string_view codes = trimmed(std::string_view(line).substr(0, equals));
  std::string* fields[] = {&rule.previous, &rule.current, &rule.next};
  for (std::string* f : fields) {
    const size_t bar = std::min(codes.find('|'), codes.size());
    *f = std::string(codes.substr(0, std::min<size_t>(bar, 3)));
    codes.remove_prefix(std::min(bar + 1, codes.size()));
  }
  return rule;
}

// Bad numbers and patterns refuse the file: the spoken pitch would be wrong
// or undefined otherwise.
bool readPatterns(const Lines& body, Prosody& into, const MessageSink& onMessage) {
  // The line is upper-cased first, so "hertz=200" counts and rule codes come out upper-case like
  // key codes. HERTZ must lie in 1..2000. Every failure reports the raw line with the key-error
  // prefix and refuses the file.
  for (const std::string& raw : body) {
    const std::string line = upperLatin1(raw);
    bool ok = true;
    if (line.starts_with("HERTZ=")) {
      const auto hertz = parseInteger(line.substr(6));
      ok = hertz && *hertz > 0 && *hertz <= 2000;
      if (ok) into.hertz = *hertz;
    } else if (line.starts_with("TABHERTZ=")) {
      ok = readPitchTable(std::string_view(line).substr(9), into);
    } else if (into.rules.size() >= kMaxPatternRules) {
      ok = false;
    } else if (auto rule = patternRule(line)) {
      into.rules.push_back(std::move(*rule));
    } else {
      ok = false;
    }
    if (!ok) {
      onMessage(kBadKey + raw);
      return false;
    }
  }
  return true;
}

}  // namespace

bool parseProsody(const Lines& lines, Prosody& into, const MessageSink& onMessage) {
  // The result is reset first, so a second load keeps nothing of the first. A refused file leaves
  // only what was read before the failure.
  into = Prosody{};
  // Sections are checked in the order durations, key words, patterns. The first missing or bad one
  // stops the parse with its own message.
  const auto durations = sectionLines(lines, kDurationTitle);
  if (!durations) {
    onMessage("Dura\xE7\xE3o dos difones errada ou ausente");
    return false;
  }
  if (!readDurations(*durations, into, onMessage)) return false;
  const auto keyWords = sectionLines(lines, kKeyWordsTitle);
  if (!keyWords) {
    onMessage(
        "Pros\xF3"
        "dia: palavras chaves ausentes");
    return false;
  }
  if (!readKeyWords(*keyWords, into, onMessage)) return false;
  const auto patterns = sectionLines(lines, kPatternsTitle);
  if (!patterns) {
    onMessage(
        "Pros\xF3"
        "dia: especifica\xE7\xF5"
        "es ausentes");
    return false;
  }
  return readPatterns(*patterns, into, onMessage);
}

// A file that cannot be read still resets the result.
bool loadProsody(const std::string& path, Prosody& into, const MessageSink& onMessage) {
  const auto lines = readTextLines(path);
  if (!lines) {
    into = Prosody{};
    onMessage(
        "Configura\xE7\xE3o da pros\xF3"
        "dia n\xE3o foi achada");
    return false;
  }
  return parseProsody(*lines, into, onMessage);
}

namespace {

// Besides letters, "@", "_" and "2" count as name characters, so "r2" and "_" read whole while
// other digits end a name.
bool isNameChar(unsigned char c) {
  return isTextLetter(c) || c == '@' || c == '_' || c == '2';
}

// Only A to Z are lowered; bytes above ASCII stay as they are.
std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

}  // namespace

// From each line the first name and the next name after any separator are taken, lower-cased and
// stored as "first-second"; the rest is ignored. "r2 _ 120 40" gives "r2-_", "E--@" gives "e-@",
// and "lone" gives "lone-". Sorting serves hasDiphone's binary search.
void parseDiphoneList(const Lines& lines, DiphoneList& into) {
  into.diphones.clear();
  for (const std::string& raw : lines) {
    const std::string_view line = trimmed(raw);
    if (line.empty() || line[0] == '!' || line[0] == '*' || line[0] == ';') continue;
    size_t p = 0;
    while (p < line.size() && isNameChar(static_cast<unsigned char>(line[p]))) ++p;
    const std::string_view first = line.substr(0, p);
    if (p < line.size()) ++p;
    while (p < line.size() && !isNameChar(static_cast<unsigned char>(line[p]))) ++p;
    const size_t start = p;
    while (p < line.size() && isNameChar(static_cast<unsigned char>(line[p]))) ++p;
    into.diphones.push_back(asciiLower(first) + "-" + asciiLower(line.substr(start, p - start)));
  }
  std::sort(into.diphones.begin(), into.diphones.end());
}

bool loadDiphoneList(const std::string& path, DiphoneList& into) {
  // The old list is cleared before reading, so a missing file leaves it empty.
  releaseDiphoneList(into);
  const auto lines = readTextLines(path);
  if (!lines) return false;
  parseDiphoneList(*lines, into);
  return true;
}

void releaseDiphoneList(DiphoneList& list) {
  list.diphones.clear();
}

bool hasDiphone(const DiphoneList& list, std::string_view first, std::string_view second) {
  // Both names are lowered like the stored ones, so the lookup ignores ASCII case and an empty
  // second name finds a lone entry.
  const std::string key = asciiLower(first) + "-" + asciiLower(second);
  return std::binary_search(list.diphones.begin(), list.diphones.end(), key);
}

}  // namespace lq::tts
