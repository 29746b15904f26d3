#include "speech/speech_output.h"

#include <unistd.h>

#include "console/console.h"
#include "platform/event_loop.h"
#include "platform/text_encoding.h"
#include "sound/wave_out.h"

namespace lq::speech {
namespace {

// Speech through the sound output, keys from the console.
class WaveOutput : public SpeechOutput {
 public:
  bool playFile(const std::string& path) override { return sound::playWavFile(toUtf8(path)) != -1; }
  bool fileExists(const std::string& path) override {
    return access(toUtf8(path).c_str(), R_OK) == 0;
  }
  void playImage(const std::vector<uint8_t>& image) override {
    sound::playWavMemory(image.data(), image.size());
  }
  bool soundBusy() override { return sound::soundBusy(); }
  void stopSound() override { sound::stopSound(); }
  bool keyWaiting() override { return console::keyPressed(); }
  unsigned char takeKey() override { return console::readKey(); }
  // Pauses space sounds apart: heard on a sound card, kept as silence in a
  // capture, and free on the silent device, so that scripts driving a
  // program run at full speed.
  void sleepMs(int ms) override { sound::playPause(ms); }
  void waitForEvent() override { events::waitAndPump(silent() ? 0 : 50); }
  void setSpeechCutting(bool on) override { sound::waveOutOptions().speechCutting = on; }
  bool speechCutting() const override { return sound::waveOutOptions().speechCutting; }
  void setRate15(bool on) override { sound::waveOutOptions().rate15 = on; }
  bool rate15() const override { return sound::waveOutOptions().rate15; }

 private:
  static bool silent() {
    const std::string active = sound::activeDeviceName();
    return active == "nulo" || (active.empty() && sound::configuredDeviceName() == "nulo");
  }
};

std::unique_ptr<SpeechOutput>& current() {
  static std::unique_ptr<SpeechOutput> output = std::make_unique<WaveOutput>();
  return output;
}

}  // namespace

SpeechOutput& speechOutput() {
  return *current();
}

void setSpeechOutput(std::unique_ptr<SpeechOutput> output) {
  current() = output ? std::move(output) : std::make_unique<WaveOutput>();
}

}  // namespace lq::speech
