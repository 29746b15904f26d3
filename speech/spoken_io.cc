/*
 * Ties console input and output to speech: text goes to the screen and is flushed before it is
 * spoken. Key and line reads wait for the voice to stop, then echo what was typed. Line reading
 * uses the line editor on the normal display, or a plain console read when console::plainMode()
 * holds, and both paths return a line of the same shape. Calling speak with empty text sends out
 * whatever has collected in speechState().pendingSpeech.
 */
#include "speech/spoken_io.h"

#include <algorithm>

#include "console/console.h"
#include "platform/event_loop.h"
#include "speech/line_editor.h"
#include "speech/number_words.h"
#include "speech/speech.h"
#include "console/key_codes.h"

namespace lq::speech {

using namespace keys;
namespace {

constexpr size_t kMaxLine = 255;

// Blocks and pumps events until the voice is quiet, so no key read starts while text is still
// being said.
void waitWhileSpeaking() {
  while (isSpeaking()) events::waitAndPump(-1);
}

// Extended codes 16 to 18 are followed by one more byte, and readKeySpoken stores that byte in
// key.
bool isAltQwe(unsigned char code) {
  return code >= 16 && code <= 18;
}

void trimTrailingBlanks(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

// A plain line stands for what the editor would have returned: the typed
// text, shown in its field, with no trailing blanks.
void readPlainLineSpoken(std::string& line) {
  if (!console::readPlainLine(line)) line.clear();
  // Caps the line at kMaxLine (255), the same limit the editor keeps, so a 300-character line
  // keeps its first 255 before trimming.
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  trimTrailingBlanks(line);
  console::writeText(line);
}

}  // namespace

void writeSpoken(std::string_view text) {
  console::writeText(text);
  // Flushed before speaking, so the text is already on screen when the voice begins.
  console::flushOutput();
  speak(text);
}

void writeLnSpoken(std::string_view text) {
  writeSpoken(text);
  console::writeLine();
  // Empty text makes speak send out what was collected in pendingSpeech.
  if (!speechState().pendingSpeech.empty()) speak({});
}

void readKeySpoken(unsigned char& key, unsigned char& extended) {
  for (;;) {
    waitWhileSpeaking();
    // Reset on each pass: 32 means no extended code whenever key turns out non-zero.
    extended = 32;
    key = console::readKey();
    if (key == kFocusGained || key == kFocusLost) continue;
    if (key == 0) {
      extended = console::readKey();
      if (isAltQwe(extended)) key = console::readKey();
    }
    // F8 speaks the time and Ctrl+F8 the date, and the loop reads again instead of returning
    // either key.
    if (key == 0 && extended == kF8) {
      speakTime();
      continue;
    }
    if (key == 0 && extended == kCtrlF8) {
      speakDate();
      continue;
    }
    break;
  }
  // Only bytes 32 and up are echoed, so an extended key with key 0 is neither shown nor spoken.
  if (key >= 32) {
    const char c = static_cast<char>(key);
    console::writeText(std::string_view(&c, 1));
    console::flushOutput();
    if (speechState().settings.echoKeys) speakChar(key);
  }
}

void readLineSpoken(std::string& line) {
  line.clear();
  if (console::plainMode()) {
    readPlainLineSpoken(line);
    console::writeLine();
    return;
  }
  const int column = console::cursorColumn();
  const int row = console::cursorRow();
  // The field takes the rest of the row: if kColumns is 80 and the cursor is at column 70, width
  // is 10.
  const int width = console::kColumns - column;
  if (editField(line, column, row, static_cast<int>(kMaxLine), width, true) == kEscape) {
    // Only what the field showed is blanked: the rest of the row is not ours.
    const size_t shown = std::min(line.size(), static_cast<size_t>(std::max(width, 0)));
    console::setCursor(column, row);
    // A 40-character line in a 10-wide field blanks only 10 cells.
    console::writeText(std::string(shown, ' '));
    console::setCursor(column, row);
    line.clear();
  }
  console::writeLine();
}

unsigned char readKeyAndSpeak() {
  if (!speechState().pendingSpeech.empty()) speak({});
  const unsigned char key = console::readKey();
  // Stopping speech first makes the key's echo heard at once instead of after the rest of the
  // queue.
  stopSpeech();
  speakChar(key);
  return key;
}

}  // namespace lq::speech
