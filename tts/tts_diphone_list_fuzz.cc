// Fuzz driver for the diphone list loader and the bridging that reads it.
#include <cstdint>
#include <string_view>

#include "tts/prosody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto lines = lq::tts::splitTextLines(bytes);
  lq::tts::DiphoneList diphones;
  lq::tts::parseDiphoneList(lines, diphones);
  lq::tts::Prosody prosody;
  lq::tts::MbrolaCarry carry;
  lq::tts::makeMbrolaInput(prosody, diphones, lines, 0.8, 1.2, carry);
  return 0;
}
