#include "app/joiner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/destination_guard.h"
#include "app/joiner_messages.h"
#include "console/console.h"
#include "files/file_chooser.h"
#include "files/os_names.h"
#include "platform/fd_io.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "speech/speech.h"
#include "speech/spoken_io.h"
#include "console/key_codes.h"

namespace lq::joiner {

using namespace keys;

void say(const char* utf8) {
  speech::writeLnSpoken(fromUtf8(utf8));
}

void ask(const char* utf8) {
  speech::writeSpoken(fromUtf8(utf8));
}

void cancel(const char* utf8, int status) {
  say(utf8);
  speech::speechFinish();
  console::consoleExit(status);
}

namespace {

constexpr int kListHeight = 11;
constexpr int kDestinationListHeight = 10;
constexpr char kMask[] = "*.WAV";

bool isBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

std::string trimmed(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && isBlankOrControl(text[first])) ++first;
  while (last > first && isBlankOrControl(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Anything by that name counts, even a file the user may not read: it is
// never replaced without asking.
bool exists(const std::string& osName) {
  struct stat st {};
  return lstat(osName.c_str(), &st) == 0;
}

void askToReplaceExisting(const std::string& osName) {
  if (!exists(osName)) return;
  ask("Arquivo já existia, posso apagar ? ");
  unsigned char key = 0;
  unsigned char extended = 0;
  speech::readKeySpoken(key, extended);
  console::writeLine();
  if (upperAscii(key) != 'S') cancel("Programa cancelado", kExitCancelled);
  if (unlink(osName.c_str()) != 0) {
    cancel("Não consegui apagar, programa cancelado", kExitNoDestination);
  }
}

// The destination starts as a valid empty WAV file in the template's
// format, so that it plays whatever happens next.
void createDestination(const std::string& osName) {
  JoinerState& s = joinerState();
  s.destination = open(osName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (s.destination < 0) {
    cancel("Não consegui criar arquivo, programa cancelado", kExitNoDestination);
  }
  struct stat st {};
  if (fstat(s.destination, &st) == 0) {
    s.destinationDevice = st.st_dev;
    s.destinationInode = st.st_ino;
  }
  s.join = JoinState{};
  guardDestination(s.destination);
  if (!commitDestination() || lseek(s.destination, 0, SEEK_END) < 0) {
    releaseDestination();
    close(s.destination);
    s.destination = -1;
    cancel("Não consegui criar arquivo, programa cancelado", kExitNoDestination);
  }
}

void chooseSourceDirectory() {
  say("Nome do diretório que contém os arquivos");
  std::string answer;
  speech::readLineSpoken(answer);
  const std::string folder = trimmed(answer);
  if (folder.empty()) return;
  if (chdir(toUtf8(folder).c_str()) != 0) {
    say("Diretório não foi achado, assumido o diretório atual");
  }
}

// The destination as the OS should open it. A name with a folder of its own
// is relative to the start folder; it is made absolute here so that the
// header still finds it after the user changed folders.
std::string destinationOsName() {
  const JoinerState& s = joinerState();
  std::string name = files::osFileName(s.destinationName);
  if (!name.empty() && name[0] != '/') name = toUtf8(s.startDirectory) + name;
  return name;
}

// A destination picked from the list keeps the OS name it was listed with
// once the start folder and the extension are added to it.
void rememberCompletedName(const std::string& chosen, const std::string& completed,
                           const std::string& osStart) {
  std::string osName = files::osFileName(chosen);
  size_t added = 0;
  if (chosen.find('/') == std::string::npos) {
    osName = osStart + osName;
    added = joinerState().startDirectory.size();
  }
  if (completed.size() > added + chosen.size()) osName += ".WAV";
  files::rememberOsName(completed, osName);
}

// The folder the program started in, ending in "/". When it cannot be read
// (removed while a shell stood in it), the user is told, and names stay
// relative: they are then refused by the system rather than put somewhere
// else, such as the root folder.
std::string takeStartDirectory() {
  std::string osStart = currentDirectory();
  if (osStart.empty()) {
    say("Não consegui ler o diretório atual");
    return {};
  }
  if (osStart.back() != '/') osStart += '/';
  return osStart;
}

}  // namespace

JoinerState& joinerState() {
  static JoinerState s;
  return s;
}

void resetJoiner() {
  joinerState() = JoinerState{};
}

void completeFileName(std::string& name) {
  if (name.find('/') == std::string::npos) name = joinerState().startDirectory + name;
  const size_t fileStart = name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1;
  if (name.find('.', fileStart) == std::string::npos) name += ".WAV";
}

void prepareDestination() {
  JoinerState& s = joinerState();
  speech::speechStart(0, "");
  say("Emendador de arquivos WAV");
  console::writeLine();
  const std::string osStart = takeStartDirectory();
  s.startDirectory = fromUtf8(osStart);

  say("Informe o nome do arquivo WAV de destino");
  console::reserveLines(kListHeight);
  std::string name = files::chooseFileName(kDestinationListHeight, kMask);
  if (name.empty()) console::consoleExit(kExitCancelled);
  console::writeLine(name);
  const std::string chosen = name;
  completeFileName(name);
  s.destinationName = name;
  rememberCompletedName(chosen, name, osStart);

  const std::string osName = destinationOsName();
  askToReplaceExisting(osName);
  createDestination(osName);
  chooseSourceDirectory();
}

void finishDestination() {
  JoinerState& s = joinerState();
  int status = kExitJoined;
  if (!commitDestination()) {
    say("Não consegui gravar tamanho do arquivo");
    status = kExitHeaderNotWritten;
  }
  releaseDestination();
  if (close(s.destination) != 0) {
    say("Não consegui fechar o arquivo final");
    status = kExitHeaderNotWritten;
  }
  s.destination = -1;
  say("Fim do programa");
  speech::speechFinish();
  console::consoleExit(status);
}

void runJoiner() {
  prepareDestination();
  for (;;) {
    ask("Nome do arquivo a juntar: ");
    console::reserveLines(kListHeight);
    const std::string name = files::chooseFileName(kListHeight, kMask);
    console::writeLine(name);
    if (!name.empty()) appendSourceFile(name);
    if (files::lastKey() == kEscape) break;
  }
  finishDestination();
}

}  // namespace lq::joiner
