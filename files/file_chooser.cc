/*
 * Runs the file-name prompt and the list it can open. chooseFileName edits a line at the cursor,
 * and Up or Down hands the typed text to browseTyped, which splits it into a folder and a mask.
 * browseFiles then moves into that folder and builds and sorts the list in the shared
 * ChooserState. It draws the list over a saved copy of the screen and runs it, then puts back both
 * the screen and the working folder. A name given from another folder is paired with its OS form
 * through rememberOsName, and lastKey, kept in the same state, is set each time a prompt ends.
 */
#include "files/file_chooser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/magnifier.h"
#include "files/chooser_state.h"
#include "files/list_keys.h"
#include "files/list_window.h"
#include "files/listen_key.h"
#include "files/os_names.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "speech/line_editor.h"
#include "speech/speech.h"

namespace lq::files {

using namespace keys;
namespace {

constexpr int kMaxName = 255;
// browseFiles returns this when Tab ended the list; chooseFileName answers it with two clicks and
// a fresh, empty line.
constexpr char kTabResult[] = "@TAB@";

std::string plainAnswer() {
  std::string name;
  // A line holding only the Escape character answers as the key would.
  if (!console::readPlainLine(name) || name == "\x1b") {
    lastKey() = kEscape;
    return {};
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  lastKey() = kEnter;
  return name;
}

std::string trimmedBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool isDirectory(const std::string& name) {
  struct stat st {};
  return stat(toUtf8(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The part of a path up to and including its last "/".
std::string folderPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The list for what was typed: a folder alone lists its files matching mask.
// Returns the name to give back, noting its OS form.
std::string browseTyped(const std::string& typed, std::string_view mask, int column, int row,
                        int listHeight) {
  std::string path = trimmedBlanks(typed);
  if (!path.empty() && path.back() != '/' && isDirectory(path)) path += '/';
  const std::string dirPart = folderPart(path);
  // An empty line or a bare folder takes the caller's mask; otherwise the typed text is the mask,
  // so "nada/a" lists names starting with "a" inside "nada".
  if (path.empty() || path.back() == '/') path += mask;
  std::string osName;
  const std::string result =
      browseFiles(column, row, console::kColumns, row + listHeight - 1, path, &osName);
  // A '/' in the result means browseFiles already put the absolute listed folder in front, so the
  // pair is remembered as returned.
  if (result == kTabResult || result.find('/') != std::string::npos) {
    if (!result.empty()) rememberOsName(result, osName);
    return result;
  }
  // The list ran in the starting folder, so dirPart is empty or names that same folder (as "./"
  // does), and it goes in front of both the shown name and the OS name.
  if (!result.empty()) rememberOsName(dirPart + result, toUtf8(dirPart) + osName);
  return dirPart + result;
}

// The chosen item as the user is given it and as the OS names it.
void chosenNames(const TMySearchRec& item, const std::string& startDir, const std::string& listDir,
                 std::string& name, std::string* osName) {
  std::string osFull = item.osName;
  name = item.longName;
  // A folder is added only when the list ran elsewhere: the shown form goes through displayName
  // and the OS form keeps the raw bytes, so osFileName can later map one back to the other.
  if (listDir != startDir) {
    const std::string folder = listDir.ends_with('/') ? listDir : listDir + "/";
    osFull = folder + item.osName;
    name = displayName(folder) + item.longName;
  }
  if (osName) *osName = osFull;
}

// F3 plays the file typed, and the line stays as it was.
bool typedKeys(unsigned char code, const std::string& line) {
  if (code != kListenKey || !listenActionSet()) return false;
  listenToTyped(line);
  return true;
}

}  // namespace

ChooserState& chooserState() {
  static ChooserState state;
  return state;
}

void resetChooser() {
  chooserState() = ChooserState{};
}

unsigned char& lastKey() {
  return chooserState().lastKey;
}

std::string browseFiles(int x1, int y1, int x2, int y2, std::string_view path,
                        std::string* osName) {
  ChooserState& s = chooserState();
  const std::string startDir = currentDirectory();
  const std::string dir = folderPart(path);
  const std::string mask(path.substr(dir.size()));
  // A folder that cannot be entered gives an empty result at once, before any list is built or
  // drawn.
  if (!dir.empty() && chdir(toUtf8(dir).c_str()) != 0) return {};
  const std::string listDir = currentDirectory();
  // Kept in the shared state so the list code can reach it, and cleared again below, so it is
  // empty between calls.
  s.fileList = buildFileList(mask);
  std::string result;
  if (!s.fileList.empty()) {
    sortFileList(s.fileList);
    openListWindow(x1, y1, x2, y2);
    saveListArea();
    // The list starts on item 0; a negative result other than -2 (Escape, or Enter above or below
    // the items) leaves result empty.
    const int index = runFileList(0);
    if (index == -2) {
      result = kTabResult;
    } else if (index >= 0) {
      chosenNames(s.fileList[static_cast<size_t>(index)], startDir, listDir, result, osName);
    }
    restoreListArea();
  }
  s.fileList.clear();
  if (chdir(startDir.c_str()) != 0) {
    // Nothing to be done: the folder the call started in is gone.
  }
  return result;
}

std::string chooseFileName(int listHeight, std::string_view mask) {
  if (console::plainMode()) return plainAnswer();
  for (;;) {
    std::string text;
    const int column = console::cursorColumn();
    const int row = console::cursorRow();
    const unsigned char key = speech::editFieldAt(text, column, row, kMaxName, true, typedKeys);
    lastKey() = key;
    // Tab drops what was typed and edits a new empty line at the same place.
    if (key == kTab) continue;
    if (key == kEscape) {
      console::repaintConsole();
      return {};
    }
    if (key != kUp && key != kDown) return text;
    const std::string name = browseTyped(text, mask, column, row, listHeight);
    // Any result other than Tab, empty included, is the answer; Tab plays two clicks and the loop
    // starts over.
    if (name != kTabResult) return name;
    speech::playClick();
    speech::playClick();
  }
}

}  // namespace lq::files
