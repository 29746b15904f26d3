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
// espeak-ng's pitch settings (0-100). The units are rendered without
// intonation, at a fundamental of 99.3 Hz: one period is 111 samples at
// 11025 Hz. The words keep espeak-ng's usual intonation around about the
// same pitch.
constexpr int kUnitPitch = 60;
constexpr int kUnitPitchRange = 0;
constexpr int kWordPitch = 44;
constexpr int kWordPitchRange = 50;

}  // namespace lq::sounds
