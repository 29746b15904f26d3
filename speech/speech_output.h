// What speaking needs from the rest of the system: playing recorded files
// and built sounds, the busy test, stopping, keys and pauses. The real one
// plays through the sound output and waits through the event loop; tests put
// in a recorder and check what would have been heard, in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lq::speech {

class SpeechOutput {
 public:
  virtual ~SpeechOutput() = default;

  // Plays a WAV file (Windows-1252 path) to its end, or until stopped.
  // A missing or unreadable file is silence; false then.
  virtual bool playFile(const std::string& path) = 0;
  virtual bool fileExists(const std::string& path) = 0;
  // Starts an in-memory WAV image (44-byte header and samples); callers
  // wait for it with soundBusy.
  virtual void playImage(const std::vector<uint8_t>& image) = 0;
  // True while sound plays; pumps the event loop once.
  virtual bool soundBusy() = 0;
  virtual void stopSound() = 0;

  virtual bool keyWaiting() = 0;
  virtual unsigned char takeKey() = 0;
  // Sleeps, pumping the event loop.
  virtual void sleepMs(int ms) = 0;
  // Blocks until something happens (a key, a sound buffer, a message).
  virtual void waitForEvent() = 0;

  // Options of the sound output.
  virtual void setSpeechCutting(bool on) = 0;
  virtual bool speechCutting() const = 0;
  virtual void setRate15(bool on) = 0;
  virtual bool rate15() const = 0;
};

// The output in use; a silent one until another is set.
SpeechOutput& speechOutput();
void setSpeechOutput(std::unique_ptr<SpeechOutput> output);

}  // namespace lq::speech
