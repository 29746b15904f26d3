// Running sndmerge through a pipe in a folder of its own, and reading back
// what it made.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "testing/test_support.h"
#include "wav/wav_header.h"

namespace lq::joiner {

using lq::testing::Bytes;
using lq::testing::WavBuilder;

// The fields of a 44-byte canonical header: the RIFF size at byte 4, the data size at byte 40, and
// the format block from byte 20.
struct Header {
  uint32_t riffSize, dataSize;
  wav::PcmFormat format;
};

inline Header headerOf(const Bytes& file) {
  EXPECT_GE(file.size(), 44u);
  // A file too short for a header fails the check and yields a zeroed Header instead of a read
  // past its end.
  if (file.size() < 44) return {};
  return {wav::readLe32(file.data() + 4), wav::readLe32(file.data() + 40),
          wav::decodePcmFormat(file.data() + 20)};
}

inline Bytes dataOf(const Bytes& file) {
  // Assumes the canonical 44-byte header, so the samples are everything after it.
  return Bytes(file.begin() + 44, file.end());
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Each search restarts one byte past the last match, so overlapping matches are counted too.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class JoinerTest : public ::testing::Test {
 protected:
  lq::testing::RunResult run(const std::string& input) {
    // Runs with no extra environment, unlike ConvertTest's join.
    return lq::testing::runProgram("sndmerge", {}, input, dir.path());
  }
  void put(const std::string& name, const Bytes& bytes) {
    lq::testing::writeFile(dir.file(name), bytes);
  }
  Bytes get(const std::string& name) { return lq::testing::readFile(dir.file(name)); }

  lq::testing::TempDir dir;
};

}  // namespace lq::joiner
