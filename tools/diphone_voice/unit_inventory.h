// The units of the voice: every name the letter-to-diphone rules can ask
// for, and the shorter ones their fallbacks reach, each with the espeak-ng
// phonemes it is cut from. Every unit is spoken unstressed inside a carrier
// word ("'p&" before it, "na" after it), so that it is cut from running
// speech: no unit carries the attack or the decay of a word of its own.
#pragma once

#include <string>
#include <vector>

namespace lq::voice {

struct UnitSpec {
  std::string name;      // index name: "$" + upper-case notation, at most 8 characters
  std::string phonemes;  // espeak-ng phonemes of the whole carrier word
  size_t firstPhoneme;   // the unit starts at this phoneme of the carrier
  size_t tailPhonemes;   // and ends this many phonemes before the carrier's last "na"
};

// Sorted by name in index order, without duplicates.
std::vector<UnitSpec> unitInventory();

}  // namespace lq::voice
