// Types 5 and 54: espeak-ng, in the program's own thread. Its samples go to
// the suite's own sound output, so that a key cuts them off like any other
// sound and a capture device records them; with an output file name they
// are written to that WAV file instead. A text is cut into pieces that are
// synthesized one at a time as the sound output drains, on every pump of
// the event loop, so that busy never waits and a key silences at once.
#pragma once

#include <memory>

#include "sapi/server_switch.h"

namespace lq::sapi {

std::unique_ptr<ServerBridge> makeEspeakBridge();

// The server rate (-10 slowest, 0 normal, 10 fastest; a third or three
// times the normal 175 words per minute at the ends) as espeak-ng's words
// per minute, within the 80 to 450 it accepts.
int espeakWordsPerMinute(int rate);

// The voice a configured number selects among count installed voices: 0
// (also what a missing number reads as) is the Brazilian Portuguese voice
// when there is one; 1 to count is that voice; anything else is voice 1 and
// the normal rate.
struct VoiceChoice {
  int index = 0;  // 0-based
  bool keepRate = true;
};
VoiceChoice chooseEspeakVoice(int number, int count, int brazilianIndex);

}  // namespace lq::sapi
