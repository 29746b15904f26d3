// The walk of a WAV file on disk: inspectWavFile and readWavHeader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "wav/wav_header.h"

namespace lq::wav {
namespace {

// The part of an extensible "fmt " body that names its sub-format.
constexpr size_t kExtensibleBodySize = 40;
constexpr size_t kSubFormatOffset = 24;
// KSDATAFORMAT_SUBTYPE_PCM: 00000001-0000-0010-8000-00AA00389B71.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// A regular file read by position; the walk never moves the file offset.
class WalkedFile {
 public:
  explicit WalkedFile(int fd) : fd_(fd) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<uint64_t>(st.st_size);
  }
  uint64_t size() const { return size_; }

  // True when count bytes at position were read whole.
  bool readAt(uint64_t position, uint8_t* into, size_t count) const {
    if (position > size_ || count > size_ - position) return false;
    size_t done = 0;
    while (done < count) {
      const ssize_t n = pread(fd_, into + done, count - done, static_cast<off_t>(position + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t size_ = 0;
};

bool printableId(const uint8_t* id) {
  return std::all_of(id, id + 4, [](uint8_t b) { return b >= 0x20 && b <= 0x7E; });
}

// Where the chunk after one that ends at end begins. An odd end is followed
// by a pad byte; some writers leave it out, which shows as a chunk id that
// only makes sense one byte earlier.
uint64_t nextChunkStart(const WalkedFile& file, uint64_t end) {
  if (end % 2 == 0) return end;
  uint8_t padded[4];
  uint8_t unpadded[4];
  if (!file.readAt(end + 1, padded, 4) || printableId(padded)) return end + 1;
  if (file.readAt(end, unpadded, 4) && printableId(unpadded)) return end;
  return end + 1;
}

void readFormat(const WalkedFile& file, uint64_t bodyStart, uint32_t size, WavFileInfo& info) {
  uint8_t body[kExtensibleBodySize] = {};
  const size_t kept = std::min<size_t>(size, sizeof body);
  if (!file.readAt(bodyStart, body, kept)) return;
  info.format = decodePcmFormat(body);  // zero-filled past a short body
  info.formatRead = true;
  info.kind = describesPcm(body, kept) ? WavKind::pcm : WavKind::notPcm;
}

}  // namespace

bool describesPcm(const uint8_t* body, size_t size) {
  if (size < kFormatSize) return readLe16(body) == kFormatPcm;
  const uint16_t tag = readLe16(body);
  if (tag == kFormatPcm) return true;
  return tag == kFormatExtensible && size >= kExtensibleBodySize &&
         std::memcmp(body + kSubFormatOffset, kPcmSubFormat, sizeof kPcmSubFormat) == 0;
}

WavFileInfo inspectWavFile(int fd) {
  WavFileInfo info;
  const WalkedFile file(fd);
  uint8_t riff[12];
  if (!file.readAt(0, riff, sizeof riff) || !sameChunkId(riff, "RIFF")) return info;
  for (uint64_t at = sizeof riff;;) {
    uint8_t header[8];
    if (!file.readAt(at, header, sizeof header)) break;
    const uint32_t size = readLe32(header + 4);
    const uint64_t body = at + sizeof header;
    if (sameChunkId(header, "data")) {
      if (!info.formatRead) break;  // samples of an unknown format
      info.dataSize = size;
      info.dataOffset = body;
      return info;
    }
    if (body + size > file.size()) break;  // a chunk cut short
    if (sameChunkId(header, "fmt ") && !info.formatRead) readFormat(file, body, size, info);
    at = nextChunkStart(file, body + size);
  }
  // No "data" chunk: whatever the format said, there is nothing to play.
  info.kind = WavKind::notWav;
  return info;
}

bool readWavHeader(const std::string& osName, PcmFormat& format, int32_t& dataSize,
                   int32_t& dataOffset) {
  dataSize = 0;
  dataOffset = 0;
  // Non-blocking, so that a FIFO or a terminal named by mistake cannot hold
  // the walk; only regular files are walked.
  const int fd = open(osName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const WavFileInfo info = inspectWavFile(fd);
  close(fd);
  if (info.formatRead) format = info.format;
  // Offsets are signed 32-bit numbers: data that starts beyond 2 GiB cannot
  // be described.
  if (info.kind != WavKind::pcm || info.dataOffset > INT32_MAX) return false;
  dataSize = static_cast<int32_t>(info.dataSize);
  dataOffset = static_cast<int32_t>(info.dataOffset);
  return true;
}

}  // namespace lq::wav
