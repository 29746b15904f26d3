/*
 * Routes the five server operations to one bridge, chosen by the type that serverStart stores.
 * Each call looks the bridge up again through bridgeFor, which prefers a caller's replacement and
 * otherwise makes the real bridge for the serving type on first use and keeps it. serverStart must
 * come first, because finish, speak, busy and silence all route by the type it stored.
 * SwitchForSpeech passes the speech unit's calls straight to these functions once
 * installSpeechServers has handed it over.
 */
#include "sapi/server_switch.h"

#include <map>
#include <memory>

#include "platform/event_loop.h"
#include "sapi/espeak_bridge.h"
#include "sapi/speechd_bridge.h"
#include "sapi/tts_bridge.h"
#include "speech/speech_server.h"
#include "sound/wave_out.h"

namespace lq::sapi {
namespace {

constexpr int kStartPollMs = 50;

// The four real bridges are made on first use and live for the whole run.
struct SwitchState {
  int type = kDefaultType;
  std::map<int, std::unique_ptr<ServerBridge>> real;
  // Not owned: the pointers belong to the caller, are keyed by serving type, and are forgotten
  // only through replaceBridge with nullptr or through resetServerSwitch.
  std::map<int, ServerBridge*> replaced;
};

SwitchState& state() {
  static SwitchState s;
  return s;
}

// Every type other than 3, 4 and 54 is served by the bridge of type 5.
int servingType(int type) {
  // For example, 51, 0 and -4 all give 5, so they share one bridge, while 54 keeps a bridge of its
  // own.
  return type == kOwnTtsType || type == kSpeechDispatcherType || type == kEspeak54Type
             ? type
             : kDefaultType;
}

std::unique_ptr<ServerBridge> makeBridge(int type) {
  switch (type) {
    case kOwnTtsType:
      return makeTtsBridge();
    case kSpeechDispatcherType:
      return makeSpeechdBridge();
    default:
      return makeEspeakBridge();
  }
}

// What the speech unit sees through its hook.
class SwitchForSpeech : public speech::SpeechServer {
 public:
  bool start(int voice, int rate, int pitch, const std::string& file, int type) override {
    return serverStart(voice, rate, pitch, file, type);
  }
  void finish() override { serverFinish(); }
  bool speak(const std::string& text) override { return serverSpeak(text); }
  bool busy(int mode) override { return serverBusy(mode); }
  void silence() override { serverSilence(); }
};

}  // namespace

ServerBridge& bridgeFor(int type) {
  SwitchState& s = state();
  const int serving = servingType(type);
  auto replaced = s.replaced.find(serving);
  if (replaced != s.replaced.end()) return *replaced->second;
  // operator[] inserts an empty pointer for a new serving type, so the bridge is made once and the
  // same one is returned from then on. When a replacement was found above, the real bridge is
  // never made.
  std::unique_ptr<ServerBridge>& real = s.real[serving];
  if (!real) real = makeBridge(serving);
  return *real;
}

void replaceBridge(int type, ServerBridge* bridge) {
  if (bridge) {
    state().replaced[servingType(type)] = bridge;
  } else {
    state().replaced.erase(servingType(type));
  }
}

// The real bridges are left in their map, so a bridge made before a reset is still the one used
// afterwards.
void resetServerSwitch() {
  state().type = kDefaultType;
  state().replaced.clear();
}

bool serverStart(int voice, int rate, int pitch, const std::string& outputFile, int type) {
  // The type is stored before the start is tried, so after a failed start the later calls still go
  // to that type's bridge.
  state().type = type;
  if (!bridgeFor(type).start(voice, rate, pitch, outputFile)) return false;
  while (serverBusy(1)) sound::waitMs(kStartPollMs);
  return true;
}

void serverFinish() {
  bridgeFor(state().type).finish();
}

bool serverSpeak(const std::string& text) {
  return bridgeFor(state().type).speak(text);
}

bool serverBusy(int mode) {
  events::pumpPending();
  return bridgeFor(state().type).busy(mode);
}

void serverSilence() {
  bridgeFor(state().type).silence();
}

int serverType() {
  return state().type;
}

void installSpeechServers() {
  // One hook for the whole run, so the address handed to the speech unit stays valid after this
  // returns.
  static SwitchForSpeech hook;
  speech::setSpeechServer(&hook);
}

}  // namespace lq::sapi
