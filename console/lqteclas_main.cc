// lqteclas: opens the console (in the terminal, or in the window with
// "--janela") and shows the code of every key it receives, one key a line:
// "97" for a typed "a", "0 59" for F1. For people trying a keyboard or a
// terminal. Escape twice in a row ends it.
#include <string>

#include "console/console.h"
#include "platform/command_line.h"

namespace {

const lq::ProgramSpec kLqteclas{
    "lqteclas",
    "Uso: lqteclas [--janela]\n"
    "Mostra o código de cada tecla recebida, uma por linha (\"0 59\" é F1).\n"
    "Esc duas vezes seguidas termina.\n",
    {{"--janela", false, "", "usa uma janela própria em vez do terminal"}}};

}  // namespace

int main(int argc, char** argv) {
  using namespace lq::console;
  lq::readCommandLine(kLqteclas, argc, argv);
  takeCommandLine(argc, argv);
  ensureConsoleWindow();
  int escapes = 0;
  for (;;) {
    const unsigned char key = readKey();
    std::string line = std::to_string(key);
    if (key == 0) line.append(" ").append(std::to_string(readKey()));  // GCC 12 warns on " " + s
    writeLine(line);
    escapes = key == 27 ? escapes + 1 : 0;
    if (escapes == 2) consoleExit();
  }
}
