// Searching the list by (part of) a name.
#include <string>

#include "console/console.h"
#include "files/chooser_state.h"
#include "files/list_keys.h"
#include "platform/ini.h"
#include "speech/speech.h"
#include "console/key_codes.h"
#include "platform/letters.h"

namespace lq::files {

using namespace keys;
namespace {

// Both the typed text and each name go through this form, so a search ignores case and any accents
// that foldName folds.
std::string searchForm(std::string_view text) {
  return foldName(upperLatin1(text));
}

bool matches(const std::string& name, const std::string& text, bool anywhere) {
  // Empty text finds nothing, so a repeated search with nothing remembered ends at the not-found
  // message.
  if (text.empty()) return false;
  return anywhere ? name.find(text) != std::string::npos : name.starts_with(text);
}

void eraseLast(std::string& text) {
  if (text.empty()) {
    speech::playBeep();
    return;
  }
  // When every key is spoken, the delete message and the erased character are heard before the
  // character goes.
  if (speech::speechState().settings.speakAll) {
    speech::playMessage("_DEL");
    speech::speakChar(static_cast<unsigned char>(text.back()));
  }
  text.pop_back();
}

}  // namespace

unsigned char readSearchText(std::string& text) {
  text.clear();
  // Echo is on unless the FALANDO key of LOQUAX says otherwise, and a missing key counts as "SIM".
  const bool echo = ini::isYes(ini::iniReadDefault("LOQUAX", "FALANDO", "SIM"));
  for (;;) {
    const unsigned char key = console::readKey();
    if (key == 0) {
      // The code is taken before the beep, which empties the queue: left
      // there it would come back as a typed character.
      console::readKey();
      speech::playBeep();
    } else if (key == kBackspace) {
      eraseLast(text);
    } else if (key == kEnter) {
      return kEnter;
    } else if (key == kEscape) {
      text.clear();
      speech::playBeep();
      speech::playBeep();
      return kEscape;
    } else if (key >= 32 && key != kFocusGained && key != kFocusLost) {
      if (echo) speech::speakChar(key);
      text += static_cast<char>(key);
    }
  }
}

void searchFileList(bool again, bool anywhere) {
  ChooserState& s = chooserState();
  if (!again) {
    speech::playMessage("_BUSCAR");
    if (readSearchText(s.searchText) == kEscape || s.searchText.empty()) return;
  }
  // The folded form is stored back, so a later search with again set uses it.
  s.searchText = searchForm(s.searchText);
  const int count = static_cast<int>(s.fileList.size());
  // The search starts just after the current item and does not wrap. When nothing matches, the
  // position is left unchanged.
  for (int index = s.window.position + 1; index < count; ++index) {
    const std::string name = searchForm(s.fileList[static_cast<size_t>(index)].longName);
    if (matches(name, s.searchText, anywhere)) {
      s.window.position = index;
      speech::playMessage("_ACHEI");
      return;
    }
  }
  speech::playMessage("_NAOACH");
}

}  // namespace lq::files
