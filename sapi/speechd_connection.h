// Opening a connection to Speech Dispatcher: the address in SPEECHD_ADDRESS
// or the user's default. Only at the default address, when nothing answers
// there, the service is started as the desktop would; the connection is
// then tried until the deadline, and a service still starting after it is
// left to start in its own time (a later restart of speech finds it).
#pragma once

#include <string>

#include "sapi/ssip_client.h"

namespace lq::sapi {

// False with a message when the service cannot be reached in time.
bool openSpeechd(SsipClient& client, SsipClock::time_point deadline, std::string& error);

}  // namespace lq::sapi
