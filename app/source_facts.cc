/*
 * Gathers what the joiner needs to know about a candidate source file and turns it into spoken
 * Portuguese words. readSourceFacts opens the file without blocking and inspects only regular
 * files. It sorts each one as not WAV, an unsupported sound format, or joinable; for a joinable
 * file it counts the whole frames the file really holds. sourceWords, joinedDuration and
 * destinationWords describe a file, or the destination built so far, against a JoinState. In that
 * state, samplesPerSec of zero means no file has fixed the destination's format yet.
 */
#include "app/source_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "app/destination_guard.h"
#include "platform/text_encoding.h"
#include "wav/wav_words.h"

namespace lq::joiner {
namespace {

bool usableFormat(const wav::PcmFormat& format) {
  // A header with a zero rate, channel count or sample size is reported as not WAV, the same as a
  // file with no WAV structure.
  return format.samplesPerSec != 0 && format.channels != 0 && format.bitsPerSample != 0;
}

// Whole bytes per sample, 32 bits at most: what a join takes.
bool joinableSampleSize(uint16_t bitsPerSample) {
  // For example, 8, 16, 24 and 32 bits pass, while 12 or 40 fail.
  return bitsPerSample % 8 == 0 && bitsPerSample <= 32;
}

SourceFacts factsOf(int fd, uint64_t fileSize) {
  SourceFacts facts;
  const wav::WavFileInfo info = wav::inspectWavFile(fd);
  facts.format = info.format;
  if (info.kind == wav::WavKind::notWav || !usableFormat(info.format)) {
    facts.problem = SourceFacts::Problem::notWav;
  } else if (info.kind == wav::WavKind::notPcm || !joinableSampleSize(info.format.bitsPerSample)) {
    facts.problem = SourceFacts::Problem::unsupported;
  } else {
    facts.problem = SourceFacts::Problem::none;
    // Counts the smaller of the header's data size and the bytes really present after the data
    // offset. A 1000-byte file with data at 44 that claims 5000 bytes holds 956. That count is
    // divided by the frame size, and any partial frame is dropped.
    const uint64_t held = fileSize > info.dataOffset ? fileSize - info.dataOffset : 0;
    facts.frames = std::min<uint64_t>(info.dataSize, held) /
                   frameBytes(info.format.bitsPerSample, info.format.channels);
  }
  return facts;
}

wav::PcmFormat formatOf(const JoinState& join) {
  wav::PcmFormat format;
  format.samplesPerSec = join.samplesPerSec;
  format.channels = join.channels;
  format.bitsPerSample = join.bitsPerSample;
  return format;
}

std::string fitWords(const wav::PcmFormat& format, const JoinState& join) {
  // A zero rate in the join means no file has been appended yet, so this file will set the format.
  if (join.samplesPerSec == 0) return "primeiro arquivo, fixa o formato do destino";
  // An empty list of differences means rate, channels and bits all match the destination.
  if (wav::formatDifference(format, formatOf(join)).empty()) return "compat\xEDvel com o destino";
  return "incompat\xEDvel com o destino, que tem " +
         wav::formatWords(join.samplesPerSec, join.channels, join.bitsPerSample);
}

}  // namespace

SourceFacts readSourceFacts(const std::string& osName) {
  // Non-blocking: nothing named by mistake (a pipe) can hold the program.
  const int fd = open(osName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // When the open fails, or the target is not a regular file, the default-constructed facts are
  // returned unchanged.
  if (fd < 0) return {};
  struct stat st {};
  SourceFacts facts;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    facts = factsOf(fd, static_cast<uint64_t>(st.st_size));
  }
  close(fd);
  return facts;
}

std::string sourceWords(const SourceFacts& facts, const JoinState& join) {
  switch (facts.problem) {
    case SourceFacts::Problem::notFound:
      return fromUtf8("Arquivo não encontrado");
    case SourceFacts::Problem::notWav:
      return fromUtf8("Arquivo não é WAV válido");
    case SourceFacts::Problem::unsupported:
      return fromUtf8("Formato de som não suportado");
    case SourceFacts::Problem::none:
      break;
  }
  // For a usable file the words are its duration, its format and its fit with the destination, in
  // that order, separated by "; ".
  const wav::PcmFormat& f = facts.format;
  return wav::durationWords(facts.frames, f.samplesPerSec) + "; " +
         wav::formatWords(f.samplesPerSec, f.channels, f.bitsPerSample) + "; " + fitWords(f, join);
}

std::string joinedDuration(const JoinState& join) {
  // destinationWords calls this only after checking that samplesPerSec is nonzero, that is, once a
  // first file has fixed the format.
  const uint32_t frame = frameBytes(join.bitsPerSample, join.channels);
  return wav::durationWords(join.total / frame, join.samplesPerSec);
}

std::string destinationWords(const JoinerState& state) {
  const JoinState& join = state.join;
  std::string words = "Destino: " + wav::countWords(state.appended.size(), "arquivo", "arquivos");
  if (join.samplesPerSec == 0) return words;
  return words + ", " + joinedDuration(join) + "; " +
         wav::formatWords(join.samplesPerSec, join.channels, join.bitsPerSample);
}

}  // namespace lq::joiner
