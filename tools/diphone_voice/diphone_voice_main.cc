// Build-time generator of the synthesizer's unit database: renders every
// unit's carrier word with espeak-ng (Brazilian Portuguese, flat pitch),
// cuts the unit out, levels it and writes DIFONES2.IND and DIFONES2.DIF.
//   diphone_voice OUTPUT_FOLDER [--float FILE]
// --float also writes the levelled units before their 8-bit conversion, as
// 32-bit floats in the order and at four times the offsets of the .DIF
// file, for the voice bench to tell what the conversion costs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/audio_dsp.h"
#include "tools/diphone_voice/espeak_render.h"
#include "tools/diphone_voice/unit_inventory.h"
#include "tools/diphone_voice/unit_shape.h"

namespace {

using namespace lq::voice;
namespace dsp = lq::sounds;

constexpr size_t kMaxUnitSamples = 65535;

void putLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool replaceFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool writeFloats(const std::string& path, const std::vector<std::vector<float>>& units) {
  std::string bytes;
  for (const auto& unit : units)
    bytes.append(reinterpret_cast<const char*>(unit.data()), unit.size() * sizeof(float));
  return replaceFile(path, bytes);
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
  // Each file is written whole beside its place and renamed over it, so a
  // build stopped halfway leaves the old voice, never half a new one.
  return replaceFile(dir + "/DIFONES2.DIF", samples) && replaceFile(dir + "/DIFONES2.IND", index);
}

// A unit with a vowel or a glide is levelled to the loudness of the
// recorded sounds; a consonant alone keeps its natural share of it.
bool hasVowel(const std::string& name) {
  return name.find_first_of("AEIOUWY", 1) != std::string::npos;
}

// The gains that level every unit: its own for a voiced one, the median
// of those for a consonant.
std::vector<double> levellingGains(const std::vector<UnitSpec>& specs,
                                   const std::vector<ShapedUnit>& cuts) {
  std::vector<double> gains(cuts.size(), 0.0);
  std::vector<double> own;
  for (size_t i = 0; i < cuts.size(); ++i) {
    const double level = dsp::activeLevel(cuts[i].samples, dsp::kSoundRate);
    if (hasVowel(specs[i].name) && level > 0) own.push_back(gains[i] = dsp::kSpeechLevel / level);
  }
  std::sort(own.begin(), own.end());
  const double median = own.empty() ? 1.0 : own[own.size() / 2];
  for (double& g : gains)
    if (g == 0.0) g = median;
  return gains;
}

}  // namespace

int main(int argc, char** argv) {
  const bool floats = argc == 4 && std::string(argv[2]) == "--float";
  if (argc != 2 && !floats) {
    std::fputs("usage: diphone_voice OUTPUT_FOLDER [--float FILE]\n", stderr);
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  if (!startRenderer()) {
    std::fputs("diphone_voice: espeak-ng or its pt-br voice is missing\n", stderr);
    return 1;
  }
  const std::vector<UnitSpec> specs = unitInventory();
  std::vector<ShapedUnit> cuts;
  for (const UnitSpec& spec : specs) {
    // Only units of more than two characters are ever cut by the
    // synthesizer, so only they carry a stressed lengthening.
    const bool stressed = spec.name.size() > 2;
    cuts.push_back(
        cutUnit(renderPhonemes(spec.phonemes), spec.firstPhoneme, spec.tailPhonemes, stressed));
    if (cuts.back().samples.empty()) {
      std::fprintf(stderr, "diphone_voice: nothing rendered for %s\n", spec.name.c_str());
      return 1;
    }
    if (cuts.back().samples.size() > kMaxUnitSamples) cuts.back().samples.resize(kMaxUnitSamples);
  }
  stopRenderer();
  const std::vector<double> gains = levellingGains(specs, cuts);
  std::vector<std::vector<uint8_t>> units;
  std::vector<std::vector<float>> levelled;
  for (size_t i = 0; i < cuts.size(); ++i) {
    std::vector<float> unit = dsp::scaleSoftly(cuts[i].samples, gains[i]);
    units.push_back(dsp::toUnsigned8Eased(unit));
    if (floats) levelled.push_back(std::move(unit));
  }
  if (floats && !writeFloats(argv[3], levelled)) {
    std::fprintf(stderr, "diphone_voice: cannot write %s\n", argv[3]);
    return 1;
  }
  if (!writeDatabase(argv[1], specs, units)) {
    std::fprintf(stderr, "diphone_voice: cannot write into %s\n", argv[1]);
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("diphone_voice: %zu units in %.2f s\n", specs.size(), seconds);
  return 0;
}
