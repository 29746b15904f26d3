// Fuzz driver for the unit database: the input is split into an index
// (".IND") and a sample file (".DIF"), as a damaged or foreign voice may
// leave them. The index is parsed by the loader, and a few of its units are
// then played whole and cut; no read may fall outside either file and every
// image handed on must fit the sample buffer.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "diphone/diphone.h"
#include "diphone/diphone_units.h"

namespace {

using namespace lq::diphone;

class CheckingSink : public DiphoneSink {
 public:
  void playWaveImage(const uint8_t* image, size_t length) override {
    if (length < kImageHeaderSize || length > kSampleBufferSize) std::abort();
    // Touch every byte so that the sanitizer sees a bad image.
    unsigned sum = 0;
    for (size_t i = 0; i < length; ++i) sum += image[i];
    played += sum != 0;
  }
  bool isSpeaking() override { return false; }
  size_t played = 0;
};

int sampleFile() {
  static const int fd = memfd_create("dif-fuzz", MFD_CLOEXEC);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes say how much of the rest is the index.
  const size_t indexSize = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
  const std::vector<uint8_t> index(data + 2, data + 2 + indexSize);
  const uint8_t* samples = data + 2 + indexSize;
  const size_t sampleSize = size - 2 - indexSize;
  const int fd = sampleFile();
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  if (pwrite(fd, samples, sampleSize, 0) != static_cast<ssize_t>(sampleSize)) return 0;

  resetDiphone();
  DiphoneState& s = diphoneState();
  s.index = parseDiphoneIndex(index);
  if (s.index.size() != index.size() / kIndexRecordSize) std::abort();
  for (const DiphoneIndexEntry& entry : s.index) {
    if (entry.name.size() > kMaxUnitNameLength) std::abort();
  }
  s.difFd = fd;
  s.sampleBuffer.assign(kSampleBufferSize, 128);
  s.fillPosition = kImageHeaderSize;
  CheckingSink sink;
  s.sink = &sink;
  for (size_t i = 0; i < s.index.size() && i < 6; ++i) {
    const std::string name = s.index[i].name;
    if (!name.empty() && name[0] == '_') continue;  // recorded units are files
    playUnit(name, true, 1.0);
    playUnit(name + "A", false, 0.7);
  }
  flushSamples();
  // The descriptor belongs to the driver; keep the reset from closing it.
  s.difFd = -1;
  s.sink = nullptr;
  resetDiphone();
  return 0;
}
