// lqfala: speaks a text the way every program of the suite does, or writes
// what would be heard to a WAV file. A hands-on tool for hearing and
// checking the speech alone.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "diphone/diphone.h"
#include "diphone/diphone_rules.h"
#include "platform/command_line.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "speech/number_words.h"
#include "speech/speech.h"
#include "sound/wave_out.h"
#include "tts/tts_command.h"
#include "tts/tts_text.h"

namespace {

// The options of every mode; each mode checks its own arguments below.
const lq::ProgramSpec kLqfala{
    "lqfala",
    "Uso: lqfala [-w ARQUIVO.wav] TEXTO...\n"
    "     lqfala --number-words N\n"
    "     lqfala --diphones TEXTO...\n"
    "     lqfala --tts-stages TEXTO...\n"
    "Fala o TEXTO (UTF-8) como todos os programas do conjunto; com -w, grava\n"
    "no ARQUIVO.wav o que seria ouvido. TEXTO \"-\" lê o texto da entrada padrão.\n"
    "Um texto que comece por \"-\" vem depois de \"--\".\n"
    "\n"
    "  -w ARQUIVO.wav     grava em vez de tocar\n"
    "  --number-words N   escreve o número N por extenso\n"
    "  --diphones         escreve a notação de difones do texto\n"
    "  --tts-stages       escreve o resultado de cada etapa de texto do TTS\n"
    "  --help             mostra esta ajuda e termina\n"
    "  --version          mostra a versão e termina\n",
    {{"-w", true},
     {"--number-words", true},
     {"--diphones"},
     // Modes of the TTS engine's tools.
     {"--tts"},
     {"--tts-stages"},
     {"--mbrola", true}},
    true};

int usage() {
  std::fprintf(stderr,
               "usage: lqfala [-w FILE.wav] TEXT...\n"
               "       lqfala --number-words N\n"
               "       lqfala --diphones TEXT...\n"
               "       lqfala --tts [-w FILE.wav] TEXT...\n"
               "       lqfala --mbrola FILE [-w FILE.wav]\n"
               "       lqfala --tts-stages TEXT...\n"
               "Speaks TEXT (UTF-8); with -w, writes what would be heard to FILE.wav.\n"
               "TEXT \"-\" reads the text from standard input.\n");
  return 2;
}

int printNumberWords(const char* arg) {
  char* end = nullptr;
  const unsigned long long n = std::strtoull(arg, &end, 10);
  if (end == arg || *end != '\0' || arg[0] == '-') return usage();
  std::printf("%s\n", lq::toUtf8(lq::speech::numberToWords(n)).c_str());
  return 0;
}

int printDiphones(const std::string& text) {
  const int error = lq::diphone::diphoneStart();
  if (error != lq::diphone::kDiphoneReady) {
    std::fprintf(stderr, "lqfala: the diphone synthesizer did not start (error %d)\n", error);
    return 1;
  }
  std::printf("%s\n", lq::toUtf8(lq::diphone::translateToDiphones(lq::fromUtf8(text))).c_str());
  lq::diphone::diphoneFinish();
  return 0;
}

std::string standardInput();

// Every text stage of the TTS engine, with its data from the installed
// folder; durations and pitch as the tables give them (both factors 1).
int printTtsStages(const std::string& text) {
  lq::tts::TtsTextData data;
  const auto result = lq::tts::loadTtsText(
      lq::tts::ttsTextFilesIn(lq::installedDataDir() + "/dovazuze"), data,
      [](std::string_view message) { std::fprintf(stderr, "%s\n", lq::toUtf8(message).c_str()); });
  if (result != lq::tts::TtsTextLoad::kLoaded) {
    std::fprintf(stderr, "%s\n", lq::toUtf8(lq::tts::ttsTextLoadMessage(result)).c_str());
    return 1;
  }
  const auto stages = lq::tts::runTtsStages(data, lq::fromUtf8(text), 1.0, 1.0);
  std::fputs(lq::toUtf8(lq::tts::formatTtsStages(stages)).c_str(), stdout);
  return 0;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

std::string standardInput() {
  std::string text;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) text.append(buffer, n);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  lq::readCommandLine(kLqfala, argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (const int status = lq::tts::runTtsCommand(args); status >= 0) return status;
  if (args.size() == 2 && args[0] == "--number-words") return printNumberWords(argv[2]);
  if (args.size() >= 2 && args[0] == "--diphones") {
    return printDiphones(joined({args.begin() + 1, args.end()}));
  }
  if (args.size() >= 2 && args[0] == "--tts-stages") {
    const bool fromInput = args.size() == 2 && args[1] == "-";
    return printTtsStages(fromInput ? standardInput() : joined({args.begin() + 1, args.end()}));
  }
  std::string output;
  if (args.size() >= 2 && args[0] == "-w") {
    output = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (!args.empty() && args[0] == "--") args.erase(args.begin());  // a text that starts with "-"
  else if (!args.empty() && args[0].starts_with("--")) return usage();
  if (args.empty()) return usage();
  const std::string text = args.size() == 1 && args[0] == "-" ? standardInput() : joined(args);

  if (!output.empty()) {
    unlink(output.c_str());  // the capture device appends: start afresh
    lq::sound::selectWaveDevice("arquivo:" + output);
  }
  lq::speech::speechStart(0, "");
  lq::speech::speak(lq::fromUtf8(text));
  lq::speech::speechFinish();
  lq::sound::closeWaveOut();
  return 0;
}
