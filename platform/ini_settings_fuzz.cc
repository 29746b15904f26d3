// Fuzz driver for the settings file as the programs use it: any bytes are
// the user's Loquax.ini; keys are read with their folder macros expanded,
// defaults written back and keys changed. Nothing may crash or hang, a key
// written reads back as written, and no other key's value changes.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ini.h"

namespace {

std::string folder() {
  static const std::string path = [] {
    char name[] = "/tmp/lq-ini-fuzz-XXXXXX";
    const std::string made = mkdtemp(name);
    setenv("XDG_CONFIG_HOME", made.c_str(), 1);
    std::filesystem::create_directories(made + "/loquax");
    return made;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lq::ini;
  const std::string file = folder() + "/loquax/Loquax.ini";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  resetIni();
  setLegacyIni(false);
  for (const char* key : {"PGMLOQUAX", "DIRSONS", "FALANDO", "A"}) (void)iniRead("LOQUAX", key);
  const std::string before = iniRead("VIDEO", "FONTE");
  (void)iniReadDefault("LOQUAX", "ECOAROPCAO", "Sim");
  iniWrite("TRADUTOR", "VELOCIDADE", "4");
  if (iniRead("TRADUTOR", "VELOCIDADE") != "4") std::abort();
  if (iniRead("VIDEO", "FONTE") != before) std::abort();
  return 0;
}
