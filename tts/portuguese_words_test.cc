// The Portuguese data as shipped: the rules and exceptions files read every
// word of these tables the way Brazilian speech says it, stress and vowel
// quality included.
#include <gtest/gtest.h>

#include "testing/build_paths.h"
#include "tts/dictionaries.h"
#include "tts/phoneme_rules.h"
#include "tts/tts_test_support.h"

namespace lq::tts {
namespace {

// Every test shares one copy of the rules and exceptions. They are held in static members and
// loaded once for the whole suite, so no test may change them.
class PortugueseWords : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string folder = lq::testing::sourceDir() + "/data/dovazuze/";
    // Rules load first. If they fail, the assertion returns from the setup before the exceptions
    // are read.
    ASSERT_TRUE(loadRules(folder + "portug.nrl", rules_));
    ASSERT_TRUE(loadExceptions(folder + "portug.exc", exceptions_));
  }

  // The phonemes of one word as the stage writes them, joined by blanks; the
  // "¨" that keeps the lengthening off a final vowel is left out.
  static std::string phonemes(std::string_view utf8Word) {
    // The word goes in as one line shaped like assignPatterns output: a pattern, then "|", then
    // the text. The neutral pattern "555" is used, so only the letter-to-phoneme stage is
    // exercised.
    const Lines list = lettersToPhonemes(rules_, exceptions_, {"555|" + testing::w(utf8Word)});
    std::string out;
    for (const std::string& line : list) {
      // The stage also writes lines that are not phonemes: empty lines, lines opening with ";"
      // such as the pattern header makeMbrolaInput reads, and "__". All of them are dropped so
      // that only phoneme names remain.
      if (line.empty() || line[0] == ';' || line == "__") continue;
      std::string name = line;
      // Only the first 0xA8 byte is removed. The stress mark ">" stays, so a stressed vowel reads
      // ">a" as in the expected strings.
      if (const auto mark = name.find('\xA8'); mark != std::string::npos) name.erase(mark, 1);
      // Names are joined by single blanks, which gives strings such as "rr e >a y s2" for "reais".
      out += (out.empty() ? "" : " ") + name;
    }
    return out;
  }

  struct Case {
    const char* word;
    const char* phonemes;
  };
  // EXPECT rather than ASSERT lets every case of a table run even after one fails. The word is
  // printed with the failure to show which case it was.
  static void expectPhonemes(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(phonemes(c.word), c.phonemes) << c.word;
  }

  static PhonemeRules rules_;
  static Exceptions exceptions_;
};

// Static data members need this one definition outside the class.
PhonemeRules PortugueseWords::rules_;
Exceptions PortugueseWords::exceptions_;

TEST_F(PortugueseWords, FinalDiphthongStressedOnTheVowelBeforeTheGlide) {
  // In "-ais" the a takes the stress and the i becomes the glide y; the final s is written s2.
  expectPhonemes({{"reais", "rr e >a y s2"},
                  {"ideais", "i d e >a y s2"},
                  {"leais", "l e >a y s2"},
                  {"pais", "p >a y s2"}});
}

TEST_F(PortugueseWords, AcuteOrCircumflexStressedBeforeTheTilde) {
  // The vowel with the acute or circumflex takes the stress, and the later ão stays unstressed.
  // "irmão" has no other mark, so its ã is stressed.
  expectPhonemes({{"bênção", "b >en s an w"},
                  {"órfão", ">O r2 f an w"},
                  {"órgão", ">O r2 g an w"},
                  {"sótão", "s >O t an w"},
                  {"irmão", "i r2 m >an w"}});
}

TEST_F(PortugueseWords, IInHiatusBeforeNhIsTheStressedNucleus) {
  // An i between a vowel and "nh" forms its own stressed syllable rather than a glide. "ainda"
  // shows the same before "nd", where the i comes out nasal.
  expectPhonemes({{"rainha", "rr a >i nh @"},
                  {"moinho", "m o >i nh u"},
                  {"bainha", "b a >i nh @"},
                  {"ainda", "a >in d @"},
                  {"sozinho", "s o z >i nh u"}});
}

TEST_F(PortugueseWords, GlideBeforeTheFinalVowelIsNotStressed) {
  // In "-aio", "-eio" and "-aia" the i is the unstressed glide y after the stressed vowel. In
  // "guia" and "dia" the i itself is stressed before the final @.
  expectPhonemes({{"maio", "m >a y u"},
                  {"feio", "f >e y u"},
                  {"meio", "m >e y u"},
                  {"cheio", "x >e y u"},
                  {"praia", "p r >a y @"},
                  {"guia", "g >i @"},
                  {"dia", "dj >i @"}});
}

// A stressed e without an accent is closed unless its ending opens it.
TEST_F(PortugueseWords, StressedEOpenByItsEnding) {
  // Open E comes from endings such as "-el", "-ela", "-rr-" and "-ece". The second group has
  // endings like "-edo", "-eve", "-ermos" and "-eram", which keep e closed.
  expectPhonemes({{"papel", "p a p >E w"},
                  {"janela", "j @ n >E l @"},
                  {"terra", "t >E rr @"},
                  {"certo", "s >E r2 t u"},
                  {"quero", "k >E r u"},
                  {"era", ">E r @"},
                  {"festa", "f >E s2 t @"},
                  {"resto", "rr >E s2 t u"},
                  {"colega", "k o l >E g @"},
                  {"boneca", "b o n >E k @"},
                  {"projeto", "p r o j >E t u"},
                  {"moleque", "m o l >E k i"},
                  {"bebe", "b >E b i"},
                  {"deve", "d >E v i"},
                  {"parece", "p a r >E s i"},
                  {"parecem", "p a r >E s en y"},
                  {"processo", "p r o s >E s u"},
                  {"sexo", "s >E k s u"},
                  {"segue", "s >E g i"},
                  // Endings that leave it closed.
                  {"mesmo", "m >e s2 m u"},
                  {"ele", ">e l i"},
                  {"cabeça", "k a b >e s @"},
                  {"fazer", "f a z >e r2"},
                  {"medo", "m >e d u"},
                  {"cedo", "s >e d u"},
                  {"teve", "t >e v i"},
                  {"esteve", "e s2 t >e v i"},
                  {"comermos", "k o m >e r2 m u s2"},
                  {"comeram", "k o m >e r an w"}});
}

// A stressed o without an accent likewise; the feminine of "-dor" and
// "-tor"/"-sor" keeps its closed o.
TEST_F(PortugueseWords, StressedOOpenByItsEnding) {
  expectPhonemes({{"sol", "s >O w"},
                  {"escola", "e s2 k >O l @"},
                  {"nova", "n >O v @"},
                  {"provas", "p r >O v @ s2"},
                  {"nove", "n >O v i"},
                  {"nota", "n >O t @"},
                  {"pacote", "p a k >O tx i"},
                  {"famosa", "f @ m >O z @"},
                  {"famosos", "f @ m >O z u s2"},
                  {"resposta", "rr e s2 p >O s2 t @"},
                  {"voz", "v >O s2"},
                  {"vozes", "v >O z i s2"},
                  {"pode", "p >O dj i"},
                  {"loja", "l >O j @"},
                  {"obra", ">O b r @"},
                  {"nossa", "n >O s @"},
                  {"corre", "k >O rr i"},
                  {"agora", "a g >O r @"},
                  {"senhora", "s e nh >O r @"},
                  {"porta", "p >O r2 t @"},
                  {"forte", "f >O r2 tx i"},
                  {"forma", "f >O r2 m @"},
                  {"vendedora", "v en d e d >o r @"},
                  {"autora", "a w t >o r @"},
                  {"professora", "p r o f e s >o r @"},
                  {"todo", "t >o d u"},
                  {"hoje", ">o j i"},
                  {"doce", "d >o s i"},
                  {"novo", "n >o v u"}});
}

// Frequent words whose vowel the ending does not tell are respelled with
// the accent that says it, and keep their plural and verb endings.
TEST_F(PortugueseWords, ExceptionsRespellTheIrregularVowels) {
  // The list mixes open results with closed ones such as "este", "verde" and "arroz". A respelling
  // that picks the wrong accent therefore fails here, as well as one that is missing.
  expectPhonemes({{"começa", "k o m >E s @"}, {"começam", "k o m >E s an w"},
                  {"peça", "p >E s @"},       {"essa", ">E s @"},
                  {"velho", "v >E lh u"},     {"dez", "d >E s2"},
                  {"ideia", "i d >E y @"},    {"quer", "k >E r2"},
                  {"olhos", ">O lh u s2"},    {"jovens", "j >O v en y s2"},
                  {"joia", "j >O y @"},       {"respostas", "rr e s2 p >O s2 t @ s2"},
                  {"este", ">e s2 tx i"},     {"verde", "v >e r2 dj i"},
                  {"chega", "x >e g @"},      {"sobre", "s >o b r i"},
                  {"toda", "t >o d @"},       {"adora", "a d >O r @"},
                  {"melhor", "m e lh >O r2"}, {"tiver", "tx i v >E r2"},
                  {"podem", "p >O d en y"},   {"levam", "l >E v an w"},
                  {"chegue", "x >e g i"},     {"arroz", "a rr >o s2"}});
}

// "muito" and its forms: the first vowel is nasal, stressed, before the glide.
TEST_F(PortugueseWords, MuitoHasANasalVowel) {
  // "mudo" and "fortuito" share letters with "muito" but keep an oral u. The nasal un belongs to
  // the muito forms alone, not to "mu-" or "-uito".
  expectPhonemes({{"muito", "m >un y t u"},
                  {"muitos", "m >un y t u s2"},
                  {"muita", "m >un y t @"},
                  {"muitas", "m >un y t @ s2"},
                  {"mudo", "m >u d u"},
                  {"fortuito", "f o r2 t >u y t u"}});
}

}  // namespace
}  // namespace lq::tts
