#include "console/front_end.h"

namespace lq::console {

std::unique_ptr<FrontEnd> makeTerminalFrontEnd() {
  return nullptr;
}

}  // namespace lq::console
