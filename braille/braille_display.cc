#include "braille/braille_display.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>

#include "braille/display_link.h"
#include "braille/display_view.h"
#include "console/console.h"
#include "platform/event_loop.h"

namespace lq::braille {
namespace {

using Clock = std::chrono::steady_clock;

// A key typed redraws a field in several steps (the text, the blanks after
// it, the cursor put back); a display shows a row only once it has stood
// still this long, so that it does not flicker through the steps.
constexpr auto kSettle = std::chrono::milliseconds(15);

struct DisplayState {
  bool connected = false;
  int watch = -1;
  int pumpHook = -1;
  DisplayView view;
  bool changed = false;  // the view differs from what the display shows
  Clock::time_point changedAt;
  DisplayText lastShown;
  bool shownOnce = false;
  // Keys waiting for room in the console's queue: routing far along a row
  // gives more moves than the queue holds at once.
  std::deque<std::string> pendingKeys;
};

DisplayState& state() {
  static DisplayState s;
  return s;
}

void writeView(bool evenIfUnchanged) {
  DisplayState& s = state();
  const DisplayText shown = displayText(s.view);
  if (!evenIfUnchanged && s.shownOnce && shown == s.lastShown) return;
  if (!linkWrite(shown)) {
    disconnectBrailleDisplay();
    return;
  }
  s.lastShown = shown;
  s.shownOnce = true;
}

// Feeds waiting keys while the queue has room; each key goes in whole.
// Gives how long the loop may sleep before the next try.
int feedKeys() {
  DisplayState& s = state();
  while (!s.pendingKeys.empty() &&
         console::keyQueueRoom() >= static_cast<int>(s.pendingKeys.front().size())) {
    for (char b : s.pendingKeys.front()) console::pushKey(static_cast<unsigned char>(b));
    s.pendingKeys.pop_front();
  }
  return s.pendingKeys.empty() ? -1 : 20;
}

// Shows the row once it has settled; gives how long the loop may sleep.
int showSettledRow() {
  DisplayState& s = state();
  if (!s.changed) return -1;
  const auto waited = Clock::now() - s.changedAt;
  if (waited < kSettle) {
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(kSettle - waited).count());
  }
  s.changed = false;
  writeView(false);
  return -1;
}

int onPump() {
  const int keys = feedKeys();
  const int row = state().connected ? showSettledRow() : -1;
  if (keys < 0) return row;
  return row < 0 ? keys : std::min(keys, row);
}

void handleKey(const DisplayKey& key) {
  DisplayState& s = state();
  KeyUnits keys;
  if (key.kind == DisplayKey::Kind::symbol) {
    keys = consoleKeysForSymbol(key.keysym);
  } else {
    const int offsetBefore = s.view.offset;
    keys = consoleKeysFor(s.view, key.command, key.argument, console::cursorColumn() - 1);
    if (s.view.offset != offsetBefore) {
      s.changed = false;
      writeView(false);
    }
  }
  for (std::string& unit : keys) s.pendingKeys.push_back(std::move(unit));
  feedKeys();
}

void readKeys() {
  for (;;) {
    DisplayKey key;
    const LinkRead read = linkReadKey(key);
    if (read == LinkRead::none) return;
    if (read == LinkRead::lost) {
      disconnectBrailleDisplay();
      return;
    }
    if (read == LinkRead::key) handleKey(key);
  }
}

}  // namespace

bool connectBrailleDisplay() {
  DisplayState& s = state();
  if (s.connected) return true;
  int fd = -1;
  int cells = 0;
  if (!linkOpen(fd, cells)) return false;
  s.connected = true;
  s.view.cells = cells;
  s.watch = events::watchFd(fd, POLLIN, [](short) { readKeys(); });
  s.pumpHook = events::addPumpHook(onPump);
  return true;
}

bool brailleDisplayConnected() {
  return state().connected;
}

void showRowOnDisplay(std::string_view row, int cursorColumn) {
  DisplayState& s = state();
  if (!s.connected) return;
  showRow(s.view, row, cursorColumn);
  s.changed = true;
  s.changedAt = Clock::now();
}

void disconnectBrailleDisplay() {
  DisplayState& s = state();
  if (s.watch >= 0) events::unwatchFd(s.watch);
  if (s.pumpHook >= 0) events::removePumpHook(s.pumpHook);
  if (s.connected) linkClose();
  s = DisplayState{};
}

}  // namespace lq::braille
