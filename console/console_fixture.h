// A console on a silent front-end that records what it drew, with its
// settings read from a temporary "Loquax.ini", for the console's tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/console_state.h"
#include "console/silent_front_end.h"
#include "platform/event_loop.h"
#include "platform/ini.h"
#include "testing/test_support.h"

namespace lq::console {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    ini::resetIni();
    events::resetEventLoop();
    resetConsole();
  }
  void TearDown() override {
    resetConsole();
    events::resetEventLoop();
    ini::resetIni();
  }

  // Writes the settings file before the console opens.
  void writeIni(const std::string& content) {
    const std::string folder = config_.path() + "/loquax";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Loquax.ini") << content;
  }

  // Opens the console on a silent front-end.
  SilentFrontEnd::Recording& open(bool keyReleases = true) {
    auto frontEnd = std::make_unique<SilentFrontEnd>(keyReleases);
    recording_ = frontEnd->sharedRecording();
    useFrontEnd(std::move(frontEnd));
    ensureConsoleWindow();
    recording_->spans.clear();
    return *recording_;
  }

  // Types keys one at a time from the event loop, as a user would while a
  // read waits.
  void typeLater(const std::string& keys) {
    auto left = std::make_shared<std::string>(keys);
    events::addPumpHook([left] {
      if (!left->empty() && consoleState().keys.count == 0) {
        pushKey(static_cast<unsigned char>(left->front()));
        left->erase(0, 1);
      }
      return left->empty() ? -1 : 0;
    });
  }

  // Every byte queued so far, taken from the queue.
  std::string drainKeys() {
    std::string keys;
    while (consoleState().keys.count > 0) keys += static_cast<char>(consoleState().keys.pop());
    return keys;
  }

  std::string rowText(int row) {
    std::string text;
    for (int c = 1; c <= kColumns; ++c) text += static_cast<char>(screenCharAt(c, row));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  testing::TempDir config_;
  std::shared_ptr<SilentFrontEnd::Recording> recording_;
};

}  // namespace lq::console
