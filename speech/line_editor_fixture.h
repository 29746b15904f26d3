// The line editor on a displayed but silent console, with a speech recorder:
// keys are queued before the edit, and what was heard is read back as
// sound names ("_97", "_DEL", "click", "beep", "speak:text").
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_state.h"
#include "console/front_end.h"
#include "console/silent_front_end.h"
#include "platform/event_loop.h"
#include "platform/ini.h"
#include "speech/line_editor.h"
#include "speech/speech.h"
#include "testing/recording_output.h"
#include "testing/test_support.h"
#include "console/key_codes.h"

namespace lq::speech {

using namespace keys;

// One key as the keyboard queue delivers it, with the modifiers held.
struct Key {
  std::vector<unsigned char> bytes;
  unsigned modifiers = 0;
};

inline std::vector<Key> typed(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back({{static_cast<unsigned char>(c)}});
  return keys;
}
inline Key ext(unsigned char code, unsigned modifiers = 0) {
  return {{0, code}, modifiers};
}
inline Key shifted(unsigned char code) {
  return ext(code, console::kShiftDown);
}

// Extended codes used by the tests.

class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
    ini::resetIni();
    events::resetEventLoop();
    console::resetConsole();
    out_ = &lq::testing::installRecorder(home_.path());
    setSpeechObserver([this](std::string_view kind, std::string_view text) {
      if (kind != "speak") return;
      out_->events.push_back("speak:" + std::string(text));
      snapshots_.push_back(rowText(kRow));
      backgrounds_.push_back(backgroundsAt(kRow));
    });
  }
  void TearDown() override {
    setSpeechObserver({});
    lq::testing::removeRecorder();
    console::resetConsole();
    events::resetEventLoop();
    if (savedHome_.empty()) {
      unsetenv("XDG_CONFIG_HOME");
    } else {
      setenv("XDG_CONFIG_HOME", savedHome_.c_str(), 1);
    }
    ini::resetIni();
  }

  // The bar caret ("CURSORLEGADO=N"); before the first edit.
  void useBarCursor() {
    std::filesystem::create_directories(home_.path() + "/loquax");
    std::ofstream(home_.path() + "/loquax/Loquax.ini", std::ios::app)
        << "[VIDEO]\nCURSORLEGADO=N\n";
    ini::resetIni();
  }

  void openConsole() {
    if (frontEnd_) return;
    auto frontEnd = std::make_unique<console::SilentFrontEnd>(false);
    frontEnd_ = frontEnd.get();
    recording_ = frontEnd->sharedRecording();
    console::useFrontEnd(std::move(frontEnd));
    console::ensureConsoleWindow();
  }

  void queue(const std::vector<Key>& keys) {
    openConsole();
    for (const Key& key : keys) {
      for (unsigned char b : key.bytes) console::pushKey(b, key.modifiers);
    }
  }

  // Types the keys one by one from the event loop, each once a read waits
  // for it, as a user would.
  void typeLater(const std::vector<Key>& keys) {
    auto left = std::make_shared<std::vector<Key>>(keys);
    events::addPumpHook([left] {
      if (!left->empty() && console::consoleState().keyboard.reading) {
        for (unsigned char b : left->front().bytes) console::pushKey(b, left->front().modifiers);
        left->erase(left->begin());
      }
      return left->empty() ? -1 : 0;
    });
  }

  struct Result {
    std::string line;
    int key;
  };

  // Edits text in a field at (kColumn, kRow) with the keys queued.
  Result edit(std::string text, const std::vector<Key>& keys, int maxLen = 20, int width = 20,
              bool editable = true) {
    queue(keys);
    out_->events.clear();
    const int key = editField(text, kColumn, kRow, maxLen, width, editable);
    return {text, key};
  }

  // What was heard, clicks and beeps told apart, pauses and stops left out.
  std::vector<std::string> heard() const {
    const std::string click(speechState().clickSamples.begin(), speechState().clickSamples.end());
    std::vector<std::string> names;
    for (const std::string& e : out_->events) {
      if (e == "stop" || e.starts_with("sleep:")) continue;
      if (e.starts_with("image:")) {
        names.push_back(e.substr(6) == click ? "click" : "beep");
      } else {
        names.push_back(e);
      }
    }
    return names;
  }

  int count(const std::string& name) const {
    const auto names = heard();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }

  static std::string rowText(int row) {
    std::string text;
    for (int c = 1; c <= console::kColumns; ++c) {
      text += static_cast<char>(console::screenCharAt(c, row));
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  // The background colour of the field's first ten cells, one hex digit
  // each.
  static std::string backgroundsAt(int row) {
    std::string digits;
    for (int c = kColumn; c < kColumn + 10; ++c) {
      digits += "0123456789abcdef"[console::screenAttrAt(c, row) >> 4];
    }
    return digits;
  }

  static constexpr int kColumn = 5;
  static constexpr int kRow = 3;

  const char* savedValue_ = std::getenv("XDG_CONFIG_HOME");
  std::string savedHome_ = savedValue_ ? savedValue_ : "";
  lq::testing::TempDir home_;
  lq::testing::RecordingOutput* out_ = nullptr;
  console::SilentFrontEnd* frontEnd_ = nullptr;
  std::shared_ptr<console::SilentFrontEnd::Recording> recording_;
  // The field's row each time something was spoken.
  std::vector<std::string> snapshots_;
  std::vector<std::string> backgrounds_;
};

// Joins key lists: keys({typed("ab"), {ext(kHome)}}).
inline std::vector<Key> keys(std::initializer_list<std::vector<Key>> parts) {
  std::vector<Key> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace lq::speech
