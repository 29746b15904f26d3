// The speech-server switch: five operations (start, finish, speak, busy,
// silence) routed to one server chosen by a type number: 3 is the suite's
// own text-to-speech engine, 4 Speech Dispatcher, and 54 or any other value
// espeak-ng (one bridge for 54 and one for every other value, each with a
// state of its own). Calling order: start, then speak, busy and silence,
// then finish.
//
// Single-threaded: every wait sleeps while pumping the event loop.
#pragma once

#include <string>

namespace lq::sapi {

// One server behind the switch. Texts are Windows-1252; each bridge
// converts them where it hands them over.
class ServerBridge {
 public:
  virtual ~ServerBridge() = default;
  // outputFile (an internal, Windows-1252 name) empty: speak aloud.
  virtual bool start(int voice, int rate, int pitch, const std::string& outputFile) = 0;
  virtual void finish() = 0;
  // False when the server can no longer speak (the caller then speaks the
  // text another way).
  virtual bool speak(const std::string& text) = 0;
  // mode 1: only text still queued counts.
  virtual bool busy(int mode) = 0;
  virtual void silence() = 0;
};

constexpr int kOwnTtsType = 3;
constexpr int kSpeechDispatcherType = 4;
constexpr int kEspeak54Type = 54;
constexpr int kDefaultType = 5;

// Stores the type, starts its server and, when it is ready, waits (polling
// serverBusy(1) every 50 ms) until it is idle.
bool serverStart(int voice, int rate, int pitch, const std::string& outputFile, int type);
void serverFinish();
bool serverSpeak(const std::string& text);
// Pumps what is pending first, then asks the server.
bool serverBusy(int mode);
void serverSilence();
int serverType();

// The bridge that serves a type.
ServerBridge& bridgeFor(int type);
// Puts a bridge of the caller's (not owned) in place of the one serving
// type; nullptr puts the real one back. Tests use it for fakes.
void replaceBridge(int type, ServerBridge* bridge);
// The type back to 5 and every replacement undone.
void resetServerSwitch();

// Hands the switch to the speech unit: programs call it at start-up, so that
// a server configured in the settings file is started by speechStart.
void installSpeechServers();

}  // namespace lq::sapi
