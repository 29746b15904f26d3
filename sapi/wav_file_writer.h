// A WAV file written while it grows: the canonical header first, the
// samples appended, and the header's sizes brought up to date as it grows,
// so that the file is valid whenever the program stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lq::sapi {

class WavFileWriter {
 public:
  WavFileWriter() = default;
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  // Creates (or empties) the file osName. False when it cannot be written.
  bool open(const std::string& osName, uint32_t samplesPerSec, uint16_t bitsPerSample,
            uint16_t channels);
  bool isOpen() const { return fd_ >= 0; }
  // False when the file refused the bytes (a full disk, for one).
  bool append(const uint8_t* data, size_t length);
  // Writes the sizes into the header.
  bool updateHeader();
  // Updates the header and closes the file.
  bool close();

 private:
  int fd_ = -1;
  uint32_t samplesPerSec_ = 0;
  uint16_t bitsPerSample_ = 0;
  uint16_t channels_ = 0;
  uint64_t dataSize_ = 0;
};

}  // namespace lq::sapi
