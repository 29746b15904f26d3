/*
 * Writes a WAV file through a raw descriptor: open creates it with a header for no samples, append
 * writes each block after the data so far and counts it, and updateHeader rewrites the header at
 * offset 0 with that count. close writes the header once more before closing, and the destructor
 * calls close.
 */
#include "sapi/wav_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

#include "platform/fd_io.h"
#include "wav/wav_header.h"

namespace lq::sapi {
namespace {

// The header is built from a signed 32-bit size: the data stops short of 2 GiB.
constexpr uint64_t kLargestData = 0x7FFFFFFFull - wav::kHeaderSize;

}  // namespace

WavFileWriter::~WavFileWriter() {
  close();
}

bool WavFileWriter::open(const std::string& osName, uint32_t samplesPerSec, uint16_t bitsPerSample,
                         uint16_t channels) {
  close();
  fd_ = ::open(osName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  samplesPerSec_ = samplesPerSec;
  bitsPerSample_ = bitsPerSample;
  channels_ = channels;
  dataSize_ = 0;
  if (updateHeader()) return true;
  ::close(fd_);
  fd_ = -1;
  return false;
}

bool WavFileWriter::append(const uint8_t* data, size_t length) {
  if (fd_ < 0 || dataSize_ + length > kLargestData) return false;
  // The seek is needed because updateHeader leaves the file position just after the header, not at
  // the end of the data.
  if (lseek(fd_, static_cast<off_t>(wav::kHeaderSize + dataSize_), SEEK_SET) < 0) return false;
  if (!writeFully(fd_, data, length)) return false;
  dataSize_ += length;
  return true;
}

bool WavFileWriter::updateHeader() {
  if (fd_ < 0) return false;
  uint8_t header[wav::kHeaderSize];
  wav::buildWavHeader(header, samplesPerSec_, bitsPerSample_, channels_,
                      static_cast<int32_t>(static_cast<uint32_t>(dataSize_)));
  return lseek(fd_, 0, SEEK_SET) == 0 && writeFully(fd_, header, sizeof header);
}

bool WavFileWriter::close() {
  if (fd_ < 0) return true;
  const bool ok = updateHeader();
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return ok && closed;
}

}  // namespace lq::sapi
