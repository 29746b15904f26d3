// The two word tables of the engine: the exceptions dictionary (words the
// letter-to-phoneme rules get wrong, with respellings the rules read right)
// and the abbreviations table used by the normalisation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tts/text_file.h"

namespace lq::tts {

inline constexpr size_t kMaxExceptions = 15000;
inline constexpr size_t kMaxAbbreviations = 2000;

struct ExceptionEntry {
  std::string word;        // upper case
  std::string respelling;  // upper case
};

// Sorted by word (byte order) once loaded.
struct Exceptions {
  std::vector<ExceptionEntry> entries;
};

struct AbbreviationEntry {
  std::string key;        // upper case, trimmed
  std::string expansion;  // trimmed, case kept
};

// In file order.
struct Abbreviations {
  std::vector<AbbreviationEntry> entries;
};

// False only when the file cannot be read; lines past the capacity are
// ignored.
bool loadExceptions(const std::string& path, Exceptions& into);
void parseExceptions(const Lines& lines, Exceptions& into);
// The respelling of an upper-case word; a final "S" or "M" is set aside to
// find the entry and put back. The word itself when there is no entry.
std::string lookupException(const Exceptions& table, std::string_view word);

// False when the file cannot be read; lines past the capacity are ignored.
bool loadAbbreviations(const std::string& path, Abbreviations& into);
void parseAbbreviations(const Lines& lines, Abbreviations& into);
// The expansion of a word in any case, or empty.
std::string lookupAbbreviation(const Abbreviations& table, std::string_view word);

}  // namespace lq::tts
