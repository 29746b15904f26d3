// The one voice the suite's sounds are made with: the diphone units and the
// recorded words are rendered by espeak-ng at the same pitch and pace, so
// that a number or a letter inside a sentence sounds like the rest of it.
#pragma once

namespace lq::sounds {

constexpr const char* kVoiceName = "pt-br";
constexpr int kVoiceWordsPerMinute = 175;
// The rate of the "rapido/" twins: the speech-cutting option drops every
// other pitch period, so the twins are made about that much faster.
constexpr int kFastWordsPerMinute = 330;
// espeak-ng's pitch setting (0-100). At this setting the voice's
// fundamental is about 110 Hz, one period of 100 samples at 11025 Hz.
constexpr int kVoicePitch = 68;
// The diphone units are rendered without intonation, the words with a
// narrow one.
constexpr int kUnitPitchRange = 0;
constexpr int kWordPitchRange = 25;

}  // namespace lq::sounds
