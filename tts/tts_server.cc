/*
 * Maps the speech-server calls onto the utts engine, converting the server's rate and pitch into
 * the engine's duration and pitch factors.
 */
#include "tts/tts_server.h"

#include "platform/event_loop.h"
#include "speech/tts_config.h"
#include "sound/wave_out.h"
#include "tts/utts_engine.h"

namespace lq::tts {

double durationFactorFor(int rate) {
  // Rate 0 gives 0.8, rate 10 about 0.13 and rate -10 about 1.47.
  return 0.8 - double(rate) / 15.0;
}

double pitchFactorFor(int pitch) {
  // Pitch 0 gives 1.0, 11 gives 2.0 and -11 gives 0.
  return (double(pitch) + 11.0) / 11.0;
}

bool ttsStart(int, int rate, int pitch, const std::string& output) {
  const speech::TtsConfig& config = speech::ttsConfig();
  uttsSetOutputFile(output);
  const auto& f = config.ruleFiles;
  const bool started = uttsStart(config.database, f[0], f[1], f[2], f[3], f[4]);
  uttsSetFactors(durationFactorFor(rate), pitchFactorFor(pitch));
  return started;
}

void ttsSpeak(std::string_view text) {
  uttsSpeak(text);
  events::postMessage(kServerWakeUp);
}

bool ttsBusy() {
  bool busy = uttsBusy();
  // A waiting key stops the speech and reports not busy, which ends ttsFinish's wait loop.
  if (sound::keyWaiting()) {
    uttsStop();
    busy = false;
  }
  events::postMessage(kServerWakeUp);
  return busy;
}

void ttsSilence() {
  uttsStop();
  events::postMessage(kServerWakeUp);
}

void ttsFinish() {
  while (ttsBusy()) sound::waitMs(500);
  ttsSilence();
  uttsFinish();
}

}  // namespace lq::tts
