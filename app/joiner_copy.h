// Copying a source file's samples into the destination.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lq::joiner {

struct CopyOutcome {
  uint32_t written = 0;      // bytes that reached the destination whole
  bool sourceShort = false;  // the source ended or failed before count bytes
  bool writeFailed = false;  // the destination refused a write
};

// Copies count bytes from src (positioned at its first sample) to dst in
// pieces of the copy buffer's size, and lets the kernel copy batches of
// whole pieces when it can. Only bytes read from the source are written:
// the copy stops at the first piece the source cannot give whole, after
// writing what it did give. progress is told the running count of bytes
// written after each piece or batch.
CopyOutcome copySamples(int src, int dst, uint32_t count, std::vector<uint8_t>& buffer,
                        const std::function<void(uint32_t)>& progress);

}  // namespace lq::joiner
