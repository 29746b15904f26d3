// Joining a file of another format than the first: its samples converted
// to the first file's rate, channels and sample size on their way into the
// destination.
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "app/destination_guard.h"
#include "app/joiner.h"
#include "app/joiner_messages.h"
#include "console/console.h"
#include "platform/fd_io.h"
#include "platform/text_encoding.h"
#include "speech/spoken_io.h"
#include "wav/pcm_convert.h"

namespace lq::joiner {
namespace {

// A process-wide switch that stays false until setConvertWithoutAsking sets it. It is a
// function-local static, so it is initialised on first use.
bool& convertWithoutAsking() {
  static bool on = false;
  return on;
}

// In plain-line mode a script gets no question it did not expect: it
// converts only when it said so on the command line.
bool conversionWanted() {
  if (convertWithoutAsking()) return true;
  if (console::plainMode()) return false;
  ask("Converter para o formato do primeiro? (s/n)");
  unsigned char key = 0;
  unsigned char extended = 0;
  speech::readKeySpoken(key, extended);
  console::writeLine();
  // The key is upper-cased first, so both s and S mean yes, and any other key means no.
  return upperAscii(key) == 'S';
}

// Appends converted samples to the destination, keeping the guard told of
// every byte that reached it.
void writeConverted(const std::vector<uint8_t>& samples, uint32_t before, uint32_t& written) {
  JoinerState& s = joinerState();
  const size_t put = writeCounted(s.destination, samples.data(), samples.size());
  written += static_cast<uint32_t>(put);
  // The guard is told before any abandon, so after a short write the header still counts exactly
  // the bytes that reached the file.
  guardSamplesWritten(before + written);
  if (put != samples.size()) abandonOnWriteError();
}

void sayClipped(uint64_t clipped) {
  // Nothing is said when no sample clipped. A count of 1 takes the singular, and 50 gives "50
  // amostras saturadas na conversão".
  if (clipped == 0) return;
  const std::string count = std::to_string(clipped);
  say((count + (clipped == 1 ? " amostra saturada" : " amostras saturadas") + " na conversão")
          .c_str());
}

// written counts converted bytes that reached the destination; sourceShort marks a read that gave
// less than it asked for; clipped is the converter's count of saturated samples.
struct Conversion {
  uint32_t written = 0;
  bool sourceShort = false;
  uint64_t clipped = 0;
};

Conversion convertInto(wav::PcmConverter& converter, int source, uint64_t offset, uint32_t count) {
  JoinerState& s = joinerState();
  const uint32_t frame = converter.from().frameBytes();
  // This is the join's total before this file, since join.total grows only after convertInto
  // returns; the guard is always told before + written.
  const uint32_t before = s.join.total;
  // The read buffer is the copy buffer rounded down to whole source frames, with at least one
  // frame. A 4096-byte buffer with 6-byte frames gives 682 frames, or 4092 bytes.
  std::vector<uint8_t> piece(std::max<size_t>(s.copyBuffer.size() / frame, 1) * frame);
  std::vector<uint8_t> out;
  Conversion result;
  for (uint32_t done = 0; done < count;) {
    const size_t want = std::min<size_t>(piece.size(), count - done);
    // Reads at an absolute offset, so the source's current file position does not matter.
    const size_t got = readFullyAt(source, offset + done, piece.data(), want);
    out.clear();
    converter.convert(piece.data(), got, out);
    writeConverted(out, before, result.written);
    done += static_cast<uint32_t>(got);
    // A short read is still converted and written before the loop stops, so whatever the damaged
    // file holds goes in.
    if (got != want) {
      result.sourceShort = true;
      break;
    }
  }
  out.clear();
  // Runs even after a short source, so any output the converter still holds back reaches the
  // destination.
  converter.finish(out);
  writeConverted(out, before, result.written);
  result.clipped = converter.clipped();
  return result;
}

}  // namespace

void setConvertWithoutAsking(bool on) {
  convertWithoutAsking() = on;
}

// While the format is free (samplesPerSec 0, before any file), nothing counts as differing; after
// that, a difference in rate, channels or bits does.
bool differsFromFirst(const wav::PcmFormat& format) {
  const JoinState& join = joinerState().join;
  return join.samplesPerSec != 0 &&
         (format.samplesPerSec != join.samplesPerSec || format.channels != join.channels ||
          format.bitsPerSample != join.bitsPerSample);
}

void offerConversion(int source, const wav::WavFileInfo& info, uint32_t count, bool damaged) {
  if (!conversionWanted()) return;
  JoinState& join = joinerState().join;
  const wav::SampleFormat from = wav::sampleFormatOf(info.format);
  const wav::SampleFormat to{join.samplesPerSec, join.channels, join.bitsPerSample};
  wav::PcmConverter converter(from, to);
  if (!converter.ready()) {
    say("Formato de som não suportado, arquivo não juntado");
    return;
  }
  const uint64_t expected = wav::convertedFrames(count / from.frameBytes(), from, to);
  // The sum is done in 64 bits, so it cannot wrap. One spare frame is reserved beyond the expected
  // count: for 16-bit stereo (4-byte frames), 1000 expected frames reserve 4004 bytes.
  if (join.total + (expected + 1) * to.frameBytes() > INT32_MAX) {
    say("Arquivo final ficaria grande demais, arquivo não juntado");
    return;
  }
  const Conversion done = convertInto(converter, source, info.dataOffset, count);
  join.total += done.written;
  // As after a plain copy, the destination is committed and writing goes on at its end; otherwise
  // the program is abandoned.
  if (!commitDestination() || lseek(joinerState().destination, 0, SEEK_END) < 0) {
    abandonOnWriteError();
  }
  // Messages come in this order: damage, then clipping, then Ok. The tests look for "saturadas na
  // conversão\nOk".
  if (damaged || done.sourceShort) say("Arquivo original danificado");
  sayClipped(done.clipped);
  say("Ok");
}

}  // namespace lq::joiner
