#include "speech/speech_output.h"

#include <unistd.h>

#include "console/console.h"
#include "platform/event_loop.h"
#include "platform/text_encoding.h"

namespace lq::speech {
namespace {

// Plays nothing but keeps the keys real: what a program without any sound
// device has.
class SilentOutput : public SpeechOutput {
 public:
  bool playFile(const std::string& path) override { return fileExists(path); }
  bool fileExists(const std::string& path) override {
    return access(toUtf8(path).c_str(), R_OK) == 0;
  }
  void playImage(const std::vector<uint8_t>&) override {}
  bool soundBusy() override {
    events::pumpPending();
    return false;
  }
  void stopSound() override {}
  bool keyWaiting() override { return console::keyPressed(); }
  unsigned char takeKey() override { return console::readKey(); }
  // Pauses only space sounds apart: with nothing audible there is nothing
  // to wait for, and scripts driving a program run at full speed.
  void sleepMs(int) override { events::pumpPending(); }
  void waitForEvent() override { events::waitAndPump(50); }
  void setSpeechCutting(bool on) override { cutting_ = on; }
  bool speechCutting() const override { return cutting_; }
  void setRate15(bool on) override { rate15_ = on; }
  bool rate15() const override { return rate15_; }

 private:
  bool cutting_ = false;
  bool rate15_ = false;
};

std::unique_ptr<SpeechOutput>& current() {
  static std::unique_ptr<SpeechOutput> output = std::make_unique<SilentOutput>();
  return output;
}

}  // namespace

SpeechOutput& speechOutput() {
  return *current();
}

void setSpeechOutput(std::unique_ptr<SpeechOutput> output) {
  current() = output ? std::move(output) : std::make_unique<SilentOutput>();
}

}  // namespace lq::speech
