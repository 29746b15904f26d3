// lqtela: shows a text file on the console and starts the screen review
// over it, so that the review can be heard and tried alone. Escape ends.
#include <cstdio>
#include <fstream>
#include <string>

#include "console/console.h"
#include "platform/text_encoding.h"
#include "review/screen_review.h"
#include "speech/speech.h"

int main(int argc, char** argv) {
  lq::console::takeCommandLine(argc, argv);
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--janela") path = argv[i];
  }
  std::ifstream in(path);
  if (path.empty() || !in) {
    std::fprintf(stderr,
                 "usage: lqtela [--janela] FILE\nShows FILE (UTF-8 text) and reviews it.\n");
    return 2;
  }
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (!first) lq::console::writeLine();
    first = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lq::console::writeText(lq::fromUtf8(line));
  }
  lq::speech::speechStart(0, "");
  lq::review::screenReview();
  lq::speech::speechFinish();
  lq::console::consoleExit();
}
