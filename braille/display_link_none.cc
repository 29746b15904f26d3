// Built without BrlAPI: there is never a display to reach.
#include "braille/display_link.h"

namespace lq::braille {

bool linkOpen(int&, int&) {
  return false;
}

bool linkWrite(const DisplayText&) {
  return false;
}

LinkRead linkReadKey(DisplayKey&) {
  return LinkRead::lost;
}

void linkClose() {}

}  // namespace lq::braille
