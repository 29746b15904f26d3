#include "tts/tts_command.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/text_encoding.h"
#include "speech/tts_config.h"
#include "sound/wave_out.h"
#include "tts/tts_server.h"
#include "tts/utts_engine.h"

namespace lq::tts {
namespace {

struct Request {
  std::string output;  // "-w" file, UTF-8
  std::string text;    // the words, or the input file's contents
};

// "-w FILE" anywhere after the option; the rest are words.
bool parseRequest(std::vector<std::string> args, Request& r) {
  for (size_t i = 0; i < args.size();) {
    if (args[i] == "-w" && i + 1 < args.size()) {
      r.output = args[i + 1];
      args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
    } else {
      ++i;
    }
  }
  for (const std::string& word : args) r.text += (r.text.empty() ? "" : " ") + word;
  return !r.text.empty();
}

// The engine with its configured data; the rate of the middle of the scale.
int speakThroughEngine(const std::string& text, const std::string& output) {
  speech::initTtsConfig();
  if (!ttsStart(0, 3, 0, fromUtf8(output))) {
    std::fprintf(stderr, "lqfala: o motor de fala não iniciou. %s\n",
                 toUtf8(uttsLastError()).c_str());
    return 1;
  }
  ttsSpeak(text);
  ttsFinish();
  sound::closeWaveOut();
  return 0;
}

int speakInputFile(const Request& r) {
  std::ifstream in(r.text, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "lqfala: arquivo não encontrado: %s\n", r.text.c_str());
    return 1;
  }
  std::stringstream lines;
  lines << in.rdbuf();
  setTextStages(inputLinesAsGiven());
  return speakThroughEngine(lines.str(), r.output);
}

}  // namespace

int runTtsCommand(const std::vector<std::string>& args) {
  if (args.empty() || (args[0] != "--tts" && args[0] != "--mbrola")) return -1;
  Request request;
  if (!parseRequest({args.begin() + 1, args.end()}, request)) {
    std::fputs(
        "usage: lqfala --tts [-w FILE.wav] TEXT...\n"
        "       lqfala --mbrola FILE [-w FILE.wav]\n",
        stderr);
    return 2;
  }
  if (args[0] == "--mbrola") return speakInputFile(request);
  return speakThroughEngine(fromUtf8(request.text), request.output);
}

}  // namespace lq::tts
