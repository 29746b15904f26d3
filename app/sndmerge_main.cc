// sndmerge: joins PCM WAV files, talking to the user all the way.
#include "app/joiner.h"

int main() {
  lq::joiner::runJoiner();
}
