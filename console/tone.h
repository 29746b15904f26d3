// The console's looping square-wave tone, built as an 8-bit mono 11025 Hz
// WAV image and handed to whoever plays sound.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lq::console {

// The WAV image of one second of a square wave of the given frequency (at
// least 1 Hz): 44-byte header, then samples alternating between 96 and 160,
// the last one 128. Empty for a frequency of 0.
std::vector<uint8_t> buildToneImage(int frequency);

// Plays the image in a loop until called again with an empty image (stop).
// Silent until the sound output installs itself.
using ToneHook = std::function<void(const std::vector<uint8_t>& image)>;
void setToneHook(ToneHook hook);

// Plays the tone (a frequency of 0 is refused and plays nothing).
void startTone(int frequency);
void stopTone();
// The image now playing, empty when none.
const std::vector<uint8_t>& currentTone();

}  // namespace lq::console
