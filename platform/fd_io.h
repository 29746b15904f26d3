// Whole reads and writes on file descriptors, through interruptions and
// partial transfers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lq {

// Reads until count bytes arrived or the file ends; returns how many came.
size_t readFully(int fd, uint8_t* into, size_t count);
// The same at a position of the file, which keeps its own offset.
size_t readFullyAt(int fd, uint64_t position, uint8_t* into, size_t count);
// Writes until count bytes went out or the file refuses the rest; returns
// how many went out, so that a caller can keep what reached the file.
size_t writeCounted(int fd, const uint8_t* from, size_t count);
// Writes all count bytes; false when the file refuses some of them.
bool writeFully(int fd, const uint8_t* from, size_t count);

}  // namespace lq
