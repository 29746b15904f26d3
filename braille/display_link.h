// The connection under braille_display.cc: one file per back-end (BrlAPI,
// or none when the program is built without it). Only braille_display.cc
// includes this.
#pragma once

#include <cstdint>

#include "braille/display_view.h"

namespace lq::braille {

struct DisplayKey {
  enum class Kind { command, symbol } kind = Kind::command;
  DisplayCommand command = DisplayCommand::lineDown;
  int argument = 0;     // the cell, for routing
  uint32_t keysym = 0;  // for a symbol
};

// Opens the connection and takes the display for this program: the
// descriptor to watch for keys and the number of text cells, or false.
bool linkOpen(int& fd, int& cells);
// False when the connection is lost.
bool linkWrite(const DisplayText& shown);
enum class LinkRead { key, none, ignored, lost };
// Takes one key without waiting.
LinkRead linkReadKey(DisplayKey& key);
void linkClose();

}  // namespace lq::braille
