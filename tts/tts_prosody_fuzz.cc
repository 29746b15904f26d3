// Fuzz driver for the prosody loader; an accepted file then drives the
// prosody stages over phoneme lines made from the same bytes.
#include <cstdint>
#include <string_view>

#include "tts/prosody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto lines = lq::tts::splitTextLines(bytes);
  lq::tts::Prosody prosody;
  if (!lq::tts::parseProsody(lines, prosody, [](std::string_view) {})) return 0;
  const auto tokens = lq::tts::tokenize(prosody, bytes);
  lq::tts::assignPatterns(prosody, tokens);
  lq::tts::DiphoneList diphones;
  lq::tts::MbrolaCarry carry;
  lq::tts::makeMbrolaInput(prosody, diphones, lines, 1.0, 1.0, carry);
  return 0;
}
