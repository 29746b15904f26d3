// Listening to a WAV file as it stands on disk: its samples are read in
// pieces, converted on the fly to a format every sound card plays, and
// streamed through the sound output's ring. A waiting key stops it at once.
#pragma once

#include "wav/pcm_convert.h"
#include "wav/wav_header.h"

namespace lq::sound {

// What the device is given for a file of this format: 16-bit samples, mono
// or stereo (more channels mixed down to two), at the file's own rate when
// it is one sound cards commonly play (8000 to 48000 Hz in the usual
// steps); otherwise at 44100 Hz for multiples of 11025 and 48000 Hz for the
// rest.
wav::SampleFormat listeningFormat(const wav::SampleFormat& file);

enum class ListenEnd {
  kPlayed,        // to its end
  kStoppedByKey,  // a key was waiting: the sound stopped, the key is still queued
  kNotPlayable,   // samples the converter cannot read
  kDeviceFailed,  // the device refused the sound, or stopped moving
};

// Plays the samples of the open file fd, walked as info says (integer PCM),
// from the first sample up to the last whole frame the file holds, and
// waits for the end of the sound. Every wait pumps the event loop and has
// a deadline. The file's position is not used.
ListenEnd listenToWav(int fd, const wav::WavFileInfo& info);

}  // namespace lq::sound
