// sndmerge: joins PCM WAV files, talking to the user all the way.
#include <signal.h>

#include "app/joiner.h"
#include "braille/braille_start.h"
#include "console/console.h"
#include "review/screen_review.h"
#include "sapi/server_switch.h"
#include "sapi/tts_bridge.h"
#include "tts/tts_server.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write must fail, and be reported, rather than
  // end the program.
  signal(SIGXFSZ, SIG_IGN);
  lq::console::takeCommandLine(argc, argv);
  lq::braille::startBraille();
  lq::review::installScreenReview();
  lq::sapi::installSpeechServers();
  // Server type 3 is the suite's own text-to-speech engine.
  lq::sapi::setTtsOperations({lq::tts::ttsStart, lq::tts::ttsFinish,
                              [](const std::string& text) { lq::tts::ttsSpeak(text); },
                              lq::tts::ttsBusy, lq::tts::ttsSilence});
  lq::joiner::runJoiner();
}
