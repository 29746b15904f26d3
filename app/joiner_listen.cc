// F3: hearing a source file before it is joined.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/joiner.h"
#include "platform/text_encoding.h"
#include "sound/wave_listen.h"
#include "speech/speech.h"

namespace lq::joiner {
namespace {

// Spoken only: the prompt or the list the user is in stays as it is on the
// screen.
void tell(const char* utf8) {
  speech::speak(fromUtf8(utf8));
}

// Only regular files are opened, and without blocking, as a join does.
int openRegular(const std::string& osName) {
  const int fd = open(osName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    return -1;
  }
  return fd;
}

bool holdsSamples(int fd, const wav::WavFileInfo& info) {
  struct stat st {};
  return info.dataSize == 0 ||
         (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > info.dataOffset);
}

bool listenToOpen(int fd) {
  const wav::WavFileInfo info = wav::inspectWavFile(fd);
  if (const char* refusal = sourceRefusal(info)) {
    tell(refusal);
    return false;
  }
  if (!holdsSamples(fd, info)) {
    tell("Arquivo original danificado");
    return false;
  }
  switch (sound::listenToWav(fd, info)) {
    case sound::ListenEnd::kStoppedByKey:
      return true;
    case sound::ListenEnd::kNotPlayable:
      // Joined as it is, but at a rate no sound card plays.
      speech::playBeep();
      return false;
    default:
      return false;
  }
}

}  // namespace

bool listenToSource(const std::string& osName) {
  const int fd = openRegular(osName);
  if (fd < 0) {
    tell("Arquivo não encontrado");
    return false;
  }
  const bool stopped = listenToOpen(fd);
  close(fd);
  return stopped;
}

}  // namespace lq::joiner
