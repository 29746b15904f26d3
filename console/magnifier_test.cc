#include "console/magnifier.h"

#include "console/console_fixture.h"

namespace lq::console {
namespace {

TEST(Magnifier, FactorFourScrollsAndHighlights) {
  MagnifierState state;
  state.factor = 4;
  const MagnifierLine line = magnifierLayout(state, "abcdefghijklmnopqrstuvwxyz", 25);
  EXPECT_EQ(state.first, 5);
  EXPECT_EQ(line.before, "efghijklmnopqrstuvw");
  EXPECT_EQ(line.cursor, "x");
  EXPECT_EQ(line.after, std::string(20, ' '));
}

TEST(Magnifier, LayoutCases) {
  const struct {
    int factor;
    int first;
    std::string text;
    int position;
    int wantFirst;
    std::string before, cursor, after;
  } cases[] = {
      // Nothing highlighted at the start of the text.
      {2, 1, "abc", 1, 1, "", "", "abc" + std::string(37, ' ')},
      {2, 1, "abc", 2, 1, "", "a", "bc" + std::string(38, ' ')},
      {2, 1, "abc", 0, 1, "", "", "abc" + std::string(37, ' ')},
      // Moving back before the window scrolls back to just before position.
      {4, 10, std::string(30, 'q'), 5, 4, "", "q", std::string(19, 'q') + " "},
      // Empty text: a line of blanks erases the previous one.
      {8, 1, "", 0, 1, "", "", std::string(10, ' ')},
      // Position far past the text: nothing to show but blanks.
      {10, 1, "abc", 50, 42, "", "", std::string(8, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " @" + std::to_string(c.position));
    MagnifierState state;
    state.factor = c.factor;
    state.first = c.first;
    const MagnifierLine line = magnifierLayout(state, c.text, c.position);
    EXPECT_EQ(state.first, c.wantFirst);
    EXPECT_EQ(line.before, c.before);
    EXPECT_EQ(line.cursor, c.cursor);
    EXPECT_EQ(line.after, c.after);
  }
}

TEST_F(ConsoleTest, MagnifierDrawsThroughTheFrontEndUntilSwitchedOff) {
  auto& drawn = open();
  magnifierShow("abc", 2);
  EXPECT_TRUE(drawn.magnifierLines.empty());  // off until started
  magnifierColors(14, 1, 12);
  magnifierStart(1, 3);
  magnifierShow("abc", 2);
  ASSERT_EQ(drawn.magnifierLines.size(), 1u);
  const MagnifierLine& line = drawn.magnifierLines[0];
  EXPECT_EQ(line.factor, 3);
  EXPECT_EQ(line.row, 1);
  EXPECT_EQ(line.cursor, "a");
  EXPECT_EQ(line.after.size(), 26u);
  EXPECT_EQ(line.text, (Rgb{255, 255, 0}));
  EXPECT_EQ(line.background, (Rgb{0, 0, 255}));
  EXPECT_EQ(line.cursorColor, (Rgb{255, 128, 128}));
  repaintConsole();
  EXPECT_EQ(drawn.repaints, 1);
  magnifierStart(1, 0);
  magnifierShow("abc", 2);
  EXPECT_EQ(drawn.magnifierLines.size(), 1u);
  magnifierStart(1, 99);  // kept within 1-10: at least 8 characters visible
  magnifierShow("abcdefghij", 1);
  EXPECT_EQ(drawn.magnifierLines.back().after, "abcdefgh");
}

}  // namespace
}  // namespace lq::console
