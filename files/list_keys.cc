// The key loop of the file list.
#include "files/list_keys.h"

#include <algorithm>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/magnifier.h"
#include "files/chooser_state.h"
#include "files/list_window.h"
#include "files/listen_key.h"
#include "speech/speech.h"

namespace lq::files {

using namespace keys;
namespace {

struct Key {
  unsigned char byte = kFocusGained;
  unsigned char code = 0;  // the extended code when byte is 0
  bool shift = false;
  bool extended(unsigned char c) const { return byte == 0 && code == c; }
};

ListWindow& window() {
  return chooserState().window;
}
int itemCount() {
  return static_cast<int>(chooserState().fileList.size());
}
bool onItem() {
  return window().position >= 0 && window().position < itemCount();
}
TMySearchRec& current() {
  return chooserState().fileList[static_cast<size_t>(window().position)];
}

// Marks or unmarks the current item and shows it in its new colour.
void setCurrentMark(bool marked) {
  current().marked = marked;
  drawItem(window().position);
}

void moveDown(bool shift) {
  if (shift && onItem()) {
    if (!current().marked) speech::playBeep();
    setCurrentMark(true);
  }
  ++window().position;
  if (shift && onItem()) setCurrentMark(true);
}

void moveUp(bool shift) {
  if (shift && onItem()) {
    if (current().marked) speech::playClick();
    setCurrentMark(false);
  }
  --window().position;
}

void markRange(int first, int last, bool marked) {
  auto& list = chooserState().fileList;
  for (int i = std::max(first, 0); i <= last && i < itemCount(); ++i)
    list[static_cast<size_t>(i)].marked = marked;
  speech::playBeep();
  drawFullList();
}

void markAll(bool marked) {
  for (auto& item : chooserState().fileList) item.marked = marked;
  drawFullList();
}

void toHome(const Key& key) {
  ListWindow& w = window();
  if (key.shift) {
    w.position = std::min(w.position, itemCount() - 1);
    markRange(0, w.position, key.code == kCtrlHome);
  }
  w.position = 0;
}

void toEnd(const Key& key) {
  ListWindow& w = window();
  if (key.shift) markRange(w.position, itemCount() - 1, key.code != kCtrlEnd);
  w.position = itemCount() - 1;
}

// Waits, pumping the event loop, until a key is waiting.
void waitForKey() {
  while (!console::keyPressed()) console::waitMs(20);
}

// Acts on an extended key; false when the key is not one of the list's.
bool actOnExtended(const Key& key) {
  switch (key.code) {
    case kDown:
      moveDown(key.shift);
      return true;
    case kUp:
      moveUp(key.shift);
      return true;
    case kPgDn:
      for (int i = 0; i < 10; ++i) moveDown(key.shift);
      return true;
    case kPgUp:
      for (int i = 0; i < 10; ++i) moveUp(key.shift);
      return true;
    case kHome:
    case kCtrlHome:
    case kCtrlPgUp:
      toHome(key);
      return true;
    case kEnd:
    case kCtrlEnd:
    case kCtrlPgDn:
      toEnd(key);
      return true;
    case kRight:
    case kLeft:
      return true;
    case kF5:
    case kCtrlF5:
      searchFileList(key.code == kCtrlF5, key.shift);
      return true;
    case kListenKey:
      if (!listenActionSet()) return false;
      if (onItem()) listenToListed(current().osName);
      return true;
    default:
      return false;
  }
}

// Acts on a key; false when the key ends the loop.
bool actOn(const Key& key) {
  if (key.byte == 0) return actOnExtended(key);
  switch (key.byte) {
    case ' ':
      if (onItem()) current().marked = !current().marked;
      return true;
    case '+':
    case '-':
      if (onItem()) current().marked = key.byte == '+';
      return true;
    case '*':
    case '/':
      markAll(key.byte == '*');
      return true;
    case kFocusGained:
      return true;
    case kFocusLost:
      waitForKey();
      return true;
    default:
      return false;
  }
}

void speakCurrent(const Key& key) {
  // The file was just heard; its name would only hold up the next key.
  if (key.extended(kListenKey)) return;
  if (key.extended(kRight)) {
    speech::spellText(current().longName);
  } else if (key.extended(kLeft)) {
    speech::spellText(current().shortName);
  } else {
    if (current().marked) speech::playBeep();
    speech::speak(current().longName);
  }
}

// What the user sees and hears after a key: the new current item, or a
// beep beyond either end of the list.
void showPosition(const Key& key, bool ending) {
  ListWindow& w = window();
  if (!onItem()) {
    speech::playBeep();
    keepPositionVisible(false);
    console::setCursor(w.x2, w.y2);
    console::magnifierShow("", 1);
    return;
  }
  keepPositionVisible(false);
  if (ending) return;
  console::magnifierShow(current().longName, 1);
  drawCurrentItem(w.position);
  speakCurrent(key);
}

Key nextKey() {
  while (speech::isSpeaking() && !console::keyPressed()) console::waitMs(10);
  Key key;
  key.byte = console::readKey();
  if (key.byte == 0) key.code = console::readKey();
  key.shift = console::shiftKeyDown();
  speech::stopSpeech();
  return key;
}

// One run of the key loop, from the current position until a key that is
// not the list's. Returns that key.
Key keyLoop() {
  ListWindow& w = window();
  w.position = std::clamp(w.position, 0, itemCount() - 1);
  keepPositionVisible(true);
  cursorToItem(w.position);
  Key key;
  for (;;) {
    if (onItem()) drawItem(w.position);
    const bool ending = !actOn(key);
    w.position = std::clamp(w.position, -1, itemCount());
    showPosition(key, ending);
    if (ending) return key;
    key = nextKey();
  }
}

// After the loop: the index it chose, or -1.
int loopResult(const Key& key) {
  console::repaintConsole();
  if (!onItem() || key.byte == kEscape) return -1;
  drawCurrentItem(window().position);
  console::setTextColor(kNormalColor);
  return window().position;
}

}  // namespace

int runFileList(int start) {
  ListWindow& w = window();
  if (itemCount() == 0) return -1;
  w.position = start;
  for (;;) {
    const Key key = keyLoop();
    const int result = loopResult(key);
    if (key.byte == kTab || key.byte == kEscape || key.byte == kEnter) {
      chooserState().lastKey = key.byte;
      if (key.byte == kTab) return -2;
      return result;
    }
    // Any other key starts the loop again, on the first item when the
    // position was beyond either end.
    if (!onItem()) w.position = 0;
  }
}

}  // namespace lq::files
