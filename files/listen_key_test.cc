// F3 at the file prompt and in the file list: the file the user means is
// handed to the program's listening action, and neither the line nor the
// list changes.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/key_codes.h"
#include "files/chooser_fixture.h"

namespace lq::files {
namespace {

using console::kVkDown;
constexpr int kVkF3 = console::kVkF1 + 2;

class ListenKeyTest : public ChooserTest {
 protected:
  void SetUp() override {
    ChooserTest::SetUp();
    setListenAction([this](const std::string& osName) {
      heardFiles.push_back(osName);
      // The user's key that stopped the sound, when the test asks for one.
      if (stopKey != 0) console::pushKey(stopKey);
      return stopKey != 0;
    });
  }
  void TearDown() override {
    setListenAction({});
    ChooserTest::TearDown();
  }

  std::vector<std::string> heardFiles;
  unsigned char stopKey = 0;
};

// The cursor stays where it was and the next character is added to the
// line, not typed over it.
TEST_F(ListenKeyTest, AtThePromptItPlaysTheTypedNameAndTheLineGoesOn) {
  type(text("b.w"));
  type({key(kVkF3)});
  type(text("av"));
  type({enter()});
  EXPECT_EQ(choose(), "b.wav");
  EXPECT_EQ(heardFiles, std::vector<std::string>{"b.w"});
  EXPECT_EQ(lastKey(), keys::kEnter);
}

TEST_F(ListenKeyTest, OnAnEmptyLineItBeepsAndPlaysNothing) {
  type({key(kVkF3), escape()});
  EXPECT_EQ(choose(), "");
  EXPECT_TRUE(heardFiles.empty());
  EXPECT_EQ(heard().front(), "beep");
}

TEST_F(ListenKeyTest, InTheListItPlaysTheFileUnderTheCursorWhichStaysCurrent) {
  touch("a.wav");
  touch("b.wav");
  touch("c.wav");
  type({key(kVkDown), key(kVkDown), key(kVkF3), enter()});
  EXPECT_EQ(choose(), "b.wav");
  EXPECT_EQ(heardFiles, std::vector<std::string>{"b.wav"});
  // Its name is not said again after it was heard.
  EXPECT_EQ(said(), (std::vector<std::string>{"a.wav", "b.wav"}));
}

// Escape pressed to silence a file only silences it: the prompt and the
// list go on.
TEST_F(ListenKeyTest, TheKeyThatStoppedTheSoundDoesNothingElse) {
  touch("a.wav");
  stopKey = 27;
  type({key(kVkDown), key(kVkF3), enter()});
  EXPECT_EQ(choose(), "a.wav");
  type(text("a.wav"));
  type({key(kVkF3), enter()});
  EXPECT_EQ(choose(), "a.wav");
  EXPECT_EQ(heardFiles, (std::vector<std::string>{"a.wav", "a.wav"}));
}

// A program that plays nothing keeps F3 as any other key: it ends the prompt.
TEST_F(ChooserTest, WithoutAListeningActionF3EndsThePrompt) {
  type(text("b.wav"));
  type({key(console::kVkF1 + 2)});
  EXPECT_EQ(choose(), "b.wav");
  EXPECT_EQ(lastKey(), keys::kF3);
}

}  // namespace
}  // namespace lq::files
