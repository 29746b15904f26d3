// The built voice "br4" and its diphone list: every phoneme of the
// Portuguese voice beside every other and beside silence, and the list
// tells the truth about what the synthesizer accepts.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tts/mbrola_binding.h"
#include "tts/mbrola_test_support.h"

namespace lq::tts {
namespace {

using namespace lq::tts::testing;

// The 39 phonemes of the voice, silence "_" among them.
const std::vector<std::string> kPhonemes = {"_",  "a",  "@",  "e",  "E", "i",  "o", "O",  "u", "an",
                                            "en", "in", "on", "un", "y", "w",  "p", "b",  "t", "d",
                                            "k",  "g",  "tx", "dj", "f", "v",  "s", "z",  "x", "j",
                                            "s2", "m",  "n",  "nh", "l", "lh", "r", "rr", "r2"};

// Empty lines and lines starting with ";" are skipped, and the first two fields make the pair. A
// missing file yields an empty set.
std::set<std::pair<std::string, std::string>> listedDiphones() {
  std::ifstream in(builtEngineFolder() + "portug.dfn");
  std::set<std::pair<std::string, std::string>> pairs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream fields(line);
    std::string left, right;
    fields >> left >> right;
    pairs.insert({left, right});
  }
  return pairs;
}

// Every ordered pair of the 39 phonemes must be listed, 1521 in all. Each listed pair is then
// spoken as two 60 ms phones, 120 ms or 1920 samples. With setNoError_MBR(0), a missing diphone
// fails the write.
TEST(BuiltVoice, ListsEveryPairAndTheSynthesizerAcceptsEachOne) {
  const auto pairs = listedDiphones();
  for (const std::string& left : kPhonemes)
    for (const std::string& right : kPhonemes)
      EXPECT_TRUE(pairs.count({left, right})) << left << "-" << right;
  ASSERT_TRUE(loadMbrola(builtEngineFolder()));
  ASSERT_EQ(mbrola().init_MBR((builtEngineFolder() + "br4").c_str()), 0);
  mbrola().setNoError_MBR(0);
  for (const auto& [left, right] : pairs) {
    mbrola().reset_MBR();
    const std::string input = left + " 60 50 110\n" + right + " 60 50 110\n";
    ASSERT_GT(mbrola().write_MBR(input.c_str()), 0) << left << "-" << right;
    mbrola().flush_MBR();
    EXPECT_EQ(readAll(4000).size(), 120u * 16) << left << "-" << right;
  }
  mbrola().close_MBR();
  unloadMbrola();
}

}  // namespace
}  // namespace lq::tts
