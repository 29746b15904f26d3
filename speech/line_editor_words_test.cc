// Word moves, word deletion, F1 word by word, links, selection and the
// clipboard in the line editor.
#include "speech/line_editor_fixture.h"
#include "speech/line_editor_internal.h"

namespace lq::speech {
namespace {

using Sounds = std::vector<std::string>;

// Tests word-level editing. Each move case types '#' afterwards and reads where it landed in the
// returned line, along with the click or beep each move made. Other tests cover Ctrl+Backspace, F1
// reading word by word, linkAtCursor called directly on a FieldEdit, and selection, paste and copy
// through the front end's clipboard.
const std::vector<Key> kEnter = typed("\r");
// "#" typed after the moves marks where the cursor stood.
const std::vector<Key> kMark = typed("#\r");

// A digit run and a letter run are separate words, as "12ab" shows, and each sign is a word of its
// own. Latin-1 accented letters count as letters.
TEST_F(LineEditorTest, WordMovesStopAtWordsWithAClickOrBeep) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Key> moves;
    std::string marked;
    Sounds sounds;
  } cases[] = {
      {"right to the next word", "abc def", {ext(kCtrlRight)}, "abc #def", {"click"}},
      {"right past the last word",
       "abc def",
       {ext(kCtrlRight), ext(kCtrlRight)},
       "abc def#",
       {"click", "beep"}},
      {"right over a number", "12ab cd", {ext(kCtrlRight)}, "12#ab cd", {"click"}},
      {"right stops at a sign", "a.b", {ext(kCtrlRight)}, "a#.b", {"click"}},
      {"right over a sign", "a.b", {ext(kCtrlRight), ext(kCtrlRight)}, "a.b#", {"click", "beep"}},
      {"right over accents", "a\xe7\xe3o b", {ext(kCtrlRight)}, "a\xe7\xe3o #b", {"click"}},
      {"left to the word start", "abc def", {ext(kEnd), ext(kCtrlLeft)}, "abc #def", {"click"}},
      {"left twice",
       "abc def",
       {ext(kEnd), ext(kCtrlLeft), ext(kCtrlLeft)},
       "#abc def",
       {"click", "click"}},
      {"left over a number", "ab12", {ext(kEnd), ext(kCtrlLeft)}, "ab#12", {"click"}},
      {"left at the start", "abc", {ext(kCtrlLeft)}, "#abc", {"beep"}},
      {"left over a sign",
       "ab.cd",
       {ext(kEnd), ext(kCtrlLeft), ext(kCtrlLeft), ext(kCtrlLeft)},
       "#ab.cd",
       {"click", "click", "click"}},
  };
  for (const Case& c : cases) {
    // The '#' and Enter come after the moves, and the '#' adds its own sound.
    const Result r = edit(c.text, keys({c.moves, kMark}));
    EXPECT_EQ(r.line, c.marked) << c.name;
    Sounds sounds = heard();
    sounds.pop_back();  // the "#"
    EXPECT_EQ(sounds, c.sounds) << c.name;
  }
}

TEST_F(LineEditorTest, CtrlBackspaceDeletesTheWordAndItsBlanks) {
  struct Case {
    const char* name;
    std::vector<Key> moves;
    std::string line;
  } cases[] = {
      {"inside a word",
       {ext(kRight), ext(kRight), ext(kRight), ext(kRight), ext(kRight)},
       "abc ghi"},
      {"just after a word", {ext(kCtrlRight), ext(kCtrlRight), ext(kLeft)}, "abc ghi"},
      {"at the start of a word", {ext(kCtrlRight)}, "abc ghi"},
      {"at the end of the line", {ext(kEnd)}, "abc def"},
  };
  for (const Case& c : cases) {
    // On "abc def ghi", five Rights put the cursor at 6, inside "def". The word is deleted from
    // its start, 5, up to "ghi". The "just after a word" case stands on the blank at 8, after 'f',
    // so it also steps back to 5.
    const Result r = edit("abc def ghi", keys({c.moves, typed("\x7f\r")}));
    EXPECT_EQ(r.line, c.line) << c.name;
  }
  // Only the first deleted character is announced; each one is spoken.
  edit("abc def", keys({{ext(kCtrlRight)}, typed("\x7f\r")}));
  Sounds sounds = heard();
  // "def" is spoken letter by letter as "_100", "_101" and "_102", after a single "_DEL".
  EXPECT_EQ(Sounds(sounds.end() - 4, sounds.end()), (Sounds{"_DEL", "_100", "_101", "_102"}));
  EXPECT_EQ(count("_DEL"), 1);
}

TEST_F(LineEditorTest, NothingMovesOrIsDeletedOnABlankLine) {
  // On an empty line, both word moves and Ctrl+Backspace leave it empty, and only the typed 'a'
  // remains.
  const Result r = edit("", keys({{ext(kCtrlRight), ext(kCtrlLeft)},
                                  typed("\x7f"
                                        "a\r")}));
  EXPECT_EQ(r.line, "a");
  EXPECT_EQ(count("_DEL"), 0);
}

TEST_F(LineEditorTest, F1WalksThroughTheLineWordByWord) {
  edit("ab  -12 bcd. ", keys({{ext(kF1), ext(kF1), ext(kF1), ext(kF1), ext(kF1)}, kEnter}));
  Sounds spoken;
  for (const std::string& s : heard()) {
    // Keeps speech, beeps and short per-character names like "_98" or "_100", and drops longer cue
    // names.
    if (s.starts_with("speak:") || s == "beep" || (s.starts_with("_") && s.size() <= 4)) {
      spoken.push_back(s);
    }
  }
  // "bcd" has only consonants and is spelled; "." is spelled; then nothing
  // is left.
  EXPECT_EQ(spoken, (Sounds{"speak:ab", "speak:-12", "_98", "_99", "_100", "_46", "beep"}));
  // 'Y' is not in the consonant list, so "xyz" is spoken whole instead of spelled.
  edit("xyz", keys({{ext(kF1)}, kEnter}));
  EXPECT_EQ(count("speak:xyz"), 1);
}

TEST_F(LineEditorTest, LinkIsTheWordAroundTheCursorWithoutItsPunctuation) {
  struct Case {
    std::string line;
    int pos;
    std::string link;
  } cases[] = {
      {"ver <http://x.org/a_(b)>.", 8, "http://x.org/a_(b)"},
      {"ver \"www.x.org\". ja", 5, "www.x.org"},
      {"ver --- ja", 6, ""},
      {"ver   ja", 5, ""},
      {"abc", 4, "abc"},
  };
  for (const Case& c : cases) {
    editor::FieldEdit f;
    f.line = c.line;
    f.maxLen = static_cast<int>(c.line.size());
    f.pos = c.pos;
    EXPECT_EQ(editor::linkAtCursor(f), c.link) << c.line;
  }
}

TEST_F(LineEditorTest, SelectionMadeEitherWayIsReplacedAlike) {
  openConsole();
  // Both selections cover "de": backwards from End, and forwards from position 4. Ctrl+V then
  // replaces it with "XY".
  const std::vector<Key> backwards = {ext(kEnd), ext(kLeft), shifted(kLeft), shifted(kLeft)};
  const std::vector<Key> forwards = {ext(kHome),  ext(kRight),     ext(kRight),
                                     ext(kRight), shifted(kRight), shifted(kRight)};
  for (const auto& moves : {backwards, forwards}) {
    frontEnd_->setClipboard("XY");
    const Result r = edit("abcdef", keys({moves, typed("\x16\r")}));
    EXPECT_EQ(r.line, "abcXYf");
  }
  // Shift+Insert pastes the same way and leaves the pasted text selected.
  frontEnd_->setClipboard("XY");
  edit("abcdef", keys({backwards, {ext(kShiftInsert)}, typed("\x0b\r")}));
  // The pasted "XY" stays marked at columns 4 and 5.
  EXPECT_EQ(backgrounds_.back(), "0008800000");
}

TEST_F(LineEditorTest, SelectionIsDeletedAndCopied) {
  openConsole();
  const std::vector<Key> select = {ext(kRight), shifted(kRight), shifted(kRight)};
  // Delete alone drops the selection first, as every key without Shift.
  Result r = edit("abcdef", keys({select, {ext(kDelete)}, kEnter}));
  EXPECT_EQ(r.line, "abcef");
  // Shift+Delete removes the selected "bc" itself.
  r = edit("abcdef", keys({select, {shifted(kDelete)}, kEnter}));
  EXPECT_EQ(r.line, "adef");
  EXPECT_EQ(heard(), (Sounds{"_97", "_98", "_99", "_DEL", "_DEL", "_98", "_DEL", "_99"}));

  edit("abcdef", keys({select, typed("\x03\r")}));
  EXPECT_EQ(frontEnd_->clipboardText(), "bc");
  // With nothing selected, Ctrl+Insert copies the whole line without its trailing blanks and adds
  // CR LF.
  edit("abcdef  ", keys({{ext(kCtrlInsert)}, kEnter}));
  EXPECT_EQ(frontEnd_->clipboardText(), "abcdef\r\n");
  EXPECT_EQ(heard(), Sounds{});
}

TEST_F(LineEditorTest, PasteTakesTheFirstLineOnly) {
  openConsole();
  struct Case {
    const char* name;
    std::string clipboard;
    std::vector<Key> keys;
    int maxLen;
    std::string line;
  } cases[] = {
      {"first key replaces", "one\r\ntwo", typed("\x16\r"), 20, "one"},
      {"inserted at the cursor", "one\ntwo", keys({{ext(kRight)}, typed("\x16\r")}), 20, "aonebc"},
      {"cut to maxLen", "123456", keys({{ext(kRight)}, typed("\x16\r")}), 4, "a123"},
  };
  for (const Case& c : cases) {
    frontEnd_->setClipboard(c.clipboard);
    // maxLen is used as both the longest line and the field width.
    const Result r = edit("abc", c.keys, c.maxLen, c.maxLen);
    EXPECT_EQ(r.line, c.line) << c.name;
  }
  // Ctrl+C and Ctrl+V end the edit when the clipboard keys are off.
  speechState().settings.clipboardKeysOff = true;
  // 22 and 3 are the codes of Ctrl+V and Ctrl+C.
  EXPECT_EQ(edit("abc", typed("\x16")).key, 22);
  EXPECT_EQ(edit("abc", typed("\x03")).key, 3);
}

}  // namespace
}  // namespace lq::speech
