// The file chooser's state, one struct for the whole run: the list being
// shown, its window on the console, the screen under it, the remembered
// search text and the key that ended the last prompt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/file_chooser.h"
#include "files/file_list.h"

namespace lq::files {

// Where the list is drawn, in 1-based console columns and rows, and which
// items are in view. position runs from -1 (above the first item) to the
// item count (below the last one).
struct ListWindow {
  int x1 = 1;
  int y1 = 1;
  int x2 = 1;
  int y2 = 1;
  int width = 1;
  int top = 0;     // the item on row y1
  int bottom = 0;  // the item on row y2: always top + (y2 - y1)
  std::string linePrefix;
  int position = 0;
};

// The cells under the list window, row by row, and what to put back.
struct SavedArea {
  std::vector<uint8_t> chars;
  std::vector<uint8_t> attrs;
  uint8_t textAttr = 0;
  int column = 1;
  int row = 1;
};

struct ChooserState {
  std::vector<TMySearchRec> fileList;  // only while a list is shown
  ListWindow window;
  SavedArea saved;
  std::string searchText;  // folded upper case; kept from call to call
  unsigned char lastKey = 0;
  PromptKeyHook promptKeyHook;
  // The marked items when Enter ended the last prompt: name and OS name.
  std::vector<std::pair<std::string, std::string>> marked;
  std::vector<std::string> markedNames;
};

ChooserState& chooserState();
// Back to the state of a fresh start (tests).
void resetChooser();

}  // namespace lq::files
