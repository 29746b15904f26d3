// Where the diphone synthesizer's sound goes. The synthesizer fills its
// sample buffer and hands it over as a WAV image each time it is full and at
// the end of each text; the speech layer connects this to the sound output.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lq::diphone {

class DiphoneSink {
 public:
  virtual ~DiphoneSink() = default;
  // Plays an in-memory WAV image (44-byte header, then unsigned 8-bit mono
  // samples at 11025 Hz) and returns when it has been played or cut off.
  // The image is only valid during the call.
  virtual void playWaveImage(const uint8_t* image, size_t length) = 0;
  // True while sound is still playing; a waiting key stops it and answers
  // false. Called in a loop that pumps the event loop.
  virtual bool isSpeaking() = 0;
  // True once speech has been cut off (by a key): the synthesizer then drops
  // the rest of the text it is speaking.
  virtual bool speechStopped() { return false; }
};

// The sink used until another is set: the sound is discarded.
DiphoneSink& silentSink();

}  // namespace lq::diphone
