// The line editor's ordinary keys: characters, control keys and the focus
// codes; and the edits they make.
#include <algorithm>
#include <string>

#include "console/console.h"
#include "speech/line_editor_internal.h"
#include "speech/speech.h"
#include "speech/speech_output.h"
#include "console/key_codes.h"

namespace lq::speech::editor {

using namespace keys;
namespace {

void blankFrom(FieldEdit& f, int pos) {
  // Positions pos to maxLen become blanks; a pos past maxLen changes nothing.
  for (int p = pos; p <= f.maxLen; ++p) f.line[static_cast<size_t>(p - 1)] = ' ';
}

void blankToEnd(FieldEdit& f) {
  if (!f.editable) return;
  blankFrom(f, f.pos);
  playMessage("_APFCPO");
}

// Removes characters 1 to pos - 1 and pads the end with blanks; at pos 4 the first three
// characters go and the fourth becomes the first.
void deleteBeforeCursor(FieldEdit& f) {
  if (!f.editable) return;
  const int cut = std::min(f.pos - 1, f.maxLen);
  f.line.erase(0, static_cast<size_t>(cut));
  f.line.resize(static_cast<size_t>(f.maxLen), ' ');
  f.pos = 1;
  playMessage("_APICPO");
}

void blankLine(FieldEdit& f) {
  if (!f.editable) return;
  blankFrom(f, 1);
  playMessage("_CPOAPA");
  f.pos = 1;
}

void restoreEntryText(FieldEdit& f) {
  if (!f.editable) return;
  // Brings back the padded line the edit started with.
  f.line = f.entryText;
  f.pos = 1;
  for (int i = 0; i < 3; ++i) playBeep();
}

void backspace(FieldEdit& f) {
  if (f.pos == 1) {
    playBeep();
    return;
  }
  // The cursor moves left even in a read-only field, where deleteAt then changes nothing.
  --f.pos;
  deleteAt(f, true, true);
}

void speakWholeLine(FieldEdit& f) {
  while (isSpeaking()) speechOutput().waitForEvent();
  speak(trimmedLine(f));
}

bool endsEdit(unsigned char key) {
  return key == kEnter || key == kEscape || key == kTab || key == kCtrlEnter || key == kCtrlB;
}

// Keys with an action of their own; false for characters and the other
// control codes.
bool actionKey(FieldEdit& f, unsigned char key) {
  const bool clipboardOff = speechState().settings.clipboardKeysOff;
  switch (key) {
    case kCtrlC:
      // With the clipboard keys turned off, Ctrl+C and Ctrl+V end the edit and come back to the
      // caller as lastKey.
      clipboardOff ? void(f.done = true) : copyToClipboard(f);
      return true;
    case kCtrlV:
      clipboardOff ? void(f.done = true) : pasteFromClipboard(f);
      return true;
    case kBackspace:
      backspace(f);
      return true;
    case kCtrlBackspace:
      deleteWord(f);
      return true;
    case kCtrlD:
      blankToEnd(f);
      return true;
    case kCtrlS:
      deleteBeforeCursor(f);
      return true;
    case kCtrlY:
      blankLine(f);
      return true;
    case kCtrlU:
      restoreEntryText(f);
      return true;
    case kCtrlK:
      speak(std::to_string(f.pos));
      return true;
    case kCtrlBackslash:
      playDtmf(f.line);
      return true;
    case kFocusGained:
      speakWholeLine(f);
      return true;
    case kFocusLost:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ordinaryKey(FieldEdit& f, unsigned char key) {
  // The clipboard and focus keys keep the selection, so Ctrl+C copies what Shift with the movement
  // keys marked.
  if (key != kCtrlC && key != kCtrlV && key != kFocusGained && key != kFocusLost) {
    clearSelection(f);
  }
  f.lastKey = key;
  if (endsEdit(key)) {
    f.done = true;
    return;
  }
  if (actionKey(f, key)) return;
  // Only a printable key in an editable field blanks the proposed text, and only when text lies at
  // or after pos; the character is then typed into the cleared line.
  if (f.firstKey && speechState().settings.clearOnFirstKey) {
    if (clearProposedText(f) && key >= 32 && f.editable) blankFrom(f, 1);
  }
  if (key >= 32) insertChar(f, key);
}

bool clearProposedText(FieldEdit& f) {
  // Text only before pos is kept and the typed key is added after it.
  if (lastNonBlank(f.line) < f.pos) return false;
  playClick();
  playClick();
  return true;
}

void insertChar(FieldEdit& f, unsigned char c) {
  if (!f.editable) return;
  // pos can stand at maxLen + 1, where there is no room for a character.
  if (f.pos > f.maxLen) {
    playBeep();
    return;
  }
  f.line.insert(static_cast<size_t>(f.pos - 1), 1, static_cast<char>(c));
  // The insertion pushes the last character out, keeping the line at maxLen.
  f.line.resize(static_cast<size_t>(f.maxLen));
  const char shown = static_cast<char>(c);
  // The character is written at the console cursor, which drawField left at pos.
  console::writeText(std::string_view(&shown, 1));
  if (speechState().settings.echoTyping) speakChar(c);
  ++f.pos;
}

void deleteAt(FieldEdit& f, bool announce, bool speakIt) {
  // Leaves the line unchanged in a read-only field or with pos past its last character.
  if (!f.editable || f.pos > f.maxLen) return;
  const unsigned char removed = charAt(f, f.pos);
  f.line.erase(static_cast<size_t>(f.pos - 1), 1);
  f.line.push_back(' ');
  // Redraws at once, so the screen shows the deletion before the removed character is spoken.
  drawField(f);
  if (announce && speechState().settings.speakAll) playMessage("_DEL");
  if (speakIt) speakChar(removed);
}

}  // namespace lq::speech::editor
