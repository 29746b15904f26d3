// Which letter of a Portuguese word carries the stress, from its spelling.
#pragma once

#include <string_view>

namespace lq::tts {

// 1-based position of the stressed letter, 0 when the word has no vowel.
// Any letter case.
int findStress(std::string_view word);

}  // namespace lq::tts
