// The units of the voice: every name the letter-to-diphone rules can ask
// for, and the shorter ones their fallbacks reach, each with the espeak-ng
// phonemes it is cut from.
#pragma once

#include <string>
#include <vector>

namespace lq::voice {

struct UnitSpec {
  std::string name;      // index name: "$" + upper-case notation, at most 8 characters
  std::string phonemes;  // espeak-ng phonemes of the carrier word
  size_t firstPhoneme;   // the unit starts at this phoneme of the carrier
  size_t endPhoneme;     // and ends where this one starts (0: at the pause after the word)
};

// Sorted by name in index order, without duplicates.
std::vector<UnitSpec> unitInventory();

}  // namespace lq::voice
