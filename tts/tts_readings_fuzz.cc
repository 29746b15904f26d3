// Fuzz driver for the readings loader and the token readers that use it: the
// same bytes are the file and the text, so every reader meets odd tables.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tts/normalise.h"
#include "tts/readings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lq::tts::Readings readings;
  lq::tts::parseReadings(lq::tts::splitTextLines(bytes), readings);
  for (size_t count : {readings.months.size(), readings.words.size(), readings.units.size(),
                       readings.currencies.size(), readings.romanWords.size(),
                       readings.sayableAcronyms.size(), readings.addressParts.size()}) {
    if (count > lq::tts::kMaxReadingEntries) std::abort();
  }
  lq::tts::normaliseText(lq::tts::Abbreviations{}, readings, bytes);
  return 0;
}
