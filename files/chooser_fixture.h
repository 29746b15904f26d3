// The file chooser on the console model: a silent front-end, a speech
// recorder, a temporary folder as the current directory, and keys "typed"
// one at a time while the chooser waits, as a user would.
#pragma once

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/console_fixture.h"
#include "console/front_end.h"
#include "files/chooser_state.h"
#include "files/file_chooser.h"
#include "files/os_names.h"
#include "platform/text_encoding.h"
#include "speech/speech.h"
#include "testing/recording_output.h"

namespace lq::files {

class ChooserTest : public console::ConsoleTest {
 protected:
  // One thing the user does: a character, a named key with its modifiers,
  // or a look at the screen at that moment (action).
  struct Step {
    int character = -1;
    int virtualKey = 0;
    unsigned modifiers = 0;
    std::function<void()> action;
  };

  void SetUp() override {
    ConsoleTest::SetUp();
    open();
    recorder_ = &testing::installRecorder(sounds_.path());
    speech::setSpeechObserver([this](std::string_view kind, std::string_view text) {
      if (kind == "speak") recorder_->events.push_back("say:" + toUtf8(text));
    });
    // Names are heard whole; their full stops are not read out.
    speech::speechState().settings.speakPunctuationMarks = false;
    resetChooser();
    forgetOsNames();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    events::addPumpHook([this] {
      feedStep();
      return 0;
    });
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    speech::setSpeechObserver({});
    testing::removeRecorder();
    speech::resetSpeech();
    resetChooser();
    ConsoleTest::TearDown();
  }

  static Step ch(char c) { return Step{static_cast<unsigned char>(c), 0, 0, {}}; }
  static Step key(int vk, unsigned modifiers = 0) { return Step{-1, vk, modifiers, {}}; }
  static Step enter() { return ch(13); }
  static Step escape() { return ch(27); }
  static Step tab() { return ch(9); }
  static Step look(std::function<void()> action) { return Step{-1, 0, 0, std::move(action)}; }
  static std::vector<Step> text(const std::string& s) {
    std::vector<Step> steps;
    for (char c : fromUtf8(s)) steps.push_back(ch(c));
    return steps;
  }

  void type(const std::vector<Step>& steps) {
    steps_.insert(steps_.end(), steps.begin(), steps.end());
  }

  // Runs the prompt with the steps typed so far. Every step must be used,
  // and no more: an extra key the chooser waited for is a failure.
  std::string choose(int rows = 10, const std::string& mask = "*.WAV") {
    recorder_->events.clear();
    const std::string name = chooseFileName(rows, fromUtf8(mask));
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " keys were not read";
    EXPECT_EQ(overrun_, 0) << "the chooser waited for more keys";
    return toUtf8(name);
  }

  void touch(const std::string& osName) { testing::writeFile(dir_.file(osName), {1}); }

  // What was heard, in order: "say:" texts, recorded sounds ("_ACHEI"),
  // "beep" and "click". The full stop speak reads in a name is left out.
  std::vector<std::string> heard() const {
    std::vector<std::string> out;
    for (const std::string& e : recorder_->events) {
      if (e == "_46" && !out.empty() && out.back().starts_with("say:")) continue;
      if (e.starts_with("image:")) {
        out.push_back(e.size() == 6 + 512 ? "beep" : "click");
      } else if (e.starts_with("words:")) {
        // speak hands letter runs here; the observer has the whole text.
        continue;
      } else if (e != "stop" && !e.starts_with("sleep:")) {
        out.push_back(e);
      }
    }
    return out;
  }
  // Only the names spoken, in order.
  std::vector<std::string> said() const {
    std::vector<std::string> out;
    for (const std::string& e : recorder_->events)
      if (e.starts_with("say:")) out.push_back(e.substr(4));
    return out;
  }

  testing::TempDir dir_;
  testing::TempDir sounds_;
  testing::RecordingOutput* recorder_ = nullptr;

 private:
  // Keys come only while the chooser waits for one, as a user's would.
  void feedStep() {
    if (!console::consoleState().keyboard.reading || console::keyWaiting()) return;
    if (steps_.empty()) {
      ++overrun_;
      console::pushKey(27);  // ends any prompt, so that a test fails rather than hangs
      return;
    }
    Step step = steps_.front();
    steps_.pop_front();
    if (step.action) {
      step.action();
      feedStep();
    } else if (step.virtualKey != 0) {
      console::keyDown(step.virtualKey, step.modifiers);
    } else {
      console::typedChar(static_cast<unsigned char>(step.character), step.modifiers);
    }
  }

  std::deque<Step> steps_;
  int overrun_ = 0;
  std::filesystem::path previous_;
};

}  // namespace lq::files
