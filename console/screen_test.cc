/*
 * Exercises the grid through the ConsoleTest fixture, whose open() returns the recording of a
 * SilentFrontEnd. Cursor and cell helpers take 1-based positions, while recorded spans hold a
 * 0-based row and a half-open range of 0-based columns with the text drawn. Tests cover wrapping,
 * control bytes, scrolling, colours, the colour map, reads outside the grid, the title, the
 * clipboard and exit hooks.
 */
#include "console/screen.h"

#include "console/console_fixture.h"

namespace lq::console {
namespace {

using Span = SilentFrontEnd::DrawnSpan;

TEST_F(ConsoleTest, EightyCharactersFillARowAndTheNextOneWraps) {
  auto& drawn = open();
  writeText(std::string(80, 'x'));
  // Column 81 is the one-past-edge state. The cursor stays on row 1 until the next printable byte
  // wraps it.
  EXPECT_EQ(cursorColumn(), 81);
  EXPECT_EQ(cursorRow(), 1);
  writeText("y");
  EXPECT_EQ(cursorColumn(), 2);
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(screenCharAt(1, 2), 'y');
  // One span per write: the full row, then the single cell below.
  ASSERT_EQ(drawn.spans.size(), 2u);
  // Row 0 and columns 0 to 80: the whole first row drawn in one span.
  EXPECT_EQ(drawn.spans[0], (Span{0, 0, 80, std::string(80, 'x')}));
  EXPECT_EQ(drawn.spans[1], (Span{1, 0, 1, "y"}));
}

TEST_F(ConsoleTest, ControlBytesFollowTheirRules) {
  struct Case {
    std::string bytes;
    std::string row1;
    int column;
    int row;
  } cases[] = {
      {"AB\bC", "AC", 3, 1},
      {"\bA", "A", 2, 1},
      {"abc\rX", "Xbc", 2, 1},
      {"ab\ncd", "ab", 3, 2},
      {"a\x01\x09\x0b\x0c\x1b"
       "b",
       "ab", 3, 1},
  };
  // Each case resets and reopens the console, so no cursor or cells carry over. "\bA" shows that
  // backspace at column 1 does nothing, and the last case shows that bytes 1, 9, 11, 12 and 27
  // store nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    resetConsole();
    open();
    writeText(c.bytes);
    EXPECT_EQ(rowText(1), c.row1);
    EXPECT_EQ(cursorColumn(), c.column);
    EXPECT_EQ(cursorRow(), c.row);
  }
}

TEST_F(ConsoleTest, BellBeepsAndStoresNothing) {
  auto& drawn = open();
  writeText("a\ab");
  EXPECT_EQ(drawn.beeps, 1);
  EXPECT_EQ(rowText(1), "ab");
}

TEST_F(ConsoleTest, CharactersWrittenAfterACarriageReturnAreDrawn) {
  auto& drawn = open();
  writeText("abcdef\rXY");
  // The cells rewritten left of where the write began must be drawn too.
  ASSERT_EQ(drawn.spans.size(), 1u);
  // One span starting at column 0, though the write began further right, because the carriage
  // return drew nothing.
  EXPECT_EQ(drawn.spans[0], (Span{0, 0, 6, "XYcdef"}));
}

TEST_F(ConsoleTest, BackspaceOnAFullRowErasesItsLastCell) {
  auto& drawn = open();
  writeText(std::string(80, 'x'));
  drawn.spans.clear();
  writeText("\b");
  EXPECT_EQ(cursorColumn(), 80);
  EXPECT_EQ(screenCharAt(80, 1), ' ');
  ASSERT_EQ(drawn.spans.size(), 1u);
  // Backspace from column 81 erases 0-based column 79 and leaves the cursor on column 80.
  EXPECT_EQ(drawn.spans[0], (Span{0, 79, 80, " "}));
}

TEST_F(ConsoleTest, ALineEndOnTheLastRowScrollsWithABlankRowInTheBackground) {
  auto& drawn = open();
  // The background is set before any writing, so the blank row scrolled in at the bottom carries
  // background 1.
  setBackColor(1);
  setCursor(1, 25);
  writeText("last");
  setCursor(1, 1);
  writeText("first\r\n");
  setCursor(1, 25);
  writeText("\r\n");
  EXPECT_EQ(drawn.scrolls, 1);
  EXPECT_EQ(cursorRow(), 25);
  EXPECT_EQ(rowText(24), "last");
  EXPECT_EQ(rowText(25), "");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(screenAttrAt(c, 25) >> 4, 1);
  EXPECT_EQ(rowText(1), "");  // "first" left the top
}

TEST_F(ConsoleTest, ReserveLinesFromRowTwentyScrollsSixRows) {
  auto& drawn = open();
  setCursor(1, 20);
  writeText("prompt");
  setCursor(1, 25);
  writeText("bottom");
  setCursor(7, 20);
  // Six scrolls move every row up six. "prompt" goes from 20 to 14, "bottom" from 25 to 19, the
  // cursor from row 20 to 14 with its column kept, and rows 20 to 25 end blank.
  reserveLines(11);
  EXPECT_EQ(drawn.scrolls, 6);
  EXPECT_EQ(cursorRow(), 14);
  EXPECT_EQ(cursorColumn(), 7);
  EXPECT_EQ(rowText(14), "prompt");
  EXPECT_EQ(rowText(19), "bottom");
  for (int row = 20; row <= 25; ++row) EXPECT_EQ(rowText(row), "");
}

TEST_F(ConsoleTest, SetCursorClampsToTheGrid) {
  open();
  const struct {
    int column, row, wantColumn, wantRow;
  } cases[] = {{100, 30, 80, 25}, {0, 0, 1, 1}, {-5, 12, 1, 12}, {40, 26, 40, 25}};
  for (const auto& c : cases) {
    setCursor(c.column, c.row);
    EXPECT_EQ(cursorColumn(), c.wantColumn);
    EXPECT_EQ(cursorRow(), c.wantRow);
  }
}

TEST_F(ConsoleTest, ClearToLineEndBlanksInTheCurrentColourAndKeepsTheCursor) {
  auto& drawn = open();
  writeText("abcdefgh");
  setTextColor(4);
  setCursor(3, 1);
  drawn.spans.clear();
  clearToLineEnd();
  EXPECT_EQ(rowText(1), "ab");
  EXPECT_EQ(cursorColumn(), 3);
  EXPECT_EQ(screenAttrAt(80, 1) & 0x0F, 4);
  ASSERT_EQ(drawn.spans.size(), 1u);
  // 0-based column 2 is the 1-based column 3; 80 is the right edge.
  EXPECT_EQ(drawn.spans[0].first, 2);
  EXPECT_EQ(drawn.spans[0].end, 80);
}

TEST_F(ConsoleTest, ColoursChangeTheAttributeUnlessFixed) {
  open();
  EXPECT_EQ(textAttr(), 0x0F);  // white on black: no settings file
  setTextColor(14);
  setBackColor(1);
  // 0x1E has background 1 in the high nibble and text colour 14 (0xE) in the low one.
  EXPECT_EQ(textAttr(), 0x1E);
  writeText("a");
  EXPECT_EQ(screenAttrAt(1, 1), 0x1E);

  resetConsole();
  // With colours fixed by the settings file, both set calls leave the attribute at 0x0F.
  writeIni("[VIDEO]\nCORESFIXAS=sim\n");
  open();
  setTextColor(14);
  setBackColor(1);
  EXPECT_EQ(textAttr(), 0x0F);
}

TEST_F(ConsoleTest, ReadingOutsideTheGridIsSafe) {
  open();
  writeText("a");
  EXPECT_EQ(screenCharAt(1, 1), 'a');
  for (auto [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-1000, 99999}}) {
    EXPECT_EQ(screenCharAt(column, row), ' ');
    EXPECT_EQ(screenAttrAt(column, row), 0);
  }
}

TEST_F(ConsoleTest, PaletteGoesThroughTheColourMap) {
  // The map sends 0 to 15, 1 to 14 and 2 to 99. Entries not listed keep their own number, as
  // colour 6 shows below.
  writeIni("[VIDEO]\nTABCORES=15,14,99\n");
  open();
  EXPECT_EQ(paletteColor(0), (Rgb{255, 255, 255}));
  EXPECT_EQ(paletteColor(1), (Rgb{255, 255, 0}));
  EXPECT_EQ(paletteColor(2), (Rgb{0, 0, 0}));  // mapped above 15: black
  EXPECT_EQ(paletteColor(6), (Rgb{68, 34, 34}));
}

TEST_F(ConsoleTest, TitleIsTrimmedAndCut) {
  auto& drawn = open();
  setWindowTitle("  Emendador  ");
  EXPECT_EQ(drawn.title, "Emendador");
  setWindowTitle(std::string(150, 't'));
  // 150 characters are cut to 140 and get "..."; exactly 140 are kept whole.
  EXPECT_EQ(drawn.title, std::string(140, 't') + "...");
  setWindowTitle(std::string(140, 'u'));
  EXPECT_EQ(drawn.title, std::string(140, 'u'));
  writeText("  linha dois");
  // Row 0's text goes to the title with its leading spaces trimmed, like a title given directly.
  showLineInTitle(0);
  EXPECT_EQ(drawn.title, "linha dois");
}

TEST_F(ConsoleTest, TheTitleStartsAsTheProgramPath) {
  auto& drawn = open();
  EXPECT_NE(drawn.title.find("loquax_tests"), std::string::npos);
  EXPECT_LE(drawn.title.size(), 80u);
}

TEST_F(ConsoleTest, ClipboardCopiesAndCutsToTheBuffer) {
  auto frontEnd = std::make_unique<SilentFrontEnd>();
  SilentFrontEnd* raw = frontEnd.get();
  useFrontEnd(std::move(frontEnd));
  copyTextToClipboard("olá mundo");
  char buffer[6] = "zzzzz";
  pasteTextFromClipboard(buffer, sizeof buffer);
  // A 6-byte buffer receives 5 bytes and a terminating null. A size of 0 leaves the buffer
  // untouched.
  EXPECT_STREQ(buffer, "olá ");
  pasteTextFromClipboard(buffer, 0);
  EXPECT_STREQ(buffer, "olá ");
  raw->setClipboard(std::nullopt);  // cannot be reached: buffer unchanged
  pasteTextFromClipboard(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "olá ");
  // A reachable but empty clipboard empties the buffer.
  raw->setClipboard(std::string());
  pasteTextFromClipboard(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
}

TEST_F(ConsoleTest, DateAndTimeAreInRange) {
  const Date d = currentDate();
  EXPECT_GE(d.year, 2024);
  EXPECT_TRUE(d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31);
  EXPECT_TRUE(d.dayOfWeek >= 0 && d.dayOfWeek <= 6);
  const Time t = currentTime();
  EXPECT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60);
  EXPECT_TRUE(t.hundredths >= 0 && t.hundredths < 100);
}

TEST_F(ConsoleTest, ExitRestoresTheDisplayAndRunsHooks) {
  // Runs in a child process. The hook prints only while the front end is still open, so matching
  // the message proves hooks run before the display is closed and the exit code is 0.
  EXPECT_EXIT(
      {
        auto frontEnd = std::make_unique<SilentFrontEnd>();
        auto recording = frontEnd->sharedRecording();
        useFrontEnd(std::move(frontEnd));
        ensureConsoleWindow();
        addExitHook([recording] {
          if (!recording->closed) fprintf(stderr, "hook ran first");
        });
        consoleExit();
      },
      ::testing::ExitedWithCode(0), "hook ran first");
}

}  // namespace
}  // namespace lq::console
