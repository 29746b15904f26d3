// A BRLTTY of the test's own, with a virtual braille display that the test
// plays: the server is started with the virtual driver, its BrlAPI on a TCP
// port of its own and its key file in a temporary folder; the test reads
// what the display is told to show and presses the display's keys.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "testing/test_support.h"

namespace lq::braille::testing {

class VirtualBrailleDisplay {
 public:
  // Starts BRLTTY and connects as a display of the given width; check
  // started() before use. Sets BRLAPI_HOST and BRLAPI_AUTH for clients of
  // this process.
  explicit VirtualBrailleDisplay(int cells);
  ~VirtualBrailleDisplay();
  VirtualBrailleDisplay(const VirtualBrailleDisplay&) = delete;
  VirtualBrailleDisplay& operator=(const VirtualBrailleDisplay&) = delete;

  bool started() const { return display_ >= 0; }
  // The server's process, to freeze it (SIGSTOP) as a hung BRLTTY.
  pid_t serverPid() const { return brltty_; }
  std::string log() const;  // what BRLTTY wrote, for failure messages

  // The last text shown (UTF-8, one character a cell) and the cells' dots
  // ("1357", "78", ""), after taking whatever has arrived.
  const std::string& text();
  const std::vector<std::string>& dots();
  // Takes what arrives for up to timeoutMs, pumping the event loop, until
  // done() holds; false on time-out.
  template <typename Done>
  bool waitFor(Done done, int timeoutMs = 5000);

  // Sends a command line as the display's keys would ("LnDn", "Route 3").
  void press(const std::string& command);

 private:
  bool takeAvailable(int timeoutMs);
  void parseLine(const std::string& line);

  lq::testing::TempDir dir_;
  pid_t brltty_ = -1;
  int display_ = -1;
  std::string pending_;
  std::string text_;
  std::vector<std::string> dots_;
};

template <typename Done>
bool VirtualBrailleDisplay::waitFor(Done done, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    takeAvailable(0);
    if (done()) return true;
    takeAvailable(20);
  }
  return false;
}

}  // namespace lq::braille::testing
