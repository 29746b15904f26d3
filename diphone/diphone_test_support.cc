/*
 * Builds the pieces SynthFixture needs. buildUnitDb writes a unit index in the record layout
 * parseDiphoneIndex reads, with the samples laid end to end. The fixture points the settings
 * lookup at a temporary home through XDG_CONFIG_HOME and writes the database, rule and exception
 * files. A RecordingSink then captures every image played.
 */
#include "diphone/diphone_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "diphone/diphone_rules.h"
#include "platform/ini.h"

namespace lq::diphone::testing {

Bytes RecordingSink::samples() const {
  Bytes all;
  // Each image is taken to start with the 44-byte header.
  for (const Bytes& image : images) all.insert(all.end(), image.begin() + 44, image.end());
  return all;
}

Bytes filled(size_t count, uint8_t value) {
  return Bytes(count, value);
}

UnitDb buildUnitDb(const std::map<std::string, Bytes>& units) {
  UnitDb db;
  // Offsets follow the map's sorted order, so {"$A": 3 samples, "$KA": 5} gives $KA offset 3.
  for (const auto& [name, samples] : units) {  // std::map keeps byte order
    db.index.push_back(static_cast<uint8_t>(name.size()));
    // Names are zero-padded to 8 bytes. The length byte keeps the full size, and the parser clamps
    // it.
    for (size_t i = 0; i < 8; ++i) db.index.push_back(i < name.size() ? name[i] : 0);
    const auto count = static_cast<uint16_t>(samples.size());
    const auto offset = static_cast<uint32_t>(db.samples.size());
    db.index.push_back(count & 0xFF);
    db.index.push_back(count >> 8);
    for (int i = 0; i < 4; ++i) db.index.push_back((offset >> (8 * i)) & 0xFF);
    db.samples.insert(db.samples.end(), samples.begin(), samples.end());
  }
  return db;
}

// XDG_CONFIG_HOME is set before resetIni so that settings are read from the temporary home; the
// reset calls clear any state an earlier test left behind.
SynthFixture::SynthFixture() {
  setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
  ini::resetIni();
  resetDiphone();
  resetDiphoneRules();
  std::filesystem::create_directories(lettersDir());
  std::filesystem::create_directories(diphoneDir());
  std::ofstream(diphoneDir() + "/regras.rgr") << "; nothing yet\n";
  std::ofstream(diphoneDir() + "/portug.exc") << "";
  writeDb({});
  writeIni("[TRADUTOR]\ndirLetras=" + lettersDir() + "\nDIRDIFONES=" + diphoneDir() + "\n");
}

// Clears the synthesizer so that no open database or pointer to this fixture's sink outlives it.
SynthFixture::~SynthFixture() {
  resetDiphone();
  resetDiphoneRules();
  unsetenv("XDG_CONFIG_HOME");
  ini::resetIni();
}

void SynthFixture::writeIni(const std::string& text) {
  std::filesystem::create_directories(home.path() + "/loquax");
  std::ofstream(home.path() + "/loquax/Loquax.ini", std::ios::binary) << text;
  // Resetting makes the next settings read see the new text.
  ini::resetIni();
}

void SynthFixture::writeDb(const std::map<std::string, Bytes>& units) {
  const UnitDb db = buildUnitDb(units);
  lq::testing::writeFile(diphoneDir() + "/DIFONES2.IND", db.index);
  lq::testing::writeFile(diphoneDir() + "/DIFONES2.DIF", db.samples);
}

int SynthFixture::start() {
  const int result = diphoneStart();
  // The sink is attached whether or not the start succeeded.
  setDiphoneSink(&sink);
  return result;
}

}  // namespace lq::diphone::testing
