// sndmerge: joins PCM WAV files, talking to the user all the way.
#include <signal.h>

#include "app/joiner.h"
#include "braille/braille_start.h"
#include "console/console.h"
#include "files/file_chooser.h"
#include "platform/command_line.h"
#include "review/screen_review.h"
#include "sapi/server_switch.h"
#include "sapi/tts_bridge.h"
#include "tts/tts_server.h"

namespace {

const lq::ProgramSpec kSndmerge{
    "sndmerge",
    "Uso: sndmerge [--janela] [--converter]\n"
    "Emendador de arquivos WAV: junta arquivos WAV PCM de mesmo formato num só,\n"
    "perguntando por voz o nome do destino, a pasta e cada arquivo a juntar.\n",
    {{"--janela", false, "", "usa uma janela própria em vez do terminal"},
     {"--converter", false, "",
      "converte sem perguntar o arquivo de formato diferente do primeiro (taxa, canais, bits) em "
      "vez de recusá-lo"}},
    false,
    "Na lista de arquivos e ao digitar o nome, F3 toca o arquivo; qualquer\n"
    "tecla o interrompe. F2 fala a duração e o formato do arquivo, F7 retira o\n"
    "último arquivo juntado; na lista, Espaço marca e Enter junta os marcados.\n"
    "Sem terminal na entrada, lê uma linha por pergunta. Veja man sndmerge.\n"};

}  // namespace

int main(int argc, char** argv) {
  const lq::CommandLine line = lq::readCommandLine(kSndmerge, argc, argv);
  lq::joiner::setConvertWithoutAsking(line.has("--converter"));
  // Past a file-size limit a write must fail, and be reported, rather than
  // end the program.
  signal(SIGXFSZ, SIG_IGN);
  lq::console::takeCommandLine(argc, argv);
  // Closing the window or Ctrl+Break leaves the join unfinished: a script
  // must not take it for a finished one.
  lq::console::setCancelledStatus(lq::joiner::kExitCancelled);
  lq::braille::startBraille();
  lq::review::installScreenReview();
  lq::sapi::installSpeechServers();
  // Server type 3 is the suite's own text-to-speech engine.
  lq::sapi::setTtsOperations({lq::tts::ttsStart, lq::tts::ttsFinish,
                              [](const std::string& text) { lq::tts::ttsSpeak(text); },
                              lq::tts::ttsBusy, lq::tts::ttsSilence});
  lq::files::setListenAction(lq::joiner::listenToSource);
  lq::joiner::runJoiner();
}
