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
    "arquivo de configuração, ou fala TEXTO por ele.\n"
    "\n"
    "  --vozes     lista as vozes do servidor TIPO (5 quando falta)\n"
    "  -t TIPO     5 ou 54: espeak-ng (o padrão); 4: Speech Dispatcher;\n"
    "              3: o motor de fala do próprio pacote\n"
    "  -v VOZ      número da voz (0: português do Brasil)\n"
    "  -r VELOCIDADE, -p TOM   como VELOCIDADE e TOM de [SERVFALA]\n"
    "  -w ARQUIVO  grava a fala no arquivo WAV em vez de falar\n"
    "  --help      mostra esta ajuda e termina\n"
    "  --version   mostra a versão e termina\n"
    "\n"
    "Veja man lqservidor.\n",
    {{"--vozes"}, {"-t", true}, {"-v", true}, {"-r", true}, {"-p", true}, {"-w", true}},
    true};

int usage() {
  std::fprintf(stderr, "lqservidor: falta o texto (veja lqservidor --help)\n");
  return lq::kExitUsage;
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
  lq::readCommandLine(kLqservidor, argc, argv);
  // Type 3 is the suite's own text-to-speech engine.
  lq::sapi::setTtsOperations({lq::tts::ttsStart, lq::tts::ttsFinish,
                              [](const std::string& text) { lq::tts::ttsSpeak(text); },
                              lq::tts::ttsBusy, lq::tts::ttsSilence});
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--") args.erase(args.begin());
  if (!args.empty() && args[0] == "--vozes")
    return listVoices(args.size() > 1 ? std::atoi(argv[2]) : 5);
  Request r;
  if (!parse(args, r)) return usage();
  using namespace lq::sapi;
  // The engine's data files, as the settings name them.
  if (r.type == 3) lq::speech::initTtsConfig();
  if (!serverStart(r.voice, r.rate, r.pitch, lq::fromUtf8(r.file), r.type)) {
    std::fprintf(stderr, "lqservidor: o servidor de fala do tipo %d não iniciou\n", r.type);
    return 1;
  }
  serverSpeak(lq::fromUtf8(r.text));
  while (serverBusy(0) || lq::sound::soundBusy()) lq::sound::waitMs(20);
  serverFinish();
  lq::sound::closeWaveOut();
  return 0;
}
