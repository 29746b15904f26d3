#include "console/window_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_state.h"
#include "console/silent_front_end.h"
#include "platform/event_loop.h"

namespace lq::console {
namespace {

// Writes what reaches the console as one readable line per call.
class RecordingInput : public WindowInput {
 public:
  std::vector<std::string> calls;
  int braille = 0;
  bool buttonDown = false;

  void keyDown(int vk, unsigned m) override { add("down " + std::to_string(vk), m); }
  void keyUp(int vk, unsigned m) override { add("up " + std::to_string(vk), m); }
  void typedChar(unsigned char c, unsigned m) override { add("char " + std::to_string(c), m); }
  void mouseButtonDown(MouseButton b, int column, int row) override {
    const char* name = b == MouseButton::left    ? "left"
                       : b == MouseButton::right ? "right"
                                                 : "middle";
    calls.push_back(std::string(name) + " " + std::to_string(column) + "," + std::to_string(row));
  }
  void mouseWheel(int delta, int column, int row) override {
    calls.push_back("wheel " + std::to_string(delta) + " " + std::to_string(column) + "," +
                    std::to_string(row));
  }
  void focusGained(bool anyButtonDown) override {
    calls.push_back(anyButtonDown ? "focus with button" : "focus");
  }
  void focusLost() override { calls.push_back("focus lost"); }
  void closeRequested() override { calls.push_back("close"); }
  int brailleMode() const override { return braille; }
  bool anyMouseButtonDown() const override { return buttonDown; }

 private:
  void add(std::string call, unsigned m) {
    if (m & kShiftDown) call += " shift";
    if (m & kCtrlDown) call += " ctrl";
    if (m & kAltDown) call += " alt";
    calls.push_back(call);
  }
};

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false,
                   SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event down(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
  return keyEvent(SDL_KEYDOWN, sym, mod, repeat);
}
SDL_Event up(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return keyEvent(SDL_KEYUP, sym, mod);
}
SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}
SDL_Event button(Uint8 which, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event wheel(int y, int mouseX, int mouseY, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.mouseX = mouseX;
  e.wheel.mouseY = mouseY;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}
SDL_Event windowEvent(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  return e;
}

constexpr CellGeometry kCell{10, 20, 16};

std::vector<std::string> translate(const std::vector<SDL_Event>& events, RecordingInput& input) {
  EventTranslator translator;
  for (const SDL_Event& e : events) translator.handle(e, kCell, input);
  return input.calls;
}

std::vector<std::string> translate(const std::vector<SDL_Event>& events) {
  RecordingInput input;
  return translate(events, input);
}

using Calls = std::vector<std::string>;

TEST(WindowEvents, KeysComeDownThenTypeTheirCharacters) {
  EXPECT_EQ(translate({down(SDLK_a), text("a"), up(SDLK_a)}),
            (Calls{"down 65", "char 97", "up 65"}));
  EXPECT_EQ(translate({down(SDLK_a, KMOD_LSHIFT), text("A")}),
            (Calls{"down 65 shift", "char 65 shift"}));
  // Keys without a printable character type what Windows gives them.
  EXPECT_EQ(translate({down(SDLK_RETURN)}), (Calls{"down 13", "char 13"}));
  EXPECT_EQ(translate({down(SDLK_RETURN, KMOD_LCTRL)}), (Calls{"down 13 ctrl", "char 13 ctrl"}));
  EXPECT_EQ(translate({down(SDLK_BACKSPACE)}), (Calls{"down 8", "char 8"}));
  EXPECT_EQ(translate({down(SDLK_ESCAPE)}), (Calls{"down 27", "char 27"}));
  EXPECT_EQ(translate({down(SDLK_c, KMOD_LCTRL)}), (Calls{"down 67 ctrl", "char 3 ctrl"}));
  EXPECT_EQ(translate({down(SDLK_F1)}), (Calls{"down 112"}));
  // An accented letter typed through a dead key: the dead key is a key
  // with no name, the letter comes as text.
  EXPECT_EQ(translate({down(0xB4), up(0xB4), down(SDLK_a), text("\xC3\xA1")}),
            (Calls{"down 255", "up 255", "down 65", "char 225"}));
}

TEST(WindowEvents, CommandKeysTypeNoText) {
  // Alt+letter: the key (a system key the console mostly ignores) and no
  // character, even though X gives the letter as text; nor its release.
  EXPECT_EQ(translate({down(SDLK_LALT, KMOD_NONE), down(SDLK_a, KMOD_LALT), text("a"),
                       up(SDLK_a, KMOD_LALT), up(SDLK_LALT)}),
            (Calls{"down 18", "down 65 alt", "up 18"}));
  // Ctrl+Alt+A is the Alt code of A: no Ctrl+A with it.
  EXPECT_EQ(translate({down(SDLK_a, KMOD_LCTRL | KMOD_LALT), text("a")}),
            (Calls{"down 65 ctrl alt"}));
  // Alt let go before the letter: the letter's release is still Alt's.
  EXPECT_EQ(translate({down(SDLK_a, KMOD_LALT), up(SDLK_LALT), up(SDLK_a)}),
            (Calls{"down 65 alt", "up 18"}));
  EXPECT_EQ(
      translate({down(SDLK_a, KMOD_LCTRL), up(SDLK_LCTRL), up(SDLK_a), down(SDLK_a), up(SDLK_a)}),
      (Calls{"down 65 ctrl", "char 1 ctrl", "up 17", "up 65 ctrl", "down 65", "up 65"}));
  // Ctrl+digit types nothing on Windows.
  EXPECT_EQ(translate({down(SDLK_1, KMOD_LCTRL), text("1")}), (Calls{"down 49 ctrl"}));
  // AltGr+Q on the ABNT2 keyboard types "/".
  EXPECT_EQ(translate({down(SDLK_q, KMOD_RALT), text("/")}), (Calls{"down 81", "char 47"}));
}

TEST(WindowEvents, TextTakesTheModifiersOfItsKeyNotOfLaterOnes) {
  // The text of "a" arrives after Alt went down for the next key: it is
  // still a typed "a".
  EXPECT_EQ(translate({down(SDLK_a), down(SDLK_LALT), text("a")}),
            (Calls{"down 65", "down 18", "char 97"}));
}

TEST(WindowEvents, TextBecomesOneWindows1252CharacterPerLetter) {
  EXPECT_EQ(translate({down(SDLK_c), text("\xC3\xA7\xE2\x82\xAC\xE2\x9C\x93")}),
            (Calls{"down 67", "char 231", "char 128", "char 63"}));
}

TEST(WindowEvents, RepeatsOfHeldChordKeysAreDroppedWhileBrailleTypingIsOn) {
  const std::vector<SDL_Event> held = {down(SDLK_f), down(SDLK_f, 0, true), down(SDLK_f, 0, true),
                                       down(SDLK_LEFT, 0, true), up(SDLK_f)};
  RecordingInput braille;
  braille.braille = 1;
  EXPECT_EQ(translate(held, braille), (Calls{"down 70", "down 37", "up 70"}));
  EXPECT_EQ(translate(held), (Calls{"down 70", "down 70", "down 70", "down 37", "up 70"}));
}

TEST(WindowEvents, MouseButtonsAndWheelGiveCells) {
  EXPECT_EQ(translate({button(SDL_BUTTON_LEFT, 0, 0), button(SDL_BUTTON_RIGHT, 799, 499),
                       button(SDL_BUTTON_MIDDLE, 45, 61), button(SDL_BUTTON_X1, 5, 5)}),
            (Calls{"left 1,1", "right 80,25", "middle 5,4"}));
  // Past the grid (a maximised window is larger) the last cells count.
  EXPECT_EQ(translate({button(SDL_BUTTON_LEFT, 2000, 900)}), (Calls{"left 80,25"}));
  EXPECT_EQ(translate({wheel(1, 15, 25), wheel(-3, 0, 0), wheel(2, 0, 0, true), wheel(0, 0, 0)}),
            (Calls{"wheel 1 2,2", "wheel -1 1,1", "wheel -1 1,1"}));
}

TEST(WindowEvents, FocusAndClose) {
  RecordingInput clicking;
  clicking.buttonDown = true;
  EXPECT_EQ(translate({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, clicking),
            (Calls{"focus with button"}));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(
      translate({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                 windowEvent(SDL_WINDOWEVENT_EXPOSED), windowEvent(SDL_WINDOWEVENT_CLOSE), quit}),
      (Calls{"focus", "focus lost", "close", "close"}));
}

// The same events through the console's own entry points: what lands in
// the key queue.
class WindowEventsIntoTheQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    events::resetEventLoop();
    resetConsole();
    useFrontEnd(std::make_unique<SilentFrontEnd>(true));
    ensureConsoleWindow();
  }
  void TearDown() override {
    resetConsole();
    events::resetEventLoop();
  }

  std::string queued(const std::vector<SDL_Event>& events) {
    ConsoleInput input;
    EventTranslator translator;
    for (const SDL_Event& e : events) translator.handle(e, kCell, input);
    std::string bytes;
    KeyQueue& keys = consoleState().keys;
    while (keys.count > 0) bytes += std::to_string(keys.pop()) + " ";
    return bytes;
  }
};

TEST_F(WindowEventsIntoTheQueue, KeysAndMouse) {
  EXPECT_EQ(queued({down(SDLK_x), text("x"), up(SDLK_x)}), "120 ");
  EXPECT_EQ(queued({down(SDLK_F1, KMOD_LCTRL)}), "0 94 ");
  EXPECT_EQ(queued({down(SDLK_RETURN, KMOD_LCTRL)}), "10 ");
  EXPECT_EQ(queued({down(SDLK_a, KMOD_LCTRL | KMOD_LALT), text("a")}), "0 30 ");
  EXPECT_EQ(queued({down(SDLK_a, KMOD_LALT), text("a"), up(SDLK_a, KMOD_LALT)}), "");
  EXPECT_EQ(queued({button(SDL_BUTTON_LEFT, 3, 3), wheel(1, 0, 0)}), "13 0 72 ");
}

TEST_F(WindowEventsIntoTheQueue, BrailleChordsTypeOnRelease) {
  consoleState().keyboard.braille.mode = 1;
  // F and D together: "b"; the letters' own text is not typed.
  EXPECT_EQ(queued({down(SDLK_f), text("f"), down(SDLK_d), text("d"), down(SDLK_d, 0, true),
                    text("d"), up(SDLK_f), up(SDLK_d)}),
            "98 ");
  // Alt+letter and its release type nothing, not even a blank.
  EXPECT_EQ(queued({down(SDLK_q, KMOD_LALT), up(SDLK_q, KMOD_LALT)}), "");
  // Nor when Ctrl or Alt is let go first.
  EXPECT_EQ(queued({down(SDLK_q, KMOD_LALT), up(SDLK_LALT), up(SDLK_q)}), "");
  EXPECT_EQ(queued({down(SDLK_q, KMOD_LCTRL), up(SDLK_LCTRL), up(SDLK_q)}), "17 ");
  // A letter that is not a chord key types a blank when released.
  EXPECT_EQ(queued({down(SDLK_q), text("q"), up(SDLK_q)}), "32 ");
}

}  // namespace
}  // namespace lq::console
