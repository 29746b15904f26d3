/*
 * Unit tests of loading and translation, built on tiny rule and exception files that each test
 * writes into its own temporary folder. Every test starts and ends with an empty rule state, and
 * with no rules loaded each letter falls back to its spelled unit, which most expected notations
 * show. The helpers write the file, then load it and stop the test if loading fails, so one rule
 * line can be checked against a few words. Stress marking and transliteration are also checked on
 * their own, apart from the rules.
 */
#include "diphone/diphone_rules.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/test_support.h"

namespace lq::diphone {
namespace {

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override { resetDiphoneRules(); }
  void TearDown() override { resetDiphoneRules(); }
  // Overwrites r.rgr each time; loadDiphoneRules clears the earlier rules first.
  void rules(const std::string& text) {
    std::ofstream(dir.file("r.rgr"), std::ios::binary) << text;
    ASSERT_TRUE(loadDiphoneRules(dir.file("r.rgr")));
  }
  // Unlike rules(), this adds to the exceptions already loaded.
  void exceptions(const std::string& text) {
    std::ofstream(dir.file("e.exc"), std::ios::binary) << text;
    ASSERT_TRUE(loadDiphoneExceptions(dir.file("e.exc")));
  }
  lq::testing::TempDir dir;
};

// With no rules, each letter of a word with vowels comes out as " /_" plus the letter upper-cased.
TEST_F(RulesTest, DefaultOutputsSpellEveryLetterUpperCased) {
  EXPECT_EQ(translateToDiphones("casa"), "[ /_C/ /_A/ /_S/ /_A]");
  EXPECT_EQ(translateToDiphones("CASA ok"), "[ /_C/ /_A/ /_S/ /_A][ /_O/ /_K]");
}

// Without a vowel, each character becomes a word of its own and keeps its case ("brr" -> three
// spelled words).
TEST_F(RulesTest, WordsWithoutVowelsAreSpelled) {
  EXPECT_EQ(translateToDiphones("brr"), "[ /_b][ /_r][ /_r]");
  EXPECT_EQ(translateToDiphones("Sr."), "[ /_s][ /_r][ /_.]");
  EXPECT_EQ(translateToDiphones("a,b"), "[ /_A][ /_,][ /_b]");
}

// Accented letters become a base letter plus a mark (\xE1 -> "a'"). Some map to two letters (\xC7
// -> "ss", \xC5 -> "aa"), and the no-break space \xA0 becomes a blank.
TEST_F(RulesTest, TransliterationTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"\xE1\xE0\xE2\xE3\xE4", "a'a`a^a~a~"},
      {"\xC7\xE7\xDF", "ssssss"},
      {"\xE9\xEA\xEB\xED\xEF", "e'e^e\"i'i\""},
      {"\xF3\xF4\xF5\xF6\xF8", "o'o^o~o`oe"},
      {"\xFA\xFC\xFD\xFF\xF1\xFE", "u'uyynhth"},
      {"\xC5\xE6", "aaae"},
      {"a\xA0"
       "b",
       "a b"},
      {"\xD7\xF7\xA9", "\xD7\xF7\xA9"},  // kept as they are
      {"d'agua D'Ouro", "dagua DOuro"},
      {"way Kyoto", "uai Kioto"},  // w and y beside letters
      {"y w", "i w"},              // y alone is a vowel, w alone is not
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(transliterate(in), out) << in;
  // The tab, \x81 and \xD0 each become blank, byte 0, blank: 3 letters + 3 x 3 bytes = 12, a
  // length given explicitly because of the embedded NULs.
  EXPECT_EQ(transliterate("a\tb\x81"
                          "c\xD0"),
            std::string("a \0 b \0 c \0 ", 12));
}

// Length 6 is explicit so the NUL byte stays inside the expected string.
TEST_F(RulesTest, UnknownCharactersAreSpelledAsByteZero) {
  EXPECT_EQ(translateToDiphones("\x01"), std::string("[ /_\0]", 6));
}

// Both words stay spelled, so the upper-case E comes from spelling, not from stress.
TEST_F(RulesTest, MarksSetHasMarksAndStopStressMarking) {
  // "café": the apostrophe follows the e, so no vowel is upper-cased.
  EXPECT_EQ(translateToDiphones("caf\xE9"), "[ /_C/ /_A/ /_F/ /_E/ /_']");
  // The double quote (diaeresis) is not a stress mark.
  EXPECT_EQ(translateToDiphones("ab\xEBla"), "[ /_A/ /_B/ /_E/ /_\"/ /_L/ /_A]");
}

// Called with hasMarks false, so every word here goes through stress marking; "mar" and "bom" show
// one-vowel words left unmarked.
TEST_F(RulesTest, StressMarkingStates) {
  const std::pair<const char*, const char*> cases[] = {
      {"falar", "falAr"}, {"tatu", "tatU"},     {"casa", "cAsa"},   {"ela", "Ela"},
      {"sal", "sAl"},     {"mar", "mar"},  // one vowel, not ending in l
      {"homem", "hOmem"}, {"jardim", "jardIm"}, {"falam", "fAlam"}, {"bom", "bom"},
      {"casas", "cAsas"}, {"rei", "rEi"},       {"aqui", "aquI"},   {"dia", "dIa"},
      {"saia", "sAia"},   {"rainha", "raInha"}, {"ainda", "aInda"}, {"guia", "guIa"},
      {"quilo", "quIlo"}, {"juiz", "juIz"},     {"tenis", "tenIs"}, {"onibus", "onibUs"},
      {"isso", "Isso"},   {"uva", "Uva"},       {"brr", "brr"},
  };
  for (const auto& [in, out] : cases) {
    std::string word = in;
    int vowels = 0;
    // Counts the a, e, i, o, u bytes: "rainha" gives 3, "brr" gives 0.
    for (const char c : word) vowels += std::string("aeiou").find(c) != std::string::npos;
    markStress(word, false, vowels);
    EXPECT_EQ(word, out) << in;
  }
  // With hasMarks true the word is left exactly as written.
  std::string marked = "cafe'";
  markStress(marked, true, 2);
  EXPECT_EQ(marked, "cafe'");
}

// The stressed "a" of "cAsa" turns the output "a" of its rule into "A"; the other "a" keeps "a".
TEST_F(RulesTest, StressedVowelUpperCasesTheFirstVowelOfTheOutput) {
  rules("(A)=a|\n(S)= z|\n(C)= k|\n");
  EXPECT_EQ(translateToDiphones("casa"), "[ k/A/ z/a]");
}

TEST_F(RulesTest, RuleLinesCommentsAndLimits) {
  // Each part is cut to its limit: 7 -> 5 for the contexts and 16 -> 11 for the output, and
  // "|resto" is dropped.
  const Rule full = parseRuleLine("ABCDEFG(HIJKLMN)OPQRSTU=0123456789ABCDEF|resto");
  EXPECT_EQ(full.left, "ABCDE");
  EXPECT_EQ(full.centre, "HIJKL");
  EXPECT_EQ(full.right, "OPQRS");
  EXPECT_EQ(full.output, "0123456789A");
  const Rule bare = parseRuleLine("sem parenteses");
  EXPECT_EQ(bare.left, "sem p");
  EXPECT_TRUE(bare.centre.empty() && bare.right.empty() && bare.output.empty());
  const Rule noRight = parseRuleLine("(X)= ch");
  EXPECT_EQ(noRight.centre, "X");
  EXPECT_EQ(noRight.output, " ch");

  // The ";" line is a comment, "\r\n" line ends are removed and the blank line has no centre, so
  // two "(A)" rules remain.
  rules(";(A)=x|\r\n(A)=y|\r\n\r\n(A)=z|\n");
  ASSERT_EQ(rulesState().rules['A' - 32].size(), 2u);      // the comment is not loaded
  EXPECT_EQ(rulesState().rules['A' - 32][0].output, "y");  // line ends removed
  // B has no rule and is spelled; the a takes the first "(A)" rule loaded, "y".
  EXPECT_EQ(translateToDiphones("ba"), "[ /_B/y]");
  // A missing file still empties the rules first.
  EXPECT_FALSE(loadDiphoneRules(dir.file("nada.rgr")));
  EXPECT_TRUE(rulesState().rules['A' - 32].empty());  // cleared before the attempt
}

TEST_F(RulesTest, ContextSymbols) {
  struct Case {
    const char* rule;
    const char* word;
    const char* notation;
  };
  const Case cases[] = {
      {"#(S)#=z|", "casa", "[ /_C/ /_A/z/ /_A]"},
      {"#(S)#=z|", "cas", "[ /_C/ /_A/ /_S]"},
      {"%(C)=k|", "cac", "[k/ /_A/ /_C]"},
      {"(C)%=k|", "cac", "[ /_C/ /_A/k]"},
      {"](S)=z|", "osos", "[ /_O/z/ /_O/z]"},
      {"](S)=z|", "o'sos", "[ /_O/ /_'/z/ /_O/z]"},
      {"](S)=z|", "isus", "[ /_I/ /_S/ /_U/ /_S]"},
      {"_(S)=z|", "sas", "[z/ /_A/z]"},
      {"_(S)=z|", "e^s", "[ /_E/ /_^/z]"},
      {"_(S)=z|", "bs", "[ /_b][ /_s]"},
      {"|(R)=rr|", "honra", "[ /_H/ /_O/ /_N/rr/ /_A]"},
      {"(M)&=m|", "mnemo", "[m/ /_N/ /_E/ /_M/ /_O]"},
      {"(C)*=k|", "acto acro", "[ /_A/k/ /_T/ /_O][ /_A/ /_C/ /_R/ /_O]"},
      {"(C)+=s|", "ce'ca ci", "[s/ /_E/ /_'/ /_C/ /_A][s/ /_I]"},
      {"(C)+A=s|", "ce'a cea", "[s/ /_E/ /_'/ /_A][s/ /_E/ /_A]"},
      {"(N)[=m|", "an anh ant", "[ /_A/m][ /_A/ /_N/ /_H][ /_A/m/ /_T]"},
      {"(O)\\%=u|", "bolo bolos bolas",
       "[ /_B/ /_O/ /_L/u][ /_B/ /_O/ /_L/u/ /_S][ /_B/ /_O/ /_L/ /_A/ /_S]"},
      {"(QU)E=k|", "queque", "[k/ /_E/k/ /_E]"},
  };
  // Each case starts from an empty state and loads its single rule line.
  for (const Case& c : cases) {
    resetDiphoneRules();
    rules(std::string(c.rule) + "\n");
    EXPECT_EQ(translateToDiphones(c.word), c.notation) << c.rule << " " << c.word;
  }
}

// Rules of a bucket are tried in file order: "ab" takes "(A)B" (1) and its b is spelled, "ac"
// falls through to "(A)" (3), and "(AB)" is never reached.
TEST_F(RulesTest, FirstMatchingRuleOfTheListWins) {
  rules("(A)B=1|\n(AB)=2|\n(A)=3|\n");
  EXPECT_EQ(translateToDiphones("ab ac"), "[1/ /_B][3/ /_C]");
}

TEST_F(RulesTest, ExceptionsWithStrippedEndings) {
  // The "|resto" tail is dropped and "sem igual" has no "=", so it gets an empty respelling.
  exceptions("hoje=oje\ncasa=kaza|resto\nsem igual\nmes=me^s\n");
  EXPECT_EQ(translateToDiphones("hoje"), translateToDiphones("oje"));
  EXPECT_EQ(translateToDiphones("hojes"), translateToDiphones("ojes"));
  // Endings ("s", "sm") come off before the lookup and go back on after the respelling.
  EXPECT_EQ(translateToDiphones("casasm"), translateToDiphones("kazasm"));
  // The respelling keeps the marks state of the word as written: "mes" has
  // none, so stress marking runs on "me^s" as well.
  EXPECT_EQ(translateToDiphones("mes"), "[ /_M/ /_E/ /_^/ /_S]");
  // In byte order the words are casa, hoje, mes, "sem igual", so the line without "=" is last.
  ASSERT_EQ(rulesState().exceptions.size(), 4u);
  EXPECT_EQ(rulesState().exceptions[3].first, "sem igual");  // a line without "="
  EXPECT_TRUE(rulesState().exceptions[3].second.empty());
  EXPECT_FALSE(loadDiphoneExceptions(dir.file("nada.exc")));
}

TEST_F(RulesTest, ExceptionListIsSortedAndLimited) {
  std::string text;
  // Lines run from w15005 down; reading stops after 15000, so w6..w1 are never read. In byte order
  // "w10" is the smallest remaining word.
  for (int i = 15005; i > 0; --i) text += "w" + std::to_string(i) + "=x\n";
  exceptions(text);
  const auto& list = rulesState().exceptions;
  ASSERT_EQ(list.size(), kMaxExceptions);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
  EXPECT_EQ(list.front().first, "w10");  // w15005 .. w6 were read
}

// The 600 letters become words of 255, 255 and 90; each has one stressed "A", so 600 - 3
// lower-case a remain.
TEST_F(RulesTest, LongWordsAreCutSafely) {
  rules("(A)=a|\n");
  const std::string word(600, 'a');
  const std::string notation = translateToDiphones(word);
  // 255, 255 and 90 letters: three words, every letter kept.
  EXPECT_EQ(std::count(notation.begin(), notation.end(), '['), 3);
  EXPECT_EQ(std::count(notation.begin(), notation.end(), 'a'), 600 - 3);
  // A respelling that grows the word past the limit is cut: 250 "a" and
  // 5 of the 10 stripped "s" remain, joined by 254 slashes.
  exceptions("aaa=" + std::string(250, 'a') + "\n");
  const std::string grown = translateToDiphones("aaassssssssss");
  // 2 brackets + 250 a + 5 pieces " /_S" of 4 bytes + 254 slashes between the 255 pieces = 526
  // bytes.
  EXPECT_EQ(grown.size(), 2u + 250 + 5 * std::string(" /_S").size() + 254);
  EXPECT_EQ(grown.substr(grown.size() - 9), "/_S/ /_S]");
}

}  // namespace
}  // namespace lq::diphone
