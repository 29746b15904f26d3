// The list of recorded sounds the installation carries: one entry per file
// of the letters folder, read from the hand-written data file. An entry is
// either words for the speech synthesizer or a telephone key whose tone is
// computed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lq::sounds {

enum class SoundKind { Speech, Dtmf };

struct SoundEntry {
  std::string name;  // the file name without ".wav"
  SoundKind kind = SoundKind::Speech;
  std::string words;  // Speech: UTF-8 text, espeak-ng phonemes allowed in [[ ]]
  char key = 0;       // Dtmf: '0'-'9', '*' or '#'
  int line = 0;       // line of the data file, for messages
};

struct SoundList {
  std::vector<SoundEntry> entries;
  std::string error;  // empty when the whole file was read
};

// Parses the data file's text. Each line is blank, a comment (first
// character "#"), or a name, blanks, and either the words to say or
// "@tom K" for the tone of telephone key K. Names are ASCII letters, digits,
// "_" and "#"; each may appear once. On the first malformed line the entries
// read so far are returned with error naming the line.
SoundList parseSoundList(std::string_view text);

// Reads and parses a data file; a file that cannot be read is an error too.
SoundList readSoundList(const std::string& path);

// True when text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

}  // namespace lq::sounds
