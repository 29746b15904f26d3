// Portuguese words and their notation under the project's own rule and
// exception files. Each case names the rule (or exception) it pins.
#include <gtest/gtest.h>

#include "diphone/diphone_rules.h"
#include "testing/build_paths.h"

namespace lq::diphone {
namespace {

// Every case runs against the pronunciation files shipped in the source tree, not against test
// files.
class GoldenTest : public ::testing::Test {
 protected:
  // The rule state is one process-wide object, so each test clears it first. A failed load stops
  // the test before any expectation.
  void SetUp() override {
    resetDiphoneRules();
    ASSERT_TRUE(loadDiphoneRules(lq::testing::sourceDir() + "/data/regras.rgr"));
    ASSERT_TRUE(loadDiphoneExceptions(lq::testing::sourceDir() + "/data/portug.exc"));
  }
  // Clearing again keeps the loaded files from leaking into tests that expect an empty rule state.
  void TearDown() override { resetDiphoneRules(); }
};

// pins is only streamed into the failure message, so a broken case names the rule it covers.
struct Golden {
  const char* text;  // Windows-1252
  const char* notation;
  const char* pins;
};

// Each text is raw Windows-1252 bytes. "m\xE3" "e" and "p\xF5" "e" are split because 'e' is a hex
// digit and would otherwise be read into the escape. In a notation such as "casa" -> "[ k/A/
// z/a]", each letter's output sits between slashes, a leading blank starts a syllable token and
// the upper-case A is the stressed vowel.
const Golden kGolden[] = {
    {"casa", "[ k/A/ z/a]", "_(S)#: s between vowels is z; stress on the vowel before the last"},
    {"carro", "[ k/A/ rr/u]", "(RR), and (O)\\%: final o is u"},
    {"rato", "[ rr/A/ t/u]", "%(R): r starting a word is strong"},
    {"honra", "[/O~/ rr/a]", "|(R): r after n is strong; %(H) silent; (ON)[ nasal"},
    {"porta", "[ p/O/r/ t/a]", "_(R)[: r closing a syllable (exception for the open o)"},
    {"papel", "[ p/a/ p/E/w]", "(E)L[: open e before l; _(L)[: final l is w"},
    {"sol", "[ s/O/w]", "(O)L[: open o before l"},
    {"alto", "[ A/w/ t/u]", "_(L)[ before a consonant; _(A) at the word start"},
    {"bem", "[ b/e~y]", "(EM)%: final em is a nasal diphthong"},
    {"homens", "[/O^/ m/e~ys]", "(ENS)%"},
    {"tamb\xE9m", "[ t/a~/ b/E~y]", "(AM)[ and (E'M)%: the accent marks the stress"},
    {"campo", "[ k/A~/ p/u]", "(AM)[: a before m and a consonant is nasal"},
    {"p\xE3o", "[ p/A~w]", "(A~O)"},
    {"m\xE3"
     "e",
     "[ m/A~y]", "(A~E)"},
    {"p\xF5"
     "e",
     "[ p/O~y]", "(O~E)"},
    {"irm\xE3", "[i/r/ m/A~]", "(A~), %(I)"},
    {"filho", "[ f/I/ lh/u]", "(LH)"},
    {"banho", "[ b/A/ nh/u]", "(NH); (AN)[ does not take \"nh\""},
    {"chave", "[ ch/A/ v/i]", "(CH); (E)\\%: final e is i"},
    {"queijo", "[ k/E^/y/ j/u]", "(QU)+ and QU(E): no hiatus after qu; _(I)[ glide"},
    {"quando", "[ kw/A~/ d/u]", "(QU) before a: kw; QU(AN)["},
    {"\xE1gua", "[ A/ gw/a]", "(GU)A"},
    {"guerra", "[ g/E/ rr/a]", "(GU)+, GU(E') via the exception for the open e"},
    {"gente", "[ j/E~/ tch/i]", "(G)+: g before e is j; (T)E\\%: final te is tchi"},
    {"dia", "[ dj/I/ a]", "(D)I: di is dji; _(A): hiatus"},
    {"cidade", "[ s/i/ d/A/ dj/i]", "(C)+: c before i is s; (D)E\\%"},
    {"leite", "[ l/E^/y/ tch/i]", "(E)=e^: e is closed; _(I)[ glide"},
    {"mais", "[ m/A/y/s]", "_(I)[ and final s"},
    {"c\xE9u", "[ s/E/w]", "_(U)[: u after an accented vowel is a glide"},
    {"isso", "[I/ s/u]", "(SS); stress on an i that opens the word"},
    {"rainha", "[ rr/a/ I/ nh/a]", "_(I)NH: no glide before nh"},
    {"ainda", "[ a/ I~/ d/a]", "_(IN)[: nasal i after a vowel"},
    {"sair", "[ s/a/ I/r]", "_(I)R%: no glide before a final r"},
    {"Bahia", "[ b/a/ /I/ a]", "_(H)#: h between vowels separates them"},
    {"t\xE1xi", "[ t/A/ ks/i]", "exception ta'xi and (KS)"},
    {"texto", "[ t/E^/s/ t/u]", "_(X)[: x before a consonant is s"},
    {"exemplo", "[ e^/ z/E~/ p/ l/u]", "%E(X)#: ex- before a vowel is z"},
    {"caixa", "[ k/A/y/ ch/a]", "(X)=ch"},
    {"nascer", "[ n/a/ s/E^/r]", "(SC)+"},
    {"cora\xE7\xE3o", "[ k/o^/ r/a/ s/A~w]", "\xE7 is ss; (R) between vowels is a tap"},
    {"luz", "[ l/u/s]", "_(Z)%: final z is s"},
    {"voc\xEA", "[ v/o^/ s/E^]", "(E^): closed stressed e"},
    {"ela", "[ E/ l/a]", "exception ela=e'la: open e"},
    {"muito", "[ m/U~/y/ t/u]", "exception muito: nasal diphthong"},
    {"porque", "[ p/O^/r/ k/i]", "exception porque=porke: stress on o"},
    {"ok", "[ o^/ k/E^/y]", "exception ok: stress written in the respelling"},
    {"depois", "[ dj/i/ p/O^/y/s]", "exception depois (closed o)"},
    {"\xEDmpar", "[I~/ p/a/r]", "(I'M)[: accented vowel before m and a consonant"},
    {"obrigado", "[ o^/ b/ r/i/ g/A/ d/u]", "(B)= b before r (cluster)"},
    {"tchau", "[ t/ ch/A/w]", "(TCH): t and ch"},
    {"brr", "[ /_b][ /_r][ /_r]", "no vowel: spelled"},
    {"Ol\xE1, tudo bem?", "[ o^/ l/A][ /_,][ t/U/ d/u][ b/e~y][ /_?]", "punctuation is a word"},
};

// All cases are checked even after one fails, since EXPECT_EQ does not stop the loop.
TEST_F(GoldenTest, WordsAndTheirNotation) {
  for (const Golden& g : kGolden) {
    EXPECT_EQ(translateToDiphones(g.text), g.notation) << g.text << " pins " << g.pins;
  }
}

// Inflected forms: the expected notations keep the open E and O of the respelled base words (for
// "elas", that of ela=e'la with a final s added).
TEST_F(GoldenTest, ExceptionsServePluralsAndVerbEndings) {
  EXPECT_EQ(translateToDiphones("elas"), "[ E/ l/a/s]");
  EXPECT_EQ(translateToDiphones("portas"), "[ p/O/r/ t/a/s]");
  EXPECT_EQ(translateToDiphones("eram"), "[ E/ r/a~w]");
}

}  // namespace
}  // namespace lq::diphone
