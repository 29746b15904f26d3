// Fuzz driver for the sample converter: the first bytes choose the two
// formats and how the input is cut into pieces, the rest are samples as a
// WAV file would hold them. Nothing may read or write out of bounds; the
// output must be whole frames, and no more samples can be clipped than
// were made.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "wav/pcm_convert.h"

namespace {

constexpr uint32_t kRates[] = {1000, 8000, 11025, 16000, 22050, 44100, 48000, 96000, 192000};
constexpr uint16_t kBits[] = {8, 16, 24, 32, 12};  // 12: refused

// layout: the channel count in its low four bits, the sample size in its
// high four.
lq::wav::SampleFormat formatFrom(uint8_t rate, uint8_t layout) {
  return {kRates[rate % std::size(kRates)], static_cast<uint16_t>((layout & 0x0F) % 9),
          kBits[(layout >> 4) % std::size(kBits)]};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lq::wav;
  if (size < 5) return 0;
  const SampleFormat from = formatFrom(data[0], data[1]);
  const SampleFormat to = formatFrom(data[2], data[3]);
  const size_t piece = 1 + data[4] * 7u;
  data += 5;
  size -= 5;
  PcmConverter converter(from, to);
  if (converter.ready() != (convertible(from) && convertible(to))) std::abort();
  std::vector<uint8_t> out;
  for (size_t at = 0; at < size; at += piece) {
    const size_t n = std::min(piece, size - at);
    // A copy of exactly the piece, so that a read past it is seen.
    const std::vector<uint8_t> part(data + at, data + at + n);
    converter.convert(part.data(), part.size(), out);
  }
  converter.finish(out);
  if (!converter.ready()) {
    if (!out.empty()) std::abort();
    return 0;
  }
  const uint32_t frame = to.frameBytes();
  if (out.size() % frame != 0) std::abort();
  if (converter.clipped() > out.size() / (to.bits / 8u)) std::abort();
  return 0;
}
