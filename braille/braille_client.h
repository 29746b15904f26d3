// The client of the suite's braille server: a program called "pinhost" on
// this machine that drives the braille display and takes, over TCP, one
// line per console row. Nothing is ever read back from it.
#pragma once

#include <string>
#include <string_view>

namespace lq::braille {

struct BrailleClientState {
  bool brailleConnected = false;
  int socket = -1;
  // The tail of a row the server has not taken yet: it goes before the next
  // row, so that the server never sees half a line followed by another.
  std::string unsent;
  int droppedRows = 0;  // rows given up because the server was not reading

  // Where the server is looked for. Only tests change them.
  std::string serverProgram = "pinhost";
  std::string procDir = "/proc";
  std::string host = "localhost";
  int port = 80;
};

BrailleClientState& brailleClientState();

// When the server program runs, connects to it on this machine: true when
// connected. One attempt; failures stay silent.
bool connectBrailleServer();
bool brailleConnected();

// Sends one line (Windows-1252, without its line end) to the server. Never
// waits: a server that does not read loses the row, and the connection is
// kept.
void sendBrailleLine(std::string_view text);

// Closes the connection and forgets everything (tests use it).
void resetBrailleClient();

}  // namespace lq::braille
