#include "speech/spoken_io.h"

#include "console/console.h"
#include "platform/event_loop.h"
#include "speech/speech.h"

namespace lq::speech {
namespace {

constexpr unsigned char kFocusGained = 222;
constexpr unsigned char kFocusLost = 223;
constexpr unsigned char kF8 = 66;
constexpr unsigned char kCtrlF8 = 101;
constexpr size_t kMaxLine = 255;

void waitWhileSpeaking() {
  while (isSpeaking()) events::waitAndPump(-1);
}

bool isAltQwe(unsigned char code) { return code >= 16 && code <= 18; }

void trimTrailingBlanks(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

// A plain line stands for what the editor would have returned: the typed
// text, shown in its field, with no trailing blanks.
void readPlainLineSpoken(std::string& line) {
  if (!console::readPlainLine(line)) line.clear();
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  trimTrailingBlanks(line);
  console::writeText(line);
}

}  // namespace

void writeSpoken(std::string_view text) {
  console::writeText(text);
  console::flushOutput();
  speak(text);
}

void writeLnSpoken(std::string_view text) {
  writeSpoken(text);
  console::writeLine();
  if (!speechState().pendingSpeech.empty()) speak({});
}

void readKeySpoken(unsigned char& key, unsigned char& extended) {
  for (;;) {
    waitWhileSpeaking();
    extended = 32;
    key = console::readKey();
    if (key == kFocusGained || key == kFocusLost) continue;
    if (key == 0) {
      extended = console::readKey();
      if (isAltQwe(extended)) key = console::readKey();
    }
    if (key == 0 && (extended == kF8 || extended == kCtrlF8)) {
      continue;  // time and date are spoken once the number speaker exists
    }
    break;
  }
  if (key >= 32) {
    const char c = static_cast<char>(key);
    console::writeText(std::string_view(&c, 1));
    console::flushOutput();
    if (speechState().settings.echoKeys) speakChar(key);
  }
}

void readLineSpoken(std::string& line) {
  line.clear();
  readPlainLineSpoken(line);
  console::writeLine();
}

}  // namespace lq::speech
