// Cutting one diphone out of its carrier word: from the middle of the left
// phoneme to the middle of the right one (plosives are cut in their
// closure, where the sound is quietest). A silence half is never kept.
#pragma once

#include <string>
#include <vector>

#include "tools/mbrola_voice/carrier_render.h"
#include "tools/mbrola_voice/phoneme_set.h"

namespace lq::mbrolavoice {

struct DiphoneCut {
  std::vector<float> samples;
  size_t boundary = 0;  // where the right phoneme starts
};

// The carrier phonemes for left-right ("_" is the silence), and the index
// of the left phoneme in it (the right one follows it).
std::vector<std::string> carrierFor(const PhonemeSource* left, const PhonemeSource* right,
                                    size_t& leftIndex);

// Where phoneme index of the carrier begins (a plosive with its closure).
size_t phonemeStart(const Carrier& carrier, size_t index, const PhonemeSource& phoneme);

// Cuts the diphone whose left phoneme is carrier phoneme leftIndex (null
// phoneme sources stand for the silence).
DiphoneCut cutDiphone(const Carrier& carrier, const PhonemeSource* left, const PhonemeSource* right,
                      size_t leftIndex);

}  // namespace lq::mbrolavoice
