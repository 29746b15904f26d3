// Copying a source file's samples into the destination.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lq::joiner {

// Copies remaining bytes from src (positioned at its first sample) to dst in
// pieces of the copy buffer's size. A piece that cannot be read whole calls
// onShortRead and is written all the same, its missing part being whatever
// the buffer held. Returns false when a write fails.
bool copySamples(int src, int dst, uint32_t remaining, std::vector<uint8_t>& buffer,
                 const std::function<void()>& onShortRead);

}  // namespace lq::joiner
