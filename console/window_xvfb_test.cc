// The window front-end end to end: lqteclas runs in its window on a private
// Xvfb display, xdotool types on the real (XTEST) keyboard and clicks the
// mouse, and screenshots of the window (xwd) are read back cell by cell by
// comparing each cell with the glyphs SDL_ttf draws in the same font.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <thread>

#include "console/window_font.h"
#include "testing/test_support.h"

extern char** environ;

namespace lq::console {

// At the end of the file, where Xlib's macros can do no harm.
bool sendWindowCloseRequest(const std::string& display, unsigned long window);

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kPatience = 10s;  // slow machines, sanitizer builds

std::string findInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// The test's environment with some variables set anew.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    if (!changes.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : changes) env.push_back(name + "=" + value);
  return env;
}

// A child process, killed if still running when the object goes.
class Child {
 public:
  // Descriptors without the close-on-exec flag are inherited.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // Asked to end first, so that Xvfb removes its lock and socket files.
  ~Child() {
    if (pid_ <= 0 || exited_) return;
    kill(pid_, SIGTERM);
    if (!waitForExit(2s)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // The exit code, or nullopt when it has not ended within the time.
  std::optional<int> waitForExit(std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    while (pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (Clock::now() > deadline) break;
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds within = kPatience) {
  const auto deadline = Clock::now() + within;
  while (!ready()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(30ms);
  }
  return true;
}

// A screenshot: 8-bit RGB pixels.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

uint32_t bigEndian(const std::string& b, size_t offset) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(b[offset + i]);
  return v;
}

int shiftOf(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// An xwd dump of a TrueColor window of 24 or 32 bits a pixel.
std::optional<Image> readXwd(const std::string& data) {
  if (data.size() < 100) return std::nullopt;
  const uint32_t headerSize = bigEndian(data, 0);
  const uint32_t width = bigEndian(data, 16);
  const uint32_t height = bigEndian(data, 20);
  const bool msbFirst = bigEndian(data, 28) == 1;
  const uint32_t bitsPerPixel = bigEndian(data, 44);
  const uint32_t bytesPerLine = bigEndian(data, 48);
  const uint32_t masks[3] = {bigEndian(data, 56), bigEndian(data, 60), bigEndian(data, 64)};
  const uint32_t colours = bigEndian(data, 76);
  const size_t start = headerSize + colours * 12;
  if (bitsPerPixel != 32 || data.size() < start + size_t{bytesPerLine} * height) {
    return std::nullopt;
  }
  Image image{static_cast<int>(width), static_cast<int>(height), {}};
  image.pixels.reserve(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t p = start + size_t{y} * bytesPerLine + size_t{x} * 4;
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) {
        const uint32_t byte = static_cast<uint8_t>(data[p + i]);
        v |= msbFirst ? byte << (8 * (3 - i)) : byte << (8 * i);
      }
      Rgb c;
      c.r = static_cast<uint8_t>((v & masks[0]) >> shiftOf(masks[0]));
      c.g = static_cast<uint8_t>((v & masks[1]) >> shiftOf(masks[1]));
      c.b = static_cast<uint8_t>((v & masks[2]) >> shiftOf(masks[2]));
      image.pixels.push_back(c);
    }
  }
  return image;
}

constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};

// Reads cells of a screenshot by comparing them with the glyphs of the
// characters lqteclas writes, drawn by SDL_ttf in the console's font and
// colours (yellow on blue, as the test's settings ask).
class CellReader {
 public:
  bool load(const CellSize& cell) {
    if (TTF_Init() != 0) return false;
    font_ = CellFont::open(consoleFontFile("DejaVu Sans Mono"), cell);
    if (!font_) return false;
    const CellGeometry& g = font_->geometry();
    for (char c : std::string(" 0123456789")) {
      std::vector<Rgb> cellPixels(static_cast<size_t>(g.width) * g.height, kBlue);
      if (c != ' ') {
        SDL_Surface* glyph =
            TTF_RenderGlyph32_Shaded(font_->font(), static_cast<Uint32>(c),
                                     {kYellow.r, kYellow.g, kYellow.b, 255}, {0, 0, 255, 255});
        if (!glyph) return false;
        for (int y = 0; y < std::min(glyph->h, g.height); ++y) {
          for (int x = 0; x < std::min(glyph->w, g.width); ++x) {
            const uint8_t index = static_cast<uint8_t*>(glyph->pixels)[y * glyph->pitch + x];
            const SDL_Color colour = glyph->format->palette->colors[index];
            cellPixels[static_cast<size_t>(y) * g.width + x] = {colour.r, colour.g, colour.b};
          }
        }
        SDL_FreeSurface(glyph);
      }
      glyphs_[c] = std::move(cellPixels);
    }
    return true;
  }
  ~CellReader() {
    font_.reset();
    if (TTF_WasInit()) TTF_Quit();
  }

  // The row's text without trailing blanks; "#" for a cell that shows
  // none of the known characters.
  std::string row(const Image& image, int row) const {
    std::string text;
    for (int column = 0; column < kColumns; ++column) text += cell(image, column, row);
    return text.erase(text.find_last_not_of(' ') + 1);
  }

  char cell(const Image& image, int column, int row) const {
    const CellGeometry& g = font_->geometry();
    if ((column + 1) * g.width > image.width || (row + 1) * g.height > image.height) return '#';
    for (const auto& [c, pixels] : glyphs_) {
      bool same = true;
      for (int y = 0; y < g.height && same; ++y) {
        for (int x = 0; x < g.width && same; ++x) {
          same = image.at(column * g.width + x, row * g.height + y) ==
                 pixels[static_cast<size_t>(y) * g.width + x];
        }
      }
      if (same) return c;
    }
    return '#';
  }

 private:
  std::unique_ptr<CellFont> font_;
  std::map<char, std::vector<Rgb>> glyphs_;
};

class WindowUnderXvfb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    missing_.clear();
    for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
      if (findInPath(tool).empty()) missing_ += std::string(" ") + tool;
    }
    if (!missing_.empty()) return;
    // Xvfb picks a free display and writes its number to the pipe.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    fcntl(fds[1], F_SETFD, 0);
    dir_ = new testing::TempDir;
    xvfb_ = new Child({findInPath("Xvfb"), "-displayfd", std::to_string(fds[1]), "-screen", "0",
                       "1024x768x24", "-nolisten", "tcp", "-noreset"},
                      environmentWith({}), dir_->file("xvfb.log"));
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 5000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
    delete dir_;
    dir_ = nullptr;
    display_.clear();
  }

  void SetUp() override {
    if (!missing_.empty())
      GTEST_SKIP() << "not installed:" << missing_ << " (the window is not tested)";
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start: " << readText(dir_->file("xvfb.log"));
    ASSERT_TRUE(reader_.load({10, 20})) << "the console font cannot be drawn";
  }

  // Starts lqteclas in its window with the given extra settings; returns
  // the window's id ("" when it did not show). With waitForCaret, once the
  // caret of a 10 x 20 cell shows.
  std::string startLqteclas(const std::string& extraSettings = "", bool waitForCaret = true) {
    const std::string config = home_.path();
    mkdir((config + "/loquax").c_str(), 0700);
    // The extra settings come first: the first of two equal keys counts.
    const std::string ini = "[VIDEO]\n" + extraSettings +
                            "LARGURALETRA=10\nALTURALETRA=20\nFONTE=DejaVu Sans Mono\nCORFUNDO=1\n"
                            "CORLETRA=14\n[BRAILLE]\nMODO=1\n";
    std::ofstream(config + "/loquax/Loquax.ini") << ini;
    // In the sanitizer build: SDL's input-method support looks for IBus on
    // D-Bus, and libdbus keeps what it allocated for that until the end.
    const std::string suppressions = home_.file("lsan.supp");
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    const char* lsan = std::getenv("LSAN_OPTIONS");
    program_ = std::make_unique<Child>(
        std::vector<std::string>{testing::binPath("lqteclas"), "--janela"},
        environmentWith(
            {{"DISPLAY", display_},
             {"XDG_CONFIG_HOME", config},
             {"LSAN_OPTIONS", std::string(lsan ? lsan : "") + (lsan && *lsan ? ":" : "") +
                                  "suppressions=" + suppressions}}),
        home_.file("lqteclas.log"));
    std::string window;
    waitFor([&] {
      window = xdotool({"search", "--onlyvisible", "--pid", std::to_string(program_->pid())});
      window = window.substr(0, window.find('\n'));
      return !window.empty();
    });
    if (window.empty() || !waitForCaret) return window;
    xdotool({"windowfocus", "--sync", window});
    // Ready when the caret blinks in the top left cell: the start (and its
    // braille tones) is over and lqteclas waits for a key.
    if (!waitFor([&] {
          const std::optional<Image> image = screenshot(window);
          return image && image->width > 5 && image->height > 16 && image->at(5, 16) == kYellow;
        })) {
      return {};
    }
    return window;
  }

  std::string xdotool(const std::vector<std::string>& args) { return run("xdotool", args); }

  std::string run(const std::string& tool, const std::vector<std::string>& args) {
    std::vector<std::string> argv{findInPath(tool)};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string out = home_.file("tool.out");
    Child child(argv, environmentWith({{"DISPLAY", display_}}), out);
    child.waitForExit(kPatience);
    return readText(out);
  }

  std::optional<Image> screenshot(const std::string& window) {
    return readXwd(run("xwd", {"-silent", "-id", window}));
  }

  // Waits until the rows from the top read as expected; returns what was
  // read last.
  std::vector<std::string> waitForRows(const std::string& window,
                                       const std::vector<std::string>& expected) {
    std::vector<std::string> rows;
    waitFor([&] {
      rows.clear();
      const std::optional<Image> image = screenshot(window);
      if (!image) return false;
      for (size_t r = 0; r < expected.size(); ++r) rows.push_back(reader_.row(*image, r));
      return rows == expected;
    });
    return rows;
  }

  std::string programLog() { return readText(home_.file("lqteclas.log")); }

  static inline std::string missing_;
  static inline std::string display_;
  static inline testing::TempDir* dir_ = nullptr;
  static inline Child* xvfb_ = nullptr;
  testing::TempDir home_;
  CellReader reader_;
  std::unique_ptr<Child> program_;
};

TEST_F(WindowUnderXvfb, KeysChordsAndTheMouseReachTheProgram) {
  const std::string window = startLqteclas();
  ASSERT_FALSE(window.empty()) << programLog();
  EXPECT_NE(xdotool({"getwindowname", window}).find("lqteclas"), std::string::npos);
  // 80 x 25 cells of 10 x 20 pixels.
  EXPECT_NE(xdotool({"getwindowgeometry", window}).find("800x500"), std::string::npos);
  xdotool({"key", "7", "F1", "Return", "ctrl+Return",
           // braille chords (mode 1): F+D is "b", space+F is Ctrl+A
           "keydown", "f", "keydown", "d", "keyup", "d", "keyup", "f", "keydown", "space",
           "keydown", "f", "keyup", "f", "keyup", "space",
           // Alt+A gives nothing, not even a blank on release; Ctrl+Alt+A its Alt code
           "key", "alt+a", "ctrl+alt+a",
           // left click, wheel away and toward, middle click
           "mousemove", "--window", window, "55", "95", "click", "1", "click", "4", "click", "5",
           "click", "2"});
  const std::vector<std::string> expected = {"55",   "0 59", "13",   "10",   "98",   "1",
                                             "0 30", "13",   "0 72", "0 80", "0 67", ""};
  EXPECT_EQ(waitForRows(window, expected), expected) << programLog();
  const std::optional<Image> image = screenshot(window);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->at(799, 499), kBlue);  // "CORFUNDO" 1
  xdotool({"key", "Escape", "Escape"});
  EXPECT_EQ(program_->waitForExit(kPatience), 0) << programLog();
}

TEST_F(WindowUnderXvfb, HeldKeysRepeatButAHeldChordTypesOnceAndTheGridScrolls) {
  const std::string window = startLqteclas("LENTO=S\n");
  ASSERT_FALSE(window.empty()) << programLog();
  // Held past the keyboard's repeat delay: X repeats both keys.
  xdotool({"keydown", "f", "keydown", "d", "sleep", "0.9", "keyup", "d", "keyup", "f", "keydown",
           "Left", "sleep", "0.9", "keyup", "Left", "key", "7"});
  std::vector<std::string> rows;
  std::optional<Image> image;
  waitFor([&] {
    image = screenshot(window);
    if (!image) return false;
    rows.clear();
    for (int r = 0; r < kRows; ++r) rows.push_back(reader_.row(*image, r));
    return std::find(rows.begin(), rows.end(), "55") != rows.end();
  });
  ASSERT_GE(rows.size(), 4u) << programLog();
  EXPECT_EQ(rows[0], "98");
  const auto lefts = std::count(rows.begin(), rows.end(), "0 75");
  EXPECT_GE(lefts, 3) << "the held Left key did not repeat";
  EXPECT_EQ(rows[1 + lefts], "55");
  // Enough lines to scroll the grid (by moving its pixels, "LENTO"), and
  // Enter to mark the end.
  std::vector<std::string> keys{"key", "--delay", "5"};
  for (int i = 0; i < kRows; ++i) keys.push_back(i % 2 ? "1" : "2");
  keys.push_back("Return");
  xdotool(keys);
  waitFor([&] {
    image = screenshot(window);
    return image && reader_.row(*image, kRows - 2) == "13";
  });
  ASSERT_TRUE(image);
  for (int r = 0; r < kRows - 2; ++r) {
    EXPECT_EQ(reader_.row(*image, r), (r % 2 ? "49" : "50")) << "row " << r;
  }
  EXPECT_EQ(reader_.row(*image, kRows - 2), "13");
  // The bottom row is blank but for the caret, which may be showing.
  const std::string last = reader_.row(*image, kRows - 1);
  EXPECT_TRUE(last.empty() || last == "#") << last;
}

TEST_F(WindowUnderXvfb, ClosingTheWindowEndsTheProgram) {
  const std::string window = startLqteclas();
  ASSERT_FALSE(window.empty()) << programLog();
  ASSERT_TRUE(sendWindowCloseRequest(display_, std::stoul(window)));
  EXPECT_EQ(program_->waitForExit(kPatience), 0) << programLog();
}

}  // namespace
}  // namespace lq::console

// Xlib's macros (None, Bool, Status...) would clash with names above.
#include <X11/Xlib.h>

namespace lq::console {

// What a window manager sends when the user closes a window.
bool sendWindowCloseRequest(const std::string& display, unsigned long window) {
  ::Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
  XSync(x, False);
  XCloseDisplay(x);
  return sent;
}

}  // namespace lq::console

namespace lq::console {
namespace {

// A large letter on a 1024 x 768 screen: the font shrinks until the whole
// grid fits, and the whole window stands on the screen.
TEST_F(WindowUnderXvfb, ALargeLetterShrinksUntilTheWindowFitsTheScreen) {
  const std::string window = startLqteclas("LARGURALETRA=16\nALTURALETRA=40\n", false);
  ASSERT_FALSE(window.empty()) << programLog();
  EXPECT_EQ(xdotool({"getwindowname", window}), "lqteclas\n");
  const std::string geometry = xdotool({"getwindowgeometry", window});
  int x = -1, y = -1, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(geometry.c_str(), "Window %*s\n Position: %d,%d%*[^\n]\n Geometry: %dx%d",
                        &x, &y, &width, &height),
            4)
      << geometry;
  EXPECT_GE(x, 0);
  EXPECT_GE(y, 0);
  EXPECT_LE(x + width, 1024) << geometry;
  EXPECT_LE(y + height, 768) << geometry;
  EXPECT_GE(width, 1024 * 3 / 4) << geometry;  // shrunk no more than needed
  EXPECT_EQ(width % 80, 0);
  EXPECT_EQ(height % 25, 0);
  xdotool({"key", "Escape", "Escape"});
  EXPECT_EQ(program_->waitForExit(kPatience), 0) << programLog();
}

}  // namespace
}  // namespace lq::console
