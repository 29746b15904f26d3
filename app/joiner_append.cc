// Appending one source file: what is refused, what is copied, what is said.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "app/destination_guard.h"
#include "app/destination_replacement.h"
#include "app/joiner.h"
#include "app/joiner_copy.h"
#include "app/joiner_history.h"
#include "app/joiner_messages.h"
#include "console/console.h"
#include "files/os_names.h"
#include "platform/text_encoding.h"
#include "speech/speech.h"
#include "speech/spoken_io.h"
#include "wav/wav_words.h"
#include "platform/letters.h"

namespace lq::joiner {
namespace {

// A source opened for copying, closed when it goes out of scope.
class Source {
 public:
  // Only regular files count: a folder or a device named at the prompt is
  // answered as a file that is not there. Non-blocking, so that nothing
  // named by mistake can hold the program.
  explicit Source(const std::string& osName)
      : fd_(open(osName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    if (fd_ >= 0 && (fstat(fd_, &stat_) != 0 || !S_ISREG(stat_.st_mode))) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~Source() {
    if (fd_ >= 0) close(fd_);
  }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  int fd() const { return fd_; }
  uint64_t size() const { return static_cast<uint64_t>(stat_.st_size); }
  bool isDestination() const {
    const JoinerState& s = joinerState();
    return stat_.st_dev == s.destinationDevice && stat_.st_ino == s.destinationInode;
  }

 private:
  int fd_;
  struct stat stat_ {};
};

// A format whose samples can be told apart and counted.
bool describesSamples(const wav::PcmFormat& format) {
  return format.samplesPerSec != 0 && format.channels != 0 && format.bitsPerSample != 0;
}

// Whole bytes per sample: what the destination's header can describe.
bool supportedSampleSize(uint16_t bitsPerSample) {
  return bitsPerSample % 8 == 0 && bitsPerSample <= 32;
}

// Refuses a source that is not a usable PCM WAV file, saying why.
bool usablePcm(const wav::WavFileInfo& info) {
  const char* refusal = sourceRefusal(info);
  if (refusal != nullptr) say(refusal);
  return refusal == nullptr;
}

// What sets a refused file apart from the first one, said right after the
// refusal.
void sayFormatDifference(const wav::PcmFormat& format) {
  const JoinState& join = joinerState().join;
  wav::PcmFormat first;
  first.samplesPerSec = join.samplesPerSec;
  first.channels = join.channels;
  first.bitsPerSample = join.bitsPerSample;
  std::string words = wav::formatDifference(format, first);
  if (words.empty()) return;
  words[0] = static_cast<char>(upperLatin1(static_cast<unsigned char>(words[0])));  // "Este"
  speech::writeLnSpoken(words);
}

// Copies count bytes and returns how many whole frames' worth reached the
// destination; every way out leaves the header describing exactly them.
uint32_t copyInto(int source, uint32_t before, uint32_t count, uint32_t frame) {
  JoinerState& s = joinerState();
  const CopyOutcome outcome =
      copySamples(source, s.destination, count, s.copyBuffer,
                  [before](uint32_t n) { guardSamplesWritten(before + n); });
  if (outcome.writeFailed) abandonOnWriteError();
  const uint32_t whole = outcome.written / frame * frame;
  guardSamplesWritten(before + whole);
  if (!commitDestination() || lseek(s.destination, 0, SEEK_END) < 0) abandonOnWriteError();
  return whole;
}

}  // namespace

void abandonOnWriteError() {
  JoinerState& s = joinerState();
  // Before the first append the file it was to replace is still whole.
  const bool keptOld = replacementPending();
  keptOld ? dropReplacement() : void(commitDestination());
  releaseDestination();
  close(s.destination);
  s.destination = -1;
  if (keptOld) {
    say("Erro ao gravar arquivo, programa cancelado");
    cancel("O arquivo anterior ficou como estava", kExitWriteFailed);
  }
  cancel("Erro ao gravar arquivo, programa cancelado", kExitWriteFailed);
}

const char* sourceRefusal(const wav::WavFileInfo& info) {
  if (info.kind == wav::WavKind::notWav || !describesSamples(info.format)) {
    return "Arquivo não é WAV válido, não foi juntado";
  }
  if (info.kind == wav::WavKind::notPcm || !supportedSampleSize(info.format.bitsPerSample)) {
    return "Formato de som não suportado, arquivo não juntado";
  }
  return nullptr;
}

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
    sayFormatDifference(format);
    return false;
  }
  if (static_cast<uint64_t>(join.total) + size > INT32_MAX) {
    say("Arquivo final ficaria grande demais, arquivo não juntado");
    return false;
  }
  join.total += size;
  return true;
}

void appendSourceFile(const std::string& name) {
  const Source source(files::osFileName(name));
  if (source.fd() < 0) {
    say("Arquivo não encontrado");
    return;
  }
  if (source.isDestination()) {
    say("Não posso juntar o arquivo de destino a ele mesmo");
    return;
  }
  const wav::WavFileInfo info = wav::inspectWavFile(source.fd());
  if (!usablePcm(info)) return;

  // Only what the file holds is copied, in whole frames, so that the files
  // after it keep their channels and bytes in step.
  const uint32_t frame = frameBytes(info.format.bitsPerSample, info.format.channels);
  const uint64_t held = source.size() > info.dataOffset ? source.size() - info.dataOffset : 0;
  const uint64_t available = std::min<uint64_t>(info.dataSize, held) / frame * frame;
  const bool damaged = held < info.dataSize;
  if (damaged && available == 0) {
    say("Arquivo original danificado");
    return;
  }
  if (available > INT32_MAX) {
    say("Arquivo grande demais, não foi juntado");
    return;
  }
  const auto count = static_cast<uint32_t>(available);
  if (!admitFormat(info.format, static_cast<int32_t>(count))) {
    if (differsFromFirst(info.format)) offerConversion(name, source.fd(), info, count, damaged);
    return;
  }
  JoinState& join = joinerState().join;
  guardFormat(join.samplesPerSec, join.bitsPerSample, join.channels);
  const uint32_t before = join.total - count;
  const auto offset = static_cast<off_t>(info.dataOffset);
  const bool positioned = lseek(source.fd(), offset, SEEK_SET) == offset;
  const uint32_t copied = copyInto(source.fd(), before, positioned ? count : 0, frame);
  join.total = before + copied;
  if (damaged || copied < count) say("Arquivo original danificado");
  if (copied != 0 || count == 0) {
    noteAppended(name, before);
    say("Ok");
  }
}

}  // namespace lq::joiner
