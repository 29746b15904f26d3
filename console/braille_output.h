// Where the console hands its rows for braille. The braille layer sits above
// the console, so it fills this in at start-up (setBrailleOutput); without
// it the console sends no row anywhere and keeps its title.
#pragma once

#include <memory>
#include <string_view>

namespace lq::console {

class BrailleOutput {
 public:
  virtual ~BrailleOutput() = default;

  // Called once, when the console's display opens. Must not wait for long:
  // it runs before the first prompt.
  virtual void connect() = 0;

  // True while the braille server takes rows: every row sent then also shows
  // in the title.
  virtual bool serverConnected() const = 0;
  // True while anything (the server, or a braille display) takes rows.
  virtual bool takesRows() const = 0;

  // One row of the grid: 80 Windows-1252 bytes, blanks included.
  // cursorColumn is the 0-based cell of the cursor on this row, or -1 when
  // the cursor stands on another row. Must return at once whatever the
  // other side does.
  virtual void sendRow(std::string_view row, int cursorColumn) = 0;
};

// Hands the console its braille output (nullptr: none). Tests use it too.
void setBrailleOutput(std::unique_ptr<BrailleOutput> output);

}  // namespace lq::console
