// A front-end that shows nothing and records what it was asked to do, so
// that tests can check what the console drew, and in what order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/front_end.h"

namespace lq::console {

class SilentFrontEnd : public FrontEnd {
 public:
  struct DrawnSpan {
    int row;
    int first;
    int end;
    std::string text;  // the cells as they were when drawn
    bool operator==(const DrawnSpan&) const = default;
  };

  // What the front-end saw; tests read and clear it through recording().
  struct Recording {
    bool opened = false;
    bool closed = false;
    int closeCalls = 0;
    std::vector<DrawnSpan> spans;
    int scrolls = 0;
    int repaints = 0;
    int beeps = 0;
    int flushes = 0;
    std::string title;
    bool caretShown = false;
    int caretColumn = -1;
    int caretRow = -1;
    std::vector<MagnifierLine> magnifierLines;
    VideoSettings settings;
  };

  // keyReleases: whether to claim key releases (the window front-end does,
  // the terminal does not). The recording is shared so that a test keeps a
  // view on it after handing the front-end to the console.
  explicit SilentFrontEnd(bool keyReleases = true);

  Recording& recording() { return *recording_; }
  std::shared_ptr<Recording> sharedRecording() const { return recording_; }
  // nullopt makes the clipboard unreachable.
  void setClipboard(std::optional<std::string> text) { clipboard_ = std::move(text); }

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
  bool reportsKeyReleases() const override { return keyReleases_; }
  void flush() override;

 private:
  bool keyReleases_;
  std::shared_ptr<Recording> recording_ = std::make_shared<Recording>();
  std::optional<std::string> clipboard_ = std::string();
};

}  // namespace lq::console
