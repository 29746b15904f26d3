// sndmerge: joins PCM WAV files, talking to the user all the way.
#include "app/joiner.h"
#include "braille/braille_start.h"
#include "console/console.h"
#include "platform/command_line.h"
#include "review/screen_review.h"
#include "sapi/server_switch.h"

namespace {

const lq::ProgramSpec kSndmerge{
    "sndmerge",
    "Uso: sndmerge [--janela]\n"
    "Emendador de arquivos WAV: junta arquivos WAV PCM de mesmo formato num só,\n"
    "perguntando por voz o nome do destino, a pasta e cada arquivo a juntar.\n"
    "\n"
    "  --janela    usa uma janela própria em vez do terminal\n"
    "  --help      mostra esta ajuda e termina\n"
    "  --version   mostra a versão e termina\n"
    "\n"
    "Sem terminal na entrada, lê uma linha por pergunta. Veja man sndmerge.\n",
    {{"--janela"}}};

}  // namespace

int main(int argc, char** argv) {
  lq::readCommandLine(kSndmerge, argc, argv);
  lq::console::takeCommandLine(argc, argv);
  lq::braille::startBraille();
  lq::review::installScreenReview();
  lq::sapi::installSpeechServers();
  lq::joiner::runJoiner();
}
