// Fuzz driver for the pronunciation files: any bytes are a rule file
// ("regras.rgr") and an exception file ("portug.exc"), as a user editing
// them may leave them. Loading and translating with them may not crash or
// hang, and each word still comes out between brackets.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "diphone/diphone_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lq::diphone;
  static const std::string path = "/tmp/lq-rules-fuzz-" + std::to_string(getpid());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  resetDiphoneRules();
  if (!loadDiphoneRules(path) || !loadDiphoneExceptions(path)) std::abort();
  const std::string notation = translateToDiphones("Casa nova, \xE9 12 \xE7\xE3o! x");
  if (notation.empty() || notation.front() != '[') std::abort();
  releaseDiphoneRules();
  resetDiphoneRules();
  return 0;
}
