// Rows and keys through a real BRLTTY: the test starts its own server with a
// virtual display (brltty_test_support.h) and plays that display.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "braille/braille_client.h"
#include "braille/braille_display.h"
#include "braille/braille_start.h"
#include "braille/brltty_test_support.h"
#include "braille/display_link.h"
#include "console/console_fixture.h"
#include "platform/event_loop.h"
#include "platform/text_encoding.h"

namespace lq::braille {
namespace {

using testing::VirtualBrailleDisplay;

constexpr int kCells = 40;

std::string shownAs(std::string_view cp1252) {
  std::string text(cp1252);
  text.resize(kCells, ' ');
  return toUtf8(text);
}

class BrlapiDisplayTest : public console::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    resetBrailleClient();
    brailleClientState().procDir = noProcesses_.path();  // no braille server
    display_ = std::make_unique<VirtualBrailleDisplay>(kCells);
    ASSERT_TRUE(display_->started()) << display_->log();
    startBraille();
    open();
    ASSERT_TRUE(brailleDisplayConnected()) << display_->log();
  }
  void TearDown() override {
    disconnectBrailleDisplay();
    display_.reset();
    resetBrailleClient();
    ConsoleTest::TearDown();
  }
  bool showsText(const std::string& text) {
    return display_->waitFor([&] { return display_->text() == text; });
  }
  // The cell with the cursor: dots 7 and 8 under a blank.
  bool cursorOnCell(int cell) {
    return display_->waitFor([&] {
      const auto& dots = display_->dots();
      return cell < static_cast<int>(dots.size()) && dots[cell] == "78";
    });
  }
  std::string keysQueued(size_t count) {
    std::string keys;
    display_->waitFor([&] {
      keys += drainKeys();
      return keys.size() >= count;
    });
    return keys;
  }

  lq::testing::TempDir noProcesses_;
  std::unique_ptr<VirtualBrailleDisplay> display_;
};

TEST_F(BrlapiDisplayTest, RowsAndTheCursorReachTheDisplay) {
  console::writeText("Ok caf\xE9 ");
  EXPECT_TRUE(showsText(shownAs("Ok caf\xE9"))) << display_->text();
  EXPECT_TRUE(cursorOnCell(8));
  console::setCursor(3, 1);
  EXPECT_TRUE(cursorOnCell(2));
  EXPECT_EQ(display_->dots()[8], "");
  // Without the braille server the title keeps the program's name.
  EXPECT_NE(console::windowTitle(), "Ok caf\xE9");

  // A row wider than the display: the half with the cursor.
  console::setCursor(1, 2);
  console::writeText(std::string(40, '-') + "segunda metade");
  EXPECT_TRUE(showsText(shownAs("segunda metade"))) << display_->text();
  EXPECT_TRUE(cursorOnCell(14));
}

TEST_F(BrlapiDisplayTest, NavigationKeysReachTheKeyQueue) {
  console::writeText("Nome: abcdef");
  ASSERT_TRUE(showsText(shownAs("Nome: abcdef")));
  display_->press("LnDn");
  EXPECT_EQ(keysQueued(2), std::string("\0P", 2));
  display_->press("LnUp");
  EXPECT_EQ(keysQueued(2), std::string("\0H", 2));
  // Routing key over the "a": the cursor goes there by Left presses.
  display_->press("Route 6");
  std::string lefts;
  for (int i = 0; i < 6; ++i) lefts += std::string("\0K", 2);
  EXPECT_EQ(keysQueued(lefts.size()), lefts);
}

TEST_F(BrlapiDisplayTest, PanningShowsTheRestOfTheRowWithoutKeys) {
  console::writeText("inicio" + std::string(40, ' ') + "fim");
  console::setCursor(1, 1);
  ASSERT_TRUE(showsText(shownAs("inicio")));
  display_->press("FWinRt");
  EXPECT_TRUE(showsText(shownAs("      fim"))) << display_->text();
  display_->press("FWinLt");
  EXPECT_TRUE(showsText(shownAs("inicio"))) << display_->text();
  EXPECT_EQ(drainKeys(), "");
}

// A BRLTTY that freezes mid-run (stopped, its socket still open) takes
// rows until the socket is nearly full; then the display is taken as lost
// instead of a write holding the program.
TEST_F(BrlapiDisplayTest, AFrozenServerIsDroppedInsteadOfHoldingTheProgram) {
  console::writeText("antes");
  ASSERT_TRUE(showsText(shownAs("antes")));
  ASSERT_EQ(kill(display_->serverPid(), SIGSTOP), 0);
  using Clock = std::chrono::steady_clock;
  Clock::duration longest{};
  bool written = true;
  const auto start = Clock::now();
  for (int i = 0; written && i < 1000000 && Clock::now() - start < std::chrono::seconds(20); ++i) {
    const auto before = Clock::now();
    written = linkWrite({std::string(kCells, 'a' + i % 26), i % kCells});
    longest = std::max(longest, Clock::now() - before);
  }
  kill(display_->serverPid(), SIGCONT);
  EXPECT_FALSE(written) << "the socket never filled";
  // Generous against a loaded machine: a write that blocks blocks for ever.
  EXPECT_LT(longest, std::chrono::milliseconds(3000));
}

}  // namespace
}  // namespace lq::braille
