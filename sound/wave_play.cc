// Playing WAV files from disk, streamed in pieces, and WAV images held in
// memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "wav/wav_header.h"
#include "platform/fd_io.h"
#include "sound/wave_out.h"

namespace lq::sound {
namespace {

using ReadBuffer = std::array<uint8_t, kBufferSize>;

// Reads and drops n bytes through the buffer; false when the file ends first.
bool skipBytes(int fd, uint64_t n, ReadBuffer& buffer) {
  while (n > 0) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(n, buffer.size()));
    if (readFully(fd, buffer.data(), piece) != piece) return false;
    n -= piece;
  }
  return true;
}

// "RIFF", then "fmt " at once (its body read whole, the format kept from its
// first 16 bytes), then chunks up to "data". The format tag is not looked at.
bool walkToData(int fd, WaveFormat& format, int32_t& dataSize, ReadBuffer& buffer) {
  uint8_t* b = buffer.data();
  if (readFully(fd, b, 12) != 12 || !wav::sameChunkId(b, "RIFF")) return false;
  if (readFully(fd, b, 8) != 8 || !wav::sameChunkId(b, "fmt ")) return false;
  const uint32_t formatSize = wav::readLe32(b + 4);
  const size_t head = std::min<size_t>(formatSize, buffer.size());
  if (readFully(fd, b, head) != head) return false;
  if (head < wav::kFormatSize) std::fill(b + head, b + wav::kFormatSize, 0);
  const wav::PcmFormat pcm = wav::decodePcmFormat(b);
  format = {pcm.samplesPerSec, pcm.bitsPerSample, pcm.channels};
  if (!skipBytes(fd, formatSize - head, buffer)) return false;  // a body longer than the buffer
  for (;;) {
    if (readFully(fd, b, 8) != 8) return false;
    const uint32_t size = wav::readLe32(b + 4);
    if (wav::sameChunkId(b, "data")) {
      dataSize = static_cast<int32_t>(size);
      return true;
    }
    if (!skipBytes(fd, size, buffer)) return false;
  }
}

// Streams dataSize bytes from the file's position; the result of the last
// piece (-1 when a read gave nothing).
int streamData(int fd, const WaveFormat& format, int32_t dataSize, ReadBuffer& buffer) {
  const WaveOutOptions& o = waveOutOptions();
  uint32_t remaining = static_cast<uint32_t>(dataSize);
  uint32_t previous = remaining;
  int result = 0;
  while (remaining > 0) {
    const uint32_t piece = wavPieceSize(remaining, previous);
    previous = piece;
    result = -1;
    const size_t got = readFully(fd, buffer.data(), piece);
    if (got == 0) break;
    result =
        playPcm(buffer.data(), got, format.samplesPerSec, format.channels, format.bitsPerSample);
    if (result != 0 || (o.stopOnKey && keyWaiting())) break;
    remaining -= piece;
  }
  return result;
}

bool isFile(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file descriptor closed when it goes out of scope.
struct OpenFile {
  explicit OpenFile(const std::string& name) : fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd;
};

// Walks and streams the file; waits for the end of the sound once the file
// is closed, unless playback is asynchronous.
int playOpenFile(const std::string& fileName) {
  int result = 0;
  {
    OpenFile file(fileName);
    if (file.fd < 0) return -1;
    ReadBuffer buffer;
    WaveFormat format;
    int32_t dataSize = 0;
    if (!walkToData(file.fd, format, dataSize, buffer)) return -1;
    if (dataSize > 0) result = streamData(file.fd, format, dataSize, buffer);
  }
  if (!waveOutOptions().asyncPlayback) waitSoundEnd();
  return result;
}

}  // namespace

uint32_t wavPieceSize(uint32_t remaining, uint32_t previous) {
  // A last piece too short to play well is avoided: 8193 to 8447 bytes go
  // as 7936 and a piece of 257 to 511.
  if (remaining > kBufferSize && remaining < kBufferSize + 256) return kBufferSize - 256;
  if (remaining <= previous && remaining <= kBufferSize) return remaining;
  return static_cast<uint32_t>(std::min<uint64_t>(remaining, kBufferSize));
}

std::string rapidoTwin(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return fileName.substr(0, nameStart) + "rapido/" + fileName.substr(nameStart);
}

int playWavFile(const std::string& fileName) {
  WaveOutOptions& o = waveOutOptions();
  if (o.stopOnKey && keyWaiting()) {
    stopSound();
    return 0;
  }
  if (o.speechCutting) {
    const std::string twin = rapidoTwin(fileName);
    if (isFile(twin)) {
      o.speechCutting = false;
      const int result = playWavFile(twin);
      waveOutOptions().speechCutting = true;
      return result;
    }
  }
  return playOpenFile(fileName);
}

void playWavMemory(const uint8_t* image, size_t length) {
  wav::WavChunks chunks;
  if (!wav::findWavChunks(image, length, chunks) || chunks.dataSize < 0) return;
  playPcm(chunks.data, static_cast<size_t>(chunks.dataSize), chunks.format.samplesPerSec,
          chunks.format.channels, chunks.format.bitsPerSample);
}

}  // namespace lq::sound
