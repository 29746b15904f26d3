#include "tools/diphone_voice/unit_inventory.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace lq::voice {
namespace {

using Pair = std::pair<const char*, const char*>;  // notation, espeak-ng phonemes

// Syllable onsets of the notation.
constexpr Pair kOnsets[] = {
    {"", ""},     {"B", "b"},   {"D", "d"},  {"F", "f"},   {"G", "g"},    {"K", "k"},
    {"L", "l"},   {"M", "m"},   {"N", "n"},  {"P", "p"},   {"R", "*"},    {"S", "s"},
    {"T", "t"},   {"V", "v"},   {"Z", "z"},  {"J", "Z"},   {"X", "S"},    {"CH", "S"},
    {"LH", "l^"}, {"NH", "n^"}, {"RR", "x"}, {"DJ", "dZ"}, {"TCH", "tS"}, {"KS", "ks"},
    {"KW", "kw"}, {"GW", "gw"}, {"Y", "j"},  {"W", "w"},
};

// Vowels: plain (open e and o), closed ("CIRC") and nasal ("TIL").
constexpr Pair kNuclei[] = {
    {"A", "a"},     {"E", "E"},     {"I", "i"},     {"O", "O"},     {"U", "u"},
    {"ACIRC", "&"}, {"ECIRC", "e"}, {"ICIRC", "i"}, {"OCIRC", "o"}, {"UCIRC", "u"},
    {"ATIL", "&~"}, {"ETIL", "e~"}, {"ITIL", "i~"}, {"OTIL", "o~"}, {"UTIL", "u~"},
};

// Vowel and glide: "$AW" is "aw", "$EYCIRC" a closed "ey", "$AWTIL" "ão".
constexpr Pair kDiphthongs[] = {
    {"AW", "aw"},     {"AY", "aj"},     {"EW", "Ew"},     {"EY", "Ej"},     {"IW", "iw"},
    {"IY", "ij"},     {"OW", "Ow"},     {"OY", "Oj"},     {"UW", "uw"},     {"UY", "uj"},
    {"AWCIRC", "&w"}, {"AYCIRC", "&j"}, {"EWCIRC", "ew"}, {"EYCIRC", "ej"}, {"IWCIRC", "iw"},
    {"IYCIRC", "ij"}, {"OWCIRC", "ow"}, {"OYCIRC", "oj"}, {"UWCIRC", "uw"}, {"UYCIRC", "uj"},
    {"AWTIL", "&U~"}, {"AYTIL", "&~j"}, {"EWTIL", "e~w"}, {"EYTIL", "e~j"}, {"IWTIL", "i~w"},
    {"IYTIL", "i~j"}, {"OWTIL", "o~w"}, {"OYTIL", "o~j"}, {"UWTIL", "u~w"}, {"UYTIL", "u~j"},
};

// Consonants alone (codas, the first consonant of a cluster, and what the
// fallbacks reach), cut from between two "a": at the end of a word espeak-ng
// reduces some of them to nothing.
constexpr Pair kCodas[] = {
    {"B", "b"},  {"C", "k"},   {"D", "d"},    {"F", "f"},   {"G", "g"},  {"J", "Z"},   {"K", "k"},
    {"L", "l"},  {"M", "m"},   {"N", "n"},    {"P", "p"},   {"Q", "k"},  {"R", "*"},   {"S", "s"},
    {"T", "t"},  {"V", "v"},   {"X", "S"},    {"Z", "z"},   {"CH", "S"}, {"LH", "l^"}, {"NH", "n^"},
    {"RR", "x"}, {"DJ", "dZ"}, {"TCH", "tS"}, {"KS", "ks"}, {"H", "h"},
};

constexpr size_t kMaxName = 8;

void add(std::vector<UnitSpec>& units, std::string name, std::string phonemes, size_t first,
         size_t end = 0) {
  if (name.size() <= kMaxName) units.push_back({std::move(name), std::move(phonemes), first, end});
}

// Phonemes in an espeak-ng mnemonic string ("ks" is two, "tS" and "l^" one).
size_t phonemeCount(std::string_view ph) {
  static constexpr std::string_view kWhole[] = {"tS", "dZ", "l^", "n^"};
  for (const auto whole : kWhole) {
    if (ph == whole) return 1;
  }
  return ph.size();
}

}  // namespace

std::vector<UnitSpec> unitInventory() {
  std::vector<UnitSpec> units;
  for (const auto& [onset, onsetPh] : kOnsets) {
    for (const auto& [vowel, vowelPh] : kNuclei) {
      add(units, std::string("$") + onset + vowel, std::string("'") + onsetPh + vowelPh, 0);
    }
  }
  for (const auto& [name, ph] : kDiphthongs)
    add(units, std::string("$") + name, std::string("'") + ph, 0);
  for (const auto& [name, ph] : kCodas) {
    add(units, std::string("$") + name, std::string("'a") + ph + "a", 1, 1 + phonemeCount(ph));
  }
  // A vowel and its coda consonant, a two-character token that is not cut.
  for (const auto& [vowel, vowelPh] : kNuclei) {
    if (std::string_view(vowel).size() != 1) continue;
    for (const auto& [coda, codaPh] : kCodas) {
      add(units, std::string("$") + vowel + coda, std::string("'") + vowelPh + codaPh + "a", 0,
          1 + phonemeCount(codaPh));
    }
  }
  add(units, "$NN", "'&~N", 1);  // the nasal murmur after a closed vowel
  add(units, "$W", "'u", 0);
  add(units, "$Y", "'i", 0);
  std::sort(units.begin(), units.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  units.erase(std::unique(units.begin(), units.end(),
                          [](const auto& a, const auto& b) { return a.name == b.name; }),
              units.end());
  return units;
}

}  // namespace lq::voice
