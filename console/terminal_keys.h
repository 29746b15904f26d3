// Decoding what a terminal sends for keys, mouse and focus: bytes, UTF-8
// characters and xterm escape sequences with their Shift/Ctrl/Alt state
// become key presses with a Windows virtual-key code and the character they
// typed, the way a window would report them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/front_end.h"

namespace lq::console {

struct TerminalInput {
  // paste: text pasted into the terminal (bracketed paste), whole.
  enum class Kind { key, mouseButton, wheel, focusIn, focusOut, paste };
  Kind kind = Kind::key;
  int virtualKey = 0;  // 0: a character with no key of its own
  unsigned modifiers = 0;
  int character = -1;  // the Windows-1252 byte typed, -1: none
  MouseButton button = MouseButton::left;
  int wheelDelta = 0;
  int column = 0;  // 1-based cell of a mouse event
  int row = 0;
  std::string text;  // Windows-1252, of a paste

  bool operator==(const TerminalInput&) const = default;
};

// The most of one paste that is kept; the rest of a longer one is dropped.
constexpr size_t kMaxPaste = 1 << 16;

class TerminalKeyDecoder {
 public:
  // Decodes bytes as they arrive. A sequence cut off at the end waits for
  // the next call.
  std::vector<TerminalInput> feed(std::string_view bytes);
  // True when bytes are waiting for the rest of a sequence: a lone Escape
  // is told from the start of a sequence only by the time that passes.
  bool pending() const { return !buffer_.empty() || inPaste_; }
  // True inside a paste whose end has not come yet.
  bool inPaste() const { return inPaste_; }
  // The wait is over: what is held is taken as it stands (a lone Escape is
  // the Escape key; Escape and one byte is Alt with that key; a paste whose
  // end never came is the text that did).
  std::vector<TerminalInput> expire();

 private:
  // Decodes one event from the start of buffer_; 0 when more bytes are
  // needed, else the number of bytes used.
  size_t decodeOne(std::vector<TerminalInput>& out, bool final);
  size_t decodePasted(std::string_view s, bool final, std::vector<TerminalInput>& out);
  std::string buffer_;
  size_t skipNoise(std::string_view s);
  bool inPaste_ = false;
  bool skippingNoise_ = false;  // inside a sequence too long to be a key
  std::string pasted_;          // UTF-8 (or not) as it came, up to kMaxPaste bytes
};

}  // namespace lq::console
