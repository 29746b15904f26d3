// A braille display driven by BRLTTY, the braille service a Linux braille
// user already runs, reached through its BrlAPI. Each console row goes to
// the display with its cursor; the display's navigation keys come back as
// console keys. Everything fails silently: without BRLTTY nothing happens.
#pragma once

#include <string_view>

namespace lq::braille {

// Connects (one attempt, no waiting when no server answers) and starts
// taking the display's keys from the event loop. BrlAPI's own settings
// apply (BRLAPI_HOST, BRLAPI_AUTH).
bool connectBrailleDisplay();
bool brailleDisplayConnected();

// Shows a row (Windows-1252, 80 bytes) with its 0-based cursor column, or
// -1 for none, once the row has stood still for a few milliseconds (the
// event loop writes it). A lost connection is closed quietly.
void showRowOnDisplay(std::string_view row, int cursorColumn);

// Closes the connection and forgets the keys not yet queued (tests use it).
void disconnectBrailleDisplay();

}  // namespace lq::braille
