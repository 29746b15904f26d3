// Opening a connection to Speech Dispatcher: the address in SPEECHD_ADDRESS
// or the user's default, without starting the service first; only at the
// default address, when nothing answers, the service is started as the
// desktop would.
#pragma once

#include <libspeechd.h>

#include <string>

namespace lq::sapi {

// nullptr with a message when the service cannot be reached.
SPDConnection* openSpeechd(std::string& error);

}  // namespace lq::sapi
