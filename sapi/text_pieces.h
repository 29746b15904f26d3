// Cutting a text into the pieces a synthesizer is given one at a time, so
// that no single synthesis holds up the program and speech starts with the
// first sentence. Pieces end after a sentence (".", "!", "?" before a blank)
// or a line; a longer run is cut at its last blank, and a run without blanks
// at a character boundary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lq::sapi {

constexpr size_t kLongestPiece = 400;

// utf8 may hold anything; pieces are never empty and hold no NUL (it becomes
// a blank), and pieces of blanks alone are left out. Joined together they
// give the text back, NULs aside, minus the blank-only pieces.
std::vector<std::string> cutIntoPieces(std::string_view utf8);

}  // namespace lq::sapi
