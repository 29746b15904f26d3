#include "app/joiner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "app/joiner_copy.h"
#include "console/console.h"
#include "files/file_chooser.h"
#include "files/os_names.h"
#include "platform/fd_io.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "speech/speech.h"
#include "speech/spoken_io.h"

namespace lq::joiner {
namespace {

constexpr int kListHeight = 11;
constexpr int kDestinationListHeight = 10;
constexpr char kMask[] = "*.WAV";
constexpr unsigned char kEscape = 27;

// Messages are written here in UTF-8 and spoken in Windows-1252.
void say(const char* utf8) {
  speech::writeLnSpoken(fromUtf8(utf8));
}
void ask(const char* utf8) {
  speech::writeSpoken(fromUtf8(utf8));
}

[[noreturn]] void cancel(const char* utf8) {
  say(utf8);
  speech::speechFinish();
  console::consoleExit();
}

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

int openForReading(const std::string& osName) {
  return open(osName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

// Opens a source for copying. Only regular files count: a folder or a device
// named at the prompt is answered as a file that is not there.
int openSource(const std::string& osName) {
  const int fd = openForReading(osName);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool isDestination(int fd) {
  struct stat st {};
  const JoinerState& s = joinerState();
  return fstat(fd, &st) == 0 && st.st_dev == s.destinationDevice && st.st_ino == s.destinationInode;
}

void askToReplaceExisting(const std::string& osName) {
  const int probe = openForReading(osName);
  if (probe < 0) return;
  close(probe);
  ask("Arquivo já existia, posso apagar ? ");
  unsigned char key = 0;
  unsigned char extended = 0;
  speech::readKeySpoken(key, extended);
  console::writeLine();
  if (upperAscii(key) != 'S') cancel("Programa cancelado");
  if (unlink(osName.c_str()) != 0) cancel("Não consegui apagar, programa cancelado");
}

void createDestination(const std::string& osName) {
  JoinerState& s = joinerState();
  s.destination = open(osName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (s.destination < 0) cancel("Não consegui criar arquivo, programa cancelado");
  struct stat st {};
  if (fstat(s.destination, &st) == 0) {
    s.destinationDevice = st.st_dev;
    s.destinationInode = st.st_ino;
  }
  if (!writeFully(s.destination, s.header.data(), s.header.size())) {
    close(s.destination);
    s.destination = -1;
    cancel("Não consegui criar arquivo, programa cancelado");
  }
  s.join = JoinState{};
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

}  // namespace

bool admitFormat(const wav::PcmFormat& format, int32_t dataSize) {
  JoinState& join = joinerState().join;
  if (dataSize < 0) {
    say("Arquivo grande demais, não foi juntado");
    return false;
  }
  const auto size = static_cast<uint32_t>(dataSize);
  if (join.samplesPerSec == 0) {
    join.samplesPerSec = format.samplesPerSec;
    join.bitsPerSample = format.bitsPerSample;
    join.channels = format.channels;
    join.total = size;
    return true;
  }
  if (format.samplesPerSec != join.samplesPerSec || format.bitsPerSample != join.bitsPerSample ||
      format.channels != join.channels) {
    say("Arquivo incompatível com anterior");
    return false;
  }
  if (static_cast<uint64_t>(join.total) + size > INT32_MAX) {
    say("Arquivo final ficaria grande demais, arquivo não juntado");
    return false;
  }
  join.total += size;
  return true;
}

namespace {

// The destination as the OS should open it. A name with a folder of its own
// is relative to the start folder; it is made absolute here so that the
// final header still finds it after the user changed folders.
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

[[noreturn]] void abandonOnWriteError(int source) {
  console::writeLine(fromUtf8("Erro ao gravar arquivo, programa cancelado"));
  close(source);
  close(joinerState().destination);
  joinerState().destination = -1;
  speech::speechFinish();
  console::consoleExit();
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
  if (name.find('.') == std::string::npos) name += ".WAV";
}

void prepareDestination() {
  JoinerState& s = joinerState();
  speech::speechStart(0, "");
  say("Emendador de arquivos WAV");
  console::writeLine();
  std::string osStart = currentDirectory();
  if (osStart.empty() || osStart.back() != '/') osStart += '/';
  s.startDirectory = fromUtf8(osStart);

  say("Informe o nome do arquivo WAV de destino");
  console::reserveLines(kListHeight);
  std::string name = files::chooseFileName(kDestinationListHeight, kMask);
  if (name.empty()) console::consoleExit();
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

void appendSourceFile(const std::string& name) {
  wav::PcmFormat format{};
  int32_t dataSize = 0;
  int32_t dataOffset = 0;
  const std::string osName = files::osFileName(name);
  wav::readWavHeader(osName, format, dataSize, dataOffset);

  const int source = openSource(osName);
  if (source < 0) {
    say("Arquivo não encontrado");
    return;
  }
  if (isDestination(source)) {
    say("Não posso juntar o arquivo de destino a ele mesmo");
    close(source);
    return;
  }
  lseek(source, dataOffset, SEEK_SET);
  if (!admitFormat(format, dataSize)) {
    close(source);
    return;
  }
  JoinerState& s = joinerState();
  const bool written = copySamples(source, s.destination, static_cast<uint32_t>(dataSize),
                                   s.copyBuffer, [] { say("Arquivo original danificado"); });
  if (!written) abandonOnWriteError(source);
  close(source);
  say("Ok");
}

void finishDestination() {
  JoinerState& s = joinerState();
  const JoinState& join = s.join;
  wav::buildWavHeader(s.header.data(), join.samplesPerSec, join.bitsPerSample, join.channels,
                      static_cast<int32_t>(join.total));
  if (close(s.destination) != 0) say("Não consegui fechar o arquivo final");
  s.destination = open(destinationOsName().c_str(), O_RDWR | O_CLOEXEC);
  if (s.destination >= 0) {
    if (pwrite(s.destination, s.header.data(), s.header.size(), 0) !=
        static_cast<ssize_t>(s.header.size())) {
      say("Não consegui gravar tamanho do arquivo");
    }
  }
  if (s.destination < 0 || close(s.destination) != 0) say("Não consegui fechar o arquivo final");
  s.destination = -1;
  say("Fim do programa");
  speech::speechFinish();
  console::consoleExit();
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
