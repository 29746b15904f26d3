// The line editor's entry, its loop and the drawing of the field.
#include "speech/line_editor.h"

#include <algorithm>

#include "console/console.h"
#include "console/front_end.h"
#include "console/key_codes.h"
#include "console/magnifier.h"
#include "console/screen.h"
#include "sound/wave_out.h"
#include "speech/line_editor_internal.h"
#include "speech/speech.h"

namespace lq::speech {

using namespace keys;
namespace editor {

// Upper bound for maxLen, applied in startEdit.
constexpr int kLongestLine = 2048;
// Background colour given to selected characters.
constexpr int kSelectionColor = 8;

// pos is 1-based; 0, negative or past-the-end positions give a blank instead of reading outside
// the string.
unsigned char charAt(const FieldEdit& f, int pos) {
  if (pos < 1 || pos > static_cast<int>(f.line.size())) return ' ';
  return static_cast<unsigned char>(f.line[static_cast<size_t>(pos - 1)]);
}

// Converts to a 1-based position: for "ab  " find_last_not_of gives 1, so the result is 2; an
// all-blank or empty line gives 0.
int lastNonBlank(const std::string& line) {
  const size_t last = line.find_last_not_of(' ');
  return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

bool isLetter(unsigned char c) {
  // Every byte from 128 up counts as a letter, so accented characters of a single-byte code page
  // join words.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 128;
}

bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

std::string trimmedLine(const FieldEdit& f) {
  return f.line.substr(0, static_cast<size_t>(lastNonBlank(f.line)));
}

namespace {

// Takes the background colour back from the high nibble of the attribute saved before the write.
void writePart(const std::string& text, bool selected) {
  if (text.empty()) return;
  const uint8_t attr = console::textAttr();
  if (selected) console::setBackColor(kSelectionColor);
  console::writeText(text);
  if (selected) console::setBackColor(attr >> 4);
}

}  // namespace

void drawField(FieldEdit& f) {
  // Keeps pos within the visible window, and lets it stand one past its last column. With width
  // 20, scroll 1 and pos 25, scroll becomes 5, the columns shown hold positions 5 to 24, and the
  // cursor lands just after the field.
  if (f.pos < f.scroll) f.scroll = f.pos;
  if (f.scroll + f.width < f.pos) f.scroll = f.pos - f.width;
  const std::string shown =
      f.line.substr(static_cast<size_t>(f.scroll - 1), static_cast<size_t>(f.width));
  // The magnifier gets the visible text and the cursor's 1-based place within it.
  console::magnifierShow(shown, f.pos - f.scroll + 1);
  console::setCursor(f.column, f.row);
  // Split the visible text at the selection's ends, cut to the field.
  int from = 0;
  int to = 0;
  if (hasSelection(f)) {
    // Selection ends become indexes into shown; a selection from 3 to 6 with scroll 1 gives from 2
    // and to 5, highlighting positions 3, 4 and 5. Clamping cuts a selection that runs outside the
    // window down to its visible part, possibly to nothing.
    const int first = std::min(f.selStart, f.selEnd) - f.scroll;
    const int end = std::max(f.selStart, f.selEnd) - f.scroll;
    from = std::clamp(first, 0, static_cast<int>(shown.size()));
    to = std::clamp(end, from, static_cast<int>(shown.size()));
  }
  writePart(shown.substr(0, static_cast<size_t>(from)), false);
  writePart(shown.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)), true);
  writePart(shown.substr(static_cast<size_t>(to)), false);
  if (static_cast<int>(shown.size()) < console::kColumns) {
    // A field that ends on the last column has put the cursor on the next
    // row; what lies after it there is not ours to blank.
    if (f.column + static_cast<int>(shown.size()) <= console::kColumns) console::clearToLineEnd();
  }
  console::setCursor(f.column + f.pos - f.scroll, f.row);
}

}  // namespace editor

namespace {

using editor::FieldEdit;

// Clamps every argument to the screen and to kLongestLine, so later code may index f.line up to
// maxLen without checks.
FieldEdit startEdit(std::string& line, int column, int row, int maxLen, int width, bool editable) {
  FieldEdit f;
  f.column = std::clamp(column, 1, console::kColumns);
  f.row = std::clamp(row, 1, console::kRows);
  f.maxLen = std::clamp(maxLen, 0, editor::kLongestLine);
  // The field never runs past the right edge, and never writes the bottom
  // right cell, which would scroll the whole screen.
  f.width = std::clamp(width, 0, f.maxLen);
  // For a field starting at column kColumns - 5, the width is cut to 6, and to 5 on the bottom
  // row.
  f.width = std::min(f.width, console::kColumns - f.column + 1);
  if (f.row == console::kRows && f.column + f.width - 1 >= console::kColumns) --f.width;
  f.width = std::max(f.width, 0);
  f.line = line.substr(0, static_cast<size_t>(f.maxLen));
  // Pads the line with blanks to exactly maxLen, which the key handlers rely on; entryText keeps
  // this padded copy for Ctrl+U.
  f.line.resize(static_cast<size_t>(f.maxLen), ' ');
  f.entryText = f.line;
  f.editable = editable;
  f.legacyCursor = console::underlineCaret();
  return f;
}

// Reads one key and hands it to its table.
void handleNextKey(FieldEdit& f) {
  // A nonzero byte is an ordinary key; a zero byte means an extended code follows as the next
  // byte.
  unsigned char key = console::readKey();
  // Any speech still playing is cut off by every key.
  stopSpeech();
  unsigned modifiers = console::lastKeyModifiers();
  f.extended = false;
  if (key != 0) {
    f.shift = modifiers & console::kShiftDown;
    f.alt = modifiers & console::kAltDown;
    editor::ordinaryKey(f, key);
    return;
  }
  const unsigned char code = console::readKey();
  // Modifiers are read again after the second byte, so they belong to the extended code.
  modifiers = console::lastKeyModifiers();
  f.shift = modifiers & console::kShiftDown;
  f.alt = modifiers & console::kAltDown;
  // Codes in this range are followed by one more byte, which is handled as an ordinary key.
  if (code >= kAltQ && code <= kAltE) {
    editor::ordinaryKey(f, console::readKey());
  } else {
    f.extended = true;
    editor::extendedKey(f, code);
  }
}

// Redraws the first width characters without selection colours and leaves the cursor at the start
// of the field; the caller gets the line without trailing blanks.
void endEdit(FieldEdit& f, std::string& line) {
  console::repaintConsole();
  console::setCursor(f.column, f.row);
  console::writeText(f.line.substr(0, static_cast<size_t>(f.width)));
  console::setCursor(f.column, f.row);
  line = editor::trimmedLine(f);
}

// Returns lastKey, the byte or extended code that ended the edit, unless the action took that key.
unsigned char editFieldWith(std::string& line, int column, int row, int maxLen, int width,
                            bool editable, const ExtendedKeyAction& action) {
  FieldEdit f = startEdit(line, column, row, maxLen, width, editable);
  sound::WaveOutOptions& options = sound::waveOutOptions();
  const bool wasAsync = options.asyncPlayback;
  // Echoed characters must not hold up typing.
  options.asyncPlayback = true;
  while (!f.done) {
    // The field is redrawn before every key so the screen and the magnifier match the state the
    // key acts on.
    editor::drawField(f);
    // Speech queued by the previous key is played before waiting for the next.
    if (!speechState().pendingSpeech.empty()) speak({});
    handleNextKey(f);
    // Only an extended key that ended the edit is offered to the action; when the action takes it,
    // the edit resumes as it was.
    if (f.done && f.extended && action && action(f.lastKey, editor::trimmedLine(f))) {
      f.done = false;
    }
    f.firstKey = false;
  }
  endEdit(f, line);
  // The final stopSpeech runs with synchronous playback; after it the caller's playback setting is
  // restored.
  options.asyncPlayback = false;
  stopSpeech();
  options.asyncPlayback = wasAsync;
  return f.lastKey;
}

}  // namespace

unsigned char editField(std::string& line, int column, int row, int maxLen, int width,
                        bool editable) {
  return editFieldWith(line, column, row, maxLen, width, editable, {});
}

unsigned char editFieldAt(std::string& line, int column, int row, int maxLen, bool editable) {
  // Passes kColumns - column as the width, which startEdit then clamps further.
  return editField(line, column, row, maxLen, console::kColumns - column, editable);
}

unsigned char editFieldAt(std::string& line, int column, int row, int maxLen, bool editable,
                          const ExtendedKeyAction& action) {
  return editFieldWith(line, column, row, maxLen, console::kColumns - column, editable, action);
}

}  // namespace lq::speech
