// The phonemes of the voice "br4", with the espeak-ng phonemes (Brazilian
// Portuguese) each is recorded from.
#pragma once

#include <string>
#include <vector>

namespace lq::mbrolavoice {

struct PhonemeSource {
  std::string name;    // the name in the synthesizer's input
  std::string espeak;  // espeak-ng phoneme mnemonic
  bool stop = false;   // a plosive or affricate: cut in its closure
};

// Every phoneme but the silence "_".
const std::vector<PhonemeSource>& phonemeSet();

}  // namespace lq::mbrolavoice
