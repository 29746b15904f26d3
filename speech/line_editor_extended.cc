// The line editor's extended keys: movements, deletion, the keys that
// speak, the speech rate and the keys that end the edit.
#include <functional>
#include <string>

#include "console/console.h"
#include "speech/line_editor_internal.h"
#include "speech/number_words.h"
#include "speech/speech.h"
#include "speech/spoken_io.h"
#include "speech/system_actions.h"
#include "console/key_codes.h"

namespace lq::speech::editor {

using namespace keys;
namespace {

constexpr unsigned char kPaste = kShiftInsert;
constexpr unsigned char kCopy = kCtrlInsert;
// What the editor answers for F1 with Alt: the code Ctrl+F11 has.
constexpr unsigned char kAltF1Result = kCtrlF11;

void left(FieldEdit& f) {
  if (f.pos > 1) {
    --f.pos;
    speakChar(charAt(f, f.pos));
  } else if (f.legacyCursor) {
    playBeep();
  } else {
    speakChar(charAt(f, 1));
  }
}

// With Alt held a letter is heard by its phonetic name.
void speakOrSpell(FieldEdit& f, unsigned char c) {
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192;
  if (f.alt && letter) {
    playMessage("_FON" + std::to_string(c));
  } else {
    speakChar(c);
  }
}

void right(FieldEdit& f) {
  if (f.pos > f.maxLen) {
    playBeep();
    return;
  }
  if (!f.legacyCursor && f.pos < f.maxLen) ++f.pos;
  speakOrSpell(f, charAt(f, f.pos));
  if (f.legacyCursor) ++f.pos;
}

void home(FieldEdit& f) {
  f.pos = 1;
  if (!f.legacyCursor) speakChar(charAt(f, 1));
}

void end(FieldEdit& f) {
  f.pos = lastNonBlank(f.line) + 1;
  if (!f.legacyCursor) speakChar(charAt(f, f.pos));
}

void deleteKey(FieldEdit& f) {
  if (hasSelection(f)) {
    deleteSelection(f);
  } else if (f.legacyCursor) {
    deleteAt(f, true, true);
  } else {
    deleteAt(f, false, false);
    speakChar(charAt(f, f.pos));
  }
}

void toggleEcho() {
  bool& echo = speechState().settings.echoTyping;
  echo = !echo;
  playMessage(echo ? "_FALACI" : "_FALDLG");
}

void openLinkAtCursor(FieldEdit& f) {
  const std::string link = linkAtCursor(f);
  if (link.empty()) {
    playBeep();
  } else {
    speech::openLink(link);
  }
}

// Keys typed after Ctrl+F4 choose the rate: the last one of those that
// came together counts.
void changeRate() {
  playMessage("_VELOC");
  unsigned char key = readKeyAndSpeak();
  while (console::keyPressed()) key = readKeyAndSpeak();
  if (key == kEscape || key == kEnter) return;
  changeSpeechRate(key - '0');
}

// Keys that act and leave the edit going; false for those that end it.
bool actionKey(FieldEdit& f, unsigned char code) {
  switch (code) {
    case kLeft:
      left(f);
      return true;
    case kRight:
      right(f);
      return true;
    case kHome:
      home(f);
      return true;
    case kEnd:
      end(f);
      return true;
    case kCtrlLeft:
      wordLeft(f);
      return true;
    case kCtrlRight:
      wordRight(f);
      return true;
    case kDelete:
      deleteKey(f);
      return true;
    case kCtrlF1:
      speak(trimmedLine(f));
      return true;
    case kF4:
      toggleEcho();
      return true;
    case kF8:
      speakTime();
      return true;
    case kCtrlF8:
      speakDate();
      return true;
    case kCtrlF11:
      speakBattery();
      return true;
    case kF12:
      openLinkAtCursor(f);
      return true;
    case kCtrlF4:
      changeRate();
      return true;
    case kCopy:
      copyToClipboard(f);
      return true;
    case kPaste:
      pasteFromClipboard(f);
      return true;
    default:
      return code >= kAltDigitFirst && code <= kAltDigitLast;
  }
}

}  // namespace

void extendedKey(FieldEdit& f, unsigned char code) {
  stopSpeech();
  // Shift+Insert is a key of its own, not a selection being extended.
  const bool extending = f.shift && code != kPaste && code != kCopy;
  if (!extending && code != kPaste && code != kCopy) clearSelection(f);
  if (extending && f.selStart == 0) f.selStart = f.pos;
  f.lastKey = code;
  if (code == kF1) {
    if (f.alt) {
      f.lastKey = kAltF1Result;
      f.done = true;
      return;
    }
    speakWordAtCursor(f);
  } else if (code == kCtrlF9) {
    if (!f.alt) {
      f.done = true;
      return;
    }
    runScreenReview();
  } else if (!actionKey(f, code)) {
    f.done = true;
    return;
  }
  if (extending) f.selEnd = f.pos;
}

std::function<void()>& screenReviewHook() {
  static std::function<void()> hook;
  return hook;
}

// The review mode lives above this library; without it the key means
// nothing here.
void runScreenReview() {
  if (screenReviewHook()) {
    screenReviewHook()();
  } else {
    playBeep();
    playClick();
    playBeep();
  }
}

}  // namespace lq::speech::editor

namespace lq::speech {

void setScreenReviewHook(std::function<void()> hook) {
  editor::screenReviewHook() = std::move(hook);
}

}  // namespace lq::speech
