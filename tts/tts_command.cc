/*
 * Runs lqfala's two speech modes through the speech-server calls. speakWithEngine starts the
 * engine at the normal rate, passes it the text converted from UTF-8, waits for the end and closes
 * the wave output. speakMbrolaFile reads a whole file, changes the text stages with setTextStages,
 * then takes the same path.
 */
#include "tts/tts_command.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/event_log.h"
#include "platform/text_encoding.h"
#include "sound/wave_out.h"
#include "speech/tts_config.h"
#include "tts/tts_server.h"
#include "tts/utts_engine.h"

namespace lq::tts {

namespace {

// The speech-server rate that is neither slowed nor quickened (the scale
// runs from -10 to 10).
constexpr int kNormalRate = 0;

}  // namespace

int speakWithEngine(const std::string& utf8, const std::string& output) {
  speech::initTtsConfig();
  if (!ttsStart(0, kNormalRate, 0, fromUtf8(output))) {
    std::fprintf(stderr, "lqfala: o motor de fala não iniciou. %s\n",
                 toUtf8(uttsLastError()).c_str());
    return 1;
  }
  const std::string text = fromUtf8(utf8);
  logEvent("speak", text);
  ttsSpeak(text);
  // ttsFinish waits until the engine is no longer busy, so the wave output closes only after the
  // speech.
  ttsFinish();
  sound::closeWaveOut();
  return 0;
}

int speakMbrolaFile(const std::string& path, const std::string& output) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "lqfala: arquivo não encontrado: %s\n", path.c_str());
    return 1;
  }
  std::stringstream lines;
  lines << in.rdbuf();
  setTextStages(inputLinesAsGiven());
  return speakWithEngine(lines.str(), output);
}

}  // namespace lq::tts
