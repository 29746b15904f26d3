/*
 * Wraps read, pread and write in loops that retry on EINTR and stop at end of file, an error or a
 * zero-byte transfer. Each returns how many bytes moved; writeFully only compares that with count.
 */
#include "platform/fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace lq {

size_t readFully(int fd, uint8_t* into, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = read(fd, into + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

size_t readFullyAt(int fd, uint64_t position, uint8_t* into, size_t count) {
  size_t done = 0;
  while (done < count) {
    // Adding done keeps each retry at the next unread byte, since pread leaves the file offset
    // alone.
    const ssize_t n = pread(fd, into + done, count - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

size_t writeCounted(int fd, const uint8_t* from, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd, from + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool writeFully(int fd, const uint8_t* from, size_t count) {
  return writeCounted(fd, from, count) == count;
}

}  // namespace lq
