// The console in a window of its own, with SDL2 and SDL2_ttf: the grid is
// drawn into a picture (window_canvas.h) that is copied to the window where
// it changed; the window's events are read by a pump hook of the event loop
// and handed to the console (window_events.h).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <vector>

#include "console/tone.h"
#include "console/window_canvas.h"
#include "console/window_events.h"
#include "console/window_font.h"
#include "console/window_keys.h"
#include "platform/event_loop.h"
#include "platform/text_encoding.h"

namespace lq::console {
namespace {

using Clock = std::chrono::steady_clock;

// SDL has no descriptor to wait on: the loop comes back this often while
// the window is open, which keeps typing and drawing prompt.
constexpr int kPumpMs = 10;
constexpr int kCaretBlinkMs = 530;
// The default sound: a short tone.
constexpr int kBellHz = 880;
constexpr int kBellMs = 120;
// The work area assumed when the display does not tell.
constexpr SDL_Rect kDefaultWorkArea{0, 0, 1024, 734};
// Sizes of font tried before the window opens with what fits best.
constexpr int kFitAttempts = 12;

bool isDisplayEvent(const SDL_Event& e) {
  return e.type == SDL_WINDOWEVENT &&
         (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
          e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_SHOWN);
}

bool hasValue(const char* text) {
  return text && *text;
}

class WindowFrontEnd : public FrontEnd {
 public:
  ~WindowFrontEnd() override;

  // Starts SDL's video; false when there is no display to show a window on.
  bool startVideo();

  bool open(const VideoSettings& settings, const Screen& screen, std::string_view title) override;
  void close() override;
  void drawSpan(const Screen& screen, int row, int first, int end) override;
  void scrollUp(const Screen& screen) override;
  void repaint(const Screen& screen) override;
  void setTitle(std::string_view title) override;
  void showCaret(int column, int row) override;
  void hideCaret() override;
  void setClipboardText(std::string_view text) override;
  std::optional<std::string> clipboardText() override;
  void beep() override;
  void drawMagnifierLine(const MagnifierLine& line) override;
  bool reportsKeyReleases() const override { return true; }
  void flush() override { present(); }

 private:
  bool openFittingFont(const VideoSettings& settings, const SDL_Rect& area);
  bool createWindow(std::string_view title, const SDL_Rect& area);
  int pump();
  void dispatchPending();
  void onDisplayEvent(const SDL_Event& event);
  void present();
  int blinkWait();
  void endBell();
  void releaseSdl();

  bool videoStarted_ = false;
  bool ttfStarted_ = false;
  bool open_ = false;
  const VideoSettings* settings_ = nullptr;
  std::unique_ptr<CellFont> font_;
  std::unique_ptr<CellFont> magnifierFont_;
  int magnifierFactor_ = 0;
  std::unique_ptr<Canvas> canvas_;
  SDL_Window* window_ = nullptr;
  int pumpHook_ = -1;

  ConsoleInput input_;
  EventTranslator translator_;
  std::deque<SDL_Event> pending_;
  bool dispatching_ = false;

  bool wholeWindow_ = true;  // the next present copies everything
  bool caretShown_ = false;
  bool caretOn_ = false;  // the blink's visible half
  SDL_Rect caret_{};
  std::optional<SDL_Rect> caretDrawn_;
  Clock::time_point nextBlink_;
  std::optional<Clock::time_point> bellEnds_;
  std::vector<uint8_t> bellTone_;
};

WindowFrontEnd::~WindowFrontEnd() {
  close();
  releaseSdl();
}

bool WindowFrontEnd::startVideo() {
  if (videoStarted_) return true;
  // Without a desktop SDL would fall back to a window nobody sees: the
  // console must stay in the terminal then. Naming SDL's driver (tests use
  // its "dummy" one) overrides this.
  const bool driverChosen = hasValue(SDL_GetHint(SDL_HINT_VIDEODRIVER));
  const bool desktop = hasValue(std::getenv("DISPLAY")) || hasValue(std::getenv("WAYLAND_DISPLAY"));
  if (!driverChosen && !desktop) return false;
  // The program handles its own signals; SDL must not turn them into events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A grid of text needs no graphics card: the window's own surface is
  // copied straight to the display, without loading OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A console is no game: the screen saver and the desktop's compositor
  // keep working while it is open.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  videoStarted_ = true;
  const std::string_view driver =
      hasValue(SDL_GetCurrentVideoDriver()) ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    releaseSdl();
    return false;
  }
  return true;
}

void WindowFrontEnd::releaseSdl() {
  if (ttfStarted_) TTF_Quit();
  ttfStarted_ = false;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (videoStarted_) SDL_Quit();
  videoStarted_ = false;
}

bool WindowFrontEnd::open(const VideoSettings& settings, const Screen& screen,
                          std::string_view title) {
  if (open_) return true;
  if (!startVideo()) return false;
  if (!ttfStarted_ && TTF_Init() != 0) return false;
  ttfStarted_ = true;
  settings_ = &settings;
  SDL_Rect area = kDefaultWorkArea;
  if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) {
    area = kDefaultWorkArea;
  }
  if (!openFittingFont(settings, area)) return false;
  canvas_ = std::make_unique<Canvas>(*font_);
  if (!canvas_->valid() || !createWindow(title, area)) {
    canvas_.reset();
    font_.reset();
    return false;
  }
  open_ = true;
  canvas_->drawAll(screen);
  wholeWindow_ = true;
  present();
  pumpHook_ = events::addPumpHook([this] { return pump(); });
  return true;
}

// The configured font, made smaller until 80 x 25 of its cells fit the
// work area (a low-vision user's 1024 x 768 screen and a large letter).
bool WindowFrontEnd::openFittingFont(const VideoSettings& settings, const SDL_Rect& area) {
  const std::string file = consoleFontFile(settings.fontFace);
  CellSize wanted = requestedCellSize(settings, area.w, area.h);
  for (int attempt = 0; attempt < kFitAttempts; ++attempt) {
    font_ = CellFont::open(file, wanted);
    if (!font_) return false;
    const CellSize smaller = shrunkToFit(wanted, font_->geometry(), area.w, area.h);
    if (smaller == wanted) break;
    wanted = smaller;
  }
  return true;
}

bool WindowFrontEnd::createWindow(std::string_view title, const SDL_Rect& area) {
  const CellGeometry& cell = font_->geometry();
  const int width = kColumns * cell.width;
  const int height = kRows * cell.height;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (settings_->maximized) flags |= SDL_WINDOW_MAXIMIZED;
  // Centred in the work area, and never with its top left corner off it.
  const int x = area.x + std::max(0, (area.w - width) / 2);
  const int y = area.y + std::max(0, (area.h - height) / 2);
  window_ = SDL_CreateWindow(cellTextUtf8(title).c_str(), x, y, width, height, flags);
  if (!window_) return false;
  // Maximised, the window is as large as the grid, no larger.
  SDL_SetWindowMaximumSize(window_, width, height);
  SDL_SetWindowMinimumSize(window_, 16 * cell.width, 4 * cell.height);
  SDL_StartTextInput();
  return true;
}

void WindowFrontEnd::close() {
  if (!open_) return;
  open_ = false;
  events::removePumpHook(pumpHook_);
  endBell();
  SDL_StopTextInput();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  canvas_.reset();
  magnifierFont_.reset();
  font_.reset();
  pending_.clear();
  caretShown_ = false;
  caretDrawn_.reset();
  releaseSdl();
}

void WindowFrontEnd::drawSpan(const Screen& screen, int row, int first, int end) {
  if (open_) canvas_->drawSpan(screen, row, first, end);
}

void WindowFrontEnd::scrollUp(const Screen& screen) {
  if (!open_) return;
  if (settings_->smoothScroll) {
    canvas_->scrollUp(screen);
  } else {
    canvas_->drawAll(screen);
  }
}

void WindowFrontEnd::repaint(const Screen& screen) {
  if (open_) canvas_->drawAll(screen);
}

void WindowFrontEnd::setTitle(std::string_view title) {
  if (open_) SDL_SetWindowTitle(window_, cellTextUtf8(title).c_str());
}

void WindowFrontEnd::showCaret(int column, int row) {
  if (!open_) return;
  caret_ = caretRect(font_->geometry(), column, row, settings_->underlineCaret);
  caretShown_ = true;
  caretOn_ = true;
  nextBlink_ = Clock::now() + std::chrono::milliseconds(kCaretBlinkMs);
}

void WindowFrontEnd::hideCaret() {
  caretShown_ = false;
}

void WindowFrontEnd::setClipboardText(std::string_view text) {
  if (!open_) return;
  SDL_SetClipboardText(toUtf8(text).c_str());
}

std::optional<std::string> WindowFrontEnd::clipboardText() {
  if (!open_) return std::nullopt;
  if (!SDL_HasClipboardText()) return std::string();
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return std::nullopt;
  std::string text = fromUtf8(utf8);
  SDL_free(utf8);
  return text;
}

// Starts a short tone and leaves its end to the pump, so that writing a
// bell does not hold the program up. A tone already playing is left alone.
void WindowFrontEnd::beep() {
  if (!open_ || !currentTone().empty()) return;
  startTone(kBellHz);
  bellTone_ = currentTone();
  bellEnds_ = Clock::now() + std::chrono::milliseconds(kBellMs);
}

void WindowFrontEnd::endBell() {
  if (!bellEnds_) return;
  bellEnds_.reset();
  // Only the bell's own tone: the console may have started another since.
  if (currentTone() == bellTone_) stopTone();
  bellTone_.clear();
}

void WindowFrontEnd::drawMagnifierLine(const MagnifierLine& line) {
  if (!open_) return;
  if (!magnifierFont_ || magnifierFactor_ != line.factor) {
    magnifierFont_ = font_->magnified(line.factor);
    magnifierFactor_ = line.factor;
  }
  if (magnifierFont_) canvas_->drawMagnifierLine(line, *magnifierFont_);
}

// Copies what changed in the picture to the window, then the caret over it
// (inverted cell pixels, as a blinking caret is).
void WindowFrontEnd::present() {
  if (!open_) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  SDL_Surface* picture = canvas_->surface();
  std::vector<SDL_Rect> rects;
  const std::optional<SDL_Rect> changed = canvas_->takeChanged();
  if (wholeWindow_) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    rects.push_back({0, 0, target->w, target->h});
    wholeWindow_ = false;
  } else if (changed) {
    rects.push_back(*changed);
  }
  const bool drawCaret = caretShown_ && caretOn_;
  const bool caretAsDrawn =
      drawCaret ? caretDrawn_ && SDL_RectEquals(&*caretDrawn_, &caret_) : !caretDrawn_;
  if (rects.empty() && caretAsDrawn) return;
  if (caretDrawn_) rects.push_back(*caretDrawn_);
  for (SDL_Rect r : rects) SDL_BlitSurface(picture, &r, target, &r);
  caretDrawn_.reset();
  if (drawCaret) {
    SDL_Rect r = caret_;
    SDL_Rect bounds{0, 0, target->w, target->h};
    if (SDL_IntersectRect(&r, &bounds, &r) && SDL_LockSurface(target) == 0) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = static_cast<uint8_t*>(target->pixels) + y * target->pitch;
        for (int x = r.x; x < r.x + r.w; ++x) {
          for (int b = 0; b < target->format->BytesPerPixel; ++b) {
            row[x * target->format->BytesPerPixel + b] ^= 0xFF;
          }
        }
      }
      SDL_UnlockSurface(target);
      rects.push_back(r);
      caretDrawn_ = r;
    }
  }
  // Only the parts that lie in the window.
  std::vector<SDL_Rect> shown;
  const SDL_Rect bounds{0, 0, target->w, target->h};
  for (const SDL_Rect& r : rects) {
    SDL_Rect clipped;
    if (SDL_IntersectRect(&r, &bounds, &clipped)) shown.push_back(clipped);
  }
  if (!shown.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
  }
}

int WindowFrontEnd::blinkWait() {
  if (!caretShown_) return -1;
  const auto now = Clock::now();
  if (now >= nextBlink_) {
    caretOn_ = !caretOn_;
    nextBlink_ = now + std::chrono::milliseconds(kCaretBlinkMs);
  }
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(nextBlink_ - now).count());
}

// The event loop's hook: reads every SDL event, redraws at once what the
// display asks for and hands input on in order. Handing input on can wait
// and pump again (the tones of braille typing): events read meanwhile wait
// their turn behind the ones being handed on.
int WindowFrontEnd::pump() {
  if (!open_) return -1;
  SDL_Event event;
  while (open_ && SDL_PollEvent(&event)) {
    if (isDisplayEvent(event)) {
      onDisplayEvent(event);
    } else {
      pending_.push_back(event);
    }
  }
  dispatchPending();
  if (!open_) return -1;
  if (bellEnds_ && Clock::now() >= *bellEnds_) endBell();
  blinkWait();
  present();
  return kPumpMs;
}

void WindowFrontEnd::dispatchPending() {
  if (dispatching_) return;
  dispatching_ = true;
  while (open_ && !pending_.empty()) {
    const SDL_Event event = pending_.front();
    pending_.pop_front();
    translator_.handle(event, font_->geometry(), input_);
  }
  dispatching_ = false;
}

void WindowFrontEnd::onDisplayEvent(const SDL_Event&) {
  // The window's surface may have been replaced (a new size): copy all.
  wholeWindow_ = true;
}

}  // namespace

std::unique_ptr<FrontEnd> makeWindowFrontEnd() {
  auto window = std::make_unique<WindowFrontEnd>();
  if (!window->startVideo()) return nullptr;
  return window;
}

}  // namespace lq::console
