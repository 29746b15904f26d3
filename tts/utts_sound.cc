// The engine's sound in play mode: the suite's sound output.
#include <string>

#include "platform/event_log.h"
#include "speech/wave_out.h"
#include "tts/utts_state.h"

namespace lq::tts {
namespace {

class SoundOutput : public EngineSound {
 public:
  void play(const uint8_t* image, size_t length) override {
    logEvent("sound", std::to_string(length) + " bytes");
    sound::playWavMemory(image, length);
  }
  bool busy() override { return sound::soundBusy(); }
  void stop() override { sound::stopSound(); }
  bool rate15() const override { return sound::waveOutOptions().rate15; }
  void setRate15(bool on) override { sound::waveOutOptions().rate15 = on; }
  bool speechCutting() const override { return sound::waveOutOptions().speechCutting; }
  void setSpeechCutting(bool on) override { sound::waveOutOptions().speechCutting = on; }
};

}  // namespace

EngineSound& engineSound() {
  EngineState& s = engineState();
  if (!s.sound) s.sound = std::make_unique<SoundOutput>();
  return *s.sound;
}

void setEngineSound(std::unique_ptr<EngineSound> sound) {
  engineState().sound = std::move(sound);
}

}  // namespace lq::tts
