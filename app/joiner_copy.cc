#include "app/joiner_copy.h"

#include "platform/fd_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lq::joiner {
namespace {

// Pieces copied at a time by the kernel when the source plainly holds them.
constexpr uint64_t kPiecesPerBatch = 64;

bool copyPiece(int src, int dst, size_t n, std::vector<uint8_t>& buffer,
               const std::function<void()>& onShortRead) {
  if (readFully(src, buffer.data(), n) != n) onShortRead();
  return writeFully(dst, buffer.data(), n);
}

// True when src, a regular file, holds count more bytes from where it is.
bool sourceHolds(int src, uint64_t count) {
  struct stat st {};
  if (fstat(src, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const off_t at = lseek(src, 0, SEEK_CUR);
  return at >= 0 && static_cast<uint64_t>(at) + count <= static_cast<uint64_t>(st.st_size);
}

// Lets the kernel copy a batch of whole pieces. On success the buffer is
// left holding the batch's last piece, exactly as piece-by-piece copying
// would leave it. On any failure both files are put back where the batch
// began, so that it can be copied piece by piece instead.
bool copyBatch(int src, int dst, size_t count, std::vector<uint8_t>& buffer) {
  const off_t srcStart = lseek(src, 0, SEEK_CUR);
  const off_t dstStart = lseek(dst, 0, SEEK_CUR);
  if (srcStart < 0 || dstStart < 0) return false;
  size_t done = 0;
  while (done < count) {
    const ssize_t n = copy_file_range(src, nullptr, dst, nullptr, count - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const off_t lastPiece = srcStart + static_cast<off_t>(count - buffer.size());
  if (done == count &&
      pread(src, buffer.data(), buffer.size(), lastPiece) == static_cast<ssize_t>(buffer.size())) {
    return true;
  }
  lseek(src, srcStart, SEEK_SET);
  lseek(dst, dstStart, SEEK_SET);
  return false;
}

}  // namespace

bool copySamples(int src, int dst, uint32_t remaining, std::vector<uint8_t>& buffer,
                 const std::function<void()>& onShortRead) {
  const uint64_t batch = kPiecesPerBatch * buffer.size();
  bool kernelCopy = true;
  while (remaining != 0) {
    if (kernelCopy && remaining >= batch && sourceHolds(src, batch)) {
      if (copyBatch(src, dst, batch, buffer)) {
        remaining -= static_cast<uint32_t>(batch);
        continue;
      }
      kernelCopy = false;  // not for these files: go on piece by piece
    }
    const size_t n = remaining <= buffer.size() ? remaining : buffer.size();
    remaining -= static_cast<uint32_t>(n);
    if (!copyPiece(src, dst, n, buffer, onShortRead)) return false;
  }
  return true;
}

}  // namespace lq::joiner
