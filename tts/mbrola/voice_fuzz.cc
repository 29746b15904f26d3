// Fuzz driver: the voice loader must refuse any malformed image cleanly.
// Each input is tried as it is and behind a valid magic and version, so
// that the fuzzer reaches the counts and records at once.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tts/mbrola/voice_format.h"

namespace {

void tryImage(const uint8_t* data, size_t size) {
  lq::mbrola::Voice voice;
  std::string error;
  if (lq::mbrola::decodeVoice(data, size, voice, error)) {
    for (const auto& d : voice.diphones) (void)voice.find(d.left, d.right);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tryImage(data, size);
  std::vector<uint8_t> image(lq::mbrola::kVoiceMagic, lq::mbrola::kVoiceMagic + 8);
  image.insert(image.end(), {1, 0, 0, 0});
  image.insert(image.end(), data, data + size);
  tryImage(image.data(), image.size());
  return 0;
}
