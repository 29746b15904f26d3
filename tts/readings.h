// The words of the normalisation's readings: months, sums of money, units,
// the words before Roman numerals, acronyms, the parts of addresses and the
// syllable shapes that tell a sayable acronym from one to spell. They live in
// a hand-written data file beside the abbreviations ("portug.nor"), made of
// sections ("[UNIDADES]") whose lines are "key = field, field, ...".
// Windows-1252 throughout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tts/text_file.h"

namespace lq::tts {

enum class Gender { kMasculine, kFeminine };

// Lines past this count in one section are ignored.
inline constexpr size_t kMaxReadingEntries = 2000;

// A unit or a currency, said after a number in the number's grammatical
// number and gender: "um quilo", "duas horas", "um real e dez centavos".
struct Measure {
  std::string symbol;  // exact case: "kg", "R$", "\xB0"
  std::string singular;
  std::string plural;
  std::string centSingular;  // currencies only; empty for units
  std::string centPlural;
  Gender gender = Gender::kMasculine;
};

// A word after which a Roman numeral is a number: "capítulo IV" (a cardinal),
// "Pedro II" (an ordinal up to ten, a cardinal above, as regnal numbers are
// said). A title ("Dom") takes the numeral one word later, after the name.
struct RomanWord {
  std::string word;  // upper case
  bool ordinal = false;
  bool title = false;
  Gender gender = Gender::kMasculine;
};

struct KeyedWords {
  std::string key;
  std::string words;
};

struct Readings {
  std::vector<std::string> months;  // January first
  std::vector<KeyedWords> words;    // the joining words, keys in lower case
  std::vector<Measure> currencies;
  std::vector<Measure> units;
  std::vector<RomanWord> romanWords;
  std::vector<KeyedWords> sayableAcronyms;   // upper-case key, how it is said
  std::vector<std::string> spelledAcronyms;  // upper case
  std::vector<KeyedWords> addressParts;      // lower-case key ("@", "www")
  std::vector<std::string> onsets;           // consonant groups that may begin a syllable
  std::vector<std::string> codas;            // and that may end one
  // The gender of a noun after a number, all in lower case: the endings of
  // feminine nouns, and the words that go against their ending.
  std::vector<std::string> feminineEndings;
  std::vector<std::string> feminineWords;
  std::vector<std::string> masculineWords;
};

// False only when the file cannot be read.
bool loadReadings(const std::string& path, Readings& into);
void parseReadings(const Lines& lines, Readings& into);

// The lookups; nullptr or empty when the table has no entry.
const Measure* findUnit(const Readings& readings, std::string_view symbol);
const Measure* findCurrency(const Readings& readings, std::string_view symbol);
const RomanWord* findRomanWord(const Readings& readings, std::string_view word);
std::string joiningWord(const Readings& readings, std::string_view key);
std::string addressPart(const Readings& readings, std::string_view part);
// How an upper-case acronym is said when it is said as a word; empty when not listed.
std::string sayableAcronym(const Readings& readings, std::string_view upper);
bool isSpelledAcronym(const Readings& readings, std::string_view upper);
// The gender of the word after a number ("duas horas", "dois dias");
// masculine when nothing marks it feminine.
Gender nounGender(const Readings& readings, std::string_view word);

}  // namespace lq::tts
