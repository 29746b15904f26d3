// The engine as the suite's speech server type 3: start with a rate and a
// pitch, speak, the busy test, silence, finish. Every call posts the
// wake-up message, so that a wait of the caller's looks again.
#pragma once

#include <string>
#include <string_view>

namespace lq::tts {

constexpr int kServerWakeUp = 2980;

// The duration and pitch factors of a rate and a pitch.
double durationFactorFor(int rate);
double pitchFactorFor(int pitch);

// output empty: speak aloud; otherwise write that WAV file. The voice
// number is not used.
bool ttsStart(int voice, int rate, int pitch, const std::string& output);
void ttsSpeak(std::string_view text);
// A key waiting in the console's queue silences the engine: false then.
bool ttsBusy();
void ttsSilence();
// Waits for the end of the speech, then releases the engine.
void ttsFinish();

}  // namespace lq::tts
