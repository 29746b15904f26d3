#include "tools/diphone_voice/unit_inventory.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "tools/diphone_voice/unit_shape.h"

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

// Vowels: plain (open e and o), closed ("CIRC") and nasal ("TIL"). A nasal
// vowel ends in the nasal murmur it has before a consonant or a pause in
// running speech ("campo", "bom", "sim"), the same murmur the synthesizer
// adds with "$NN" when a nasal unit is missing.
constexpr Pair kNuclei[] = {
    {"A", "a"},      {"E", "E"},      {"I", "i"},      {"O", "O"},      {"U", "u"},
    {"ACIRC", "&"},  {"ECIRC", "e"},  {"ICIRC", "i"},  {"OCIRC", "o"},  {"UCIRC", "u"},
    {"ATIL", "&~N"}, {"ETIL", "e~N"}, {"ITIL", "i~N"}, {"OTIL", "o~N"}, {"UTIL", "u~N"},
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
// The carrier around every unit: a stressed syllable before it and an
// unstressed one after it, which starts with kCarrierLastConsonant. The vowel before the unit is
// the central one
// ("&"): whatever vowel comes before the unit in a sentence, the onset of
// its consonant then carries no strong colour of another vowel into it.
constexpr std::string_view kBefore = "'p&";
constexpr size_t kBeforePhonemes = 2;

// The unit spoken as phonemes inside the carrier: it starts at phoneme
// first of them and ends tail phonemes before their end.
void add(std::vector<UnitSpec>& units, std::string name, std::string_view phonemes, size_t first,
         size_t tail) {
  if (name.size() > kMaxName) return;
  std::string word = std::string(kBefore) + std::string(phonemes) + kCarrierLastConsonant + "a";
  units.push_back({std::move(name), std::move(word), kBeforePhonemes + first, tail});
}

}  // namespace

std::vector<UnitSpec> unitInventory() {
  std::vector<UnitSpec> units;
  for (const auto& [onset, onsetPh] : kOnsets) {
    for (const auto& [vowel, vowelPh] : kNuclei) {
      add(units, std::string("$") + onset + vowel, std::string(onsetPh) + vowelPh, 0, 0);
    }
  }
  for (const auto& [name, ph] : kDiphthongs) add(units, std::string("$") + name, ph, 0, 0);
  // A consonant alone, between two "a".
  for (const auto& [name, ph] : kCodas) {
    add(units, std::string("$") + name, std::string("a") + ph + "a", 1, 1);
  }
  // A vowel and its coda consonant.
  for (const auto& [vowel, vowelPh] : kNuclei) {
    if (std::string_view(vowel).size() != 1) continue;
    for (const auto& [coda, codaPh] : kCodas) {
      add(units, std::string("$") + vowel + coda, std::string(vowelPh) + codaPh + "a", 0, 1);
    }
  }
  add(units, "$NN", "&~Na", 1, 1);  // the nasal murmur after a closed vowel
  add(units, "$W", "u", 0, 0);
  add(units, "$Y", "i", 0, 0);
  std::sort(units.begin(), units.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  units.erase(std::unique(units.begin(), units.end(),
                          [](const auto& a, const auto& b) { return a.name == b.name; }),
              units.end());
  return units;
}

}  // namespace lq::voice
