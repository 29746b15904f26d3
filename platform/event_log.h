// The speech event log: when the environment variable LOQUAX_LOG names a
// file, one line per event is appended to it (text handed to speech, sound
// file played, in-memory sound with its length, tone, stop), each with a
// millisecond time stamp. For tests, and for users reporting a problem.
#pragma once

#include <string_view>

namespace lq {

// kind is a short English word ("speak", "file", "memory", "tone", "stop",
// "listen");
// detail is Windows-1252 and is written as UTF-8.
void logEvent(std::string_view kind, std::string_view detail = {});

// Forgets the open log so that LOQUAX_LOG is read again (tests use it).
void resetEventLog();

}  // namespace lq
