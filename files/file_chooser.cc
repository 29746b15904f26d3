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

// The chosen item as the user is given it and as the OS names it.
void chosenNames(const TMySearchRec& item, const std::string& startDir, const std::string& listDir,
                 std::string& name, std::string* osName) {
  std::string osFull = item.osName;
  name = item.longName;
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

// The list path for what was typed: a folder alone stands for its files
// matching mask. dirPart receives the folder part of what was typed.
std::string listPath(const std::string& typed, std::string_view mask, std::string& dirPart) {
  std::string path = trimmedBlanks(typed);
  if (!path.empty() && path.back() != '/' && isDirectory(path)) path += '/';
  dirPart = folderPart(path);
  if (path.empty() || path.back() == '/') path += mask;
  return path;
}

// A name chosen in the list as the caller gets it: one listed in the
// current folder gets the folder part of what was typed. Its OS form is
// noted.
std::string finishChoice(const std::string& result, const std::string& osName,
                         const std::string& dirPart) {
  if (result.find('/') != std::string::npos) {
    rememberOsName(result, osName);
    return result;
  }
  if (!result.empty()) rememberOsName(dirPart + result, toUtf8(dirPart) + osName);
  return dirPart + result;
}

// The list for what was typed: a folder alone lists its files matching mask.
// Returns the name to give back, noting its OS form, and the marked ones.
std::string browseTyped(const std::string& typed, std::string_view mask, int column, int row,
                        int listHeight) {
  std::string dirPart;
  const std::string path = listPath(typed, mask, dirPart);
  std::string osName;
  const std::string result =
      browseFiles(column, row, console::kColumns, row + listHeight - 1, path, &osName);
  ChooserState& s = chooserState();
  for (const auto& [name, os] : s.marked) s.markedNames.push_back(finishChoice(name, os, dirPart));
  s.marked.clear();
  if (result == kTabResult) return result;
  return finishChoice(result, osName, dirPart);
}

// Enter in a list with marked items takes them all, in list order.
void noteMarked(const std::string& startDir, const std::string& listDir) {
  ChooserState& s = chooserState();
  s.marked.clear();
  if (s.lastKey != kEnter) return;
  for (const TMySearchRec& item : s.fileList) {
    if (!item.marked) continue;
    std::string name;
    std::string osName;
    chosenNames(item, startDir, listDir, name, &osName);
    s.marked.emplace_back(name, osName);
  }
}

// Whether Up or Down on what was typed would show a list at all.
bool anythingToList(const std::string& typed, std::string_view mask) {
  std::string dirPart;
  const std::string path = listPath(typed, mask, dirPart);
  const std::string dir = folderPart(path);
  const std::string startDir = currentDirectory();
  if (!dir.empty() && chdir(toUtf8(dir).c_str()) != 0) return false;
  // One file is enough to know: the list itself is built when it opens.
  const bool found = !buildFileList(path.substr(dir.size()), 1).empty();
  if (!dir.empty() && chdir(startDir.c_str()) != 0) {
    // Nothing to be done: the folder the call started in is gone.
  }
  return found;
}

// Up or Down found nothing to list: refused, and said so.
void sayNothingListed() {
  speech::playBeep();
  speech::speak(fromUtf8("Nenhum arquivo"));
}

// Keys acted on without ending the edit, the typed text staying as it is:
// Up or Down with nothing to list, and the keys of the program.
bool editKeyTaken(unsigned char key, const std::string& text, std::string_view mask) {
  if (key == kUp || key == kDown) {
    if (anythingToList(text, mask)) return false;
    sayNothingListed();
    return true;
  }
  if (typedKeys(key, text)) return true;
  const PromptKeyHook& hook = chooserState().promptKeyHook;
  return hook && hook(key, text, osFileName(text));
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

void setPromptKeyHook(PromptKeyHook hook) {
  chooserState().promptKeyHook = std::move(hook);
}

const std::vector<std::string>& markedFileNames() {
  return chooserState().markedNames;
}

std::string browseFiles(int x1, int y1, int x2, int y2, std::string_view path,
                        std::string* osName) {
  ChooserState& s = chooserState();
  const std::string startDir = currentDirectory();
  const std::string dir = folderPart(path);
  const std::string mask(path.substr(dir.size()));
  if (!dir.empty() && chdir(toUtf8(dir).c_str()) != 0) return {};
  const std::string listDir = currentDirectory();
  s.fileList = buildFileList(mask);
  std::string result;
  if (!s.fileList.empty()) {
    sortFileList(s.fileList);
    openListWindow(x1, y1, x2, y2);
    saveListArea();
    const int index = runFileList(0);
    noteMarked(startDir, listDir);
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
  chooserState().markedNames.clear();
  if (console::plainMode()) return plainAnswer();
  std::string text;
  for (;;) {
    const int column = console::cursorColumn();
    const int row = console::cursorRow();
    const unsigned char key = speech::editFieldAt(
        text, column, row, kMaxName, true, [mask](unsigned char code, const std::string& line) {
          return editKeyTaken(code, line, mask);
        });
    lastKey() = key;
    if (key == kTab) {
      text.clear();
      continue;
    }
    if (key == kEscape) {
      console::repaintConsole();
      return {};
    }
    if (key != kUp && key != kDown) return text;
    const std::string name = browseTyped(text, mask, column, row, listHeight);
    if (lastKey() == kUp || lastKey() == kDown) {
      sayNothingListed();
      continue;
    }
    if (name != kTabResult) return name;
    text.clear();
    speech::playClick();
    speech::playClick();
  }
}

}  // namespace lq::files
