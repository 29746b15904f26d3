// The spoken file chooser on temporary folders, driven by scripted keys.
#include "files/file_chooser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "console/magnifier.h"
#include "files/chooser_fixture.h"
#include "files/list_window.h"

namespace lq::files {
namespace {

using console::kShiftDown;
using console::kVkDown;
using console::kVkEnd;
using console::kVkEscape;
using console::kVkF1;
using console::kVkHome;
using console::kVkLeft;
using console::kVkReturn;
using console::kVkRight;
using console::kVkTab;
using console::kVkUp;
using Names = std::vector<std::string>;

// F5 is four keys after F1; it opens the list search in the tests below.
const int kVkF5 = kVkF1 + 4;

// Sort keys pad leading digits to 15 places, so 2.wav comes before 10.wav, and Á folds to A, so it
// comes before b.wav; notas.txt fails the mask. The first Down opens the list and speaks 2.wav,
// the next three reach b.wav, and Up goes back to Á.wav.
TEST_F(ChooserTest, DownOnAnEmptyLineListsTheMaskInNameOrder) {
  for (const char* n : {"10.wav", "2.wav", "b.wav", "Á.wav", "notas.txt"}) touch(n);
  type({key(kVkDown), key(kVkDown), key(kVkDown), key(kVkDown), key(kVkUp), enter()});
  EXPECT_EQ(choose(), "Á.wav");
  EXPECT_EQ(lastKey(), 13);
  EXPECT_EQ(said(), (Names{"2.wav", "10.wav", "Á.wav", "b.wav", "Á.wav"}));
  EXPECT_EQ(std::filesystem::current_path(), dir_.path());
}

// A lone vowel expands to its accented forms, each with "*.*" added, so "a" lists ab and Água even
// though they have no extension, and ãnimo.txt as well. The sixth Down goes below the last item
// and says nothing. "ab" is not expanded, so ábaco.wav no longer matches.
TEST_F(ChooserTest, ATypedVowelListsItsAccentsAndLongerTextIsAPrefix) {
  for (const char* n : {"abc.wav", "ábaco.wav", "Água", "bola.wav", "ab", "ãnimo.txt", "xa.wav"})
    touch(n);
  type(text("a"));
  type({key(kVkDown)});
  for (int i = 0; i < 5; ++i) type({key(kVkDown)});
  type({escape()});
  EXPECT_EQ(choose(), "");
  EXPECT_EQ(lastKey(), 27);
  EXPECT_EQ(said(), (Names{"ab", "ábaco.wav", "abc.wav", "Água", "ãnimo.txt"}));

  type(text("ab"));
  type({key(kVkDown), key(kVkDown), key(kVkDown), enter()});
  EXPECT_EQ(choose(), "");  // Enter below the last item chooses nothing
  EXPECT_EQ(lastKey(), 13);
  EXPECT_EQ(said(), (Names{"ab", "abc.wav"}));
}

// "sons" is a folder, so a slash is added and its files are listed rather than names starting with
// "sons"; fora.wav lies outside it. The name returned carries the absolute folder, and the working
// folder is back where it started.
TEST_F(ChooserTest, AFolderTypedWithoutItsSlashListsItsFilesWithTheirPath) {
  std::filesystem::create_directory(dir_.file("sons"));
  touch("sons/um.wav");
  touch("sons/can\xE7\xE3o.wav");  // Latin-1 bytes: not UTF-8
  touch("fora.wav");
  type(text("sons"));
  type({key(kVkDown), key(kVkDown), enter()});
  const std::string name = choose();
  EXPECT_EQ(said(), (Names{"can??o.wav", "um.wav"}));
  EXPECT_EQ(name, std::filesystem::canonical(dir_.path()).string() + "/sons/um.wav");
  EXPECT_EQ(std::filesystem::current_path(), dir_.path());

  type(text("sons/"));
  type({key(kVkUp), enter()});
  const std::string odd = choose();
  EXPECT_TRUE(odd.ends_with("/sons/can??o.wav")) << odd;
  // What the user was given opens the file it was listed from.
  const std::string osName = osFileName(fromUtf8(odd));
  EXPECT_TRUE(osName.ends_with("/sons/can\xE7\xE3o.wav")) << osName;
  EXPECT_EQ(access(osName.c_str(), R_OK), 0);
  // A name the chooser did not give is taken as typed.
  EXPECT_EQ(osFileName(fromUtf8("não.wav")), "não.wav");
}

// Up from the first item moves to position -1 and beeps instead of speaking. Enter there chooses
// nothing, yet lastKey is still Enter.
TEST_F(ChooserTest, UpAboveTheFirstItemBeepsSilentlyAndDownComesBack) {
  for (const char* n : {"a.wav", "b.wav"}) touch(n);
  type({key(kVkDown), key(kVkUp)});
  type({look([this] {
    EXPECT_EQ(chooserState().window.position, -1);
    EXPECT_EQ(heard(), (Names{"say:a.wav", "beep"}));
  })});
  type({key(kVkDown), enter()});
  EXPECT_EQ(choose(), "a.wav");
  EXPECT_EQ(heard(), (Names{"say:a.wav", "beep", "say:a.wav"}));

  type({key(kVkDown), key(kVkUp), enter()});
  EXPECT_EQ(choose(), "");
  EXPECT_EQ(lastKey(), 13);
}

// Characters are echoed as their codes ("_98" for b). Tab in the list plays two clicks and reopens
// an empty line. Tab on the line throws away "zz" silently, which is why only "b.wav" is returned.
TEST_F(ChooserTest, TabInTheListClicksTwiceAndTabOnTheLineStartsAgain) {
  for (const char* n : {"a.wav", "b.wav"}) touch(n);
  type(text("b"));
  type({key(kVkDown), tab()});
  type(text("zz"));
  type({tab()});
  type(text("b.wav"));
  type({enter()});
  EXPECT_EQ(choose(), "b.wav");
  EXPECT_EQ(heard(), (Names{"_98", "say:b.wav", "click", "click", "_122", "_122", "_98", "_46",
                            "_119", "_97", "_118"}));
}

// F5 looks for a name that begins with the text, and Shift+F5 for the text anywhere in the name.
// Both fold case and accents, start after the current item and stop at the last one. So "a",
// searched from grave.wav (index 2), finds nothing, and "áv", folded to AV, is not found once
// xis.wav is current, although XIS.WAV holds it.
TEST_F(ChooserTest, SearchFindsAtTheStartOrAnywhereAndNeverWraps) {
  for (const char* n : {"a.wav", "b.wav", "grave.wav", "xis.wav"}) touch(n);
  type({key(kVkDown), key(kVkF5)});
  type(text("gr"));
  type({enter()});
  type({look([this] {
    EXPECT_EQ(heard(), (Names{"say:a.wav", "_BUSCAR", "_103", "_114", "_ACHEI", "say:grave.wav"}));
    EXPECT_EQ(chooserState().searchText, "GR");
  })});
  type({key(kVkF5)});
  type(text("a"));  // no later name begins with A
  type({enter()});
  type({look([this] {
    EXPECT_EQ(chooserState().window.position, 2);
    recorder_->events.clear();
  })});
  type({key(kVkF5, kShiftDown)});
  type(text("IS"));
  type({enter()});
  type({key(kVkF5, kShiftDown)});
  type(text("áv"));  // accent-folded, anywhere; grave is behind us now
  type({enter(), enter()});
  EXPECT_EQ(choose(), "xis.wav");
  EXPECT_EQ(heard(), (Names{"_BUSCAR", "_73", "_83", "_ACHEI", "say:xis.wav", "_BUSCAR", "_225",
                            "_118", "_NAOACH", "say:xis.wav"}));
}

// Backspace on an empty search line beeps, and a deletion says "_DEL" followed by the character
// removed. Escape drops the text, leaves searchText empty and repeats the current name. Ctrl+F5
// then searches again with nothing to look for and is answered not found.
TEST_F(ChooserTest, SearchTextIsReadWithDeletionsAndEscape) {
  touch("a.wav");
  type({key(kVkDown), key(kVkF5), ch(8), ch('a'), ch('b'), ch(8), key(kVkRight), escape()});
  type({look([this] {
    EXPECT_EQ(heard(), (Names{"say:a.wav", "_BUSCAR", "beep", "_97", "_98", "_DEL", "_98", "beep",
                              "beep", "beep", "say:a.wav"}));
    EXPECT_EQ(chooserState().searchText, "");
  })});
  type({key(kVkF1 + 4, console::kCtrlDown)});  // again, with nothing to look for
  type({enter()});
  EXPECT_EQ(choose(), "a.wav");
  EXPECT_EQ(heard().at(heard().size() - 2), "_NAOACH");
}

// Right spells the current name as character codes. Left asks for the short name, and since listed
// files have none, nothing more is heard.
TEST_F(ChooserTest, RightSpellsTheNameAndLeftTheMissingShortName) {
  touch("ab.wav");
  type({key(kVkDown), key(kVkRight), key(kVkLeft), escape()});
  EXPECT_EQ(choose(), "");
  EXPECT_EQ(heard(), (Names{"say:ab.wav", "_97", "_98", "_46", "_119", "_97", "_118"}));
}

// marks() shows each item as x (marked) or '.', after marks are changed with Shift plus an arrow,
// Home or End, or with Space, '+', '*', '/' and '-'. Enter still returns only the current name,
// a.wav, however many items are marked.
TEST_F(ChooserTest, MarksAreShownGreenAndAnnouncedByABeep) {
  for (const char* n : {"a.wav", "b.wav", "c.wav", "d.wav"}) touch(n);
  auto marks = [] {
    std::string m;
    for (const auto& item : chooserState().fileList) m += item.marked ? 'x' : '.';
    return m;
  };
  const int row = 1;  // the prompt is on the first row; the list covers it
  type({key(kVkDown), key(kVkDown, kShiftDown)});
  type({look([&] {
    EXPECT_EQ(marks(), "xx..");
    EXPECT_EQ(console::screenAttrAt(3, row) & 0x0F, kMarkedColor);
    EXPECT_EQ(console::screenAttrAt(3, row + 1) & 0x0F, kCurrentColor);
    EXPECT_EQ(console::screenAttrAt(3, row + 1) >> 4, kListBackColor);
  })});
  type({key(kVkUp, kShiftDown), ch(' '), key(kVkDown), ch('+'), key(kVkDown)});
  type({look([&] { EXPECT_EQ(marks(), ".x.."); })});
  type({key(kVkEnd, kShiftDown), look([&] { EXPECT_EQ(marks(), ".xxx"); })});
  type({key(kVkUp), key(kVkHome, kShiftDown), look([&] { EXPECT_EQ(marks(), "...x"); })});
  type({ch('*'), look([&] { EXPECT_EQ(marks(), "xxxx"); })});
  type({ch('/'), ch('-'), look([&] { EXPECT_EQ(marks(), "...."); })});
  type({ch(' '), key(kVkDown), key(kVkUp), enter()});
  EXPECT_EQ(choose(), "a.wav");
  const Names all = heard();
  const Names expectedStart{"say:a.wav", "beep", "beep", "say:b.wav", "click", "beep"};
  EXPECT_EQ(Names(all.begin(), all.begin() + 6), expectedStart);
  const Names expectedEnd{"beep", "say:a.wav", "say:b.wav", "beep", "say:a.wav"};
  EXPECT_EQ(Names(all.end() - 5, all.end()), expectedEnd);
}

// Fifteen items in a ten-row window opened at (5, 16): after 12 Downs, item 12 sits on row 25, so
// top is 12 - 9 = 3. In plain string order that item is som7 (som0, som1, som10 … som14, som2 …).
// The window stops at column 79, so the cell at (80, 25) keeps its 'j' and 0x13, and nothing
// scrolls. Escape puts back the rows under the list, the text attribute and the cursor.
TEST_F(ChooserTest, TheScreenUnderTheListComesBackAndTheLastCellIsNeverWritten) {
  for (int i = 0; i < 15; ++i) touch("som" + std::to_string(i) + ".wav");
  console::setTextColor(3);
  console::setBackColor(1);
  for (int row = 16; row <= 25; ++row) {
    console::setCursor(1, row);
    std::string line(row == 25 ? 80 : 80, static_cast<char>('a' + row - 16));
    console::writeText(line);
  }
  console::setTextColor(7);
  console::setBackColor(0);
  console::setCursor(5, 16);
  auto snapshot = [] {
    std::vector<int> cells;
    for (int row = 17; row <= 25; ++row)
      for (int c = 1; c <= 80; ++c)
        cells.push_back(console::screenCharAt(c, row) * 256 + console::screenAttrAt(c, row));
    return cells;
  };
  const std::vector<int> before = snapshot();
  const uint8_t attrBefore = console::textAttr();
  type({key(kVkDown)});
  for (int i = 0; i < 12; ++i) type({key(kVkDown)});
  type({look([&] {
    EXPECT_EQ(chooserState().window.x2, 79);
    EXPECT_EQ(chooserState().window.top, 3);          // scrolled to keep item 12 in view
    EXPECT_EQ(rowText(25).substr(4, 8), " som7.wa");  // "som10" comes before "som2"
    EXPECT_EQ(console::screenAttrAt(79, 25), kListBackColor * 16 + kCurrentColor);
    EXPECT_EQ(console::screenCharAt(80, 25), 'j');
    EXPECT_EQ(console::screenAttrAt(80, 25), 0x13);
  })});
  type({escape()});
  EXPECT_EQ(choose(10), "");
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(console::textAttr(), attrBefore);
  EXPECT_EQ(console::cursorColumn(), 5);
  EXPECT_EQ(console::cursorRow(), 16);
  EXPECT_EQ(recording_->scrolls, 0);
}

// Nothing is drawn; the refusal is heard, and the typed text stays to be
// corrected.
TEST_F(ChooserTest, NothingToListIsSaidAndTheTypedTextStays) {
  touch("a.wav");
  const int promptRow = console::cursorRow();
  // Every row but the prompt's.
  const auto otherRows = [promptRow] {
    std::string cells;
    for (int row = 1; row <= console::kRows; ++row)
      for (int c = 1; c <= console::kColumns && row != promptRow; ++c)
        cells += static_cast<char>(console::screenCharAt(c, row));
    return cells;
  };
  const std::string before = otherRows();
  // "zz" matches nothing, so "Nenhum arquivo" is said after a beep, nothing is drawn and the line
  // keeps "zz" for more typing. The folder "nada" does not exist, and "nada/a" gets the same
  // answer.
  type(text("zz"));
  type({key(kVkDown), look([this] {
          EXPECT_EQ(said(), (Names{"Nenhum arquivo"}));
          const Names sounds = heard();
          ASSERT_GE(sounds.size(), 2u);
          EXPECT_EQ(sounds[sounds.size() - 2], "beep");
        })});
  type(text(".wav"));
  type({enter()});
  EXPECT_EQ(choose(), "zz.wav");
  EXPECT_EQ(lastKey(), 13);
  type(text("nada/a"));
  type({key(kVkUp)});
  type(text("b"));
  type({enter()});
  EXPECT_EQ(choose(), "nada/ab");
  EXPECT_EQ(heard(), (Names{"_110", "_97", "_100", "_97", "_47", "_97", "beep",
                            "say:Nenhum arquivo", "_98"}));
  EXPECT_EQ(std::filesystem::current_path(), dir_.path());
  EXPECT_EQ(otherRows(), before);
}

// A magnifier line is recorded each time the current name changes; trailing blanks are stripped
// before comparing. Past the last name, and again after Escape, the line is empty.
TEST_F(ChooserTest, TheMagnifierFollowsTheCurrentName) {
  touch("um.wav");
  touch("dois.wav");
  console::magnifierStart(1, 2);
  type({key(kVkDown), key(kVkDown), key(kVkDown), escape()});
  choose();
  std::vector<std::string> shown;
  for (const auto& line : recording_->magnifierLines) {
    std::string t = line.before + line.cursor + line.after;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    shown.push_back(t);
  }
  ASSERT_GE(shown.size(), 4u);
  // Each name as it is reached, and nothing beyond the last one.
  EXPECT_EQ(Names(shown.end() - 4, shown.end()), (Names{"dois.wav", "um.wav", "", ""}));
}

}  // namespace
}  // namespace lq::files
