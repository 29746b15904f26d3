// The generated voice and the hand-written rule files, as installed in the
// build tree: the database is well formed and holds every unit the rules
// ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>

#include "diphone/diphone.h"
#include "diphone/diphone_rules.h"
#include "diphone/diphone_test_support.h"
#include "platform/ini.h"
#include "platform/text_encoding.h"
#include "testing/test_support.h"

namespace lq::diphone {
namespace {

const std::string kVoiceDir = std::string(LQ_DATA_DIR) + "/som/difones";
const char* const kWordList = "/usr/share/dict/brazilian";

// Starts the synthesizer on the build tree's data with an empty settings file.
class VoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    setenv("LOQUAX_DATA", LQ_DATA_DIR, 1);
    ini::resetIni();
    resetDiphone();
    resetDiphoneRules();
    ASSERT_EQ(diphoneStart(), kDiphoneReady);
  }
  void TearDown() override {
    setUnitObserver(nullptr, nullptr);
    resetDiphone();
    resetDiphoneRules();
    unsetenv("LOQUAX_DATA");
    unsetenv("XDG_CONFIG_HOME");
    ini::resetIni();
  }
  lq::testing::TempDir home;
};

TEST_F(VoiceTest, IndexIsSortedAndEveryUnitIsSoundWithATailToCut) {
  const auto& index = diphoneState().index;
  ASSERT_GT(index.size(), 300u);
  const lq::testing::Bytes samples = lq::testing::readFile(kVoiceDir + "/DIFONES2.DIF");
  int32_t expectedOffset = 0;
  for (size_t i = 0; i < index.size(); ++i) {
    const DiphoneIndexEntry& unit = index[i];
    if (i > 0) {
      EXPECT_LT(index[i - 1].name, unit.name);
    }
    EXPECT_LE(unit.name.size(), kMaxUnitNameLength);
    EXPECT_EQ(unit.name[0], '$');
    EXPECT_EQ(unit.dataOffset, expectedOffset) << unit.name;
    expectedOffset += unit.sampleCount;
    // A syllable keeps a vowel when its last 400 samples are cut; a consonant
    // alone is short, and quieter.
    const bool voiced = unit.name.find_first_of("AEIOUWY") != std::string::npos;
    EXPECT_GT(unit.sampleCount, voiced ? 1000 : 150) << unit.name;
    const auto first = samples.begin() + unit.dataOffset;
    const auto [low, high] = std::minmax_element(first, first + unit.sampleCount);
    EXPECT_GT(*high - *low, voiced ? 60 : 8) << unit.name << " is silent";
    EXPECT_NEAR(first[unit.sampleCount - 1], 128, 2) << unit.name << " ends with a click";
  }
  EXPECT_EQ(static_cast<size_t>(expectedOffset), samples.size());
}

TEST_F(VoiceTest, UnitsAreLevelledTogether) {
  const lq::testing::Bytes samples = lq::testing::readFile(kVoiceDir + "/DIFONES2.DIF");
  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  EXPECT_GE(*high, 128 + 100);  // the loudest unit uses the range ...
  EXPECT_LE(*high, 250);        // ... without clipping
  EXPECT_LE(*low, 128 - 60);
  EXPECT_GE(*low, 5);
}

struct Coverage {
  std::set<std::string> missing;
  std::set<std::string> examples;
  std::string word;
};

void noteMissing(std::string_view name, bool found, void* context) {
  auto* c = static_cast<Coverage*>(context);
  if (found || name[0] != '$') return;
  if (c->missing.insert(std::string(name)).second) c->examples.insert(std::string(name) + " in " + c->word);
}

// Every unit name the rules produce for a large Portuguese word list is in
// the database, so that no word of the language reaches a fallback.
TEST_F(VoiceTest, EveryUnitTheRulesProduceForAWordListExists) {
  std::ifstream list(kWordList);
  if (!list) GTEST_SKIP() << kWordList << " is missing: install the package wbrazilian";
  Coverage coverage;
  setUnitObserver(noteMissing, &coverage);
  size_t words = 0;
  for (std::string line; std::getline(list, line);) {
    coverage.word = line;
    // Silent: only the names looked up matter here.
    speakDiphones(translateToDiphones(fromUtf8(line)));
    ++words;
  }
  EXPECT_GT(words, 200000u);
  std::string report;
  for (const std::string& e : coverage.examples) report += e + "\n";
  EXPECT_TRUE(coverage.missing.empty()) << coverage.missing.size() << " missing units:\n" << report;
}

}  // namespace
}  // namespace lq::diphone
