// readWavHeader: the walk of a WAV file on disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "wav/wav_header.h"
#include "platform/fd_io.h"

namespace lq::wav {
namespace {

constexpr size_t kWorkBufferSize = 8192;

// A file opened for the walk; closed when it goes out of scope.
class WalkedFile {
 public:
  explicit WalkedFile(const std::string& osName) {
    // Non-blocking, so that a FIFO or a terminal named by mistake cannot
    // hold the walk; a regular file reads as usual.
    fd_ = open(osName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      regular_ = true;
      size_ = static_cast<uint64_t>(st.st_size);
    }
  }
  ~WalkedFile() {
    if (fd_ >= 0) close(fd_);
  }
  WalkedFile(const WalkedFile&) = delete;
  WalkedFile& operator=(const WalkedFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  uint64_t position() const { return position_; }

  // Reads up to count bytes; returns how many arrived.
  size_t read(uint8_t* into, size_t count) {
    const size_t done = readFully(fd_, into, count);
    position_ += done;
    return done;
  }

  // Passes over count bytes as reading them would; false when fewer remain.
  // A regular file is skipped by seeking; anything else is read through buf.
  bool skip(uint64_t count, std::vector<uint8_t>& buf) {
    if (regular_) {
      if (position_ + count > size_) return false;
      if (lseek(fd_, static_cast<off_t>(position_ + count), SEEK_SET) < 0) return false;
      position_ += count;
      return true;
    }
    while (count > 0) {
      const size_t piece = count < buf.size() ? static_cast<size_t>(count) : buf.size();
      if (read(buf.data(), piece) != piece) return false;
      count -= piece;
    }
    return true;
  }

 private:
  int fd_ = -1;
  bool regular_ = false;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
};

// Reads a "fmt " body of size bytes and returns its first 16 (zero-filled
// when the body is shorter). The part past the work buffer is skipped.
bool readFormatBody(WalkedFile& file, uint32_t size, std::vector<uint8_t>& buf, PcmFormat& format) {
  const size_t first = size < buf.size() ? size : buf.size();
  if (file.read(buf.data(), first) != first) return false;
  if (!file.skip(size - first, buf)) return false;
  uint8_t body[kFormatSize] = {};
  for (size_t i = 0; i < kFormatSize && i < first; ++i) body[i] = buf[i];
  format = decodePcmFormat(body);
  return true;
}

// From just past the "fmt " chunk to the "data" chunk header.
bool findDataChunk(WalkedFile& file, std::vector<uint8_t>& buf, int32_t& dataSize,
                   int32_t& dataOffset) {
  for (;;) {
    uint8_t header[8];
    if (file.read(header, 8) != 8) return false;
    const uint32_t size = readLe32(header + 4);
    if (sameChunkId(header, "data")) {
      // Offsets are signed 32-bit numbers: data that starts beyond 2 GiB
      // cannot be described.
      if (file.position() > INT32_MAX) return false;
      dataSize = static_cast<int32_t>(size);
      dataOffset = static_cast<int32_t>(file.position());
      return true;
    }
    if (!file.skip(size, buf)) return false;  // no pad byte after odd sizes
  }
}

}  // namespace

bool readWavHeader(const std::string& osName, PcmFormat& format, int32_t& dataSize,
                   int32_t& dataOffset) {
  dataSize = 0;
  dataOffset = 0;
  WalkedFile file(osName);
  if (!file.isOpen()) return false;
  std::vector<uint8_t> buf(kWorkBufferSize);

  uint8_t riff[12];
  if (file.read(riff, 12) != 12 || !sameChunkId(riff, "RIFF")) return false;
  uint8_t fmt[8];
  if (file.read(fmt, 8) != 8 || !sameChunkId(fmt, "fmt ")) return false;
  if (!readFormatBody(file, readLe32(fmt + 4), buf, format)) return false;
  if (format.formatTag != 1) return false;

  int32_t size = 0;
  int32_t offset = 0;
  if (!findDataChunk(file, buf, size, offset)) return false;
  dataSize = size;
  dataOffset = offset;
  return true;
}

}  // namespace lq::wav
