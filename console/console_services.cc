// The console's small services: title, clipboard, date and time, and the
// switch of braille typing.
#include <sys/time.h>

#include <algorithm>
#include <ctime>

#include "console/console.h"
#include "console/console_state.h"
#include "console/tone.h"
#include "platform/text_encoding.h"

namespace lq::console {
namespace {

// A longer title becomes 140 characters plus "...", 143 in all.
constexpr size_t kTitleMax = 140;

// Blocks through waitMs, so the event loop keeps running during the tone.
void playTone(int frequency, int milliseconds) {
  startTone(frequency);
  waitMs(milliseconds);
  stopTone();
}

}  // namespace

void setWindowTitle(std::string_view text) {
  ConsoleState& s = consoleState();
  const std::string_view trimmed = trimBlanks(text);
  // The title is stored even without a front-end, so windowTitle answers in plain mode too. A
  // 200-character text keeps its first 140 and gains "...".
  s.title = trimmed.size() > kTitleMax ? std::string(trimmed.substr(0, kTitleMax)) + "..."
                                       : std::string(trimmed);
  if (FrontEnd* frontEnd = activeFrontEnd()) {
    frontEnd->setTitle(s.title);
    frontEnd->flush();
  }
}

std::string windowTitle() {
  return consoleState().title;
}

namespace {

// Takes the 0-based row, all 80 cells including trailing blanks.
std::string rowBytes(const Screen& screen, int row) {
  std::string line;
  for (int c = 0; c < kColumns; ++c) line += static_cast<char>(screen.charAt(c, row));
  return line;
}

// The braille cursor: on the cursor's row only, and on the last cell after a
// full line.
int cursorOnRow(const Screen& screen, int row) {
  // After a full line the column is 80; it is clamped to 79, the last cell.
  return row == screen.row ? std::min(screen.column, kColumns - 1) : -1;
}

void sendRowToBraille(int row) {
  const ConsoleState& s = consoleState();
  if (s.brailleOutput && s.brailleOutput->takesRows()) {
    s.brailleOutput->sendRow(rowBytes(s.screen, row), cursorOnRow(s.screen, row));
  }
}

}  // namespace

void showLineInTitle(int row) {
  // Out-of-range rows are clamped, so -3 shows row 0.
  row = std::clamp(row, 0, kRows - 1);
  setWindowTitle(rowBytes(consoleState().screen, row));
  sendRowToBraille(row);
}

// Without a braille output this does nothing. With the braille server connected the title follows
// the row as well; otherwise only braille gets it.
void rowChanged(int row) {
  const BrailleOutput* output = consoleState().brailleOutput.get();
  if (!output) return;
  if (output->serverConnected()) {
    showLineInTitle(row);
  } else {
    sendRowToBraille(std::clamp(row, 0, kRows - 1));
  }
}

void copyTextToClipboard(std::string_view text) {
  ensureConsoleWindow();
  if (FrontEnd* frontEnd = activeFrontEnd()) {
    frontEnd->setClipboardText(text);
    frontEnd->flush();
  } else {
    // Plain mode keeps a clipboard of its own inside the program.
    consoleState().programClipboard = std::string(text);
  }
}

void pasteTextFromClipboard(char* buffer, size_t size) {
  // Returns before opening the display. With size 5 and "abcdefg", "abcd" and a zero are stored.
  if (size == 0) return;
  ensureConsoleWindow();
  std::optional<std::string> text;
  if (FrontEnd* frontEnd = activeFrontEnd()) {
    text = frontEnd->clipboardText();
  } else {
    text = consoleState().programClipboard;
  }
  if (!text) return;  // the clipboard cannot be reached: buffer unchanged
  const size_t n = std::min(size - 1, text->size());
  std::copy_n(text->data(), n, buffer);
  buffer[n] = 0;
}

Date currentDate() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // tm_year counts from 1900 and tm_mon from 0.
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday};
}

Time currentTime() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm t{};
  localtime_r(&now.tv_sec, &t);
  // Microseconds become hundredths: 987654 µs gives 987 ms, then 98.
  return {t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(now.tv_usec / 1000 / 10)};
}

int brailleMode() {
  return consoleState().keyboard.braille.mode;
}

void setBrailleMode(int mode) {
  ensureConsoleWindow();
  ConsoleState& s = consoleState();
  BrailleState& braille = s.keyboard.braille;
  // Modes above 2 count as 1. Zero or below resets the whole braille state, with a low tone only
  // if it was on.
  if (mode > 2) mode = 1;
  if (mode <= 0) {
    const bool wasOn = braille.mode != 0;
    braille = BrailleState{};
    if (wasOn) playTone(100, 200);
    return;
  }
  const FrontEnd* frontEnd = activeFrontEnd();
  // The refusal is written to the grid, and the mode stays as it was.
  if (!frontEnd || !frontEnd->reportsKeyReleases()) {
    writeLine(
        fromUtf8("A digitação braille só funciona na janela (opção --janela): "
                 "o terminal não avisa quando as teclas são soltas."));
    return;
  }
  // An 800 Hz tone, then 1600 Hz for plain mode or 400 Hz for signs mode. The mode is set only
  // after both tones.
  playTone(800, 200);
  playTone(mode == 1 ? 1600 : 400, 200);
  braille.mode = mode;
}

}  // namespace lq::console
