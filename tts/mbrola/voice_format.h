// The diphone voice file of our synthesizer, version 1. All numbers are
// little-endian.
//
//   offset  size  field
//   0       8     magic "LQMBVOZ\0"
//   8       4     version (1)
//   12      4     sample rate in hertz
//   16      4     the voice's own pitch in hertz (what a text without pitch
//                 targets is spoken at)
//   20      4     diphone count D
//   24      4     pitch mark count M
//   28      4     sample count S
//   32      D*28  diphones, sorted by (left, right) byte-wise:
//                   left name (4 bytes, zero-padded), right name (4 bytes),
//                   first sample, sample count, boundary (samples from the
//                   diphone's start to the start of its right phoneme),
//                   first mark, mark count — five 32-bit numbers
//   ...     M*4   pitch marks: bit 31 set for a voiced period, bits 0-30 the
//                 sample offset inside its diphone, ascending per diphone
//   ...     S*2   samples, signed 16-bit
//
// A diphone's halves that belong to the silence "_" are never stored: the
// synthesizer makes silence itself, so "_-a" holds only the onset of "a".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lq::mbrola {

constexpr char kVoiceMagic[8] = {'L', 'Q', 'M', 'B', 'V', 'O', 'Z', '\0'};
constexpr uint32_t kVoiceVersion = 1;
constexpr size_t kVoiceHeaderSize = 32;
constexpr size_t kDiphoneRecordSize = 28;
constexpr size_t kMaxPhonemeName = 4;
constexpr uint32_t kVoicedMark = 0x80000000u;

struct PitchMark {
  uint32_t offset = 0;  // from the diphone's first sample
  bool voiced = false;
};

struct Diphone {
  std::string left, right;
  std::vector<int16_t> samples;
  uint32_t boundary = 0;
  std::vector<PitchMark> marks;
};

struct Voice {
  uint32_t sampleRate = 16000;
  uint32_t pitch = 120;
  std::vector<Diphone> diphones;  // sorted by (left, right)

  // The diphone left-right, or nullptr.
  const Diphone* find(std::string_view left, std::string_view right) const;
  // True when some diphone starts or ends with this phoneme.
  bool knowsPhoneme(std::string_view name) const;
};

// The whole file image of a voice (diphones are sorted on the way).
std::vector<uint8_t> encodeVoice(Voice voice);

// Reads a file image. False, with error set to a short English reason, when
// it is not a voice of this version or any number points outside the file.
bool decodeVoice(const uint8_t* data, size_t size, Voice& voice, std::string& error);

// Reads the file at path (OS name).
bool loadVoiceFile(const std::string& path, Voice& voice, std::string& error);

}  // namespace lq::mbrola
