// lqtela: shows a text file on the console and starts the screen review
// over it, so that the review can be heard and tried alone. Escape ends.
#include <cstdio>
#include <fstream>
#include <string>

#include "console/console.h"
#include "platform/command_line.h"
#include "platform/text_encoding.h"
#include "review/screen_review.h"
#include "speech/speech.h"

namespace {

const lq::ProgramSpec kLqtela{
    "lqtela",
    "Uso: lqtela [--janela] ARQUIVO\n"
    "Mostra o ARQUIVO (texto UTF-8) no console e começa a revisão de tela sobre ele.\n"
    "Esc termina.\n",
    {{"--janela", false, "", "usa uma janela própria em vez do terminal"}},
    true};

}  // namespace

int main(int argc, char** argv) {
  const lq::CommandLine options = lq::readCommandLine(kLqtela, argc, argv);
  lq::console::takeCommandLine(argc, argv);
  const std::string path = options.operands.empty() ? "" : options.operands.back();
  std::ifstream in(path);
  if (options.operands.size() != 1 || !in) {
    std::fprintf(
        stderr, "lqtela: %s (veja lqtela --help)\n",
        options.operands.size() != 1 ? "informe um arquivo" : "não consegui ler o arquivo");
    return 2;
  }
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (!first) lq::console::writeLine();
    first = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lq::console::writeText(lq::fromUtf8(line));
  }
  lq::speech::speechStart(0, "");
  lq::review::screenReview();
  lq::speech::speechFinish();
  lq::console::consoleExit();
}
