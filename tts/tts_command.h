// The text-to-speech modes of the hands-on tool lqfala. Each returns the
// program's exit status; output (UTF-8) empty speaks aloud, else the
// engine writes that WAV file.
#pragma once

#include <string>

namespace lq::tts {

// lqfala --tts: the text (UTF-8) through the engine with its configured
// data, at the normal rate. The text goes to the event log.
int speakWithEngine(const std::string& utf8, const std::string& output);

// lqfala --mbrola: the synthesizer input lines of the file, straight to the
// synthesizer library.
int speakMbrolaFile(const std::string& path, const std::string& output);

}  // namespace lq::tts
