/*
 * BrailleRows sends each console row to both the TCP braille server and the BRLTTY display, and
 * each of them ignores rows while it is not connected. startBraille installs it as the console's
 * braille output.
 */
#include "braille/braille_start.h"

#include <memory>

#include "braille/braille_client.h"
#include "braille/braille_display.h"
#include "console/braille_output.h"

namespace lq::braille {
namespace {

class BrailleRows : public console::BrailleOutput {
 public:
  void connect() override {
    connectBrailleServer();
    connectBrailleDisplay();
  }
  bool serverConnected() const override { return brailleConnected(); }
  // Rows are wanted when either side is connected, while serverConnected reports only the TCP
  // server.
  bool takesRows() const override { return brailleConnected() || brailleDisplayConnected(); }
  void sendRow(std::string_view row, int cursorColumn) override {
    sendBrailleLine(row);
    showRowOnDisplay(row, cursorColumn);
  }
};

}  // namespace

void startBraille() {
  console::setBrailleOutput(std::make_unique<BrailleRows>());
}

}  // namespace lq::braille
