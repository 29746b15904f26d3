/*
 * Turns a sectioned text of readings into a Readings value and answers lookups on it.
 * parseReadings resets the target and walks the lines. A line opening with '[' selects a section
 * by its case-insensitive title. Every other line is split by entryFromLine into a key and
 * comma-separated fields, which addEntry normalises and appends to that section's list, with lists
 * capped at kMaxReadingEntries. The find and lookup functions search those lists linearly and
 * return the first match, either as a pointer into the lists or as an empty string when nothing is
 * found; the pointers stay valid only until the Readings is parsed into again or destroyed.
 */
#include "tts/readings.h"

#include <algorithm>

#include "platform/letters.h"

namespace lq::tts {

namespace {

// Each raw line is cut to this many characters before it is trimmed, so anything past it is
// dropped, later fields included.
constexpr size_t kLongestLine = 255;

enum class Section {
  kNone,
  kMonths,
  kWords,
  kCurrencies,
  kUnits,
  kRoman,
  kSayable,
  kSpelled,
  kAddresses,
  kSyllables,
  kGender
};

// The title is upper-cased before comparison, so a lower-case title selects the same section; an
// unlisted title gives kNone, and addEntry then drops entries until the next known title.
Section sectionNamed(std::string_view title) {
  static constexpr std::pair<std::string_view, Section> kTitles[] = {
      {"[MESES]", Section::kMonths},         {"[PALAVRAS]", Section::kWords},
      {"[MOEDAS]", Section::kCurrencies},    {"[UNIDADES]", Section::kUnits},
      {"[ROMANOS]", Section::kRoman},        {"[SIGLAS]", Section::kSayable},
      {"[SOLETRADAS]", Section::kSpelled},   {"[ENDERE\xC7OS]", Section::kAddresses},
      {"[S\xCDLABAS]", Section::kSyllables}, {"[G\xCANERO]", Section::kGender}};
  const std::string upper = upperLatin1(title);
  for (const auto& [name, section] : kTitles) {
    if (upper == name) return section;
  }
  return Section::kNone;
}

struct Entry {
  std::string key;
  std::vector<std::string> fields;
};

// The key is the trimmed text before the first '='; the rest is split at every comma and each
// piece trimmed, so "kg = quilo, quilos" gives key "kg" with fields "quilo" and "quilos", "x ="
// gives one empty field, and a line without '=' gives only a key.
Entry entryFromLine(std::string_view line) {
  const size_t equals = line.find('=');
  Entry entry{std::string(trimmed(line.substr(0, equals))), {}};
  if (equals == std::string_view::npos) return entry;
  std::string_view rest = line.substr(equals + 1);
  for (;;) {
    const size_t comma = rest.find(',');
    entry.fields.emplace_back(trimmed(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return entry;
}

// An index past the fields gives an empty string, which the lookups report as a missing word.
std::string field(const Entry& entry, size_t index) {
  return index < entry.fields.size() ? entry.fields[index] : "";
}

// Only fields are searched, never the key, and each is lowered first so "F" counts as "f"; the
// flag passed in must therefore already be lower case.
bool hasFlag(const Entry& entry, std::string_view flag) {
  return std::any_of(entry.fields.begin(), entry.fields.end(),
                     [&](const std::string& f) { return lowerLatin1(f) == flag; });
}

Gender genderOf(const Entry& entry) {
  return hasFlag(entry, "f") ? Gender::kFeminine : Gender::kMasculine;
}

// The words of a unit or currency: its fields without the gender flag.
Measure measureFrom(const Entry& entry, bool currency) {
  // Dropping every "f" shifts the remaining words left, so the flag may stand anywhere. Resizing
  // to four drops words past the fourth and leaves absent ones empty. Empty plurals fall back to
  // the singular: "R$ = real, reais, centavo" gives the cent plural "centavo". Units get no cent
  // words.
  std::vector<std::string> words;
  for (const std::string& f : entry.fields) {
    if (lowerLatin1(f) != "f") words.push_back(f);
  }
  words.resize(4);
  Measure m{entry.key, words[0], words[1], "", "", genderOf(entry)};
  if (m.plural.empty()) m.plural = m.singular;
  if (currency) {
    m.centSingular = words[2];
    m.centPlural = words[3].empty() ? words[2] : words[3];
  }
  return m;
}

void addSyllableShapes(const Entry& entry, Readings& into) {
  // Only the two keys compared here are accepted and all others change nothing; shapes are stored
  // upper-cased because isSayable compares them against upper-case letter groups.
  const std::string key = upperLatin1(entry.key);
  std::vector<std::string>* list = key == "IN\xCD"
                                          "CIO"
                                       ? &into.onsets
                                   : key == "FIM" ? &into.codas
                                                  : nullptr;
  if (list == nullptr) return;
  for (const std::string& f : entry.fields) {
    if (!f.empty()) list->push_back(upperLatin1(f));
  }
}

void addGenderWords(const Entry& entry, Readings& into) {
  // Three keys, compared in lower case, choose the list; each list has its own cap, checked per
  // field, and empty fields are skipped.
  const std::string key = lowerLatin1(entry.key);
  std::vector<std::string>* list = key == "termina\xE7\xF5"
                                          "es"
                                       ? &into.feminineEndings
                                   : key == "femininos"  ? &into.feminineWords
                                   : key == "masculinos" ? &into.masculineWords
                                                         : nullptr;
  if (list == nullptr) return;
  for (const std::string& f : entry.fields) {
    if (!f.empty() && list->size() < kMaxReadingEntries) list->push_back(lowerLatin1(f));
  }
}

template <typename T>
void pushBounded(std::vector<T>& list, T item) {
  if (list.size() < kMaxReadingEntries) list.push_back(std::move(item));
}

void addEntry(Section section, const Entry& e, Readings& into) {
  // Keys are normalised per section. Months, words and address parts are lower-cased; Roman words
  // and acronyms are upper-cased. Unit and currency symbols stay as written, so their lookups are
  // case-sensitive. Months keep only their key, in file order, and readDate reads months[m-1], so
  // the first listed month is the one said for "01".
  switch (section) {
    case Section::kMonths:
      return pushBounded(into.months, lowerLatin1(e.key));
    case Section::kWords:
      return pushBounded(into.words, KeyedWords{lowerLatin1(e.key), field(e, 0)});
    case Section::kCurrencies:
      return pushBounded(into.currencies, measureFrom(e, true));
    case Section::kUnits:
      return pushBounded(into.units, measureFrom(e, false));
    case Section::kRoman:
      return pushBounded(into.romanWords, RomanWord{upperLatin1(e.key), hasFlag(e, "ordinal"),
                                                    hasFlag(e, "t\xEDtulo"), genderOf(e)});
    // A sayable acronym listed without words is said as its key in lower case.
    case Section::kSayable:
      return pushBounded(
          into.sayableAcronyms,
          KeyedWords{upperLatin1(e.key), field(e, 0).empty() ? lowerLatin1(e.key) : field(e, 0)});
    case Section::kSpelled:
      return pushBounded(into.spelledAcronyms, upperLatin1(e.key));
    case Section::kAddresses:
      return pushBounded(into.addressParts, KeyedWords{lowerLatin1(e.key), field(e, 0)});
    case Section::kSyllables:
      // The cap is checked once per entry against both lists together, so a single entry adds all
      // of its shapes.
      if (into.onsets.size() + into.codas.size() < kMaxReadingEntries) addSyllableShapes(e, into);
      return;
    case Section::kGender:
      return addGenderWords(e, into);
    case Section::kNone:
      return;
  }
}

// The first match wins, so a later entry with a duplicate key is never found.
const KeyedWords* findKeyed(const std::vector<KeyedWords>& list, std::string_view key) {
  for (const KeyedWords& k : list) {
    if (k.key == key) return &k;
  }
  return nullptr;
}

const Measure* findMeasure(const std::vector<Measure>& list, std::string_view symbol) {
  for (const Measure& m : list) {
    if (m.symbol == symbol) return &m;
  }
  return nullptr;
}

}  // namespace

// Resetting first means nothing from an earlier parse survives. Lines opening with ';' are
// skipped, any bracketed line changes the section even when its title is unknown, and entries with
// an empty key, such as "= x", are dropped.
void parseReadings(const Lines& lines, Readings& into) {
  into = Readings{};
  Section section = Section::kNone;
  for (const std::string& raw : lines) {
    const std::string_view line = trimmed(std::string_view(raw).substr(0, kLongestLine));
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      section = sectionNamed(line);
      continue;
    }
    const Entry entry = entryFromLine(line);
    if (!entry.key.empty()) addEntry(section, entry, into);
  }
}

// When no lines are read, false is returned and into is left exactly as it was.
bool loadReadings(const std::string& path, Readings& into) {
  const auto lines = readTextLines(path);
  if (!lines) return false;
  parseReadings(*lines, into);
  return true;
}

// Symbols must match exactly, case included; unitNamed retries in lower case for symbols of two
// letters or more.
const Measure* findUnit(const Readings& readings, std::string_view symbol) {
  return findMeasure(readings.units, symbol);
}

const Measure* findCurrency(const Readings& readings, std::string_view symbol) {
  return findMeasure(readings.currencies, symbol);
}

// The word is upper-cased to match keys stored that way, so this lookup ignores case.
const RomanWord* findRomanWord(const Readings& readings, std::string_view word) {
  const std::string upper = upperLatin1(word);
  for (const RomanWord& r : readings.romanWords) {
    if (r.word == upper) return &r;
  }
  return nullptr;
}

// The key is compared as given against lower-cased keys, so callers must pass it in lower case.
std::string joiningWord(const Readings& readings, std::string_view key) {
  const KeyedWords* found = findKeyed(readings.words, key);
  return found ? found->words : "";
}

std::string addressPart(const Readings& readings, std::string_view part) {
  const KeyedWords* found = findKeyed(readings.addressParts, lowerLatin1(part));
  return found ? found->words : "";
}

// Nothing is normalised here; keys are stored upper-cased, so callers must pass capitals.
std::string sayableAcronym(const Readings& readings, std::string_view upper) {
  const KeyedWords* found = findKeyed(readings.sayableAcronyms, upper);
  return found ? found->words : "";
}

bool isSpelledAcronym(const Readings& readings, std::string_view upper) {
  const auto& list = readings.spelledAcronyms;
  return std::find(list.begin(), list.end(), upper) != list.end();
}

// Listed words win over endings, with the masculine list checked first. An ending counts only when
// the word is longer than it, so a word equal to an ending stays masculine unless listed, and any
// unmatched word is masculine.
Gender nounGender(const Readings& readings, std::string_view word) {
  const std::string lower = lowerLatin1(word);
  auto listed = [&](const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), lower) != list.end();
  };
  if (listed(readings.masculineWords)) return Gender::kMasculine;
  if (listed(readings.feminineWords)) return Gender::kFeminine;
  for (const std::string& ending : readings.feminineEndings) {
    if (lower.size() > ending.size() && lower.ends_with(ending)) return Gender::kFeminine;
  }
  return Gender::kMasculine;
}

}  // namespace lq::tts
