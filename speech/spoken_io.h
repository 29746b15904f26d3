// Console input and output that talk: what is written is spoken, what is
// typed is echoed by voice. Each call does its console work first and only
// then speaks, so the screen never lags behind the voice.
#pragma once

#include <string>
#include <string_view>

namespace lq::speech {

// Writes the text at the cursor, without a line end, and speaks it.
void writeSpoken(std::string_view text);
// Writes the text and a line end, speaks it, then speaks any collected text.
void writeLnSpoken(std::string_view text);

// Reads one key. key receives the character (0 for an extended key, whose
// code goes to extended; extended is 32 otherwise). Printable keys are shown
// and, when echoKeys is on, spoken; focus codes, F8 and Ctrl+F8 are never
// returned.
void readKeySpoken(unsigned char& key, unsigned char& extended);

// Reads a line of at most 255 characters, without trailing blanks; empty
// when the user left it with Escape. Writes the line end.
void readLineSpoken(std::string& line);

// Speaks what was collected, reads one key byte, stops speech and speaks
// the byte: the echo of a key that chooses a setting.
unsigned char readKeyAndSpeak();

}  // namespace lq::speech
