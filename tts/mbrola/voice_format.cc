/*
 * Writes and reads the voice file image laid out in the header. encodeVoice sorts the diphones and
 * writes the header, then the fixed-size records, then the pitch marks and samples pooled in
 * record order. decodeVoice checks the magic, version, exact size and ranges, then decodes each
 * record against the pools and requires strictly ascending (left, right) order. Voice::find's
 * binary search depends on that order. loadVoiceFile reads the whole file into memory and decodes
 * it.
 */
#include "tts/mbrola/voice_format.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace lq::mbrola {
namespace {

void putLe32(std::vector<uint8_t>& out, uint32_t value) {
  // Least significant byte first: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t getLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putName(std::vector<uint8_t>& out, const std::string& name) {
  // Longer names are cut to four bytes and shorter ones are zero-padded, so a four-byte name has
  // no terminator; getName stops at four for that reason.
  for (size_t i = 0; i < kMaxPhonemeName; ++i)
    out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

std::string getName(const uint8_t* p) {
  size_t n = 0;
  while (n < kMaxPhonemeName && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

bool byNames(const Diphone& a, const Diphone& b) {
  return a.left != b.left ? a.left < b.left : a.right < b.right;
}

// One diphone record checked against the pools it points into.
bool decodeDiphone(const uint8_t* record, const uint8_t* marks, uint32_t markCount,
                   const uint8_t* samples, uint32_t sampleCount, Diphone& d, std::string& error) {
  // The names sit at bytes 0 and 4, followed by five 32-bit numbers at 8, 12, 16, 20 and 24.
  d.left = getName(record);
  d.right = getName(record + 4);
  const uint32_t first = getLe32(record + 8), count = getLe32(record + 12);
  d.boundary = getLe32(record + 16);
  const uint32_t firstMark = getLe32(record + 20), marksHere = getLe32(record + 24);
  // Each bound is tested as a difference after first <= total, so no sum can wrap around 32 bits;
  // empty names are rejected.
  if (d.left.empty() || d.right.empty() || first > sampleCount || count > sampleCount - first ||
      d.boundary > count || firstMark > markCount || marksHere > markCount - firstMark) {
    error = "diphone record points outside the file";
    return false;
  }
  d.samples.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = samples + 2 * (size_t(first) + i);
    // Little-endian; going through uint16_t makes values above 32767 negative.
    d.samples[i] = static_cast<int16_t>(uint16_t(p[0] | p[1] << 8));
  }
  uint32_t previous = 0;
  for (uint32_t i = 0; i < marksHere; ++i) {
    const uint32_t raw = getLe32(marks + 4 * (size_t(firstMark) + i));
    PitchMark m{raw & ~kVoicedMark, (raw & kVoicedMark) != 0};
    // Offsets must strictly increase inside the diphone, as the lower_bound searches in
    // synthesizer_segment.cc expect.
    if (m.offset >= count || (i > 0 && m.offset <= previous)) {
      error = "pitch marks out of order or outside their diphone";
      return false;
    }
    previous = m.offset;
    d.marks.push_back(m);
  }
  return true;
}

}  // namespace

const Diphone* Voice::find(std::string_view left, std::string_view right) const {
  // A binary search on (left, right) that is correct only while diphones is sorted by the same
  // order.
  auto it =
      std::lower_bound(diphones.begin(), diphones.end(), std::pair{left, right},
                       [](const Diphone& d, const auto& key) {
                         return d.left != key.first ? d.left < key.first : d.right < key.second;
                       });
  if (it == diphones.end() || it->left != left || it->right != right) return nullptr;
  return &*it;
}

bool Voice::knowsPhoneme(std::string_view name) const {
  // A linear scan over all diphones on each call.
  return std::any_of(diphones.begin(), diphones.end(),
                     [&](const Diphone& d) { return d.left == name || d.right == name; });
}

// Taken by value, so sorting leaves the caller's voice as it was.
std::vector<uint8_t> encodeVoice(Voice voice) {
  std::sort(voice.diphones.begin(), voice.diphones.end(), byNames);
  std::vector<uint8_t> out(kVoiceMagic, kVoiceMagic + 8);
  uint32_t markCount = 0, sampleCount = 0;
  for (const Diphone& d : voice.diphones) {
    markCount += static_cast<uint32_t>(d.marks.size());
    sampleCount += static_cast<uint32_t>(d.samples.size());
  }
  for (uint32_t v : {kVoiceVersion, voice.sampleRate, voice.pitch,
                     static_cast<uint32_t>(voice.diphones.size()), markCount, sampleCount})
    putLe32(out, v);
  uint32_t firstSample = 0, firstMark = 0;
  for (const Diphone& d : voice.diphones) {
    putName(out, d.left);
    putName(out, d.right);
    for (uint32_t v : {firstSample, static_cast<uint32_t>(d.samples.size()), d.boundary, firstMark,
                       static_cast<uint32_t>(d.marks.size())})
      putLe32(out, v);
    firstSample += static_cast<uint32_t>(d.samples.size());
    firstMark += static_cast<uint32_t>(d.marks.size());
  }
  for (const Diphone& d : voice.diphones)
    for (const PitchMark& m : d.marks) putLe32(out, m.offset | (m.voiced ? kVoicedMark : 0));
  for (const Diphone& d : voice.diphones)
    for (int16_t s : d.samples) {
      out.push_back(static_cast<uint8_t>(s & 0xFF));
      out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
  return out;
}

bool decodeVoice(const uint8_t* data, size_t size, Voice& voice, std::string& error) {
  voice = Voice{};
  if (size < kVoiceHeaderSize || std::memcmp(data, kVoiceMagic, 8) != 0) {
    error = "not a voice file";
    return false;
  }
  if (getLe32(data + 8) != kVoiceVersion) {
    error = "voice file of another version";
    return false;
  }
  voice.sampleRate = getLe32(data + 12);
  voice.pitch = getLe32(data + 16);
  const uint64_t count = getLe32(data + 20), markCount = getLe32(data + 24),
                 sampleCount = getLe32(data + 28);
  // Computed in 64 bits, so large counts cannot wrap around into a size that passes the check.
  const uint64_t needed =
      kVoiceHeaderSize + count * kDiphoneRecordSize + markCount * 4 + sampleCount * 2;
  // The size must match exactly; trailing bytes are rejected as well.
  if (needed != size) {
    error = needed > size ? "voice file is truncated" : "voice file has trailing bytes";
    return false;
  }
  if (voice.sampleRate < 8000 || voice.sampleRate > 48000 || voice.pitch < 50 ||
      voice.pitch > 400) {
    error = "voice rate or pitch out of range";
    return false;
  }
  const uint8_t* records = data + kVoiceHeaderSize;
  const uint8_t* marks = records + count * kDiphoneRecordSize;
  const uint8_t* samples = marks + markCount * 4;
  voice.diphones.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (!decodeDiphone(records + i * kDiphoneRecordSize, marks, static_cast<uint32_t>(markCount),
                       samples, static_cast<uint32_t>(sampleCount), voice.diphones[i], error))
      return false;
    // byNames is strict, so two records with equal names also fail here, which rules out
    // duplicates.
    if (i > 0 && !byNames(voice.diphones[i - 1], voice.diphones[i])) {
      error = "diphones out of order";
      return false;
    }
  }
  return true;
}

bool loadVoiceFile(const std::string& path, Voice& voice, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "voice file not found: " + path;
    return false;
  }
  // The whole file is read into memory before decoding.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  return decodeVoice(bytes.data(), bytes.size(), voice, error);
}

}  // namespace lq::mbrola
