// A first, small editor: typing at the end, Backspace, and the keys that end
// the edit. The full editor replaces it.
#include "speech/line_editor.h"

#include <algorithm>

#include "console/console.h"
#include "speech/speech.h"

namespace lq::speech {
namespace {

void drawField(const std::string& line, int column, int row, int width) {
  console::setCursor(column, row);
  std::string shown = line.substr(0, static_cast<size_t>(width));
  shown.resize(static_cast<size_t>(width), ' ');
  console::writeText(shown);
  console::setCursor(column + std::min<int>(static_cast<int>(line.size()), width - 1), row);
}

bool endsEdit(unsigned char key) {
  return key == 13 || key == 27 || key == 9;
}

}  // namespace

unsigned char editField(std::string& line, int column, int row, int maxLen, int width,
                        bool editable) {
  maxLen = std::clamp(maxLen, 0, 2048);
  width = std::clamp(width, 1, std::max(1, maxLen));
  if (static_cast<int>(line.size()) > maxLen) line.resize(static_cast<size_t>(maxLen));
  unsigned char result = 0;
  for (;;) {
    drawField(line, column, row, width);
    const unsigned char key = console::readKey();
    stopSpeech();
    if (key == 0) {
      const unsigned char code = console::readKey();
      if (code == 72 || code == 80) {
        result = code;
        break;
      }
      continue;
    }
    if (endsEdit(key)) {
      result = key;
      break;
    }
    if (key == 8 && editable && !line.empty()) {
      speakChar(static_cast<unsigned char>(line.back()));
      line.pop_back();
    } else if (key >= 32 && key != 222 && key != 223 && editable &&
               static_cast<int>(line.size()) < maxLen) {
      line += static_cast<char>(key);
      if (speechState().settings.echoTyping) speakChar(key);
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  console::setCursor(column, row);
  return result;
}

unsigned char editFieldAt(std::string& line, int column, int row, int maxLen, bool editable) {
  return editField(line, column, row, maxLen, 80 - column, editable);
}

}  // namespace lq::speech
