// lqservidor: speaks a text through one speech server, or lists the voices
// a server offers with the numbers that choose them in the settings file.
// A hands-on tool for trying a server and a voice before setting them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/text_encoding.h"
#include "sapi/espeak_engine.h"
#include "sapi/server_switch.h"
#include "sapi/speechd_bridge.h"
#include "sapi/tts_bridge.h"
#include "speech/tts_config.h"
#include "sound/wave_out.h"
#include "tts/tts_server.h"

namespace {

const lq::ProgramSpec kLqservidor{
    "lqservidor",
    "Uso: lqservidor --vozes [TIPO]\n"
    "     lqservidor [-t TIPO] [-v VOZ] [-r VELOCIDADE] [-p TOM] [-w SAIDA.wav] TEXTO...\n"
    "Lista as vozes de um servidor de fala, com os números que as escolhem no\n"
    "arquivo de configuração, ou fala TEXTO por ele.\n",
    {{"--vozes", false, "", "lista as vozes do servidor TIPO (5 quando falta)"},
     {"-t", true, "TIPO",
      "5 ou 54: espeak-ng (o padrão); 4: Speech Dispatcher;\n3: o motor de fala do próprio pacote"},
     {"-v", true, "VOZ", "número da voz (0: português do Brasil)"},
     {"-r", true, "VELOCIDADE", "como VELOCIDADE de [SERVFALA]"},
     {"-p", true, "TOM", "como TOM de [SERVFALA]"},
     {"-w", true, "ARQUIVO", "grava a fala no arquivo WAV em vez de falar"}},
    true,
    "Veja man lqservidor.\n"};

int usage() {
  std::fprintf(stderr, "lqservidor: falta o texto (veja lqservidor --help)\n");
  return lq::kExitUsage;
}

// Each voice with the number that chooses it in VOZ of [SERVFALA]: 0 is
// the voice a missing number gives (Brazilian Portuguese), listed first.
int listVoices(int type) {
  std::vector<std::pair<int, std::string>> numbered;
  if (type == lq::sapi::kSpeechDispatcherType) {
    std::vector<std::string> names;
    std::string error;
    if (!lq::sapi::speechdVoices(names, error)) {
      std::fprintf(stderr, "lqservidor: %s\n", error.c_str());
      return 1;
    }
    // 0 and 1 both keep the service's own voice, the first name.
    if (!names.empty()) numbered.emplace_back(0, names.front());
    for (size_t i = 0; i < names.size(); ++i) numbered.emplace_back(int(i) + 1, names[i]);
  } else if (lq::sapi::openEspeak()) {
    const auto voices = lq::sapi::espeakVoices();
    const int brazilian = lq::sapi::brazilianVoice(voices);
    const auto named = [](const lq::sapi::EspeakVoice& v) {
      return v.name + " (" + v.identifier + ")";
    };
    if (brazilian >= 0) numbered.emplace_back(0, named(voices[size_t(brazilian)]));
    for (size_t i = 0; i < voices.size(); ++i) numbered.emplace_back(int(i) + 1, named(voices[i]));
    lq::sapi::closeEspeak();
  }
  for (const auto& [number, name] : numbered)
    std::printf("%d %s\n", number, lq::toUtf8(name).c_str());
  return numbered.empty() ? 1 : 0;
}

// The number an option gives, or fallback when it is not there.
int numberOption(const lq::CommandLine& options, const char* name, int fallback) {
  const auto value = options.value(name);
  return value ? std::atoi(value->c_str()) : fallback;
}

int speak(const lq::CommandLine& options) {
  std::string text;
  for (const auto& word : options.operands) text += (text.empty() ? "" : " ") + word;
  if (text.empty()) return usage();
  const int type = numberOption(options, "-t", lq::sapi::kDefaultType);
  using namespace lq::sapi;
  // The engine's data files, as the settings name them.
  if (type == kOwnTtsType) lq::speech::initTtsConfig();
  if (!serverStart(numberOption(options, "-v", 0), numberOption(options, "-r", 0),
                   numberOption(options, "-p", 0), lq::fromUtf8(options.value("-w").value_or("")),
                   type)) {
    std::fprintf(stderr, "lqservidor: o servidor de fala do tipo %d não iniciou\n", type);
    return 1;
  }
  serverSpeak(lq::fromUtf8(text));
  while (serverBusy(0) || lq::sound::soundBusy()) lq::sound::waitMs(20);
  serverFinish();
  lq::sound::closeWaveOut();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const lq::CommandLine options = lq::readCommandLine(kLqservidor, argc, argv);
  // Type 3 is the suite's own text-to-speech engine.
  lq::sapi::setTtsOperations({lq::tts::ttsStart, lq::tts::ttsFinish,
                              [](const std::string& text) { lq::tts::ttsSpeak(text); },
                              lq::tts::ttsBusy, lq::tts::ttsSilence});
  if (options.has("--vozes")) {
    const int type = options.operands.empty() ? numberOption(options, "-t", 5)
                                              : std::atoi(options.operands.front().c_str());
    return listVoices(type);
  }
  return speak(options);
}
