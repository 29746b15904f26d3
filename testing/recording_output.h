// A speech output that plays nothing and writes down what would have been
// heard, in order: "_65" for a file (its name without folder and ".wav"),
// "image:" followed by the samples of an in-memory sound, "sleep:50",
// "stop", and "words:" followed by a run of letters that speak hands to the
// synthesizer. Keys to be "typed" are queued in it.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "speech/speech_output.h"

namespace lq::testing {

class RecordingOutput : public speech::SpeechOutput {
 public:
  bool playFile(const std::string& path) override;
  bool fileExists(const std::string& path) override;
  void playImage(const std::vector<uint8_t>& image) override;
  bool soundBusy() override { return false; }
  void stopSound() override { events.push_back("stop"); }
  bool keyWaiting() override { return !keys.empty(); }
  unsigned char takeKey() override;
  void sleepMs(int ms) override { events.push_back("sleep:" + std::to_string(ms)); }
  void waitForEvent() override {}
  void setSpeechCutting(bool on) override { cutting = on; }
  bool speechCutting() const override { return cutting; }
  void setRate15(bool on) override { rate15on = on; }
  bool rate15() const override { return rate15on; }

  std::vector<std::string> events;
  std::deque<unsigned char> keys;
  std::set<std::string> missing;  // file names (as recorded) that do not exist
  bool cutting = false;
  bool rate15on = false;
};

// Installs a fresh recorder as the speech output (and as the taker of letter
// runs) and returns it; the speech state is reset with its folders pointing
// at dir. removeRecorder puts the real ones back.
RecordingOutput& installRecorder(const std::string& dir);
void removeRecorder();

}  // namespace lq::testing
