// The generated voice and the hand-written rule files, as installed in the
// build tree: the database is well formed and holds every unit the rules
// ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "diphone/diphone.h"
#include "diphone/diphone_rules.h"
#include "diphone/diphone_test_support.h"
#include "platform/ini.h"
#include "platform/text_encoding.h"
#include "testing/test_support.h"
#include "wav/wav_header.h"
#include "testing/build_paths.h"

namespace lq::diphone {
namespace {

const std::string kVoiceDir = lq::testing::dataDir() + "/som/difones";
const char* const kWordList = "/usr/share/dict/brazilian";

// Starts the synthesizer on the build tree's data with an empty settings file.
class VoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    setenv("LOQUAX_DATA", lq::testing::dataDir().c_str(), 1);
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
    // alone is short (a stop between two vowels about 12 ms), and quieter;
    // a vowel alone is never cut.
    const bool voiced = unit.name.find_first_of("AEIOUWY") != std::string::npos;
    EXPECT_GT(unit.sampleCount, voiced ? 500 : 100) << unit.name;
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
  EXPECT_GE(*high, 128 + 80);  // the loudest unit uses the range ...
  EXPECT_LE(*high, 254);       // ... without reaching full scale
  EXPECT_LE(*low, 128 - 60);
  EXPECT_GE(*low, 1);
}

struct Coverage {
  std::set<std::string> missing;
  std::set<std::string> examples;
  std::string word;
};

void noteMissing(std::string_view name, bool found, void* context) {
  auto* c = static_cast<Coverage*>(context);
  if (found || name[0] != '$') return;
  if (c->missing.insert(std::string(name)).second)
    c->examples.insert(std::string(name) + " in " + c->word);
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

namespace lq::diphone {
namespace {

class LqdifoneTest : public ::testing::Test {
 protected:
  lq::testing::RunResult run(const std::vector<std::string>& args) {
    return lq::testing::runProgram("lqdifone", args, "", dir.path(),
                                   {"XDG_CONFIG_HOME=" + dir.path()});
  }
  lq::testing::TempDir dir;
};

TEST_F(LqdifoneTest, PrintsTheNotation) {
  const auto r = run({"--diphones", "Olá,", "casa"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "[ o^/ l/A][ /_,][ k/A/ z/a]\n");
}

TEST_F(LqdifoneTest, WritesTheSpokenTextToAWavFile) {
  const auto r = run({"-w", "fala.wav", "bom dia"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const lq::testing::Bytes wav = lq::testing::readFile(dir.file("fala.wav"));
  ASSERT_GT(wav.size(), 44u + 2000u);
  wav::PcmFormat format;
  int32_t dataSize = 0, dataOffset = 0;
  ASSERT_TRUE(wav::readWavHeader(dir.file("fala.wav"), format, dataSize, dataOffset));
  EXPECT_EQ(format.samplesPerSec, 11025u);
  EXPECT_EQ(format.bitsPerSample, 8);
  EXPECT_EQ(format.channels, 1);
  EXPECT_EQ(static_cast<size_t>(dataSize), wav.size() - 44);
  // Two words: the pause after the first is silence inside the sound.
  const auto [low, high] = std::minmax_element(wav.begin() + 44, wav.end());
  EXPECT_GT(*high - *low, 100);
}

TEST_F(LqdifoneTest, ReportsAStartFailureAndBadUsage) {
  std::filesystem::create_directories(dir.path() + "/loquax");
  std::ofstream(dir.path() + "/loquax/Loquax.ini") << "[TRADUTOR]\ndirLetras=/nada/aqui\n";
  const auto r = run({"-w", "x.wav", "casa"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("Erro de inicialização: 1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Banco de dados de voz: DIFONES2"), std::string::npos);
  EXPECT_EQ(run({"--diphones"}).exitCode, 2);
}

}  // namespace
}  // namespace lq::diphone

namespace lq::diphone {
namespace {

// Any bytes as text and any characters as notation are spoken without
// harm: every image handed on is a well-formed WAV of at most one buffer.
TEST_F(VoiceTest, ArbitraryTextAndNotationAreSpokenSafely) {
  testing::RecordingSink sink;
  setDiphoneSink(&sink);
  std::minstd_rand random(2026);
  const std::string alphabet = "[]/_ |^~aAeEiIoOuUwykrstch.,;:!?'\"`";
  for (int round = 0; round < 400; ++round) {
    std::string text(random() % 300, '\0');
    for (char& c : text) c = static_cast<char>(random() % 256);
    speakDiphones(translateToDiphones(text));
    std::string notation(random() % 120, ' ');
    for (char& c : notation) c = alphabet[random() % alphabet.size()];
    speakDiphones(notation);
  }
  ASSERT_FALSE(sink.images.empty());
  for (const auto& image : sink.images) {
    ASSERT_LT(image.size(), kSampleBufferSize);
    ASSERT_EQ(wav::readLe32(image.data() + 40), image.size() - 44);
  }
  setDiphoneSink(nullptr);
}

}  // namespace
}  // namespace lq::diphone
