/*
 * Reads the exceptions and abbreviations tables from text lines, given directly or read from a
 * file. Exceptions are upper-cased, cut, split at the first '=' and stable-sorted so that lookups
 * can binary-search. Abbreviations keep file order and are scanned from the front. Each parse
 * clears its table first, so loading a table again replaces it.
 */
#include "tts/dictionaries.h"
#include "platform/letters.h"

#include <algorithm>

namespace lq::tts {

namespace {

constexpr size_t kLongestLine = 255;

// The line arrives upper-cased, and the added "|=|" means both finds succeed. For "CASA=KAZA" the
// line becomes "CASA=KAZA|=|", equals is 4 and bar is 9, which gives "CASA" and "KAZA". Text after
// a '|' in the respelling is dropped.
ExceptionEntry exceptionFromLine(std::string line) {
  // A line without "=" still gives a word (ending in "|") that never matches.
  line += "|=|";
  const size_t equals = line.find('=');
  const size_t bar = line.find('|', equals + 1);
  return {line.substr(0, equals), line.substr(equals + 1, bar - equals - 1)};
}

// With duplicate words, lower_bound finds the first one, and stable_sort kept file order, so the
// earlier line wins.
const ExceptionEntry* findException(const Exceptions& table, std::string_view word) {
  const auto& entries = table.entries;
  auto it =
      std::lower_bound(entries.begin(), entries.end(), word,
                       [](const ExceptionEntry& e, std::string_view w) { return e.word < w; });
  return it != entries.end() && it->word == word ? &*it : nullptr;
}

}  // namespace

void parseExceptions(const Lines& lines, Exceptions& into) {
  into.entries.clear();
  for (const std::string& raw : lines) {
    if (into.entries.size() >= kMaxExceptions) break;
    // The line is cut before it is split, so the 255 bytes count the word, the '=' and the
    // respelling together.
    std::string line = upperLatin1(raw.substr(0, kLongestLine));
    if (line.empty()) continue;
    into.entries.push_back(exceptionFromLine(std::move(line)));
  }
  std::stable_sort(
      into.entries.begin(), into.entries.end(),
      [](const ExceptionEntry& a, const ExceptionEntry& b) { return a.word < b.word; });
}

bool loadExceptions(const std::string& path, Exceptions& into) {
  const auto lines = readTextLines(path);
  if (!lines) return false;
  parseExceptions(*lines, into);
  return true;
}

// Each trailing 'S' or 'M' is moved to the front of suffix until some prefix has an entry.
// "COMESM" tries COMESM, then COMES, then COME, and returns KOME plus "SM". The first other letter
// stops the loop.
std::string lookupException(const Exceptions& table, std::string_view word) {
  std::string suffix;
  std::string_view rest = word;
  while (!rest.empty()) {
    if (const ExceptionEntry* found = findException(table, rest)) return found->respelling + suffix;
    const char last = rest.back();
    if (last != 'S' && last != 'M') break;
    suffix.insert(suffix.begin(), last);
    rest.remove_suffix(1);
  }
  return std::string(word);
}

void parseAbbreviations(const Lines& lines, Abbreviations& into) {
  into.entries.clear();
  for (const std::string& raw : lines) {
    if (into.entries.size() >= kMaxAbbreviations) break;
    const std::string_view line = trimmed(raw);
    if (line.empty() || line.front() == ';') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      // A line without '=' is kept whole under an empty key, so looking up an empty word finds it.
      into.entries.push_back({"", std::string(line)});
      continue;
    }
    into.entries.push_back({upperLatin1(trimmed(line.substr(0, equals))),
                            std::string(trimmed(line.substr(equals + 1, 999)))});
  }
}

bool loadAbbreviations(const std::string& path, Abbreviations& into) {
  const auto lines = readTextLines(path);
  if (!lines) return false;
  parseAbbreviations(*lines, into);
  return true;
}

// The word is upper-cased like the keys and each entry is compared in file order, so the first
// matching line wins.
std::string lookupAbbreviation(const Abbreviations& table, std::string_view word) {
  const std::string key = upperLatin1(word);
  for (const auto& entry : table.entries) {
    if (entry.key == key) return entry.expansion;
  }
  return "";
}

}  // namespace lq::tts
