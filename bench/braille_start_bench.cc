// What braille adds to the console's start when neither the braille server
// nor BRLTTY runs: the process lookup and the BrlAPI attempt, timed over
// many starts. Run it on a machine without them (or with BRLAPI_HOST
// pointing nowhere) to see the cost a user without braille pays.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/timing.h"
#include "braille/braille_client.h"
#include "braille/braille_display.h"

using lq::bench::msSince;

int main() {
  constexpr int kStarts = 200;
  std::vector<double> server;
  std::vector<double> display;
  for (int i = 0; i < kStarts; ++i) {
    lq::braille::resetBrailleClient();
    auto start = std::chrono::steady_clock::now();
    const bool serverUp = lq::braille::connectBrailleServer();
    server.push_back(msSince(start));
    start = std::chrono::steady_clock::now();
    const bool displayUp = lq::braille::connectBrailleDisplay();
    display.push_back(msSince(start));
    lq::braille::disconnectBrailleDisplay();
    if (serverUp || displayUp) {
      std::printf("a braille server or display answered: this measures a connection\n");
    }
  }
  for (auto* times : {&server, &display}) std::sort(times->begin(), times->end());
  std::printf("braille server lookup: median %.3f ms, slowest %.3f ms (%d starts)\n",
              server[kStarts / 2], server.back(), kStarts);
  std::printf("BrlAPI attempt:        median %.3f ms, slowest %.3f ms (%d starts)\n",
              display[kStarts / 2], display.back(), kStarts);
}
