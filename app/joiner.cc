#include "app/joiner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/destination_guard.h"
#include "app/destination_replacement.h"
#include "app/joiner_history.h"
#include "app/joiner_messages.h"
#include "app/joiner_prompt.h"
#include "app/source_facts.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "files/file_chooser.h"
#include "files/os_names.h"
#include "platform/fd_io.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "speech/speech.h"
#include "speech/spoken_io.h"
#include "wav/wav_words.h"

namespace lq::joiner {

using namespace keys;

void say(const char* utf8) {
  speech::writeLnSpoken(fromUtf8(utf8));
}

void ask(const char* utf8) {
  speech::writeSpoken(fromUtf8(utf8));
}

void sayClosingSummary(const std::string& text) {
  speech::writeLnSpoken(text);
  console::keepAfterExit(text + "\n");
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

// The file about to be replaced, by its name and length, so that the user
// knows what the answer gives up.
void sayWhatExists(const std::string& osName) {
  const std::string& name = joinerState().destinationName;
  const size_t slash = name.rfind('/');
  const std::string shown = slash == std::string::npos ? name : name.substr(slash + 1);
  const SourceFacts facts = readSourceFacts(osName);
  std::string what;
  switch (facts.problem) {
    case SourceFacts::Problem::none:
      what = wav::durationWords(facts.frames, facts.format.samplesPerSec);
      break;
    case SourceFacts::Problem::notFound:
      what = fromUtf8("não consegui ler");
      break;
    case SourceFacts::Problem::notWav:
      what = fromUtf8("não é um arquivo WAV");
      break;
    case SourceFacts::Problem::unsupported:
      what = fromUtf8("formato de som não suportado");
      break;
  }
  speech::writeLnSpoken(shown + ", " + what);
}

// True when a file by that name is there and may be replaced.
bool askToReplaceExisting(const std::string& osName) {
  if (!exists(osName)) return false;
  sayWhatExists(osName);
  ask("Arquivo já existia, posso apagar ? ");
  unsigned char key = 0;
  unsigned char extended = 0;
  speech::readKeySpoken(key, extended);
  console::writeLine();
  if (upperAscii(key) != 'S') cancel("Programa cancelado", kExitCancelled);
  return true;
}

// The destination's first open: a new file, or one that takes the place of
// the old file only once something was appended to it.
int openDestination(const std::string& osName, bool replacing) {
  if (!replacing || !exists(fileBehindLinks(osName))) {
    return open(osName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  int fd = -1;
  switch (openReplacement(osName, fd)) {
    case ReplacementOpen::opened:
      return fd;
    case ReplacementOpen::notRegular:
      cancel("Não consegui apagar, programa cancelado", kExitNoDestination);
    case ReplacementOpen::failed:
      break;
  }
  return -1;
}

// The destination starts as a valid empty WAV file in the template's
// format, so that it plays whatever happens next.
void createDestination(const std::string& osName, bool replacing) {
  JoinerState& s = joinerState();
  s.destination = openDestination(osName, replacing);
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
    dropReplacement();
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
  const bool replacing = askToReplaceExisting(osName);
  createDestination(osName, replacing);
  chooseSourceDirectory();
}

void finishDestination() {
  JoinerState& s = joinerState();
  int status = kExitJoined;
  // Nothing was appended: the file it was to replace stays as it was.
  const bool keptOld = replacementPending();
  if (keptOld) {
    dropReplacement();
  } else if (!commitDestination()) {
    say("Não consegui gravar tamanho do arquivo");
    status = kExitHeaderNotWritten;
  }
  releaseDestination();
  if (close(s.destination) != 0 && !keptOld) {
    say("Não consegui fechar o arquivo final");
    status = kExitHeaderNotWritten;
  }
  s.destination = -1;
  say("Fim do programa");
  sayClosingSummary(joinSummary(keptOld));
  speech::speechFinish();
  console::consoleExit(status);
}

void runJoiner() {
  prepareDestination();
  installPromptKeys();
  for (;;) {
    ask("Nome do arquivo a juntar: ");
    console::reserveLines(kListHeight);
    const std::string name = files::chooseFileName(kListHeight, kMask);
    appendAnswer(name);
    if (files::lastKey() == kEscape) break;
  }
  finishDestination();
}

}  // namespace lq::joiner
