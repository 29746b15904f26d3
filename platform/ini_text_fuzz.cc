// Fuzz driver for the settings file reader: any bytes are a settings file
// (the user's own, the system-wide copy or the installed defaults). Reading
// may not crash or hang, and a key set in it must read back as set.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using lq::ini::IniText;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniText text(bytes);
  for (const char* key : {"CORTEFON1", "INTERPAL5", "VELOCIDADE"}) {
    (void)text.get("SINTETIZADOR", key);
    (void)text.get("TRADUTOR", key);
  }
  text.set("SINTETIZADOR", "CORTEFON3", "400");
  const IniText again(text.content());
  if (again.get("SINTETIZADOR", "CORTEFON3").value_or("") != "400") std::abort();
  return 0;
}
