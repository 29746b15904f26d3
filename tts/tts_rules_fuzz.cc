// Fuzz driver for the rules loader and the rules applied to the words of
// the same bytes.
#include <cstdint>
#include <string_view>

#include "tts/phoneme_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto lines = lq::tts::splitTextLines(bytes);
  lq::tts::PhonemeRules rules;
  lq::tts::parseRules(lines, rules);
  lq::tts::Exceptions none;
  lq::tts::Lines patterns;
  for (const auto& line : lines) patterns.push_back("555|" + line.substr(0, 40));
  lq::tts::lettersToPhonemes(rules, none, patterns);
  return 0;
}
