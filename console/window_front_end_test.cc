// The window front-end itself on SDL's "dummy" video driver, which needs no
// display: opening, the event loop's hook, the clipboard, the bell.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "console/console.h"
#include "console/console_state.h"
#include "console/front_end.h"
#include "console/magnifier.h"
#include "console/tone.h"
#include "platform/event_loop.h"
#include "testing/test_support.h"

namespace lq::console {
namespace {

// Only type, keycode and modifiers are set; the zeroed scancode is SDL_SCANCODE_UNKNOWN, so these
// events never match a keypad key by scancode.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

// SDL_strlcpy cuts the text to the event's fixed buffer and always ends it with a NUL.
SDL_Event textEvent(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}

class WindowFrontEndOnDummyVideo : public ::testing::Test {
 protected:
  // The order matters: the settings file must exist before the window opens, since its 10 x 20
  // cells fix the window size and the pixel positions the tests check. The tone hook is installed
  // before the window opens so that no tone goes unrecorded. A null front end, as in the build
  // without a window, skips the test.
  void SetUp() override {
    // Saved so that TearDown can put the variable back, or unset it if it was unset.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    oldConfig_ = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    mkdir(config_.file("loquax").c_str(), 0700);
    std::ofstream(config_.file("loquax/Loquax.ini"))
        << "[VIDEO]\nLARGURALETRA=10\nALTURALETRA=20\nFONTE=DejaVu Sans Mono\n";
    events::resetEventLoop();
    resetConsole();
    // Records only the size of each tone image; TearDown removes the hook before stopping any tone
    // that is still playing.
    setToneHook([this](const std::vector<uint8_t>& image) { tones_.push_back(image.size()); });
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::unique_ptr<FrontEnd> window = makeWindowFrontEnd();
    if (!window) GTEST_SKIP() << "SDL has no dummy video driver here";
    useFrontEnd(std::move(window));
    ensureConsoleWindow();
    ASSERT_NE(activeFrontEnd(), nullptr) << "the window did not open";
  }
  void TearDown() override {
    resetConsole();
    events::resetEventLoop();
    setToneHook(nullptr);
    stopTone();
    if (oldConfig_) {
      setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }

  // Drains the console's key queue as decimal bytes. A key with no character arrives as 0 followed
  // by its code, so F1 reads as "0 59".
  std::string queuedKeys() {
    std::string bytes;
    while (keyPressed()) bytes += std::to_string(readKey()) + " ";
    return bytes;
  }

  testing::TempDir config_;
  std::optional<std::string> oldConfig_;
  std::vector<size_t> tones_;  // sizes of the tone images played (0: stop)
};

// Five events give three bytes: F1 gives 0 and 59, the releases add nothing, and the x key-down
// together with its text input gives a single 120, so the character is queued once, not twice.
TEST_F(WindowFrontEndOnDummyVideo, ReportsKeyReleasesAndTakesKeysThroughTheEventLoop) {
  EXPECT_TRUE(activeFrontEnd()->reportsKeyReleases());
  SDL_Event events[] = {keyEvent(SDL_KEYDOWN, SDLK_F1), keyEvent(SDL_KEYUP, SDLK_F1),
                        keyEvent(SDL_KEYDOWN, SDLK_x), textEvent("x"), keyEvent(SDL_KEYUP, SDLK_x)};
  for (SDL_Event& e : events) SDL_PushEvent(&e);
  EXPECT_EQ(queuedKeys(), "0 59 120 ");
}

TEST_F(WindowFrontEndOnDummyVideo, KeysTypedWhileBrailleTypingIsAnnouncedWaitForIt) {
  // Ctrl+Alt+F11 turns braille typing on with two tones, during which the
  // event loop runs; the chord typed meanwhile belongs to the new mode.
  SDL_Event events[] = {keyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_LCTRL | KMOD_LALT),
                        keyEvent(SDL_KEYUP, SDLK_F11, KMOD_LCTRL | KMOD_LALT),
                        keyEvent(SDL_KEYDOWN, SDLK_f), textEvent("f"), keyEvent(SDL_KEYUP, SDLK_f)};
  for (SDL_Event& e : events) SDL_PushEvent(&e);
  EXPECT_EQ(queuedKeys(), "97 ");  // "a": dot 1
  EXPECT_EQ(brailleMode(), 1);
  EXPECT_EQ(tones_.size(), 4u);  // two tones, each started and stopped
}

// The Windows-1252 bytes go through SDL's UTF-8 clipboard and must come back unchanged, including
// 0x80, which sits outside Latin-1.
TEST_F(WindowFrontEndOnDummyVideo, TheClipboardKeepsWindows1252Text) {
  copyTextToClipboard("a\xE7\xE3o \x80");  // ação €
  char buffer[32] = {};
  pasteTextFromClipboard(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "a\xE7\xE3o \x80");
}

// The bell records a tone image at once. About 200 ms later a second record of size 0, a stop, is
// there without any further call, and no tone is still playing.
TEST_F(WindowFrontEndOnDummyVideo, TheBellIsAShortToneThatEndsByItself) {
  writeText("\a");
  ASSERT_EQ(tones_.size(), 1u);
  EXPECT_GT(tones_[0], 44u);
  waitMs(200);
  ASSERT_EQ(tones_.size(), 2u);
  EXPECT_EQ(tones_[1], 0u);
  EXPECT_TRUE(currentTone().empty());
}

// Probes SDL window ids 1 to 63 and returns the first window found; this relies on the console's
// window being the only SDL window in the process.
SDL_Window* consoleWindow() {
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  }
  return nullptr;
}

// Out of range or with no surface it returns {1, 2, 3}, a colour that no expectation uses, so a
// bad read fails the comparison. Only BytesPerPixel bytes are copied, so a narrower format never
// reads past the pixel.
Rgb shownPixel(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || x >= surface->w || y >= surface->h) return {1, 2, 3};
  const int bytes = surface->format->BytesPerPixel;
  Uint32 value = 0;
  std::memcpy(&value, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * bytes,
              static_cast<size_t>(bytes));
  Rgb c;
  SDL_GetRGB(value, surface->format, &c.r, &c.g, &c.b);
  return c;
}

// 800 x 500 is 80 columns of 10 pixels by 25 rows of 20, as SetUp's settings give. The title is
// trimmed at both ends, 0xE0 and 0xE3 become two-byte UTF-8, and control byte 0x01 becomes "?".
TEST_F(WindowFrontEndOnDummyVideo, TheWindowHoldsTheGridAndShowsTheTitleInUtf8) {
  SDL_Window* window = consoleWindow();
  ASSERT_NE(window, nullptr);
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 500);
  setWindowTitle("  Emendador de arquivos \xE0 m\xE3o\x01 ");
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Emendador de arquivos \xC3\xA0 m\xC3\xA3o?");
}

// showCaret takes zero-based column 2, row 1; x = 25 is the middle of that cell, and y = 36 is the
// row's top, 20, plus the ascent, 16. The pixel 3 above must stay black, so the caret is a thin
// line and not a block. The loop waits at most 300 x 10 ms, 3 s.
TEST_F(WindowFrontEndOnDummyVideo, TheCaretBlinksOverTheCellAndGoesAway) {
  SDL_Window* window = consoleWindow();
  ASSERT_NE(window, nullptr);
  const Rgb black{0, 0, 0};
  const Rgb inverted{255, 255, 255};
  FrontEnd& frontEnd = *activeFrontEnd();
  frontEnd.showCaret(2, 1);  // an underline on the baseline of cell (3, 2)
  frontEnd.flush();
  const int x = 2 * 10 + 5;
  const int y = 20 + 16;  // the row's top plus the font's ascent
  EXPECT_EQ(shownPixel(window, x, y), inverted);
  EXPECT_EQ(shownPixel(window, x, y - 3), black);
  // It blinks: within a few blinks it is seen off and on again.
  bool seenOff = false;
  bool seenOnAgain = false;
  for (int i = 0; i < 300 && !seenOnAgain; ++i) {
    waitMs(10);
    const Rgb now = shownPixel(window, x, y);
    if (now == black) seenOff = true;
    if (seenOff && now == inverted) seenOnAgain = true;
  }
  EXPECT_TRUE(seenOnAgain);
  frontEnd.hideCaret();
  frontEnd.flush();
  EXPECT_EQ(shownPixel(window, x, y), black);
}

// Counts pixels of colour 12 in the top left 20 x 40 pixels. More than 20 show while the magnified
// line is up and none after repaintConsole, so the magnifier draws over the grid without changing
// its cells.
TEST_F(WindowFrontEndOnDummyVideo, TheMagnifiedLineShowsUntilTheNextRepaint) {
  SDL_Window* window = consoleWindow();
  ASSERT_NE(window, nullptr);
  const Rgb cursorColour{255, 128, 128};  // colour 12
  auto cursorPixels = [&] {
    int n = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 20; ++x) n += shownPixel(window, x, y) == cursorColour;
    }
    return n;
  };
  magnifierColors(15, 0, 12);
  magnifierStart(1, 2);
  magnifierShow("abc", 2);  // "a", the character before position 2, highlighted
  EXPECT_GT(cursorPixels(), 20);
  repaintConsole();
  EXPECT_EQ(cursorPixels(), 0);
}

// resetConsole closes the window SetUp opened; a second window must open in the same process and
// take output, which lands in one-based cell (1, 1).
TEST_F(WindowFrontEndOnDummyVideo, ItOpensAgainAfterClosing) {
  resetConsole();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::unique_ptr<FrontEnd> window = makeWindowFrontEnd();
  ASSERT_TRUE(window);
  useFrontEnd(std::move(window));
  ensureConsoleWindow();
  EXPECT_NE(activeFrontEnd(), nullptr);
  writeLine("ok");
  EXPECT_EQ(screenCharAt(1, 1), 'o');
}

// An unset variable that is set back as it was when the object goes.
class UnsetVariable {
 public:
  // Keeps only the pointer to the name, so the name must outlive the object, as string literals
  // do; a variable that was unset beforehand stays unset afterwards.
  explicit UnsetVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) old_ = value;
    unsetenv(name);
  }
  ~UnsetVariable() {
    if (old_) setenv(name_, old_->c_str(), 1);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Skipped when SDL_VIDEODRIVER is set, since that variable picks the driver whatever the display
// variables say. SDL_ResetHint clears the "dummy" hint that earlier tests left behind, because
// hints last for the whole process.
TEST(WindowFrontEnd, WithoutADesktopThereIsNoWindow) {
  if (std::getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "SDL_VIDEODRIVER chooses the display";
  UnsetVariable display("DISPLAY");
  UnsetVariable wayland("WAYLAND_DISPLAY");
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  // SDL would open an invisible window ("offscreen"): the console must
  // stay in the terminal instead.
  EXPECT_EQ(makeWindowFrontEnd(), nullptr);
}

}  // namespace
}  // namespace lq::console
