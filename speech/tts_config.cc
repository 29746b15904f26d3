/*
 * Builds the speech engine's data paths from the settings file and keeps one copy for the program.
 * initTtsConfig reads them into a function-local static, and ttsConfig hands out that copy, which
 * stays default-constructed until initTtsConfig runs.
 */
#include "speech/tts_config.h"

#include <unistd.h>

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

namespace lq::speech {

std::string uttsEngineDir() {
  return fromUtf8(installedDataDir()) + "/dovazuze/";
}

TtsConfig readTtsConfig() {
  TtsConfig config;
  config.database = ini::iniReadDefault("DOVAZUZE", "MBROLA_DB", "br4");
  std::string dir = ini::iniRead("DOVAZUZE", "DIR");
  std::string base = ini::iniRead("DOVAZUZE", "BASE");
  if (dir.empty()) dir = uttsEngineDir();
  if (base.empty()) base = "portug";
  // dir is never empty here, so back() is valid; the slash lets base be appended.
  if (dir.back() != '/') dir += '/';
  // When base.nrl is absent, the "dovazuze/" subfolder is taken without a further check.
  if (access(toUtf8(dir + base + ".nrl").c_str(), F_OK) != 0) dir += "dovazuze/";
  const char* extensions[] = {".nrl", ".exc", ".abr", ".pro", ".dfn"};
  // extensions has five entries, one for each slot of ruleFiles.
  for (size_t i = 0; i < config.ruleFiles.size(); ++i)
    config.ruleFiles[i] = dir + base + extensions[i];
  return config;
}

namespace {

TtsConfig& configState() {
  static TtsConfig config;
  return config;
}

}  // namespace

const TtsConfig& ttsConfig() {
  return configState();
}

void initTtsConfig() {
  configState() = readTtsConfig();
}

}  // namespace lq::speech
