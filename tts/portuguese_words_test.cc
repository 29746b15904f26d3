// The Portuguese data as shipped: the rules and exceptions files read every
// word of these tables the way Brazilian speech says it, stress and vowel
// quality included.
#include <gtest/gtest.h>

#include "tts/dictionaries.h"
#include "tts/phoneme_rules.h"
#include "tts/tts_test_support.h"

namespace lq::tts {
namespace {

class PortugueseWords : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string folder = std::string(LQ_SOURCE_DIR) + "/data/dovazuze/";
    ASSERT_TRUE(loadRules(folder + "portug.nrl", rules_));
    ASSERT_TRUE(loadExceptions(folder + "portug.exc", exceptions_));
  }

  // The phonemes of one word as the stage writes them, joined by blanks; the
  // "¨" that keeps the lengthening off a final vowel is left out.
  static std::string phonemes(std::string_view utf8Word) {
    const Lines list = lettersToPhonemes(rules_, exceptions_, {"555|" + testing::w(utf8Word)});
    std::string out;
    for (const std::string& line : list) {
      if (line.empty() || line[0] == ';' || line == "__") continue;
      std::string name = line;
      if (const auto mark = name.find('\xA8'); mark != std::string::npos) name.erase(mark, 1);
      out += (out.empty() ? "" : " ") + name;
    }
    return out;
  }

  struct Case {
    const char* word;
    const char* phonemes;
  };
  static void expectPhonemes(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(phonemes(c.word), c.phonemes) << c.word;
  }

  static PhonemeRules rules_;
  static Exceptions exceptions_;
};

PhonemeRules PortugueseWords::rules_;
Exceptions PortugueseWords::exceptions_;

TEST_F(PortugueseWords, FinalDiphthongStressedOnTheVowelBeforeTheGlide) {
  expectPhonemes({{"reais", "rr e >a y s2"},
                  {"ideais", "i d e >a y s2"},
                  {"leais", "l e >a y s2"},
                  {"pais", "p >a y s2"}});
}

TEST_F(PortugueseWords, AcuteOrCircumflexStressedBeforeTheTilde) {
  expectPhonemes({{"bênção", "b >en s an w"},
                  {"órfão", ">O r2 f an w"},
                  {"órgão", ">O r2 g an w"},
                  {"sótão", "s >O t an w"},
                  {"irmão", "i r2 m >an w"}});
}

TEST_F(PortugueseWords, IInHiatusBeforeNhIsTheStressedNucleus) {
  expectPhonemes({{"rainha", "rr a >i nh @"},
                  {"moinho", "m o >i nh u"},
                  {"bainha", "b a >i nh @"},
                  {"ainda", "a >in d @"},
                  {"sozinho", "s o z >i nh u"}});
}

TEST_F(PortugueseWords, GlideBeforeTheFinalVowelIsNotStressed) {
  expectPhonemes({{"maio", "m >a y u"},
                  {"feio", "f >e y u"},
                  {"meio", "m >e y u"},
                  {"cheio", "x >e y u"},
                  {"praia", "p r >a y @"},
                  {"guia", "g >i @"},
                  {"dia", "dj >i @"}});
}

}  // namespace
}  // namespace lq::tts
