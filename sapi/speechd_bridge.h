// Type 4: Speech Dispatcher, the speech service of the Linux desktop, with
// the output module and voice the user configured there. A connection of the
// program's own; a text counts as busy from the moment it is said until the
// service reports its end or its cancellation. The service speaks itself:
// an output file cannot be honoured, so a start with one fails and the
// caller falls back to its own speech.
//
// The rules of the old interface this type stands for still hold: voice 0
// is the first voice, a text of one digit gets "." after it, and nothing is
// said while a key waits and keys interrupt speech.
//
// The service is spoken to through its text protocol (ssip_client.h), with
// a deadline on every wait: a start that gets no answer fails in time for
// the program's own voices to say the first prompt, and a service that
// stops answering mid-run is dropped (the caller says so and goes on with
// its own voices). It is tried again only when speech is started again.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sapi/server_switch.h"

namespace lq::sapi {

std::unique_ptr<ServerBridge> makeSpeechdBridge();

// The configured rate in words per minute (175 normal) as the service's
// -100 to 100; the pitch in hertz (120 normal) the same way.
int speechdRate(int wordsPerMinute);
int speechdPitch(int hertz);

// A text as the service is given it: blanks trimmed, one digit followed by
// ".". Windows-1252 in and out; empty when nothing is to be said.
std::string speechdText(const std::string& text);

// The voices a number chooses from: 1 is the voice configured in the
// service (speaking Brazilian Portuguese), then the voices of the module in
// use, in the module's order.
// False with a message when the service cannot be reached.
bool speechdVoices(std::vector<std::string>& names, std::string& error);

// What the service has reported since the bridge started, for tests and
// measures.
struct SpeechdNotifications {
  int begun = 0;
  int ended = 0;
  int cancelled = 0;
};
const SpeechdNotifications& speechdNotifications();

// How long a start (connection and settings) may take before the program's
// own voices speak instead, and how long a text may go without a word from
// the service before the service counts as lost. Tests against a real
// service on a loaded machine lengthen the start; tests of a lost service
// shorten the stall. SpeechdLimits{} gives the program's own back.
struct SpeechdLimits {
  std::chrono::milliseconds start{600};
  std::chrono::milliseconds stall{3000};
};
void setSpeechdLimits(const SpeechdLimits& limits);

}  // namespace lq::sapi
