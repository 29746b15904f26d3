// The console unit's state, one struct for the whole run. Only the
// console's own files include this.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/braille_keys.h"
#include "console/braille_output.h"
#include "console/front_end.h"
#include "console/key_queue.h"
#include "console/magnifier.h"
#include "console/screen.h"
#include "console/video_settings.h"

namespace lq::console {

// Output and input of plain mode (standard input not a terminal).
struct PlainState {
  std::string output;  // UTF-8 waiting to be written
  std::string input;   // bytes read but not yet taken
  bool inputEnded = false;
  bool skippingRestOfLine = false;  // a line was cut at kMaxPlainLine
  int column = 0;                   // 0-based column of the output cursor
  int row = 0;
};

struct KeyboardState {
  bool ctrlBreakChecking = true;
  int cancelledStatus = 0;      // the exit status of Ctrl+Break and a close
  bool focusReporting = false;  // queue 222 / 223 on focus changes
  bool focused = true;
  unsigned lastModifiers = 0;  // delivered with the last key press
  bool reading = false;        // a readKey waits
  bool caretShown = false;
  bool mouseEnabled = true;
  bool skipNextClick = false;
  BrailleState braille;
};

struct ConsoleState {
  enum class Mode { undecided, plain, display };
  Mode mode = Mode::undecided;
  bool windowAsked = false;            // "--janela"
  std::unique_ptr<FrontEnd> frontEnd;  // set while mode is display
  bool frontEndGiven = false;          // useFrontEnd chose (nullptr: plain)
  VideoSettings video;
  Screen screen;
  KeyQueue keys;
  KeyboardState keyboard;
  MagnifierState magnifier;
  std::string title;
  // Told to the user once speech can say it (Windows-1252).
  std::string notice;
  std::function<void(std::string_view)> noticeHook;
  std::string programClipboard;  // the clipboard of plain mode
  PlainState plain;
  std::vector<std::function<void()>> exitHooks;
  std::string closingText;                       // UTF-8, printed once the display is given back
  std::unique_ptr<BrailleOutput> brailleOutput;  // filled at start-up, or none
};

ConsoleState& consoleState();

// The front-end while the console is displayed, else nullptr.
FrontEnd* activeFrontEnd();

// Gives the display back (idempotent).
void closeDisplay();

// The cursor moved to the 0-based row, or cells of it were drawn: the row
// goes to braille (and to the title, while the braille server takes rows).
void rowChanged(int row);

}  // namespace lq::console
