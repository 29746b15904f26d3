// The sample converter as a command, for timing beside sox: converts the
// samples of a PCM WAV file to another rate, channel count and sample size,
// reading and writing in pieces as the joiner does, and writes a canonical
// WAV file. Prints the frames written and the samples clipped.
//
// Usage: convert_bench IN.wav OUT.wav RATE CHANNELS BITS
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/fd_io.h"
#include "wav/pcm_convert.h"
#include "wav/wav_header.h"

int main(int argc, char** argv) {
  using namespace lq::wav;
  if (argc != 6) {
    std::fprintf(stderr, "usage: convert_bench IN.wav OUT.wav RATE CHANNELS BITS\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  const WavFileInfo info = in >= 0 ? inspectWavFile(in) : WavFileInfo{};
  if (info.kind != WavKind::pcm) {
    std::fprintf(stderr, "%s: not a PCM WAV file\n", argv[1]);
    return 1;
  }
  const SampleFormat from = sampleFormatOf(info.format);
  const SampleFormat to{static_cast<uint32_t>(std::atoi(argv[3])),
                        static_cast<uint16_t>(std::atoi(argv[4])),
                        static_cast<uint16_t>(std::atoi(argv[5]))};
  PcmConverter converter(from, to);
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (!converter.ready() || out < 0) {
    std::fprintf(stderr, "cannot convert to %s\n", argv[2]);
    return 1;
  }
  std::vector<uint8_t> piece(16384 / from.frameBytes() * from.frameBytes());
  std::vector<uint8_t> samples;
  uint8_t header[kHeaderSize] = {};
  bool ok = lseek(in, static_cast<off_t>(info.dataOffset), SEEK_SET) >= 0 &&
            lq::writeFully(out, header, sizeof header);
  uint64_t written = 0;
  for (uint64_t left = info.dataSize; ok;) {
    const size_t got = lq::readFully(in, piece.data(), std::min<uint64_t>(left, piece.size()));
    left -= got;
    samples.clear();
    converter.convert(piece.data(), got, samples);
    if (got == 0 || left == 0) converter.finish(samples);
    ok = lq::writeFully(out, samples.data(), samples.size());
    written += samples.size();
    if (got == 0 || left == 0) break;
  }
  buildWavHeader(header, to.rate, to.bits, to.channels, static_cast<int32_t>(written));
  ok = ok && pwrite(out, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  close(out);
  close(in);
  std::printf("frames %llu clipped %llu\n",
              static_cast<unsigned long long>(written / to.frameBytes()),
              static_cast<unsigned long long>(converter.clipped()));
  return ok ? 0 : 1;
}
