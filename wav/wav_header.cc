/*
 * Reads and writes the RIFF/WAVE layout as raw little-endian bytes. buildWavHeader copies the
 * template, encodes a computed PcmFormat into the "fmt " body and fills both size fields.
 * findWavChunks checks the RIFF and "fmt " ids, then steps chunk by chunk after the format body
 * until it finds "data". It returns pointers into the caller's image rather than copies.
 */
#include "wav/wav_header.h"

#include <cstdint>
#include <cstring>

namespace lq::wav {

const WavHeader wavHeaderTemplate = {
    'R',  'I',  'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E',  // RIFF, size, form
    'f',  'm',  't', ' ', 16,   0,    0,    0,                         // "fmt " chunk of 16
    1,    0,    1,   0,                                                // PCM, mono
    0x11, 0x2B, 0,   0,   0x11, 0x2B, 0,    0,                         // 11025 Hz, 11025 B/s
    1,    0,    8,   0,                                                // align 1, 8 bits
    'd',  'a',  't', 'a', 0xFF, 0xFF, 0xFF, 0xFF};                     // "data", size

uint32_t readLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t readLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void writeLe32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void writeLe16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

PcmFormat decodePcmFormat(const uint8_t* b) {
  PcmFormat f;
  f.formatTag = readLe16(b);
  f.channels = readLe16(b + 2);
  f.samplesPerSec = readLe32(b + 4);
  f.avgBytesPerSec = readLe32(b + 8);
  f.blockAlign = readLe16(b + 12);
  f.bitsPerSample = readLe16(b + 14);
  return f;
}

void encodePcmFormat(const PcmFormat& f, uint8_t* b) {
  writeLe16(b, f.formatTag);
  writeLe16(b + 2, f.channels);
  writeLe32(b + 4, f.samplesPerSec);
  writeLe32(b + 8, f.avgBytesPerSec);
  writeLe16(b + 12, f.blockAlign);
  writeLe16(b + 14, f.bitsPerSample);
}

bool sameChunkId(const uint8_t* bytes, const char* id) {
  for (int i = 0; i < 4; ++i) {
    uint8_t a = bytes[i];
    uint8_t b = static_cast<uint8_t>(id[i]);
    // Only 'a' to 'z' are shifted to upper case, so "fmt " matches "FMT " and the space compares
    // as it is.
    if (a >= 'a' && a <= 'z') a = static_cast<uint8_t>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
    if (a != b) return false;
  }
  return true;
}

void buildWavHeader(uint8_t* out, uint32_t samplesPerSec, uint16_t bitsPerSample, uint16_t channels,
                    int32_t dataSize) {
  PcmFormat f;
  f.formatTag = 1;
  f.channels = channels;
  f.samplesPerSec = samplesPerSec;
  f.bitsPerSample = bitsPerSample;
  // For example, 16 bits in stereo gives an align of 4, and at 44100 Hz a byte rate of 176400.
  f.blockAlign = static_cast<uint16_t>((bitsPerSample / 8) * channels);
  f.avgBytesPerSec = static_cast<uint32_t>(f.blockAlign) * samplesPerSec;
  WavHeader header = wavHeaderTemplate;
  // Offset 20 follows the 12-byte RIFF header and the 8-byte "fmt " chunk header.
  encodePcmFormat(f, header.data() + 20);
  // The sizes are unsigned fields; adding in 32 unsigned bits cannot overflow.
  const auto size = static_cast<uint32_t>(dataSize);
  // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus the
  // data. The data size field sits at offset 40.
  writeLe32(header.data() + 4, size + 36);
  writeLe32(header.data() + 40, size);
  std::memcpy(out, header.data(), kHeaderSize);
}

bool findWavChunks(const uint8_t* image, size_t length, WavChunks& chunks) {
  chunks = WavChunks{};
  // Fewer than 36 bytes cannot hold the RIFF header, the "fmt " header and a 16-byte format body.
  if (image == nullptr || length < 36) return false;
  if (!sameChunkId(image, "RIFF") || !sameChunkId(image + 12, "fmt ")) return false;
  // The position arithmetic is done in 64 bits, so a declared size near 4 GiB cannot wrap past the
  // length checks.
  const uint64_t formatEnd = 20 + static_cast<uint64_t>(readLe32(image + 16));
  if (formatEnd > length) return false;
  uint64_t pos = formatEnd;
  for (;;) {
    if (pos + 8 > length) return false;
    const uint8_t* header = image + pos;
    const uint64_t size = readLe32(header + 4);
    pos += 8;
    if (pos + size > length) return false;
    if (sameChunkId(header, "data")) {
      // dataSize and totalLength are signed 32-bit, so a data chunk ending past INT32_MAX is
      // refused.
      if (pos + size > INT32_MAX) return false;
      chunks.formatBytes = image + 20;
      chunks.format = decodePcmFormat(image + 20);
      chunks.data = image + pos;
      chunks.dataSize = static_cast<int32_t>(size);
      // For a canonical 44-byte header with 1000 data bytes, this is 1044.
      chunks.totalLength = static_cast<int32_t>(pos + size);
      return true;
    }
    pos += size;
  }
}

}  // namespace lq::wav
