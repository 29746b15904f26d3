// Fuzz driver for the power-supply reader: the input becomes the files of
// up to three supplies in a folder tree ("type", "online", "capacity",
// "energy_now", "energy_full", "charge_now", "charge_full", "status",
// "scope", "present", one line of input each, a blank line between
// supplies). Whatever the files hold, the charge stays within 0-100 or is
// said to be unknown.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "speech/system_actions.h"

namespace {

const char* const kFiles[] = {"type",       "online",      "capacity", "energy_now", "energy_full",
                              "charge_now", "charge_full", "status",   "scope",      "present"};

const std::string& root() {
  static const std::string dir = [] {
    char name[] = "/tmp/lq-battery-fuzz-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    return std::string(name);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const std::string tree = root() + "/power_supply";
  fs::remove_all(tree);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int supply = 0; supply < 3 && !input.empty(); ++supply) {
    const std::string folder = tree + "/S" + std::to_string(supply);
    fs::create_directories(folder);
    for (const char* file : kFiles) {
      const size_t end = input.find('\n');
      const std::string_view line = input.substr(0, end);
      input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
      if (line.empty()) break;  // the next supply
      std::ofstream(folder + "/" + file) << line << "\n";
    }
  }
  const lq::speech::BatteryStatus status = lq::speech::readBatteryStatus(tree);
  const bool unknown = status.percent == lq::speech::kUnknownCharge;
  if (!unknown && (status.percent < 0 || status.percent > 100)) std::abort();
  if (status.acOnline < -1 || status.acOnline > 1) std::abort();
  return 0;
}
