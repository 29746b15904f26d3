// Fuzz driver for the two header walkers: the file walk and the in-memory
// walk get the same bytes. Neither may read out of bounds or hang.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "wav/wav_header.h"

namespace {

int imageFile() {
  static const int fd = memfd_create("wav-fuzz", MFD_CLOEXEC);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lq::wav;
  WavChunks chunks;
  if (findWavChunks(data, size, chunks)) {
    // Whatever was found must lie inside the image.
    if (chunks.data < data || chunks.data + chunks.dataSize > data + size) std::abort();
    if (static_cast<size_t>(chunks.totalLength) > size) std::abort();
  }

  const int fd = imageFile();
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  if (pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  PcmFormat format;
  int32_t dataSize = 0;
  int32_t dataOffset = 0;
  const bool ok =
      readWavHeader("/proc/self/fd/" + std::to_string(fd), format, dataSize, dataOffset);
  if (!ok && (dataSize != 0 || dataOffset != 0)) std::abort();
  if (ok && (dataOffset < 20 || static_cast<size_t>(dataOffset) > size)) std::abort();
  // The walk the joiner uses: samples are found only after a format, and
  // never before the end of their own chunk header.
  const WavFileInfo info = inspectWavFile(fd);
  if (info.kind == WavKind::pcm && (!info.formatRead || info.dataOffset > size)) std::abort();
  if (info.kind != WavKind::pcm && ok) std::abort();
  return 0;
}
