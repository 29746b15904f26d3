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
  enum class Kind { key, mouseButton, wheel, focusIn, focusOut };
  Kind kind = Kind::key;
  int virtualKey = 0;  // 0: a character with no key of its own
  unsigned modifiers = 0;
  int character = -1;  // the Windows-1252 byte typed, -1: none
  MouseButton button = MouseButton::left;
  int wheelDelta = 0;
  int column = 0;  // 1-based cell of a mouse event
  int row = 0;

  bool operator==(const TerminalInput&) const = default;
};

class TerminalKeyDecoder {
 public:
  // Decodes bytes as they arrive. A sequence cut off at the end waits for
  // the next call.
  std::vector<TerminalInput> feed(std::string_view bytes);
  // True when bytes are waiting for the rest of a sequence: a lone Escape
  // is told from the start of a sequence only by the time that passes.
  bool pending() const { return !buffer_.empty(); }
  // The wait is over: what is held is taken as it stands (a lone Escape is
  // the Escape key; Escape and one byte is Alt with that key).
  std::vector<TerminalInput> expire();

 private:
  // Decodes one event from the start of buffer_; 0 when more bytes are
  // needed, else the number of bytes used.
  size_t decodeOne(std::vector<TerminalInput>& out, bool final);
  std::string buffer_;
};

}  // namespace lq::console
