// Ctrl+Break and a close request end the program with the status the
// program chose for a run the user broke off (0 unless it chose one).
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/console_fixture.h"
#include "console/front_end.h"

namespace lq::console {
namespace {

using CancelledStatusDeathTest = ConsoleTest;

TEST_F(CancelledStatusDeathTest, CtrlBreakAndACloseEndWithTheChosenStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  open();
  EXPECT_EXIT(closeRequested(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(keyDown(kVkCancel, kCtrlDown), ::testing::ExitedWithCode(0), "");
  setCancelledStatus(1);
  EXPECT_EXIT(closeRequested(), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(keyDown(kVkCancel, kCtrlDown), ::testing::ExitedWithCode(1), "");
  setCancelledStatus(0);
}

}  // namespace
}  // namespace lq::console
