// Fuzz driver for the exceptions loader and its lookup: any file, any word.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tts/dictionaries.h"
#include "platform/letters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lq::tts::Exceptions table;
  lq::tts::parseExceptions(lq::tts::splitTextLines(bytes), table);
  if (table.entries.size() > lq::tts::kMaxExceptions) std::abort();
  for (const auto& entry : table.entries) lq::tts::lookupException(table, entry.word + "S");
  lq::tts::lookupException(table, lq::upperLatin1(bytes.substr(0, 64)));
  return 0;
}
