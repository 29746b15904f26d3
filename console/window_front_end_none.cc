// Built when the program has no window front-end: asking for the window
// leaves the console in the terminal.
#include "console/front_end.h"

namespace lq::console {

std::unique_ptr<FrontEnd> makeWindowFrontEnd() {
  return nullptr;
}

}  // namespace lq::console
