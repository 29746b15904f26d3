// sndmerge: joins PCM WAV files, talking to the user all the way.
#include "app/joiner.h"
#include "console/console.h"
#include "sapi/server_switch.h"

int main(int argc, char** argv) {
  lq::console::takeCommandLine(argc, argv);
  lq::sapi::installSpeechServers();
  lq::joiner::runJoiner();
}
