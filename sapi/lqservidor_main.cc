// lqservidor: speaks a text through one speech server, or lists the voices
// a server offers with the numbers that choose them in the settings file.
// A hands-on tool for trying a server and a voice before setting them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "sapi/espeak_engine.h"
#include "sapi/server_switch.h"
#include "sapi/speechd_bridge.h"
#include "speech/wave_out.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: lqservidor --vozes [TYPE]\n"
               "       lqservidor [-t TYPE] [-v VOICE] [-r RATE] [-p PITCH] [-w FILE.wav] TEXT...\n"
               "TYPE: 5 or 54 espeak-ng (default 5), 4 Speech Dispatcher, 3 the suite's TTS.\n"
               "Lists the voices of a server, or speaks TEXT (UTF-8) through it.\n");
  return 2;
}

int listVoices(int type) {
  std::vector<std::string> names;
  if (type == lq::sapi::kSpeechDispatcherType) {
    std::string error;
    if (!lq::sapi::speechdVoices(names, error)) {
      std::fprintf(stderr, "lqservidor: %s\n", error.c_str());
      return 1;
    }
  } else if (lq::sapi::openEspeak()) {
    for (const auto& v : lq::sapi::espeakVoices())
      names.push_back(v.name + " (" + v.identifier + ")");
    lq::sapi::closeEspeak();
  }
  for (size_t i = 0; i < names.size(); ++i)
    std::printf("%zu %s\n", i + 1, lq::toUtf8(names[i]).c_str());
  return names.empty() ? 1 : 0;
}

struct Request {
  int type = lq::sapi::kDefaultType, voice = 0, rate = 0, pitch = 0;
  std::string file, text;
};

bool parse(std::vector<std::string> args, Request& r) {
  while (args.size() >= 2 && args[0].size() == 2 && args[0][0] == '-') {
    const char option = args[0][1];
    if (option == 'w') {
      r.file = args[1];
    } else {
      const int value = std::atoi(args[1].c_str());
      if (option == 't')
        r.type = value;
      else if (option == 'v')
        r.voice = value;
      else if (option == 'r')
        r.rate = value;
      else if (option == 'p')
        r.pitch = value;
      else
        return false;
    }
    args.erase(args.begin(), args.begin() + 2);
  }
  for (const auto& word : args) r.text += (r.text.empty() ? "" : " ") + word;
  return !r.text.empty() && !r.text.starts_with("-");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--vozes")
    return listVoices(args.size() > 1 ? std::atoi(argv[2]) : 5);
  Request r;
  if (!parse(args, r)) return usage();
  using namespace lq::sapi;
  if (!serverStart(r.voice, r.rate, r.pitch, lq::fromUtf8(r.file), r.type)) {
    std::fprintf(stderr, "lqservidor: the server of type %d did not start\n", r.type);
    return 1;
  }
  serverSpeak(lq::fromUtf8(r.text));
  while (serverBusy(0) || lq::sound::soundBusy()) lq::sound::waitMs(20);
  serverFinish();
  lq::sound::closeWaveOut();
  return 0;
}
