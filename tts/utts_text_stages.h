// The Portuguese text stages (normalisation, dictionaries, rules, stress,
// prosody) as the engine's TextStages.
#pragma once

#include "tts/utts_engine.h"

namespace lq::tts {

// The stages over one set of loaded data, kept for the life of the stages.
// The prosody loader's detailed messages go to standard error.
TextStages portugueseTextStages();

}  // namespace lq::tts
