// Making the letters folder from the sound list: each entry becomes one WAV
// file, spoken by a renderer (the synthesizer, or a fake in tests) or
// computed (telephone tones).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/audio_dsp.h"
#include "tools/sound_list.h"

namespace lq::sounds {

// Speaks words into samples at the renderer's own rate; false on failure.
using Renderer = std::function<bool(std::string_view words, Samples& out)>;

// The file image of one entry. renderRate is the renderer's rate, a whole
// multiple of kSoundRate. On failure the image is empty and error says why.
std::vector<uint8_t> buildSound(const SoundEntry& entry, const Renderer& render, int renderRate,
                                std::string& error);

// Writes every entry as folder/<name>.wav (created when missing) and removes
// the ".wav" files of the folder that the list no longer names. A file whose
// content would not change is left alone. False, with error, at the first
// entry that fails; files are replaced whole, never left half-written.
bool writeSoundFolder(const std::vector<SoundEntry>& entries, const std::string& folder,
                      const Renderer& render, int renderRate, std::string& error);

}  // namespace lq::sounds
