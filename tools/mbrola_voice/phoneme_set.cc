/*
 * Lists the voice's 38 phonemes, each with the espeak-ng mnemonic its carriers are spoken with,
 * and a stop flag set for p, b, t, d, k, g, tx and dj. Some names share a source: "s" and "s2"
 * both come from "s", and "r" and "r2" both from "*". cutAll walks this list in order, so the
 * diphone order follows it.
 */
#include "tools/mbrola_voice/phoneme_set.h"

namespace lq::mbrolavoice {

const std::vector<PhonemeSource>& phonemeSet() {
  // A function-local static, built once on first call; the returned reference stays valid for the
  // whole program.
  static const std::vector<PhonemeSource> set = {
      {"a", "a"},       {"@", "&"},         {"e", "e"},         {"E", "E"},       {"i", "i"},
      {"o", "o"},       {"O", "O"},         {"u", "u"},         {"an", "&~"},     {"en", "e~"},
      {"in", "i~"},     {"on", "o~"},       {"un", "u~"},       {"y", "j"},       {"w", "w"},
      {"p", "p", true}, {"b", "b", true},   {"t", "t", true},   {"d", "d", true}, {"k", "k", true},
      {"g", "g", true}, {"tx", "tS", true}, {"dj", "dZ", true}, {"f", "f"},       {"v", "v"},
      {"s", "s"},       {"z", "z"},         {"x", "S"},         {"j", "Z"},       {"s2", "s"},
      {"m", "m"},       {"n", "n"},         {"nh", "n^"},       {"l", "l"},       {"lh", "l^"},
      {"r", "*"},       {"rr", "x"},        {"r2", "*"},
  };
  return set;
}

}  // namespace lq::mbrolavoice
