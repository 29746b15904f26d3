// libFuzzer driver: keys and sizes as a braille display may send them, and
// addresses as a settings file may hold them. Each input is a script of
// steps; nothing may crash, and the window and key counts stay in bounds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "braille/display_view.h"
#include "braille/tcp_client.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  uint32_t word() {
    return byte() | byte() << 8 | byte() << 16 | static_cast<uint32_t>(byte()) << 24;
  }
};

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lq::braille;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (isDottedAddress(text)) resolveHost(text);  // never a name: no lookups while fuzzing

  Reader in{data, size};
  DisplayView view;
  view.cells = static_cast<int8_t>(in.byte());  // may be zero or negative
  while (in.size > 0) {
    const uint8_t step = in.byte();
    if (step % 3 == 0) {
      const size_t length = in.byte();
      std::string row(reinterpret_cast<const char*>(in.data), std::min(length, in.size));
      showRow(view, row, static_cast<int8_t>(in.byte()) * 2);
    } else if (step % 3 == 1) {
      const auto command = static_cast<DisplayCommand>(in.byte() % 7);
      const KeyUnits keys = consoleKeysFor(view, command, static_cast<int16_t>(in.word()),
                                           static_cast<int8_t>(in.byte()));
      check(keys.size() <= 160);
    } else {
      check(consoleKeysForSymbol(in.word()).size() <= 1);
    }
    const DisplayText shown = displayText(view);
    check(static_cast<int>(shown.text.size()) == std::max(1, view.cells));
    check(shown.cursorCell >= 0 && shown.cursorCell <= std::max(1, view.cells));
  }
  return 0;
}
