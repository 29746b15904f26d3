// The line editor driven by queued keys: the text it returns, the key that
// ended it, what was heard and what the screen showed.
#include "speech/line_editor_fixture.h"

#include "console/magnifier.h"
#include "diphone/diphone.h"
#include "platform/ini.h"
#include "speech/speech_server.h"
#include "speech/spoken_io.h"
#include "speech/system_actions.h"

namespace lq::speech {
namespace {

using Sounds = std::vector<std::string>;

// Tests the line editor by queueing keys through the fixture's edit helper. Each test then checks
// the returned line and ending key, the sounds listed by heard(), and the rows, cursor and
// background snapshots the fixture records. Most tests are case tables run in a loop, and each
// expectation carries the case name so a failure names its row. In the sound lists, entries like
// "_97" name the character 'a' by its code, "click" and "beep" are cues, and "speak:" entries
// carry spoken text.
const std::vector<Key> kEnter = typed("\r");

TEST_F(LineEditorTest, EditsEndWithTheTextAndTheKey) {
  // text is the starting line, maxLen the longest line kept, editable whether keys may change it,
  // and line and key the expected result. Enter ends with 13, Escape with 27 and Tab with 9, their
  // character codes. In "home then insert pushes out", maxLen is 5, so inserting at Home drops the
  // last letter.
  struct Case {
    const char* name;
    std::string text;
    std::vector<Key> keys;
    int maxLen;
    bool editable;
    std::string line;
    int key;
  } cases[] = {
      {"typing first replaces", "abc", typed("x\r"), 20, true, "x", 13},
      {"moving first keeps", "abc", keys({{ext(kRight)}, typed("x\r")}), 20, true, "axbc", 13},
      {"trailing blanks go", "ab   ", kEnter, 20, true, "ab", 13},
      {"a blank line is empty", "    ", kEnter, 20, true, "", 13},
      {"home then insert pushes out", "abcde", keys({{ext(kHome)}, typed("x\r")}), 5, true, "xabcd",
       13},
      {"typing past the end", "abcde", keys({{ext(kEnd)}, typed("x\r")}), 5, true, "abcde", 13},
      {"cut to maxLen", "abcdefgh", kEnter, 4, true, "abcd", 13},
      {"backspace at 1", "abc", typed("\b\r"), 20, true, "abc", 13},
      {"backspace", "abc", keys({{ext(kEnd)}, typed("\b\r")}), 20, true, "ab", 13},
      {"Ctrl+D blanks to the end", "abcdef", keys({{ext(kRight), ext(kRight)}, typed("\x04\r")}),
       20, true, "ab", 13},
      {"Ctrl+S deletes before", "abcdef", keys({{ext(kRight), ext(kRight)}, typed("\x13X\r")}), 20,
       true, "Xcdef", 13},
      {"Ctrl+Y blanks all", "abcdef", keys({{ext(kEnd)}, typed("\x19\r")}), 20, true, "", 13},
      {"Ctrl+U restores", "abc", keys({{ext(kEnd)}, typed("de\b\b\b\x15\r")}), 20, true, "abc", 13},
      {"Alt+E then a key is a character", "", keys({{ext(18)}, typed("z\r")}), 20, true, "z", 13},
      {"not editable", "abc", keys({typed("x"), {ext(kEnd)}, typed("\b\x19\x04\r")}), 20, false,
       "abc", 13},
      {"escape", "abc", typed("\x1b"), 20, true, "abc", 27},
      {"tab", "abc", typed("\t"), 20, true, "abc", 9},
      {"Ctrl+Enter", "abc", typed("\n"), 20, true, "abc", 10},
      {"Ctrl+B", "abc", typed("\x02"), 20, true, "abc", 2},
      {"up", "abc", {ext(kUp)}, 20, true, "abc", kUp},
      {"down", "abc", {ext(kDown)}, 20, true, "abc", kDown},
      {"F2", "abc", {ext(kF2)}, 20, true, "abc", kF2},
      {"Ctrl+F9", "abc", {ext(kCtrlF9)}, 20, true, "abc", kCtrlF9},
      {"Alt+F1", "abc", {ext(kF1, console::kAltDown)}, 20, true, "abc", 104},
      {"Alt+digit does nothing", "abc", keys({{ext(121)}, kEnter}), 20, true, "abc", 13},
      {"Ctrl+F11 goes on", "abc", keys({{ext(kCtrlF11)}, kEnter}), 20, true, "abc", 13},
      {"Ctrl+Alt+F9 goes on", "abc",
       keys({{ext(kCtrlF9, console::kAltDown | console::kCtrlDown)}, kEnter}), 20, true, "abc", 13},
  };
  for (const Case& c : cases) {
    // The fourth argument is the field width; at 20 it is wider than every line here, so no case
    // scrolls.
    const Result r = edit(c.text, c.keys, c.maxLen, 20, c.editable);
    EXPECT_EQ(r.line, c.line) << c.name;
    EXPECT_EQ(r.key, c.key) << c.name;
    // An empty key queue shows the editor took every queued key, so nothing left over can reach
    // the next case.
    EXPECT_FALSE(console::keyWaiting()) << c.name;
  }
}

TEST_F(LineEditorTest, SoundsOfEditing) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Key> keys;
    Sounds sounds;
    int maxLen = 20;
  } cases[] = {
      {"first key over text", "abc", typed("x\r"), {"click", "click", "_120"}},
      {"first key on a blank line", "", typed("x\r"), {"_120"}},
      {"first control key over text", "abc", typed("\x01\r"), {"click", "click"}},
      {"legacy right speaks then moves",
       "abc",
       keys({{ext(kRight), ext(kRight)}, kEnter}),
       {"_97", "_98"}},
      {"left at 1 beeps", "abc", keys({{ext(kLeft)}, kEnter}), {"beep"}},
      {"left", "abc", keys({{ext(kEnd), ext(kLeft)}, kEnter}), {"_99"}},
      {"right past the end",
       "ab",
       keys({{ext(kRight), ext(kRight), ext(kRight)}, kEnter}),
       {"_97", "_98", "beep"},
       2},
      {"Alt+Right names the letter",
       "ab",
       keys({{ext(kRight, console::kAltDown)}, kEnter}),
       {"_FON97"}},
      {"backspace announced", "abc", keys({{ext(kEnd)}, typed("\b\r")}), {"_DEL", "_99"}},
      {"backspace at 1", "abc", typed("\b\r"), {"beep"}},
      {"delete announced", "abc", keys({{ext(kDelete)}, kEnter}), {"_DEL", "_97"}},
      {"Ctrl+D", "abc", typed("\x04\r"), {"_APFCPO"}},
      {"Ctrl+S", "abc", typed("\x13\r"), {"_APICPO"}},
      {"Ctrl+Y", "abc", typed("\x19\r"), {"_CPOAPA"}},
      {"Ctrl+U", "abc", typed("\x15\r"), {"beep", "beep", "beep"}},
      {"Ctrl+\\ dials", "1a#2*", typed("\x1c\r"), {"dtmf_1", "dtmf_#", "dtmf_2", "dtmf_X"}},
      {"F4 silences typing",
       "",
       keys({{ext(kF4)}, typed("x"), {ext(kF4)}, typed("y\r")}),
       {"_FALDLG", "_FALACI", "_121"}},
      {"not editable keys are silent", "", typed("\x04\x19\x15\r"), {}},
  };
  for (const Case& c : cases) {
    // The case name decides editability, so only the last row runs non-editable; renaming that row
    // would make it editable.
    const bool editable = std::string(c.name) != "not editable keys are silent";
    edit(c.text, c.keys, c.maxLen, 20, editable);
    EXPECT_EQ(heard(), c.sounds) << c.name;
  }
}

TEST_F(LineEditorTest, DeletionIsAnnouncedOnlyWhenSpeakingAll) {
  // With speakAll off, the "_DEL" heard in the table's "backspace announced" and "delete
  // announced" rows is dropped and only the character is spoken.
  speechState().settings.speakAll = false;
  edit("abc", keys({{ext(kEnd)}, typed("\b\r")}));
  EXPECT_EQ(heard(), (Sounds{"_99"}));
  edit("abc", keys({{ext(kDelete)}, kEnter}));
  EXPECT_EQ(heard(), (Sounds{"_97"}));
}

TEST_F(LineEditorTest, BarCursorSpeaksWhereItStands) {
  // With the bar cursor, Left at position 1 speaks 'a' where the default cursor beeps. End then
  // Home speaks the blank past the end ("_32") and then 'a'.
  useBarCursor();
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string line;
    Sounds sounds;
  } cases[] = {
      {"left at 1 speaks the first", {ext(kLeft)}, "abc", {"_97"}},
      {"right moves then speaks", {ext(kRight), ext(kRight)}, "abc", {"_98", "_99"}},
      {"home speaks", {ext(kEnd), ext(kHome)}, "abc", {"_32", "_97"}},
      {"delete speaks what moved in", {ext(kDelete)}, "bc", {"_98"}},
  };
  for (const Case& c : cases) {
    // Every case starts from "abc" and has Enter appended after its keys.
    const Result r = edit("abc", keys({c.keys, kEnter}));
    EXPECT_EQ(r.line, c.line) << c.name;
    EXPECT_EQ(heard(), c.sounds) << c.name;
  }
}

TEST_F(LineEditorTest, SpeechKeysSpeakThePositionAndTheLine) {
  // After End on the five-character "ab cd" the cursor stands at 5 + 1 = 6, the position one of
  // the two speech keys speaks.
  edit("ab cd", keys({{ext(kEnd)}, typed("\x0b"), {ext(94)}, kEnter}));
  const Sounds sounds = heard();
  // Only presence is checked, because other sounds may be heard around these two.
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "speak:6"), sounds.end());
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "speak:ab cd"), sounds.end());
}

TEST_F(LineEditorTest, SystemKeysReachTheirActionsAndTheEditGoesOn) {
  // F12 hands the word under the cursor, stripped of its punctuation, to the
  // program set for web addresses: a script that notes its argument.
  const std::string noted = home_.file("noted.txt");
  const std::string browser = home_.file("browser");
  // The script writes its argument to a ".part" file and then renames it, so the file the test
  // polls for only appears once it is whole.
  std::ofstream(browser) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << noted << ".part' && mv '"
                         << noted << ".part' '" << noted << "'\n";
  std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
  std::filesystem::create_directories(home_.path() + "/loquax");
  // PROG.HTM points at the script, and resetIni runs after the file is written and before the edit
  // that uses it.
  std::ofstream(home_.path() + "/loquax/Loquax.ini") << "[LOQUAX]\nPROG.HTM=" << browser << "\n";
  ini::resetIni();
  // Ctrl+F11 reads a power-supply tree with nothing in it: no battery.
  systemActionsState().powerSupplyDir = home_.file("power_supply");
  const Result r = edit("ver http://x.org. ja",
                        keys({{ext(kCtrlRight), ext(kF12), ext(kCtrlF11)}, typed("\x01\r")}));
  EXPECT_EQ(r.line, "ver http://x.org. ja");
  EXPECT_EQ(count("_SEMBAT"), 1);
  // Polls up to 250 × 20 ms = 5 s, since the script may finish after the edit has returned.
  for (int i = 0; i < 250 && !lq::testing::fileExists(noted); ++i) console::waitMs(20);
  const lq::testing::Bytes link = lq::testing::readFile(noted);
  EXPECT_EQ(std::string(link.begin(), link.end()), "http://x.org");
  resetSystemActions();
  // An empty link beeps; Ctrl+Alt+F9 without a review handed over means
  // nothing.
  edit("   ", keys({{ext(kF12), ext(kCtrlF9, console::kAltDown | console::kCtrlDown)}, kEnter}));
  EXPECT_EQ(heard(), (Sounds{"beep", "beep", "click", "beep"}));
}

TEST_F(LineEditorTest, RateKeyRestartsSpeechAtTheChosenRate) {
  const std::string programDir = speechState().programSoundDir;
  // The keys that came together with the choice are all taken by it, so
  // Enter comes later.
  typeLater(kEnter);
  // Escape right after Ctrl+F4 still leaves "_VELOC" as the only sound, and the rate is 3
  // afterwards.
  edit("ab", keys({{ext(kCtrlF4)}, typed("\x1b")}));
  EXPECT_EQ(heard(), (Sounds{"_VELOC"}));
  EXPECT_EQ(speechState().speechRate, 3);
  // Sets a pause value that the later wordPause check can only see if choosing rate 2 loaded this
  // setting.
  ini::iniWrite("SINTETIZADOR", "INTERPAL2", "777");
  typeLater(kEnter);
  edit("ab", keys({{ext(kCtrlF4)}, typed("42")}));
  EXPECT_EQ(speechState().speechRate, 2);
  // The next word is already spoken with the new rate's settings.
  EXPECT_EQ(diphone::diphoneState().timing.wordPause, 777);
  // Restarting speech at a new rate keeps the program sound directory.
  EXPECT_EQ(speechState().programSoundDir, programDir);
}

// A speech server that notes the rate of every start.
class RateNotingServer : public SpeechServer {
 public:
  // Notes only the rate argument and returns true, so each start counts as successful.
  bool start(int, int rate, int, const std::string&, int) override {
    rates.push_back(rate);
    return true;
  }
  void finish() override {}
  bool speak(const std::string&) override { return true; }
  bool busy(int) override { return false; }
  void silence() override {}
  // Rates in the order start was called.
  std::vector<int> rates;
};

TEST_F(LineEditorTest, RateKeyReachesTheSpeechServerInUse) {
  RateNotingServer server;
  setSpeechServer(&server);
  // Start settings that pass 200 to the installed server; it is the first rate noted.
  ini::iniWrite("TRADUTOR", "SAPI", "S");
  ini::iniWrite("SERVFALA", "TIPOSAPI", "4");
  ini::iniWrite("SERVFALA", "VELOCIDADE", "200");
  speechStart(0, "");
  typeLater(kEnter);
  edit("ab", keys({{ext(kCtrlF4)}, typed("1")}));
  typeLater(kEnter);
  edit("ab", keys({{ext(kCtrlF4)}, typed("5")}));
  // Detached before the local server goes out of scope.
  setSpeechServer(nullptr);
  // The start value from the settings, then words per minute for 1 and 5.
  EXPECT_EQ(server.rates, (std::vector<int>{200, 90, 340}));
  EXPECT_TRUE(speechState().sapiActive);
  // Ends the speech started above so the next test does not inherit the server state.
  speechFinish();
}

TEST_F(LineEditorTest, FieldScrollsWhenNarrowerThanTheLine) {
  // Ctrl+K makes the editor speak, and the fixture notes the row then.
  const Result r = edit("", keys({typed("abcdefgh\x0b"), {ext(kHome)}, typed("\x0b\r")}), 20, 5);
  EXPECT_EQ(r.line, "abcdefgh");
  ASSERT_EQ(snapshots_.size(), 2u);
  EXPECT_EQ(snapshots_[0], "    defgh");
  EXPECT_EQ(snapshots_[1], "    abcde");
  EXPECT_EQ(rowText(kRow), "    abcde");
  // When the edit ends the cursor is back at the field's first cell.
  EXPECT_EQ(console::cursorColumn(), kColumn);
  EXPECT_EQ(console::cursorRow(), kRow);
}

TEST_F(LineEditorTest, SelectionIsDrawnInItsColourUntilTheEnd) {
  // Right and two Shift+Right select "bc", shown as the marks at columns 2 and 3 of "0880000000".
  // After Enter, the row's backgrounds are all back to 0.
  edit("abcdef", keys({{ext(kRight), shifted(kRight), shifted(kRight)}, typed("\x0b\r")}));
  ASSERT_EQ(backgrounds_.size(), 1u);
  EXPECT_EQ(backgrounds_[0], "0880000000");
  EXPECT_EQ(backgroundsAt(kRow), "0000000000");
}

TEST_F(LineEditorTest, BottomRightCellIsNeverWritten) {
  openConsole();
  std::string text = "abcdefgh";
  queue(typed("\r"));
  // Field at column 76 of row 25 with width 10 and maxLen 20. 'a' goes at 76, so 'd' lands at 79,
  // and column 80 stays blank instead of showing 'e'.
  editField(text, 76, 25, 20, 10, true);
  EXPECT_EQ(console::screenCharAt(79, 25), 'd');
  EXPECT_EQ(console::screenCharAt(80, 25), ' ');
  // The recording shows the screen never scrolled.
  EXPECT_EQ(recording_->scrolls, 0);
}

TEST_F(LineEditorTest, ReadLineSpokenEditsAtTheCursor) {
  openConsole();
  console::setCursor(10, 4);
  // The trailing blanks are trimmed, and the text is drawn from column 10, after nine blanks in
  // the row text.
  queue(typed("hello   \r"));
  std::string line = "old";
  readLineSpoken(line);
  EXPECT_EQ(line, "hello");
  EXPECT_EQ(rowText(4), "         hello");
  // Ending the read moves the cursor to the next row.
  EXPECT_EQ(console::cursorRow(), 5);

  console::setCursor(10, 6);
  // Escape empties the line and clears the row, unlike edit, which returns the text on Escape.
  queue(typed("bye\x1b"));
  readLineSpoken(line);
  EXPECT_EQ(line, "");
  EXPECT_EQ(rowText(6), "");
  EXPECT_EQ(console::cursorRow(), 7);
}

TEST_F(LineEditorTest, MagnifierFollowsTheCursor) {
  openConsole();
  console::magnifierStart(10, 2);
  edit("abc", keys({{ext(kRight), ext(kRight)}, kEnter}));
  // One line per cursor position: the start, then one after each Right.
  ASSERT_EQ(recording_->magnifierLines.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const console::MagnifierLine& m = recording_->magnifierLines[i];
    std::string joined = m.before + m.cursor + m.after;
    while (!joined.empty() && joined.back() == ' ') joined.pop_back();
    EXPECT_EQ(joined, "abc") << i;
    // The magnifier marks the character before the position it is given,
    // the cursor's offset in the field: nothing at first, then "a", "b".
    EXPECT_EQ(m.before.size() + m.cursor.size(), i) << i;
  }
}

TEST_F(LineEditorTest, ReadKeyAndSpeakEchoesTheKey) {
  queue(typed("a"));
  // Cleared so heard() reports only the echo of 'a'.
  out_->events.clear();
  EXPECT_EQ(readKeyAndSpeak(), 'a');
  EXPECT_EQ(heard(), (Sounds{"_97"}));
}

}  // namespace
}  // namespace lq::speech
