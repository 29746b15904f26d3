// hostile_bench [--runs N] [--sndmerge PATH] [--ceiling SECONDS]
//
// Starts sndmerge N times (50 by default) against each misbehaving service
// of testing/fake_service, in a terminal of its own (so that its display
// opens and looks for braille) with the silent sound device, and prints,
// per service, the median and worst time from the start to the first
// prompt spoken (the "speak" line of the event log) and from Escape,
// pressed at that prompt, to its exit, and
// how many runs hung (passed the ceiling, 5 s by default, and were killed).
// --sndmerge measures another build, such as an older one, with this
// build's fake services.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testing/child_program.h"
#include "testing/test_support.h"

namespace {

using lq::testing::ChildProgram;
using lq::testing::FakeService;
using lq::testing::TempDir;

constexpr const char* kFirstPrompt = "Informe o nome do arquivo WAV de destino";

struct Options {
  int runs = 50;
  std::string sndmerge = lq::testing::binPath("sndmerge");
  double ceiling = 5.0;
};

// One kind of trouble: a fake service and the settings that reach it.
struct Trouble {
  const char* name;
  const char* mode;
  bool braille;  // a BrlAPI server; otherwise Speech Dispatcher
};

struct Times {
  std::vector<double> prompt, escape;
  int hangs = 0;
};

long long epochMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The time stamp of the first speak event of the prompt, or -1.
long long promptSpokenAt(const std::string& log) {
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find(std::string(" speak ") + kFirstPrompt) != std::string::npos)
      return std::atoll(line.c_str());
  }
  return -1;
}

// One run: false when it hung.
bool runOnce(const Options& o, const Trouble& t, Times& times) {
  TempDir dir;
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + dir.path(), "LOQUAX_AUDIO=nulo",
                                  "LOQUAX_LOG=" + dir.file("eventos.log")};
  std::string address;
  if (t.braille) {
    int port = -1;
    for (int i = 0; i < 20 && port <= 4101; ++i) port = lq::testing::unusedTcpPort();
    address = "tcp:" + std::to_string(port);
    env.push_back("BRLAPI_HOST=127.0.0.1:" + std::to_string(port - 4101));
  } else {
    address = "unix:" + dir.file("speechd.sock");
    env.push_back("SPEECHD_ADDRESS=unix_socket:" + dir.file("speechd.sock"));
    std::filesystem::create_directories(dir.file("loquax"));
    std::ofstream(dir.file("loquax/Loquax.ini")) << "[TRADUTOR]\nSAPI=S\n[SERVFALA]\nTIPOSAPI=4\n";
  }
  FakeService service(t.mode, address);
  if (!service.ready()) return false;
  const long long started = epochMs();
  ChildProgram p(o.sndmerge, {}, env, dir.path(), true);
  long long spoken = -1;
  const long long giveUp = started + static_cast<long long>(o.ceiling * 1000);
  while (spoken < 0 && epochMs() < giveUp) {
    spoken = promptSpokenAt(dir.file("eventos.log"));
    if (spoken < 0) p.waitForOutput("\x01", 0.005);  // keeps taking its output
  }
  if (spoken < 0) return false;
  const auto escape = std::chrono::steady_clock::now();
  p.write("\x1b");
  if (p.waitForExit(o.ceiling) < 0) return false;
  const std::chrono::duration<double> ended = std::chrono::steady_clock::now() - escape;
  times.prompt.push_back((spoken - started) / 1000.0);
  times.escape.push_back(ended.count());
  return true;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double worst(const std::vector<double>& v) {
  return v.empty() ? -1 : *std::max_element(v.begin(), v.end());
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") {
      o.runs = std::atoi(argv[i + 1]);
    } else if (option == "--sndmerge") {
      o.sndmerge = argv[i + 1];
    } else if (option == "--ceiling") {
      o.ceiling = std::atof(argv[i + 1]);
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && o.runs > 0 && o.ceiling > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: hostile_bench [--runs N] [--sndmerge PATH] [--ceiling SECONDS]\n");
    return 2;
  }
  const Trouble troubles[] = {
      {"speechd accept-and-never-answer", "mute", false},
      {"speechd answer-once-then-mute", "once", false},
      {"speechd close-mid-reply", "close", false},
      {"speechd garbage reply", "garbage", false},
      {"speechd never-accept (full backlog)", "backlog", false},
      {"brlapi accept-and-never-answer", "mute", true},
  };
  std::printf("%d runs each, ceiling %.1f s, %s\n", o.runs, o.ceiling, o.sndmerge.c_str());
  std::printf("%-38s %21s %21s %6s\n", "service", "first prompt med/max", "Escape->exit med/max",
              "hangs");
  for (const Trouble& t : troubles) {
    Times times;
    for (int i = 0; i < o.runs; ++i) {
      if (!runOnce(o, t, times)) ++times.hangs;
    }
    std::printf("%-38s %9.3f / %7.3f s %9.3f / %7.3f s %6d\n", t.name, median(times.prompt),
                worst(times.prompt), median(times.escape), worst(times.escape), times.hangs);
    std::fflush(stdout);
  }
}
