#include "app/joiner_copy.h"

#include <unistd.h>

#include <cerrno>

#include "platform/fd_io.h"

namespace lq::joiner {
namespace {

// Pieces copied at a time by the kernel.
constexpr uint64_t kPiecesPerBatch = 64;

// Lets the kernel copy up to count bytes; returns how many it copied. Fewer
// than count means the kernel cannot or will not go on: the rest is copied
// piece by piece, which also tells a short source from a refused write.
size_t copyBatch(int src, int dst, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = copy_file_range(src, nullptr, dst, nullptr, count - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace

CopyOutcome copySamples(int src, int dst, uint32_t count, std::vector<uint8_t>& buffer,
                        const std::function<void(uint32_t)>& progress) {
  CopyOutcome outcome;
  const uint64_t batch = kPiecesPerBatch * buffer.size();
  bool kernelCopy = true;
  while (outcome.written < count) {
    const uint32_t remaining = count - outcome.written;
    if (kernelCopy && remaining >= batch) {
      const size_t done = copyBatch(src, dst, batch);
      outcome.written += static_cast<uint32_t>(done);
      if (done != batch) kernelCopy = false;
      if (done != 0) progress(outcome.written);
      continue;
    }
    const size_t n = remaining <= buffer.size() ? remaining : buffer.size();
    const size_t got = readFully(src, buffer.data(), n);
    const size_t put = writeCounted(dst, buffer.data(), got);
    outcome.written += static_cast<uint32_t>(put);
    progress(outcome.written);
    if (put != got) {
      outcome.writeFailed = true;
      return outcome;
    }
    if (got != n) {
      outcome.sourceShort = true;
      return outcome;
    }
  }
  return outcome;
}

}  // namespace lq::joiner
