// What the joiner can tell of a recording before joining it: whether it
// would be taken at all, its format and how long it lasts, read by the
// same rules as a join (only whole frames that the file really holds).
#pragma once

#include <cstdint>
#include <string>

#include "app/joiner.h"
#include "wav/wav_header.h"

namespace lq::joiner {

struct SourceFacts {
  enum class Problem { none, notFound, notWav, unsupported };
  Problem problem = Problem::notFound;
  wav::PcmFormat format;
  uint64_t frames = 0;  // whole sample frames held
};

// Reads the header of the file osName (a plain file only).
SourceFacts readSourceFacts(const std::string& osName);

// F2 on a file: "dois minutos e treze segundos; vinte e dois mil e
// cinqüenta hertz, mono, dezesseis bits; compatível com o destino", or why
// it cannot be joined. Windows-1252.
std::string sourceWords(const SourceFacts& facts, const JoinState& join);

// F2 with no name: what the destination holds so far.
std::string destinationWords(const JoinerState& state);

// The length of the samples a join holds: "um minuto e cinco segundos".
std::string joinedDuration(const JoinState& join);

}  // namespace lq::joiner
