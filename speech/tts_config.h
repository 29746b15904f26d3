// Where the text-to-speech engine finds its data: the voice database name
// and the five rule files, read once from the settings file.
#pragma once

#include <array>
#include <string>

namespace lq::speech {

struct TtsConfig {
  std::string database;  // the voice database name ("br4")
  // The rule files, in this order: ".nrl", ".exc", ".abr", ".pro", ".dfn".
  std::array<std::string, 5> ruleFiles;
};

// The engine's installed folder, with a trailing "/".
std::string uttsEngineDir();

// Reads the settings (writing the database default when missing). The
// folder of the rule files is "DIR" of "DOVAZUZE", else the engine's folder,
// or its "dovazuze/" subfolder when the rules are not found there.
TtsConfig readTtsConfig();

// The configuration in force, read by initTtsConfig when the speech unit
// starts.
const TtsConfig& ttsConfig();
void initTtsConfig();

}  // namespace lq::speech
