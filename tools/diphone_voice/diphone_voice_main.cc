// Build-time generator of the synthesizer's unit database: renders every
// unit's carrier word with espeak-ng (Brazilian Portuguese, flat pitch),
// cuts the unit out and writes DIFONES2.IND and DIFONES2.DIF.
//   diphone_voice OUTPUT_FOLDER
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/diphone_voice/espeak_render.h"
#include "tools/diphone_voice/unit_inventory.h"
#include "tools/diphone_voice/unit_shape.h"

namespace {

using namespace lq::voice;

constexpr float kTargetPeak = 118.0f;  // in 8-bit steps around 128
constexpr size_t kMaxUnitSamples = 65535;

void putLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool writeDatabase(const std::string& dir, const std::vector<UnitSpec>& specs,
                   const std::vector<std::vector<uint8_t>>& units) {
  std::string index;
  std::string samples;
  for (size_t i = 0; i < specs.size(); ++i) {
    const std::string& name = specs[i].name;
    index += static_cast<char>(name.size());
    index += name;
    index.append(8 - name.size(), '\0');
    putLe(index, static_cast<uint32_t>(units[i].size()), 2);
    putLe(index, static_cast<uint32_t>(samples.size()), 4);
    samples.append(units[i].begin(), units[i].end());
  }
  std::ofstream ind(dir + "/DIFONES2.IND", std::ios::binary);
  std::ofstream dif(dir + "/DIFONES2.DIF", std::ios::binary);
  ind << index;
  dif << samples;
  return ind.good() && dif.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: diphone_voice OUTPUT_FOLDER\n", stderr);
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  if (!startRenderer()) {
    std::fputs("diphone_voice: espeak-ng or its pt-br voice is missing\n", stderr);
    return 1;
  }
  const std::vector<UnitSpec> specs = unitInventory();
  std::vector<std::vector<float>> cuts;
  float peak = 1;
  for (const UnitSpec& spec : specs) {
    cuts.push_back(cutUnit(renderPhonemes(spec.phonemes), spec.firstPhoneme, spec.endPhoneme));
    if (cuts.back().empty()) {
      std::fprintf(stderr, "diphone_voice: nothing rendered for %s\n", spec.name.c_str());
      return 1;
    }
    if (cuts.back().size() > kMaxUnitSamples) cuts.back().resize(kMaxUnitSamples);
    peak = std::max(peak, peakOf(cuts.back()));
  }
  stopRenderer();
  std::vector<std::vector<uint8_t>> units;
  for (const auto& cut : cuts) units.push_back(toUnsigned8(cut, kTargetPeak / peak));
  if (!writeDatabase(argv[1], specs, units)) {
    std::fprintf(stderr, "diphone_voice: cannot write into %s\n", argv[1]);
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("diphone_voice: %zu units in %.2f s\n", specs.size(), seconds);
  return 0;
}
