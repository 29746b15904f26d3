// sndmerge: joins PCM WAV files, talking to the user all the way.
#include "app/joiner.h"
#include "console/console.h"

int main(int argc, char** argv) {
  lq::console::takeCommandLine(argc, argv);
  lq::joiner::runJoiner();
}
