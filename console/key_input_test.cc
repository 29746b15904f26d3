/*
 * Drives the key-input functions the way a window reports keyboard and mouse, then checks the
 * bytes and modifiers that drainKeys or readKey return. press and typeLetter follow a window's
 * order of key down, character, then key up. BrailleTest adds chords made of presses and releases.
 * Other tests cover the 64-byte limit, the skipped activation click, focus codes, the caret during
 * a read, the line readers and braille mode tones.
 */
#include "console/console_fixture.h"
#include "console/tone.h"

namespace lq::console {
namespace {

// Lets 0 and values above 127 be written inline; each int is narrowed to a char.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// A key as a window reports it: key down, then its character if it has one.
void press(int vk, unsigned modifiers = 0) {
  keyDown(vk, modifiers);
  // Keys that controlCharFor leaves unmapped type no character: plain letters, named keys and
  // anything with Alt. That is why {'Q', 0} queues nothing.
  if (const unsigned char c = controlCharFor(vk, modifiers)) typedChar(c, modifiers);
}

void typeLetter(char lower, unsigned modifiers = 0) {
  // The virtual key is the upper-case letter (lower - 32, so 'q' gives 'Q'), while the reported
  // character stays lower case.
  keyDown(lower - 32, modifiers);
  typedChar(static_cast<unsigned char>(lower), modifiers);
  keyUp(lower - 32, modifiers);
}

TEST_F(ConsoleTest, NamedKeysGiveTheirExtendedCodes) {
  open();
  // The empty rows rely on Ctrl+Break checking being on after open(). Without it, Alt+A would
  // reach altKeyDown and queue a pair.
  const struct {
    int vk;
    unsigned modifiers;
    std::string queued;
  } cases[] = {
      {kVkF1, 0, bytes({0, 59})},
      {kVkF1, kShiftDown, bytes({0, 59})},
      {kVkF1, kCtrlDown, bytes({0, 94})},
      {kVkF12, kCtrlDown, bytes({0, 105})},
      {kVkInsert, 0, bytes({0, 82})},
      {kVkInsert, kCtrlDown, bytes({0, 255})},
      {kVkInsert, kShiftDown, bytes({0, 254})},
      {kVkDelete, kCtrlDown, bytes({0, 83})},
      {kVkPrior, kCtrlDown, bytes({0, 132})},
      {kVkNext, 0, bytes({0, 81})},
      {kVkHome, kCtrlDown, bytes({0, 119})},
      {kVkEnd, 0, bytes({0, 79})},
      {kVkUp, 0, bytes({0, 72})},
      {kVkDown, kCtrlDown, bytes({0, 114})},
      {kVkLeft, kCtrlDown, bytes({0, 115})},
      {kVkRight, 0, bytes({0, 77})},
      // Characters come through the character report, with Ctrl folded in.
      {kVkReturn, 0, bytes({13})},
      {kVkReturn, kCtrlDown, bytes({10})},
      {kVkBack, 0, bytes({8})},
      {kVkBack, kCtrlDown, bytes({127})},
      {kVkEscape, 0, bytes({27})},
      {'C', kCtrlDown, bytes({3})},
      // Alt: letters and digits with Ctrl; Alt alone is a system key.
      {'A', kCtrlDown | kAltDown, bytes({0, 30})},
      {'Z', kCtrlDown | kAltDown, bytes({0, 44})},
      {'0', kCtrlDown | kAltDown, bytes({0, 129})},
      {'9', kCtrlDown | kAltDown, bytes({0, 128})},
      {'A', kAltDown, ""},
      {kVkF10, 0, ""},
      {kVkF1 + 3, kAltDown, ""},
      {kVkLeft, kAltDown, bytes({0, 75})},
      {kVkRight, kAltDown, bytes({0, 77})},
      {'Q', 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "vk " << c.vk << " modifiers " << c.modifiers);
    press(c.vk, c.modifiers);
    // Each case is drained right after its press, so no bytes carry over into the next case.
    EXPECT_EQ(drainKeys(), c.queued);
  }
}

TEST_F(ConsoleTest, TheQueueDropsWhatDoesNotFit) {
  open();
  // After 63 bytes one place is left, so every two-byte route below is refused whole and count
  // stays 63. Then 'b' takes the last place, and both 'c' and the click's Enter are dropped.
  for (int i = 0; i < 63; ++i) typedChar('a', 0);
  press(kVkF1);  // no room for two bytes
  press(kVkF1, kCtrlDown | kAltDown);
  press('A', kCtrlDown | kAltDown);
  mouseButtonDown(MouseButton::middle, 1, 1);
  mouseWheel(120, 1, 1);
  EXPECT_EQ(consoleState().keys.count, 63);
  typedChar('b', 0);  // the last place
  typedChar('c', 0);
  mouseButtonDown(MouseButton::left, 1, 1);
  const std::string keys = drainKeys();
  EXPECT_EQ(keys, std::string(63, 'a') + "b");
}

TEST_F(ConsoleTest, MouseGivesEnterEscapeF9AndArrows) {
  open();
  mouseButtonDown(MouseButton::left, 3, 4);
  mouseButtonDown(MouseButton::right, 3, 4);
  mouseButtonDown(MouseButton::middle, 3, 4);
  mouseWheel(120, 3, 4);
  mouseWheel(-240, 3, 4);
  mouseWheel(0, 3, 4);
  // Expected: Enter 13, Escape 27, F9 as 0 67, the positive step as 0 72, the -240 step as one 0
  // 80, and nothing for zero.
  EXPECT_EQ(drainKeys(), bytes({13, 27, 0, 67, 0, 72, 0, 80}));
}

TEST_F(ConsoleTest, TheClickThatActivatesTheWindowIsSkipped) {
  open();
  focusLost();
  focusGained(true);
  // Regaining focus with a button down swallows exactly one click.
  mouseButtonDown(MouseButton::left, 1, 1);
  EXPECT_EQ(drainKeys(), "");
  mouseButtonDown(MouseButton::left, 1, 1);
  EXPECT_EQ(drainKeys(), "\r");
  // Losing the focus forgets a pending skip.
  focusGained(true);
  focusLost();
  focusGained(false);
  mouseButtonDown(MouseButton::left, 1, 1);
  EXPECT_EQ(drainKeys(), "\r");
}

TEST_F(ConsoleTest, FocusCodesOnlyWhenReportingIsOn) {
  open();
  focusLost();
  focusGained(false);
  EXPECT_EQ(drainKeys(), "");
  consoleState().keyboard.focusReporting = true;
  focusLost();
  focusGained(false);
  // kFocusLost before kFocusGained, in the order of the calls.
  EXPECT_EQ(drainKeys(), bytes({223, 222}));
}

TEST_F(ConsoleTest, ReadKeyTakesQueuedBytesInOrderAndPushKeyWakes) {
  open();
  // kVkF1 + 1 is F2, which is read back as 0 then 60, ahead of the pushed 'x'.
  press(kVkF1 + 1);
  pushKey('x');
  ASSERT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), 0);
  EXPECT_EQ(readKey(), 60);
  EXPECT_EQ(readKey(), 'x');
  EXPECT_FALSE(keyPressed());
  // Seventy pushes stop at the queue's 64 places.
  for (int i = 0; i < 70; ++i) pushKey('k');
  EXPECT_EQ(consoleState().keys.count, 64);
}

TEST_F(ConsoleTest, EachKeyKeepsTheModifiersHeldWhenItWasTyped) {
  open();
  press(kVkLeft, kShiftDown);
  press(kVkRight, kAltDown);
  // Ctrl+Alt+F9 takes the table's Ctrl column, giving 102. Both bytes of every pair share its
  // modifiers, while pushKey stores none.
  press(kVkF1 + 8, kCtrlDown | kAltDown);
  press(kVkTab, kShiftDown);  // typed characters keep theirs too: Shift+Tab
  press(kVkTab);
  pushKey('x');
  const struct {
    int byte;
    unsigned modifiers;
  } expected[] = {{0, kShiftDown},
                  {75, kShiftDown},
                  {0, kAltDown},
                  {77, kAltDown},
                  {0, kCtrlDown | kAltDown},
                  {102, kCtrlDown | kAltDown},
                  {9, kShiftDown},
                  {9, 0},
                  {'x', 0}};
  for (const auto& e : expected) {
    EXPECT_EQ(readKey(), e.byte);
    EXPECT_EQ(lastKeyModifiers(), e.modifiers) << e.byte;
  }
}

TEST_F(ConsoleTest, TheCaretShowsOnlyWhileAReadWaits) {
  auto& drawn = open();
  writeText("ab");
  // A key that arrives while the read waits, from the event loop.
  events::addPumpHook([] {
    // The hook pushes 'z' only once the read is waiting with an empty queue, so readKey must block
    // and pump the event loop to return.
    if (consoleState().keyboard.reading && consoleState().keys.count == 0) pushKey('z');
    return 0;
  });
  EXPECT_EQ(readKey(), 'z');
  // The caret is hidden after the read but stays where it was drawn: column 2 after "ab", row 0.
  EXPECT_FALSE(drawn.caretShown);
  EXPECT_EQ(drawn.caretColumn, 2);
  EXPECT_EQ(drawn.caretRow, 0);
}

TEST_F(ConsoleTest, TheLineReaderKeeps126CharactersAndHandlesBackspace) {
  open();
  std::string typed;
  for (int i = 0; i < 130; ++i) typed += static_cast<char>('a' + i % 26);
  typeLater(typed + "\r");
  char buffer[128];
  const int n = readConsoleLine(buffer, sizeof buffer);
  // Of 130 typed characters the reader keeps 126, then adds 13 and 10, filling all 128 places.
  ASSERT_EQ(n, 128);
  EXPECT_EQ(buffer[125], 'a' + 125 % 26);
  EXPECT_EQ(buffer[126], 13);
  EXPECT_EQ(buffer[127], 10);

  typeLater(bytes({'a', 'b', 8, 'c', 0, 72, 1, 13}));
  ASSERT_EQ(readConsoleLine(buffer, sizeof buffer), 5);
  // Backspace removed 'b', and the pair 0 72 shows as the character with code 72.
  EXPECT_EQ(std::string(buffer, 3), "acH");  // an extended code shows as its letter
}

TEST_F(ConsoleTest, ReadPlainLineAtTheKeyboardEndsWithEscapeAndLeavesNoEcho) {
  open();
  writeText("Nome: ");
  typeLater("saida\r");
  std::string line;
  ASSERT_TRUE(readPlainLine(line));
  EXPECT_EQ(line, "saida");
  // The row keeps only the prompt, so the answer is not left echoed there; the cursor ends on the
  // next row.
  EXPECT_EQ(rowText(1), "Nome:");
  EXPECT_EQ(cursorColumn(), 7);
  EXPECT_EQ(cursorRow(), 1);
  typeLater("x\x1b");
  // Escape ends the read with false, even after a typed character.
  EXPECT_FALSE(readPlainLine(line));
  EXPECT_EQ(rowText(1), "Nome:");
}

// Braille chords, typed as a window reports them.
class BrailleTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    open();
  }
  // Sets the field directly, so setBrailleMode and its tones are bypassed.
  void mode(int m) { consoleState().keyboard.braille.mode = m; }
  // Presses the keys of a chord (e.g. "fd"), then releases them.
  void chord(std::string_view keys) {
    // Every key goes down first, then each is released after its (dropped) character, so the chord
    // is complete only at the last release.
    for (char k : keys) press(k == ' ' ? kVkSpace : k - 32);
    for (char k : keys) {
      typedChar(static_cast<unsigned char>(k), 0);  // dropped: a chord key
      keyUp(k == ' ' ? kVkSpace : k - 32, 0);
    }
  }
};

TEST_F(BrailleTest, ModeOneChords) {
  mode(1);
  chord("fd");
  EXPECT_EQ(drainKeys(), "b");
  chord("f");
  chord("d");
  EXPECT_EQ(drainKeys(), "a,");
  typeLetter('q');  // not a chord key: a blank on release
  EXPECT_EQ(drainKeys(), " ");
  chord(" ");
  chord(" fd");  // space with dots 1 2: Ctrl+B
  // Tests that all six dot keys pressed together still make one chord.
  chord("fdsjkl");
  chord("jkl");  // dots 4 5 6 -> "_" (value 56)
  EXPECT_EQ(drainKeys(), bytes({' ', 2, 0xE9, '_'}));
  press(kVkF1);  // named keys still work
  EXPECT_EQ(drainKeys(), bytes({0, 59}));
}

TEST_F(BrailleTest, HeldKeysWaitForTheLastRelease) {
  mode(1);
  press('F');
  press('D');
  keyUp('F', 0);
  // Releasing F while D is still held yields nothing yet.
  EXPECT_EQ(drainKeys(), "");
  keyUp('D', 0);
  EXPECT_EQ(drainKeys(), "b");
}

TEST_F(BrailleTest, ModeTwoNumberAndCapitalSigns) {
  mode(2);
  chord("skjl");  // "#": number mode
  chord("f");
  chord("fd");
  EXPECT_EQ(drainKeys(), "12");
  keyUp(kVkF1, 0);  // any other key's release ends number mode
  chord("jl");      // "{": capital
  chord("f");
  chord("fd");
  EXPECT_EQ(drainKeys(), "Ab");
  chord("jl");
  chord("jl");  // capital lock
  chord("f");
  chord("fd");
  EXPECT_EQ(drainKeys(), "AB");
  keyUp(kVkReturn, 0);
  chord("f");
  EXPECT_EQ(drainKeys(), "a");
  chord("s");    // apostrophe becomes a full stop
  chord("fkl");  // "û" becomes "@"
  EXPECT_EQ(drainKeys(), ".@");
}

TEST_F(BrailleTest, ASpaceChordThatWouldGiveNulTypesNothing) {
  mode(1);
  chord(" fdjl");  // space with the dots of "à": 0xE0 AND 1Fh = 0
  EXPECT_EQ(drainKeys(), "");
  chord("f");
  EXPECT_EQ(drainKeys(), "a");
}

TEST_F(BrailleTest, CtrlKeysAndModeZeroLeaveChordsAlone) {
  mode(1);
  press('F', kCtrlDown);
  // With Ctrl the chord path is skipped, and controlCharFor gives Ctrl+F as 6.
  EXPECT_EQ(drainKeys(), bytes({6}));
  mode(0);
  // In mode 0, letters and the blank pass through typedChar unchanged.
  typeLetter('f');
  press(kVkSpace);
  typedChar(' ', 0);
  keyUp(kVkSpace, 0);
  EXPECT_EQ(drainKeys(), "f ");
}

TEST_F(BrailleTest, SwitchingModesPlaysTonesAndTerminalsRefuse) {
  std::vector<int> sizes;
  setToneHook([&sizes](const std::vector<uint8_t>& image) {
    // Records the size of each tone image, where an empty image means stop; that is what sizes[1]
    // == 0 checks.
    sizes.push_back(static_cast<int>(image.size()));
  });
  press(kVkF11, kCtrlDown | kAltDown);  // 0 -> 1: 800 Hz, then 1600 Hz
  EXPECT_EQ(brailleMode(), 1);
  ASSERT_EQ(sizes.size(), 4u);  // start, stop, start, stop
  EXPECT_EQ(sizes[0], static_cast<int>(buildToneImage(800).size()));
  EXPECT_EQ(sizes[1], 0);
  EXPECT_EQ(sizes[2], static_cast<int>(buildToneImage(1600).size()));
  press(kVkF12, kCtrlDown | kAltDown);  // off: 100 Hz
  EXPECT_EQ(brailleMode(), 0);
  EXPECT_EQ(sizes[4], static_cast<int>(buildToneImage(100).size()));
  setToneHook(nullptr);

  resetConsole();
  // A console without key releases cannot chord, so the mode stays 0 and row 1 shows a message
  // containing "janela".
  open(/*keyReleases=*/false);
  press(kVkF11, kCtrlDown | kAltDown);
  EXPECT_EQ(brailleMode(), 0);
  EXPECT_NE(rowText(1).find("janela"), std::string::npos) << rowText(1);
}

TEST_F(ConsoleTest, TheConfiguredBrailleModeStartsWithTheWindow) {
  // The setting is written before open(), which is when the mode is expected to be taken.
  writeIni("[BRAILLE]\nMODO=3\n");
  open();
  EXPECT_EQ(brailleMode(), 1);
}

}  // namespace
}  // namespace lq::console
