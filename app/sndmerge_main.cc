// sndmerge: joins PCM WAV files, talking to the user all the way.
#include "app/joiner.h"
#include "braille/braille_start.h"
#include "console/console.h"
#include "review/screen_review.h"

int main(int argc, char** argv) {
  lq::console::takeCommandLine(argc, argv);
  lq::braille::startBraille();
  lq::review::installScreenReview();
  lq::joiner::runJoiner();
}
