// The text-to-speech options of the hands-on tool lqfala:
//   --tts [-w FILE.wav] TEXT...    speaks TEXT through the engine, or writes
//                                  the WAV file of its file mode;
//   --mbrola FILE [-w FILE.wav]    feeds the synthesizer input lines of FILE
//                                  straight to the synthesizer library.
#pragma once

#include <string>
#include <vector>

namespace lq::tts {

// The exit status of the command, or -1 when args hold none of these options.
int runTtsCommand(const std::vector<std::string>& args);

}  // namespace lq::tts
