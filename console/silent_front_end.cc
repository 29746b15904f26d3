/*
 * Records every FrontEnd call in a Recording instead of showing anything: counters for closes,
 * scrolls, repaints, beeps and flushes, plus the drawn spans, title, caret and magnifier lines.
 * The Recording is shared, so a test still reads it after handing the front end to the console.
 */
#include "console/silent_front_end.h"

namespace lq::console {

SilentFrontEnd::SilentFrontEnd(bool keyReleases) : keyReleases_(keyReleases) {}

// Opening always succeeds; the screen is not read.
bool SilentFrontEnd::open(const VideoSettings& settings, const Screen&, std::string_view title) {
  recording_->opened = true;
  recording_->settings = settings;
  recording_->title = title;
  return true;
}

void SilentFrontEnd::close() {
  ++recording_->closeCalls;
  recording_->closed = true;
}

void SilentFrontEnd::drawSpan(const Screen& screen, int row, int first, int end) {
  std::string text;
  // The text is copied at draw time, so later writes do not change what was recorded.
  for (int c = first; c < end; ++c) text += static_cast<char>(screen.charAt(c, row));
  recording_->spans.push_back({row, first, end, text});
}

void SilentFrontEnd::scrollUp(const Screen&) {
  ++recording_->scrolls;
}
void SilentFrontEnd::repaint(const Screen&) {
  ++recording_->repaints;
}
void SilentFrontEnd::setTitle(std::string_view title) {
  recording_->title = title;
}

void SilentFrontEnd::showCaret(int column, int row) {
  recording_->caretShown = true;
  recording_->caretColumn = column;
  recording_->caretRow = row;
}

void SilentFrontEnd::hideCaret() {
  recording_->caretShown = false;
}

void SilentFrontEnd::setClipboardText(std::string_view text) {
  // Stores only while the clipboard is reachable. After setClipboard(nullopt), copies are dropped
  // and clipboardText keeps returning nullopt.
  if (clipboard_) clipboard_ = std::string(text);
}

std::optional<std::string> SilentFrontEnd::clipboardText() {
  return clipboard_;
}
void SilentFrontEnd::beep() {
  ++recording_->beeps;
}

void SilentFrontEnd::drawMagnifierLine(const MagnifierLine& line) {
  recording_->magnifierLines.push_back(line);
}

void SilentFrontEnd::flush() {
  ++recording_->flushes;
}

}  // namespace lq::console
