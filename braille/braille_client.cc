/*
 * Keeps one process-wide client state, so every call works on the same connection.
 * connectBrailleServer opens a TCP connection only when a process with the server's name is
 * running. sendBrailleLine sends whole rows. When the server took only part of a row, the rest is
 * kept and goes out before any later row. resetBrailleClient closes the socket and restores the
 * defaults, including the test-set host, port and proc folder.
 */
#include "braille/braille_client.h"

#include <unistd.h>

#include "braille/process_lookup.h"
#include "braille/tcp_client.h"

namespace lq::braille {

BrailleClientState& brailleClientState() {
  static BrailleClientState s;
  return s;
}

bool connectBrailleServer() {
  BrailleClientState& s = brailleClientState();
  if (s.brailleConnected) return true;
  if (!processRunning(s.serverProgram, s.procDir)) return false;
  const int socket = openTcpConnection(s.host, s.port);
  if (socket < 0) return false;
  s.socket = socket;
  s.brailleConnected = true;
  return true;
}

bool brailleConnected() {
  return brailleClientState().brailleConnected;
}

void sendBrailleLine(std::string_view text) {
  BrailleClientState& s = brailleClientState();
  if (!s.brailleConnected) return;
  if (!s.unsent.empty()) {
    // The bytes the server took are cut from the front of the kept tail. If some of the tail still
    // remains, this row is dropped whole, so it never lands in the middle of an unfinished line.
    s.unsent.erase(0, static_cast<size_t>(sendSome(s.socket, s.unsent)));
    if (!s.unsent.empty()) {
      ++s.droppedRows;
      return;
    }
  }
  std::string line(text);
  line += "\r\n";
  const auto sent = static_cast<size_t>(sendSome(s.socket, line));
  // If nothing at all was taken, the row is lost and counted. If only part was taken, the rest
  // waits in unsent for the next call.
  if (sent == 0) {
    ++s.droppedRows;
  } else if (sent < line.size()) {
    s.unsent = line.substr(sent);
  }
}

void resetBrailleClient() {
  BrailleClientState& s = brailleClientState();
  if (s.socket >= 0) close(s.socket);
  s = BrailleClientState{};
}

}  // namespace lq::braille
