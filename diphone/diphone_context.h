// Matching the left and right contexts of a rule against a word.
#pragma once

#include <string_view>

namespace lq::diphone {

// word holds the current word; positions are 1-based, 0 and size + 1 being
// its edges. left is matched leftwards from p, right rightwards from p.
bool matchLeft(std::string_view word, std::string_view left, long p);
bool matchRight(std::string_view word, std::string_view right, long p);

}  // namespace lq::diphone
