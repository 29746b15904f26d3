/*
 * Drives screenReview through the fixture's review helper, which starts at a given column and row,
 * feeds a list of keys and returns the sounds logged: "_N" for a character by its byte value,
 * "speak:" for a text, and beep and click. Most cases end with Ctrl+K, so their last sound is the
 * cursor's final position as row then column. put writes text at a column and row, optionally with
 * foreground and background colours, to build each screen.
 */
#include "review/screen_review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/magnifier.h"
#include "review/review_fixture.h"
#include "review/review_internal.h"
#include "speech/line_editor.h"
#include "console/key_codes.h"

namespace lq::review {

using namespace keys;
namespace {

using Sounds = std::vector<std::string>;

// Appended to a case so that its last sound shows where the cursor ended.
const Key kWhere = {{11}};  // Ctrl+K: the position is spoken

Sounds said(std::initializer_list<const char*> texts) {
  Sounds sounds;
  for (const char* t : texts) sounds.push_back(t);
  return sounds;
}

// A known screen: a form line, a blank row, a row of words, the bottom row.
class ReviewKeysTest : public ScreenReviewTest {
 protected:
  // On row 3 the dashes fill columns 1-5, "xyz" 8-10 and "casa" 12-15; row 1's text ends at column
  // 22, so End lands on 23.
  void SetUp() override {
    ScreenReviewTest::SetUp();
    put(1, 1, "Nome: Jo\xe3o   Idade: 30");
    put(1, 3, "-----  xyz casa");
    put(1, 25, "fim");
  }
};

TEST_F(ReviewKeysTest, EachKeySpeaksAndMovesTheReviewCursor) {
  // In "down reads the line" Down clicks, then row 3 is heard as "---" with three clicks for the
  // five-dash run, "xyz" spelled as consonants, "casa" and the row-end click, with the cursor back
  // at column 1. "a key without a meaning" hears beep, click, beep once for F2 and once for the
  // digit.
  struct Case {
    const char* name;
    int column, row;
    std::vector<Key> keys;
    Sounds sounds;
  } cases[] = {
      {"right speaks the cell", 1, 1, {ext(kRight), kWhere}, said({"_78", "speak:1 2"})},
      {"backspace is left", 3, 1, {{{8}}, kWhere}, said({"_111", "speak:1 2"})},
      {"left at column 1", 1, 1, {ext(kLeft), kWhere}, said({"beep", "beep", "speak:1 1"})},
      {"right past 81 is clamped to 80",
       80,
       1,
       {ext(kRight), ext(kRight), kWhere},
       said({"_32", "_32", "beep", "speak:1 80"})},
      {"up on row 1", 4, 1, {ext(kUp), kWhere}, said({"beep", "speak:1 1"})},
      {"down on the last row", 2, 25, {ext(kDown), kWhere}, said({"click", "beep", "speak:25 1"})},
      {"down reads the line",
       5,
       2,
       {ext(kDown), kWhere},
       said({"click", "speak:---", "click", "click", "click", "_120", "_121", "_122", "speak:casa",
             "click", "speak:3 1"})},
      {"enter on the last row", 2, 25, {{{13}}, kWhere}, said({"click", "beep", "speak:25 1"})},
      {"space on a blank row is silent and keeps the cursor",
       5,
       2,
       {{{' '}}, kWhere},
       said({"click", "speak:2 5"})},
      {"home and end",
       3,
       1,
       {ext(kEnd), kWhere, ext(kHome), {{12}}},
       said({"speak:1 23", "speak:1 1"})},
      {"page down", 9, 9, {ext(kPgDn), kWhere}, said({"speak:fim", "click", "speak:25 1"})},
      {"first letter of the screen",
       9,
       9,
       {ext(kCtrlPgUp), kWhere},
       said({"speak:Nome", "speak::", "speak:Jo\xe3o", "speak:Idade", "speak::", "speak:30",
             "click", "speak:1 1"})},
      {"last letter of the screen",
       1,
       1,
       {ext(kCtrlPgDn), kWhere},
       said({"speak:fim", "click", "speak:25 3"})},
      {"previous word",
       14,
       3,
       {ext(kCtrlLeft), kWhere, ext(kCtrlLeft), kWhere, ext(kCtrlLeft), kWhere},
       said({"click", "speak:3 12", "click", "speak:3 8", "beep", "speak:3 1"})},
      {"next word",
       1,
       3,
       {ext(kCtrlRight), ext(kCtrlRight), ext(kCtrlRight), kWhere},
       said({"click", "click", "beep", "speak:3 16"})},
      {"F1 word by word to the end of the row",
       1,
       3,
       {ext(kF1), ext(kF1), ext(kF1), ext(kF1), kWhere},
       said({"speak:---", "click", "click", "click", "_120", "_121", "_122", "speak:casa", "click",
             "speak:3 16"})},
      {"a key without a meaning",
       1,
       1,
       {ext(kF2), {{'1'}}},
       said({"beep", "click", "beep", "beep", "click", "beep"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(review(c.column, c.row, c.keys), c.sounds) << c.name;
    EXPECT_EQ(overrun_, 1) << c.name;  // only the closing Escape was added
  }
}

TEST_F(ReviewKeysTest, EscapePutsTheCursorBackAndLeavesTheScreenAsItWas) {
  const std::string before = rowText(1) + rowText(3) + rowText(25);
  const int repaints = recording_->repaints;
  // Page Down, Ctrl+Page Up, F1 and the TT command move the review cursor all over the screen, yet
  // the console cursor returns to 7, 3 and the rows read back unchanged.
  review(7, 3, {ext(kPgDn), ext(kCtrlPgUp), ext(kF1), {{'t'}}, {{'t'}}});
  EXPECT_EQ(console::cursorColumn(), 7);
  EXPECT_EQ(console::cursorRow(), 3);
  EXPECT_EQ(rowText(1) + rowText(3) + rowText(25), before);
  EXPECT_GT(recording_->repaints, repaints);
}

TEST_F(ReviewKeysTest, ReadingCommandsReadTheirRangeAndKeepOrMoveTheCursor) {
  put(1, 6, "-- a");
  // IL from column 6 reads columns 1-5: "---", three clicks for the run, then the row-end click.
  // IT at 1, 1 is the range of columns 1 to 0, refused with a beep. FT from row 24 clicks past the
  // blank row, reads "fim" and, not keeping the cursor, leaves it after that text at 25, 4. IT
  // from 3, 3 ends with "--", as the run stops at column 2.
  struct Case {
    const char* name;
    int column, row;
    // "x" is refused without waiting for a second key, so the Ctrl+K after it is still handled;
    // after "T" an extended key is taken as the second key and refused, so Ctrl+F1 reads no block.
    std::vector<Key> keys;
    Sounds sounds;
  } cases[] = {
      {"TL on a blank row", 9, 2, typed("TL\x0b"), said({"click", "speak:2 9"})},
      {"LL is TL", 9, 6, typed("ll\x0b"), said({"speak:--", "speak:a", "click", "speak:6 9"})},
      {"IL stops before the cursor", 6, 3, typed("IL\x0b"),
       said({"speak:---", "click", "click", "click", "click", "speak:3 6"})},
      {"FL from the cursor", 12, 3, typed("fl\x0b"), said({"speak:casa", "click", "speak:3 12"})},
      {"IT at the top left is empty", 1, 1, typed("IT\x0b"), said({"beep", "speak:1 1"})},
      {"FT reads on and moves", 1, 24, typed("FT\x0b"),
       said({"click", "speak:fim", "click", "speak:25 4"})},
      {"IT reads up to the cursor and moves", 3, 3, typed("IT\x0b"),
       said({"speak:Nome", "speak::", "speak:Jo\xe3o", "speak:Idade", "speak::", "speak:30",
             "click", "click", "speak:--", "click", "speak:3 3"})},
      {"a first letter that starts nothing", 1, 1, typed("x\x0b"),
       said({"beep", "click", "beep", "speak:1 1"})},
      {"a second letter that reads nothing", 1, 1, typed("TX\x0b"),
       said({"beep", "click", "beep", "speak:1 1"})},
      {"an extended second key is taken whole",
       1,
       1,
       {{{'T'}}, ext(kCtrlF1), kWhere},
       said({"beep", "click", "beep", "speak:1 1"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(review(c.column, c.row, c.keys), c.sounds) << c.name;
    EXPECT_EQ(overrun_, 1) << c.name;
  }
}

TEST_F(ReviewKeysTest, WholeScreenIsReadRowByRowAndAKeyStopsIt) {
  // TT reads all 25 rows without keeping the cursor, so it ends after "fim"; the three clicks
  // beyond one per row come from row 3's five-dash run.
  const Sounds all = review(5, 5, typed("TT\x0b"));
  // 25 rows, each ended by a click; the cursor ends after the last row's text.
  EXPECT_EQ(std::count(all.begin(), all.end(), "click"), 25 + 3);
  EXPECT_EQ(all.back(), "speak:25 4");
  EXPECT_EQ(all[0], "speak:Nome");

  // A key waiting while the screen is read stops the reading there.
  console::setCursor(1, 1);
  out_->events.clear();
  // The space and Escape already wait in the queue when TT starts reading, so the reading breaks
  // off at once and row 25 is never reached.
  for (unsigned char b : {'T', 'T', ' '}) console::pushKey(b);
  console::pushKey(27);
  screenReview();
  const Sounds stopped = spoken();
  EXPECT_EQ(std::count(stopped.begin(), stopped.end(), "speak:fim"), 0);
}

TEST_F(ScreenReviewTest, ColourBlocksFollowAttributesSeparatorsAndEdges) {
  struct Segment {
    int column;
    std::string text;
    int fore, back;
  };
  // On the colon at column 3 the block is empty, start 4 and end 2. Bytes 0xC7 and 0xC3 lie in
  // 0xB0-0xDF, so the "A" at column 1 is a block on its own. At the row's edge the block stops at
  // column 80.
  struct Case {
    const char* name;
    std::vector<Segment> row;
    int column;
    int start, end;
  } cases[] = {
      {"one colour", {{1, "abc def", 14, 1}}, 2, 1, 7},
      {"two colours side by side", {{1, "abc", 14, 1}, {4, "def", 15, 4}}, 5, 4, 6},
      {"a colon ends a block", {{1, "ab:cd", 14, 1}}, 5, 4, 5},
      {"on a separator the block is empty", {{1, "ab:cd", 14, 1}}, 3, 4, 2},
      {"box drawing bytes separate", {{1, "ab\xb3xy", 14, 1}}, 1, 1, 2},
      {"so do the capitals in that byte range", {{1, "A\xc7\xc3O", 14, 1}}, 1, 1, 1},
      {"the row's edge", {{71, "0123456789", 14, 1}}, 80, 71, 80},
      {"! ? and | as well", {{1, "a!b?c|d", 14, 1}}, 3, 3, 3},
  };
  for (const Case& c : cases) {
    console::setCursor(1, 8);
    console::clearToLineEnd();
    for (const Segment& s : c.row) put(s.column, 8, s.text, s.fore, s.back);
    const ColourBlock block = blockAround(8, c.column);
    EXPECT_EQ(block.start, c.start) << c.name;
    EXPECT_EQ(block.end, c.end) << c.name;
  }
}

TEST_F(ScreenReviewTest, TabMovesBetweenColourBlocksAndTheirCommandsReadThem) {
  // Columns 1-3 and 4-6 differ in colour; 7-10 share the colour of 4-6, but the "|" at 7 separates
  // them.
  put(1, 5, "abc", 14, 1);
  put(4, 5, "def", 15, 4);
  put(7, 5, "|ghi", 15, 4);
  const Key shiftTab = {{9}, console::kShiftDown};
  // From column 9 Shift+Tab finds the block start 8, steps over the separator at 7 and lands on 6.
  // From column 2 it reaches 0, so clampCursor's beep follows the click. IC includes the cursor's
  // cell, so from 5 it reads 4-5, "de"; FC reads 5-6, "ef".
  struct Case {
    const char* name;
    int column;
    std::vector<Key> keys;
    Sounds sounds;
  } cases[] = {
      {"tab to the next block", 2, {{{9}}, kWhere}, said({"click", "speak:5 4"})},
      {"tab over a separator", 5, {{{9}}, kWhere}, said({"click", "speak:5 8"})},
      {"shift tab to the previous block", 5, {shiftTab, kWhere}, said({"click", "speak:5 3"})},
      {"shift tab over a separator", 9, {shiftTab, kWhere}, said({"click", "speak:5 6"})},
      {"extended shift tab", 9, {ext(kShiftTab), kWhere}, said({"click", "speak:5 6"})},
      {"shift tab at the left edge", 2, {shiftTab, kWhere}, said({"click", "beep", "speak:5 1"})},
      {"TC and Ctrl+F1",
       5,
       {{{'t'}}, {{'c'}}, ext(kCtrlF1), kWhere},
       said({"speak:def", "click", "speak:def", "click", "speak:5 5"})},
      {"IC to the cursor", 5, {{{'I'}}, {{'C'}}, kWhere}, said({"speak:de", "click", "speak:5 5"})},
      {"FC from the cursor",
       5,
       {{{'F'}}, {{'C'}}, kWhere},
       said({"speak:ef", "click", "speak:5 5"})},
      {"TC on a separator", 7, {{{'T'}}, {{'C'}}, kWhere}, said({"beep", "speak:5 7"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(review(c.column, 5, c.keys), c.sounds) << c.name;
  }
}

TEST_F(ReviewKeysTest, SearchTypesATextFindsItBelowTheCursorAndIsKept) {
  put(1, 20, "outra casa");
  const Key enter = {{13}};
  // F5 echoes each typed byte, and Backspace says "_DEL" and the byte it removes, leaving "ca". On
  // the cursor's row, columns 1 up to and including the cursor are masked, so from 1, 1 the first
  // match is at row 3, column 12.
  EXPECT_EQ(
      review(1, 1, {ext(kF5), {{'c'}}, {{'x'}}, {{8}}, {{'a'}}, enter, kWhere}),
      said({"speak:Qual texto", "_99", "_120", "_DEL", "_120", "_97", "click", "speak:3 12"}));
  // Search again goes on after the match, on the rows below; the text
  // lives on between uses.
  EXPECT_EQ(review(12, 3, {ext(kCtrlF5), kWhere, ext(kCtrlF5), kWhere}),
            said({"click", "speak:20 7", "beep", "beep", "speak:20 7"}));
  EXPECT_EQ(reviewSearchText(), "ca");
  // Only left of the cursor on its row, and nowhere below: two beeps.
  EXPECT_EQ(review(9, 20, {ext(kCtrlF5), kWhere}), said({"beep", "beep", "speak:20 9"}));
  // Case counts.
  EXPECT_EQ(review(1, 1, {ext(kF5), {{'C'}}, {{'A'}}, enter, kWhere}),
            said({"speak:Qual texto", "_67", "_65", "beep", "beep", "speak:1 1"}));
  // Escape gives up the search but keeps what was typed.
  EXPECT_EQ(review(1, 1, {ext(kF5), {{'f'}}, {{27}}, ext(kCtrlF5), kWhere}),
            said({"speak:Qual texto", "_102", "click", "speak:25 1"}));
  // typeSearchText edits the kept string in place, so giving up with Escape still leaves "f".
  EXPECT_EQ(reviewSearchText(), "f");
  // Backspace on nothing, and extended keys, add nothing to the text.
  review(1, 1, {ext(kF5), {{8}}, ext(kLeft), {{'3'}}, enter});
  // Backspace on empty text only beeps and Left gets the error signal, so only the digit is added.
  EXPECT_EQ(reviewSearchText(), "3");
}

TEST_F(ReviewKeysTest, JumpTakesFourDigitsAndRefusesAnythingElse) {
  // Digits are echoed as "_48" to "_57". A letter ends the entry at once with two beeps and leaves
  // the cursor at 3, 7. 9999 asks for row 99, column 99, and 0000 for row 0, column 0; clampCursor
  // beeps once for each edge passed.
  struct Case {
    const char* name;
    std::vector<Key> keys;
    Sounds sounds;
  } cases[] = {
      {"row 25 column 1", typed("2501\x0b"), said({"_50", "_53", "_48", "_49", "speak:25 1"})},
      {"row 5 column 12", typed("0512\x0b"), said({"_48", "_53", "_49", "_50", "speak:5 12"})},
      {"a letter", typed("0a\x0b"), said({"_48", "beep", "beep", "speak:3 7"})},
      {"past the screen", typed("9999\x0b"),
       said({"_57", "_57", "_57", "_57", "beep", "beep", "speak:25 80"})},
      {"row and column 0", typed("0000\x0b"),
       said({"_48", "_48", "_48", "_48", "beep", "beep", "speak:1 1"})},
  };
  for (const Case& c : cases) {
    std::vector<Key> all = {ext(kF6)};
    all.insert(all.end(), c.keys.begin(), c.keys.end());
    Sounds expected = {"speak:Entre linha e coluna"};
    expected.insert(expected.end(), c.sounds.begin(), c.sounds.end());
    EXPECT_EQ(review(7, 3, all), expected) << c.name;
    EXPECT_EQ(overrun_, 1) << c.name;
  }
}

TEST_F(ReviewKeysTest, CtrlCCopiesEveryRowWithItsLineEnd) {
  review(1, 1, typed("\x03"));
  const std::optional<std::string> copied = frontEnd_->clipboardText();
  ASSERT_TRUE(copied.has_value());
  // Each of the 25 rows is 80 cells plus CR LF, 82 bytes, so 2050 in all, with the text padded
  // with blanks to column 80.
  ASSERT_EQ(copied->size(), 25u * 82u);
  std::string row1 = "Nome: Jo\xe3o   Idade: 30";
  row1.resize(80, ' ');
  EXPECT_EQ(copied->substr(0, 82), row1 + "\r\n");
  EXPECT_EQ(copied->substr(24 * 82, 5), "fim  ");
  for (int row = 0; row < 25; ++row) EXPECT_EQ(copied->substr(row * 82 + 80, 2), "\r\n");
}

TEST_F(ReviewKeysTest, MagnifierShowsTheRowTrimmedWithTheReviewedCellMarked) {
  put(1, 4, "   abc");
  console::magnifierStart(10, 2);
  recording_->magnifierLines.clear();
  // "abc" fills columns 4-6, so from column 5 the view has "a" before the cursor and "b" under it,
  // and Right moves onto "c". Home puts the cursor in the trimmed leading blanks, so no cell is
  // marked and the text follows.
  review(5, 4, {ext(kRight), ext(kHome)});
  // Shown at the start, after Right, after Home.
  ASSERT_GE(recording_->magnifierLines.size(), 3u);
  const auto& lines = recording_->magnifierLines;
  EXPECT_EQ(lines[0].before, "a");
  EXPECT_EQ(lines[0].cursor, "b");
  EXPECT_EQ(lines[1].before, "ab");
  EXPECT_EQ(lines[1].cursor, "c");
  EXPECT_EQ(lines[2].cursor, "");  // column 1 stands in the leading blanks
  EXPECT_TRUE(lines[2].after.starts_with("abc "));
}

TEST_F(ReviewKeysTest, CtrlAltF9InTheLineEditorReviewsAndTheEditGoesOn) {
  installScreenReview();
  std::string line = "abc";
  // Keys are typed as the editor asks for them. Ctrl+Alt+F9 starts the review, which reads row 1
  // and speaks "1 1". Escape ends it, and "d" and Enter go back to the editor, making "abcd".
  const int hook = typeWhenAsked(
      {ext(kEnd), ext(kCtrlF9, console::kAltDown), ext(kPgUp), kWhere, {{27}}, {{'d'}}, {{13}}});
  out_->events.clear();
  speech::editField(line, 1, 10, 20, 20, true);
  events::removePumpHook(hook);
  EXPECT_EQ(overrun_, 0);
  speech::setScreenReviewHook({});
  EXPECT_EQ(line, "abcd");
  const Sounds sounds = spoken();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "speak:Nome"), sounds.end());
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "speak:1 1"), sounds.end());
}

TEST_F(ReviewKeysTest, WithASpeechServerEachRowGoesAsOneText) {
  speech::speechState().sapiActive = true;
  // With the server active, a row's part goes as one text with its trailing blanks dropped. IL
  // from column 12 sends columns 1-11 as "-----  xyz", and a blank row sends nothing, so only the
  // click is heard.
  EXPECT_EQ(review(1, 3, typed("TL\x0b")), said({"speak:-----  xyz casa", "click", "speak:3 1"}));
  EXPECT_EQ(review(12, 3, typed("IL\x0b")), said({"speak:-----  xyz", "click", "speak:3 12"}));
  EXPECT_EQ(review(1, 2, typed("TL\x0b")), said({"click", "speak:2 1"}));
  speech::speechState().sapiActive = false;
}

}  // namespace
}  // namespace lq::review
