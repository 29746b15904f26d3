// The engine's sound in play mode: the suite's sound output.
#include <string>

#include "platform/event_log.h"
#include "sound/wave_out.h"
#include "tts/utts_state.h"

namespace lq::tts {
namespace {

// Logs each piece's byte count, then plays it as 16-bit mono at kEngineRate with no speed-up.
class SoundOutput : public EngineSound {
 public:
  void play(const uint8_t* samples, size_t length) override {
    logEvent("sound", std::to_string(length) + " bytes");
    sound::playPcm(samples, length, kEngineRate, 1, 16, sound::Speedup::None);
  }
  bool busy() override { return sound::soundBusy(); }
  void stop() override { sound::stopSound(); }
};

}  // namespace

EngineSound& engineSound() {
  EngineState& s = engineState();
  // Created lazily, so a null sound set earlier, or a reset, gives the sound output back on the
  // next call.
  if (!s.sound) s.sound = std::make_unique<SoundOutput>();
  return *s.sound;
}

void setEngineSound(std::unique_ptr<EngineSound> sound) {
  engineState().sound = std::move(sound);
}

}  // namespace lq::tts
