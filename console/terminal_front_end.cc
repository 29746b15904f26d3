// The console in the terminal the program was started in: raw mode on the
// alternate screen, cells in 24-bit colour, xterm key, mouse and focus
// reports decoded into the console's input entry points.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>

#include "console/console.h"
#include "console/front_end.h"
#include "console/terminal_keys.h"
#include "console/terminal_view.h"
#include "platform/event_loop.h"
#include "platform/terminal_mode.h"
#include "platform/text_encoding.h"

namespace lq::console {
namespace {

using Clock = std::chrono::steady_clock;

// Alternate screen, hidden cursor, mouse clicks and wheel as SGR reports,
// focus reports, Ctrl+Enter and the like reported with their modifiers,
// pasted text marked as such;
// the title is pushed so that it can be given back.
constexpr char kSetup[] =
    "\x1b[22;0t\x1b[?1049h\x1b[?25l\x1b[?1000h\x1b[?1006h\x1b[?1004h\x1b[>4;1m"
    "\x1b[?2004h";
// Undoes kSetup; written on every way out.
constexpr char kRestore[] =
    "\x1b[?2004l"
    "\x1b[>4m\x1b[?1004l\x1b[?1006l\x1b[?1000l\x1b[0 q\x1b[0m\x1b[?1049l\x1b[?25h\x1b[23;0t";
// How long an Escape may wait for the rest of a sequence.
constexpr int kEscapeWaitMs = 40;
// How long a paste may wait for its end (a paste over a slow link comes in
// pieces).
constexpr int kPasteWaitMs = 1000;

bool shownAsIs(uint8_t b) {
  // Controls, and the bytes Windows-1252 leaves undefined (they would reach
  // the terminal as C1 controls), are shown as "?".
  return b >= 32 && b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D;
}

void appendColor(std::string& out, const char* lead, const Rgb& c) {
  out += lead;
  out += std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b);
}

class TerminalFrontEnd : public FrontEnd {
 public:
  ~TerminalFrontEnd() override { close(); }

  bool open(const VideoSettings& settings, const Screen& screen, std::string_view title) override;
  void close() override;
  void drawSpan(const Screen& screen, int row, int first, int end) override;
  void scrollUp(const Screen& screen) override;
  void repaint(const Screen& screen) override;
  void setTitle(std::string_view title) override;
  void showCaret(int column, int row) override;
  void hideCaret() override;
  void setClipboardText(std::string_view text) override;
  std::optional<std::string> clipboardText() override { return clipboard_; }
  void beep() override { out_ += '\a'; }
  // A terminal has one size of letters: the magnified line has no place.
  void drawMagnifierLine(const MagnifierLine&) override {}
  bool reportsKeyReleases() const override { return false; }
  void flush() override;

 private:
  void onInput(short revents);
  void watchInput();
  int onPump();
  void onResize();
  int escapeDeadline();
  void dispatch(std::vector<TerminalInput> inputs);
  void moveTo(int column, int row);
  bool viewFollowsCursor();
  void redrawAll();
  void silenceStderr();
  void restoreStderr();

  bool open_ = false;
  const VideoSettings* settings_ = nullptr;
  const Screen* screen_ = nullptr;
  std::string out_;
  int columns_ = kColumns;
  int rows_ = kRows;
  // The grid rows shown; a terminal of 24 rows hides one.
  TerminalView view_{0, kRows};
  int lastAttr_ = -1;
  bool caretShown_ = false;
  int caretColumn_ = 0;
  int caretRow_ = 0;
  int parkedColumn_ = -1;  // where the hidden cursor was last put
  int parkedRow_ = -1;
  std::string clipboard_;
  TerminalKeyDecoder decoder_;
  Clock::time_point lastInput_;
  std::deque<TerminalInput> pending_;
  bool dispatching_ = false;
  int inputWatch_ = -1;
  int resizeWatch_ = -1;
  int escapeHook_ = -1;
  int savedStderr_ = -1;
};

bool TerminalFrontEnd::open(const VideoSettings& settings, const Screen& screen,
                            std::string_view title) {
  if (open_) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  if (!terminal::enterRawMode(STDOUT_FILENO, kRestore)) return false;
  open_ = true;
  settings_ = &settings;
  screen_ = &screen;
  if (!terminal::terminalSize(STDOUT_FILENO, columns_, rows_)) {
    columns_ = kColumns;
    rows_ = kRows;
  }
  view_ = followCursor({0, kRows}, rows_, screen.row);
  silenceStderr();
  out_ += kSetup;
  setTitle(title);
  redrawAll();
  flush();
  watchInput();
  if (const int fd = terminal::resizeNoticeFd(); fd >= 0) {
    resizeWatch_ = events::watchFd(fd, POLLIN, [this](short) { onResize(); });
  }
  escapeHook_ = events::addPumpHook([this] { return onPump(); });
  return true;
}

void TerminalFrontEnd::close() {
  if (!open_) return;
  open_ = false;
  if (inputWatch_ >= 0) events::unwatchFd(inputWatch_);
  inputWatch_ = -1;
  if (resizeWatch_ >= 0) events::unwatchFd(resizeWatch_);
  events::removePumpHook(escapeHook_);
  caretShown_ = false;
  flush();
  terminal::leaveRawMode();
  restoreStderr();
}

// Messages of libraries written to standard error would tear the grid: they
// go nowhere while the screen is the console's.
void TerminalFrontEnd::silenceStderr() {
  if (!isatty(STDERR_FILENO)) return;
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  savedStderr_ = dup(STDERR_FILENO);
  dup2(null, STDERR_FILENO);
  ::close(null);
}

void TerminalFrontEnd::restoreStderr() {
  if (savedStderr_ < 0) return;
  dup2(savedStderr_, STDERR_FILENO);
  ::close(savedStderr_);
  savedStderr_ = -1;
}

// Column and row of the grid, placed where the view shows them.
void TerminalFrontEnd::moveTo(int column, int row) {
  out_ += "\x1b[" + std::to_string(row - view_.top + 1) + ";" + std::to_string(column + 1) + "H";
}

// The view moves with the cursor (a line written on the hidden row, the
// review reading it): true when it moved, and everything is drawn again.
bool TerminalFrontEnd::viewFollowsCursor() {
  if (!screen_) return false;
  const TerminalView next = followCursor(view_, rows_, screen_->row);
  if (next.top == view_.top && next.rows == view_.rows) return false;
  view_ = next;
  redrawAll();
  return true;
}

// Clears the terminal (a larger one keeps blank around the grid) and draws
// the rows of the view.
void TerminalFrontEnd::redrawAll() {
  out_ += "\x1b[0m\x1b[2J";
  lastAttr_ = -1;
  if (screen_) repaint(*screen_);
}

void TerminalFrontEnd::drawSpan(const Screen& screen, int row, int first, int end) {
  if (!view_.shows(row)) return;
  end = std::min(end, columns_);
  if (first >= end) return;
  moveTo(first, row);
  for (int c = first; c < end; ++c) {
    const uint8_t attr = screen.attrAt(c, row);
    if (attr != lastAttr_) {
      appendColor(out_, "\x1b[38;2;", paletteColor(screen, attr & 0x0F));
      appendColor(out_, ";48;2;", paletteColor(screen, attr >> 4));
      out_ += 'm';
      lastAttr_ = attr;
    }
    const uint8_t b = screen.charAt(c, row);
    const char shown = shownAsIs(b) ? static_cast<char>(b) : '?';
    out_ += toUtf8(std::string_view(&shown, 1));
  }
}

void TerminalFrontEnd::scrollUp(const Screen& screen) {
  if (viewFollowsCursor()) return;
  if (!view_.shows(kRows - 1)) {
    repaint(screen);
    return;
  }
  // Let the terminal move the rows of the view itself, then draw the new
  // bottom row.
  out_ += "\x1b[1;" + std::to_string(view_.rows) + "r\x1b[1S\x1b[r";
  drawSpan(screen, kRows - 1, 0, kColumns);
}

void TerminalFrontEnd::repaint(const Screen& screen) {
  for (int row = view_.top; row < view_.top + view_.rows; ++row) drawSpan(screen, row, 0, kColumns);
}

void TerminalFrontEnd::setTitle(std::string_view title) {
  std::string clean;
  for (char c : title) clean += shownAsIs(static_cast<uint8_t>(c)) ? c : ' ';
  out_ += "\x1b]2;" + toUtf8(clean) + "\a";
}

void TerminalFrontEnd::showCaret(int column, int row) {
  caretShown_ = true;
  parkedColumn_ = parkedRow_ = -1;  // the caret moves the terminal's cursor
  caretColumn_ = std::min(column, kColumns - 1);
  caretRow_ = row;
  // Blinking underline or blinking bar.
  out_ += settings_ && !settings_->underlineCaret ? "\x1b[5 q" : "\x1b[3 q";
}

void TerminalFrontEnd::hideCaret() {
  caretShown_ = false;
  out_ += "\x1b[?25l";
}

void TerminalFrontEnd::setClipboardText(std::string_view text) {
  clipboard_ = std::string(text);
  // Also offered to the terminal (OSC 52), which may keep it or not.
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string utf8 = toUtf8(text);
  std::string encoded;
  for (size_t i = 0; i < utf8.size(); i += 3) {
    uint32_t v = static_cast<uint8_t>(utf8[i]) << 16;
    if (i + 1 < utf8.size()) v |= static_cast<uint8_t>(utf8[i + 1]) << 8;
    if (i + 2 < utf8.size()) v |= static_cast<uint8_t>(utf8[i + 2]);
    encoded += kDigits[(v >> 18) & 63];
    encoded += kDigits[(v >> 12) & 63];
    encoded += i + 1 < utf8.size() ? kDigits[(v >> 6) & 63] : '=';
    encoded += i + 2 < utf8.size() ? kDigits[v & 63] : '=';
  }
  out_ += "\x1b]52;c;" + encoded + "\a";
}

void TerminalFrontEnd::flush() {
  viewFollowsCursor();
  if (caretShown_ && view_.shows(caretRow_)) {
    moveTo(caretColumn_, caretRow_);
    out_ += "\x1b[?25h";
  } else if (screen_ && view_.shows(screen_->row)) {
    // The hidden cursor stays where the console's is: screen readers of the
    // terminal follow it.
    const int column = std::min(screen_->column, kColumns - 1);
    if (!out_.empty() || column != parkedColumn_ || screen_->row != parkedRow_) {
      moveTo(column, screen_->row);
      parkedColumn_ = column;
      parkedRow_ = screen_->row;
    }
  }
  size_t done = 0;
  while (done < out_.size()) {
    const ssize_t n = write(STDOUT_FILENO, out_.data() + done, out_.size() - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      pollfd p{STDOUT_FILENO, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) break;  // the terminal is gone
    done += static_cast<size_t>(n);
  }
  out_.clear();
}

void TerminalFrontEnd::watchInput() {
  inputWatch_ = events::watchFd(STDIN_FILENO, POLLIN, [this](short revents) { onInput(revents); });
}

// Input that was left in the terminal while the key queue was full is read
// again once the program has taken keys from it.
int TerminalFrontEnd::onPump() {
  if (open_ && inputWatch_ < 0 && keyQueueRoom() > 0) watchInput();
  return escapeDeadline();
}

void TerminalFrontEnd::onInput(short revents) {
  // No more bytes than the queue has room for, since a byte makes at most
  // one queued byte; a paste makes one key of any length.
  const int room = keyQueueRoom() - static_cast<int>(pending_.size()) * 2;
  if (room <= 0 && !decoder_.inPaste()) {
    events::unwatchFd(inputWatch_);
    inputWatch_ = -1;
    return;
  }
  char buf[4096];
  const size_t wanted = decoder_.inPaste() ? sizeof buf : std::min<size_t>(sizeof buf, room);
  const ssize_t n = read(STDIN_FILENO, buf, wanted);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0 || (revents & (POLLHUP | POLLERR | POLLNVAL))) {
    closeRequested();  // the terminal went away
  }
  lastInput_ = Clock::now();
  dispatch(decoder_.feed(std::string_view(buf, static_cast<size_t>(n))));
}

int TerminalFrontEnd::escapeDeadline() {
  if (!decoder_.pending()) return -1;
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastInput_).count();
  const int wait = decoder_.inPaste() ? kPasteWaitMs : kEscapeWaitMs;
  if (waited < wait) return static_cast<int>(wait - waited);
  dispatch(decoder_.expire());
  return -1;
}

void TerminalFrontEnd::onResize() {
  terminal::drainResizeNotices();
  if (!terminal::terminalSize(STDOUT_FILENO, columns_, rows_)) return;
  view_ = followCursor(view_, rows_, screen_ ? screen_->row : 0);
  redrawAll();
  flush();
}

// The console's entry points may wait and pump again (a message written,
// tones played): input that arrives meanwhile joins the queue and is handed
// on in order by the outer call.
void TerminalFrontEnd::dispatch(std::vector<TerminalInput> inputs) {
  pending_.insert(pending_.end(), inputs.begin(), inputs.end());
  if (dispatching_) return;
  dispatching_ = true;
  while (!pending_.empty()) {
    const TerminalInput in = pending_.front();
    pending_.pop_front();
    switch (in.kind) {
      case TerminalInput::Kind::key:
        if (in.virtualKey != 0) keyDown(in.virtualKey, in.modifiers);
        if (in.character >= 0) typedChar(static_cast<unsigned char>(in.character), in.modifiers);
        break;
      case TerminalInput::Kind::mouseButton:
        mouseButtonDown(in.button, in.column, in.row + view_.top);
        break;
      case TerminalInput::Kind::wheel:
        mouseWheel(in.wheelDelta, in.column, in.row + view_.top);
        break;
      case TerminalInput::Kind::focusIn:
        focusGained(false);
        break;
      case TerminalInput::Kind::focusOut:
        focusLost();
        break;
      case TerminalInput::Kind::paste:
        // The pasted text goes in the way Ctrl+V puts it in: whole, from
        // the clipboard, which now holds what the terminal pasted.
        clipboard_ = in.text;
        keyDown('V', kCtrlDown);
        typedChar(22, kCtrlDown);
        break;
    }
  }
  dispatching_ = false;
}

}  // namespace

std::unique_ptr<FrontEnd> makeTerminalFrontEnd() {
  return std::make_unique<TerminalFrontEnd>();
}

}  // namespace lq::console
