// Puts braille under the console: a program calls startBraille before its
// first output, and from then on the console's rows go to the braille
// server and to a BRLTTY display when either is there.
#pragma once

namespace lq::braille {

void startBraille();

}  // namespace lq::braille
