// The RIFF/WAVE layout: walking a WAV file's header to its PCM format and
// sample data, and building the canonical 44-byte header. All numbers in the
// format are little-endian; chunk ids are compared over four bytes without
// regard to ASCII case.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lq::wav {

// The 16-byte body of a "fmt " chunk, field for field.
struct PcmFormat {
  uint16_t formatTag = 0;  // 1: integer PCM
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;  // bytes per sample frame
  uint16_t bitsPerSample = 0;

  bool operator==(const PcmFormat&) const = default;
};

constexpr size_t kHeaderSize = 44;
constexpr size_t kFormatSize = 16;
using WavHeader = std::array<uint8_t, kHeaderSize>;

// Mono, 11025 Hz, 8-bit PCM with both sizes unknown (FF FF FF FF): every WAV
// image the suite builds starts from it.
extern const WavHeader wavHeaderTemplate;

PcmFormat decodePcmFormat(const uint8_t* bytes);
void encodePcmFormat(const PcmFormat& format, uint8_t* bytes);

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// What the walk of a WAV file found.
enum class WavKind {
  notWav,  // not RIFF, no "fmt " chunk before a "data" chunk, or no "data"
  notPcm,  // a WAV file whose samples are not integer PCM (float, ADPCM, ...)
  pcm,     // integer PCM, plain or WAVE_FORMAT_EXTENSIBLE with the PCM sub-format
};

struct WavFileInfo {
  WavKind kind = WavKind::notWav;
  bool formatRead = false;  // a whole "fmt " chunk was read into format
  PcmFormat format;         // the first 16 bytes of the "fmt " body
  uint32_t dataSize = 0;    // as declared by the "data" chunk
  uint64_t dataOffset = 0;  // position of the first sample
};

// Walks the chunks of an open regular file from its start. Chunks of any
// kind may stand before "fmt " and between it and "data"; an odd-sized
// chunk is followed by its pad byte, as RIFF asks, though a file whose
// writer left the pad byte out is still walked right. Nothing is read past
// the "data" chunk header, so a declared size beyond the file is returned
// as it stands.
WavFileInfo inspectWavFile(int fd);

// True for the body of a "fmt " chunk (size bytes) that describes integer
// PCM samples: format tag 1, or WAVE_FORMAT_EXTENSIBLE whose sub-format is
// PCM.
bool describesPcm(const uint8_t* body, size_t size);

// Walks the header of the file osName. True when a PCM file with a "data"
// chunk was found: dataSize is then the declared size (as a signed 32-bit
// number; 2 GiB and more come out negative) and dataOffset the position of
// the first sample. On false both are 0; format has been filled when a whole
// "fmt " chunk was read, and is left as it was otherwise.
bool readWavHeader(const std::string& osName, PcmFormat& format, int32_t& dataSize,
                   int32_t& dataOffset);

// Fills out with a canonical header: PCM, the given rate, bits and channels,
// block align and byte rate computed from them, RIFF size dataSize + 36.
void buildWavHeader(uint8_t* out, uint32_t samplesPerSec, uint16_t bitsPerSample, uint16_t channels,
                    int32_t dataSize);

// What findWavChunks finds in a WAV image held in memory. The pointers look
// into the image; nothing is copied but the decoded format.
struct WavChunks {
  const uint8_t* formatBytes = nullptr;
  PcmFormat format;
  const uint8_t* data = nullptr;
  int32_t dataSize = 0;
  int32_t totalLength = 0;  // the image up to the end of the data chunk
};

// Walks an image of length bytes. False when it is not "RIFF" with "fmt " at
// offset 12, or when a chunk header or size runs past the end.
bool findWavChunks(const uint8_t* image, size_t length, WavChunks& chunks);

// Four-byte id comparison without regard to ASCII case.
bool sameChunkId(const uint8_t* bytes, const char* id);

uint32_t readLe32(const uint8_t* p);
uint16_t readLe16(const uint8_t* p);
void writeLe32(uint8_t* p, uint32_t value);
void writeLe16(uint8_t* p, uint16_t value);

}  // namespace lq::wav
