// Fuzz driver for the screen review: the first part of the input fills the
// grid (characters and colours), the rest is typed as keys. Whatever the
// screen holds and whatever is typed, the review must end at Escape without
// reading outside the grid or changing it.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_state.h"
#include "console/silent_front_end.h"
#include "platform/event_loop.h"
#include "platform/ini.h"
#include "review/screen_review.h"
#include "speech/speech.h"
#include "speech/speech_output.h"

namespace {

constexpr size_t kCells = lq::console::kColumns * lq::console::kRows;

// Speech that plays nothing and ends at once; keys come from the console.
class SilentSpeech : public lq::speech::SpeechOutput {
 public:
  bool playFile(const std::string&) override { return true; }
  bool fileExists(const std::string&) override { return true; }
  void playImage(const std::vector<uint8_t>&) override {}
  bool soundBusy() override { return false; }
  void stopSound() override {}
  bool keyWaiting() override { return lq::console::keyPressed(); }
  unsigned char takeKey() override { return lq::console::readKey(); }
  void sleepMs(int) override {}
  void waitForEvent() override {}
  void setSpeechCutting(bool) override {}
  bool speechCutting() const override { return false; }
  void setRate15(bool) override {}
  bool rate15() const override { return false; }
};

bool setUpOnce() {
  static char dir[] = "/tmp/lq-review-fuzz-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  setenv("XDG_CONFIG_HOME", dir, 1);
  lq::speech::setSpeechOutput(std::make_unique<SilentSpeech>());
  lq::speech::speechState().sapiPending = false;
  // Words are not synthesized: the review's reading is what is under test.
  lq::speech::setLetterRunSpeaker([](std::string_view) {});
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUpOnce();
  (void)ready;
  using namespace lq;
  events::resetEventLoop();
  console::resetConsole();
  console::useFrontEnd(std::make_unique<console::SilentFrontEnd>(false));
  console::ensureConsoleWindow();
  console::Screen& screen = console::consoleState().screen;
  const size_t gridBytes = std::min(size / 2, kCells);
  for (size_t i = 0; i < gridBytes; ++i) {
    screen.chars[i] = data[i];
    screen.attrs[i] = static_cast<uint8_t>(data[i] * 7);
  }
  const console::Screen before = screen;
  // Keys are typed one at a time as the review waits; Escape once they run
  // out. A review still going after many of them is a hang.
  size_t next = gridBytes;
  int escapes = 0;
  events::addPumpHook([&] {
    if (!console::consoleState().keyboard.reading || console::keyWaiting()) return 0;
    if (next < size) {
      console::pushKey(data[next++]);
    } else if (++escapes > 50) {
      std::abort();
    } else {
      console::pushKey(27);
    }
    return 0;
  });
  review::screenReview();
  if (std::memcmp(before.chars.data(), screen.chars.data(), kCells) != 0) std::abort();
  if (std::memcmp(before.attrs.data(), screen.attrs.data(), kCells) != 0) std::abort();
  events::resetEventLoop();
  console::resetConsole();
  return 0;
}
