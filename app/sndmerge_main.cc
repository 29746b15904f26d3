// sndmerge: joins PCM WAV files, talking to the user all the way.
#include <signal.h>

#include "app/joiner.h"
#include "console/console.h"
#include "review/screen_review.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write must fail, and be reported, rather than
  // end the program.
  signal(SIGXFSZ, SIG_IGN);
  lq::console::takeCommandLine(argc, argv);
  lq::review::installScreenReview();
  lq::joiner::runJoiner();
}
