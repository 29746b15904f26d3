// lqfala: speaks a text the way every program of the suite does (with the
// speech server of the settings file, when there is one), or writes what
// would be heard to a WAV file. A hands-on tool for hearing and checking
// the speech alone, and the text-to-speech engine's stages.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "diphone/diphone.h"
#include "diphone/diphone_rules.h"
#include "platform/command_line.h"
#include "platform/event_log.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "sapi/server_switch.h"
#include "sapi/tts_bridge.h"
#include "sound/wave_out.h"
#include "speech/number_words.h"
#include "speech/speech.h"
#include "tts/tts_command.h"
#include "tts/tts_server.h"
#include "tts/tts_text.h"

namespace {

const lq::ProgramSpec kLqfala{
    "lqfala",
    "Uso: lqfala [-w ARQUIVO.wav] TEXTO...\n"
    "     lqfala --tts [-w ARQUIVO.wav] TEXTO...\n"
    "     lqfala --mbrola ARQUIVO [-w ARQUIVO.wav]\n"
    "     lqfala --number-words N\n"
    "     lqfala --diphones TEXTO...\n"
    "     lqfala --tts-stages TEXTO...\n"
    "Fala o TEXTO (UTF-8) como todos os programas do conjunto, também pelo\n"
    "servidor de fala das configurações; com -w, grava no ARQUIVO.wav o que seria\n"
    "ouvido. TEXTO \"-\" lê o texto da entrada padrão. Um texto que comece por \"-\"\n"
    "vem depois de \"--\".\n",
    {{"-w", true, "ARQUIVO.wav", "grava em vez de tocar"},
     {"--tts", false, "", "fala pelo motor de fala do próprio pacote (servidor do tipo 3)"},
     {"--mbrola", true, "ARQUIVO", "fala as linhas de entrada do sintetizador do ARQUIVO"},
     {"--number-words", true, "N", "escreve o número N por extenso"},
     {"--diphones", false, "", "escreve a notação de difones do texto"},
     {"--tts-stages", false, "", "escreve o resultado de cada etapa de texto do TTS"}},
    true,
    "Veja man lqfala.\n"};

int misuse(const std::string& why) {
  std::fprintf(stderr, "lqfala: %s (veja lqfala --help)\n", why.c_str());
  return lq::kExitUsage;
}

int printNumberWords(const std::string& arg) {
  char* end = nullptr;
  const unsigned long long n = std::strtoull(arg.c_str(), &end, 10);
  if (arg.empty() || *end != '\0' || arg[0] == '-') return misuse("número inválido: " + arg);
  std::printf("%s\n", lq::toUtf8(lq::speech::numberToWords(n)).c_str());
  return 0;
}

int printDiphones(const std::string& text) {
  const int error = lq::diphone::diphoneStart();
  if (error != lq::diphone::kDiphoneReady) {
    std::fprintf(stderr, "lqfala: o sintetizador de difones não começou (erro %d)\n", error);
    return 1;
  }
  std::printf("%s\n", lq::toUtf8(lq::diphone::translateToDiphones(lq::fromUtf8(text))).c_str());
  lq::diphone::diphoneFinish();
  return 0;
}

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

std::string standardInput() {
  std::string text;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) text.append(buffer, n);
  return text;
}

// The words given, joined by blanks; "-" alone reads standard input.
std::optional<std::string> textOf(const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  if (words.size() == 1 && words[0] == "-") return standardInput();
  std::string text;
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// Speech as sndmerge has it: the speech servers of the settings file (type
// 3 being the suite's own engine), else the suite's own voices. With an
// output file a server writes it itself, and the own voices are captured.
int speakAsEveryProgram(const std::string& text, const std::string& output) {
  lq::sapi::installSpeechServers();
  lq::sapi::setTtsOperations({lq::tts::ttsStart, lq::tts::ttsFinish,
                              [](const std::string& t) { lq::tts::ttsSpeak(t); }, lq::tts::ttsBusy,
                              lq::tts::ttsSilence});
  if (!output.empty()) {
    unlink(output.c_str());  // the capture device appends: start afresh
    lq::speech::speechState().ttsOutputFile = lq::fromUtf8(output);
    lq::sound::selectWaveDevice("arquivo:" + output);
  }
  lq::speech::speechStart(0, "");
  lq::speech::speak(lq::fromUtf8(text));
  lq::speech::speechFinish();
  lq::sound::closeWaveOut();
  return 0;
}

// What a mode wrote, for the event log.
void logWritten(const std::string& output) {
  struct stat st {};
  if (output.empty() || stat(output.c_str(), &st) != 0) return;
  lq::logEvent("written", lq::fromUtf8(output) + ", " + std::to_string(st.st_size) + " bytes");
}

int run(const lq::CommandLine& options) {
  int modes = 0;
  for (const char* mode : {"--tts", "--mbrola", "--number-words", "--diphones", "--tts-stages"})
    modes += options.has(mode) ? 1 : 0;
  if (modes > 1) return misuse("escolha um só modo");
  if (const auto n = options.value("--number-words")) return printNumberWords(*n);
  const std::string output = options.value("-w").value_or("");
  if (const auto file = options.value("--mbrola")) return lq::tts::speakMbrolaFile(*file, output);
  const std::optional<std::string> text = textOf(options.operands);
  if (!text) return misuse("falta o texto");
  if (options.has("--diphones")) return printDiphones(*text);
  if (options.has("--tts-stages")) return printTtsStages(*text);
  if (options.has("--tts")) return lq::tts::speakWithEngine(*text, output);
  return speakAsEveryProgram(*text, output);
}

}  // namespace

int main(int argc, char** argv) {
  const lq::CommandLine options = lq::readCommandLine(kLqfala, argc, argv);
  const int status = run(options);
  if (status == 0) logWritten(options.value("-w").value_or(""));
  return status;
}
