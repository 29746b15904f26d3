// Fuzz driver for the abbreviations loader and the normalisation that uses
// it: the same bytes are the file and the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tts/dictionaries.h"
#include "tts/normalise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lq::tts::Abbreviations table;
  lq::tts::parseAbbreviations(lq::tts::splitTextLines(bytes), table);
  if (table.entries.size() > lq::tts::kMaxAbbreviations) std::abort();
  lq::tts::normaliseText(table, lq::tts::Readings{}, bytes);
  return 0;
}
