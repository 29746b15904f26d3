// Turning synthesizer output into the suite's sound files: rate reduction,
// silence trimming, loudness levelling, 8-bit conversion and the telephone
// tones. Samples are floats in -1 … 1 until the last step.
#pragma once

#include <cstdint>
#include <vector>

namespace lq::sounds {

using Samples = std::vector<float>;

// The one format of every recorded sound: 8-bit unsigned mono at this rate.
constexpr uint32_t kSoundRate = 11025;

// Divides the sample rate by factor (at least 1): a windowed-sinc low-pass
// below the new half rate, then every factor-th sample. The output has
// ceil(size / factor) samples.
Samples decimate(const Samples& in, int factor);

// Cuts the quiet lead and tail, keeping a short margin on each side and
// fading its edges so that the file starts and ends at silence. A sound that
// is silent throughout gives an empty result.
Samples trimSilence(const Samples& in, uint32_t rate);

// The level of the voiced part: the root mean square over the 10 ms frames
// that are at most 20 dB below the loudest one. 0 for silence.
double activeLevel(const Samples& in, uint32_t rate);

// Scales the sound so that its activeLevel is kSpeechLevel; the few peaks
// that would pass kLimiterKnee are bent softly so nothing reaches full scale.
constexpr double kSpeechLevel = 0.2;
constexpr double kLimiterKnee = 0.7;
Samples levelLoudness(const Samples& in, uint32_t rate);
// Multiplies by gain through the same soft limiter.
Samples scaleSoftly(const Samples& in, double gain);

// Where a sound stops into digital silence (a stop's burst before the gap
// that precedes its vowel, the pause between two words of a name), its last
// millisecond is faded so that the waveform does not stop dead. silence is
// the level below which a sample counts as silent: kEightBitSilence for
// sound that is then converted to 8 bits.
constexpr float kEightBitSilence = 1.5f / 128;
void releaseIntoSilence(Samples& unit, float silence);

// Rounds to unsigned 8 bits, 128 being silence; out-of-range values clip.
std::vector<uint8_t> toUnsigned8(const Samples& in);

// Converts to unsigned 8 bits with error feedback: the rounding error is fed
// back through a filter that follows the sound's own spectral envelope
// (linear prediction over 10 ms frames), so the noise lies under the speech
// in every band instead of filling the quiet ones. What is quieter than half
// a step is silence, and stays free of noise.
std::vector<uint8_t> toUnsigned8Shaped(const Samples& in);

// Converts as toUnsigned8Shaped, after easing every place where the sound
// would stop dead into a gap (releaseIntoSilence, then wherever the 8-bit
// result still has a sample 6 or more steps from silence followed by 20
// flat ones): the suite's recorded sounds and voice units never click.
std::vector<uint8_t> toUnsigned8Eased(Samples in);

// The row and column frequencies of a telephone key ("0"-"9", "*", "#").
// False for any other character.
bool dtmfFrequencies(char key, double& low, double& high);

// The tone of a key: both sines, the high one a little stronger as on a
// telephone line, with short fades. Empty for a character that is no key.
constexpr double kDtmfSeconds = 0.15;
Samples dtmfTone(char key, uint32_t rate, double seconds = kDtmfSeconds);

// A complete canonical WAV file (44-byte header) holding the samples as
// 11025 Hz 8-bit mono.
std::vector<uint8_t> wavFileImage(const std::vector<uint8_t>& samples);

}  // namespace lq::sounds
