// The screen review on a displayed but silent console with a speech
// recorder: a known screen is written, keys are typed one by one as the
// review waits for them, and what was heard is read back with every text
// handed to speech as one entry ("speak:casa"), the sounds it was made of
// left out.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "review/screen_review.h"
#include "speech/line_editor_fixture.h"

namespace lq::review {

using speech::ext;
using speech::Key;
using speech::keys;
using speech::typed;

class ScreenReviewTest : public speech::LineEditorTest {
 protected:
  void SetUp() override {
    LineEditorTest::SetUp();
    resetScreenReview();
    openConsole();
    speech::setSpeechObserver([this](std::string_view kind, std::string_view text) {
      if (kind == "speak" && !ignoreSpeak_) out_->events.push_back("speak:" + std::string(text));
    });
  }
  void TearDown() override {
    resetScreenReview();
    LineEditorTest::TearDown();
  }

  // Writes text at (column, row) in the given colours.
  static void put(int column, int row, const std::string& text, int fore = 7, int back = 0) {
    console::setTextColor(fore);
    console::setBackColor(back);
    console::setCursor(column, row);
    console::writeText(text);
    console::setTextColor(7);
    console::setBackColor(0);
  }

  // Types the keys one by one, each once a read waits with nothing in the
  // queue; Escape when they run out (counted in overrun_, at most four
  // times). Returns the pump hook's id.
  int typeWhenAsked(const std::vector<Key>& keyList) {
    auto left = std::make_shared<std::vector<Key>>(keyList);
    overrun_ = 0;
    return events::addPumpHook([this, left] {
      if (!console::consoleState().keyboard.reading || console::keyWaiting()) return 0;
      if (left->empty()) {
        if (++overrun_ > 3) return -1;
        console::pushKey(27);
        return 0;
      }
      for (unsigned char b : left->front().bytes) console::pushKey(b, left->front().modifiers);
      left->erase(left->begin());
      return 0;
    });
  }

  // Runs the review from (column, row) with the keys typed as it asks for
  // them.
  std::vector<std::string> review(int column, int row, const std::vector<Key>& keyList) {
    console::setCursor(column, row);
    const int hook = typeWhenAsked(keyList);
    out_->events.clear();
    screenReview();
    events::removePumpHook(hook);
    return spoken();
  }

  // heard() with each spoken text folded into its "speak:" entry, and the
  // review's own start and end beeps taken off.
  std::vector<std::string> spoken() {
    std::vector<std::string> events = heard();
    std::vector<std::string> result;
    for (size_t i = 0; i < events.size(); ++i) {
      result.push_back(events[i]);
      if (!events[i].starts_with("speak:")) continue;
      const std::vector<std::string> parts = soundsOf(events[i].substr(6));
      if (std::equal(
              parts.begin(), parts.end(), events.begin() + static_cast<long>(i) + 1,
              events.begin() + static_cast<long>(std::min(events.size(), i + 1 + parts.size())))) {
        i += parts.size();
      }
    }
    if (result.size() >= 3 && result.front() == "beep") result.erase(result.begin());
    if (result.size() >= 2 && result[result.size() - 1] == "beep" &&
        result[result.size() - 2] == "beep") {
      result.resize(result.size() - 2);
    }
    return result;
  }

  // What speaking text alone sounds like on the recorder.
  std::vector<std::string> soundsOf(const std::string& text) {
    const std::vector<std::string> saved = out_->events;
    ignoreSpeak_ = true;
    out_->events.clear();
    speech::speak(text);
    ignoreSpeak_ = false;
    std::vector<std::string> sounds = heard();
    out_->events = saved;
    return sounds;
  }

  int overrun_ = 0;
  bool ignoreSpeak_ = false;
};

}  // namespace lq::review
