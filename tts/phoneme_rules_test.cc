// The letter-to-phoneme rules: the file format, the contexts, the stress
// mark, punctuation pauses and the linking of words.
#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "tts/phoneme_rules.h"
#include "tts/tts_test_support.h"

namespace lq::tts {
namespace {

// Builds a table from rule lines as parseRules receives them.
PhonemeRules rulesOf(std::initializer_list<std::string_view> lines) {
  PhonemeRules rules;
  parseRules(testing::lines(lines), rules);
  return rules;
}

// Phoneme lines of one word; the stress is a 1-based letter position, 0 for none.
Lines phonemes(const PhonemeRules& rules, std::string_view word, int stress = 0) {
  Lines out;
  applyRules(rules, testing::w(word), stress, out);
  return out;
}

TEST(PhonemeRules, FileFormatFieldsAndWidths) {
  const PhonemeRules rules =
      rulesOf({"; a comment (A)=x", "abcdefg(ABCDEFG)hijklmn=" + std::string(30, 'o') + "|remark",
               "", "   ", "(B)=b", "(C)", "X(D)=d&e|r", "()=nothing"});
  // The over-long rule is cut field by field to 5, 5, 5 and 20 characters, and the text after "|"
  // is dropped.
  ASSERT_EQ(rules.buckets['A'].size(), 1u);
  const PhonemeRule& cut = rules.buckets['A'][0];
  EXPECT_EQ(cut.left, "abcde");
  EXPECT_EQ(cut.match, "ABCDE");
  EXPECT_EQ(cut.right, "hijkl");
  EXPECT_EQ(cut.output, std::string(20, 'o'));
  ASSERT_EQ(rules.buckets['C'].size(), 1u);
  // "(C)" has no "=", so it still makes a rule, with an empty output.
  EXPECT_EQ(rules.buckets['C'][0].output, "");
  EXPECT_EQ(rules.buckets['D'][0].output, "d&e");
  EXPECT_EQ(rules.buckets['D'][0].left, "X");
  // Blank lines and empty matches make no rules: they would stall the scan.
  EXPECT_EQ(rules.buckets[' '].size(), 0u);
  // "()=nothing" adds no rule anywhere, its match being empty.
  EXPECT_EQ(rules.buckets['B'].size(), 1u);
}

TEST(PhonemeRules, RightContexts) {
  const PhonemeRules rules =
      rulesOf({"(A)#=v", "(A)%=e", "(A)&=s", "(A)*T=c", "(A)+=f", "(A)[=k", "(B)\\%=b", "(B)=p",
               "(C)=", "(T)=t", "(E)=e", "(L)=l", "(H)=h", "(S)=s"});
  // Rules for A are tried in order; each case below picks the first A rule whose right context
  // holds.
  EXPECT_EQ(phonemes(rules, "AE"), (Lines{"v", "e", ""}));  // vowel
  EXPECT_EQ(phonemes(rules, "A"), (Lines{"e", ""}));        // end of word
  EXPECT_EQ(phonemes(rules, "AL"), (Lines{"s", "l", ""}));  // sonorant
  EXPECT_EQ(phonemes(rules, "AT"), (Lines{"c", "t", ""}));  // "*" does not step
  // H fails "#", "%", "&", "+" and "[", and fails "*T" because "*" does not step, leaving T
  // compared with H. With no rule, the A is skipped.
  EXPECT_EQ(phonemes(rules, "AH"), (Lines{"h", ""}));       // no rule for A: nothing
  EXPECT_EQ(phonemes(rules, "AS"), (Lines{"k", "s", ""}));  // "[" on a consonant
  // "\%" steps over the S and then finds the end. For "BT" it steps over nothing and "%" sees T,
  // so "(B)=p" applies.
  EXPECT_EQ(phonemes(rules, "BS"), (Lines{"b", "s", ""}));  // "\" steps over an S
  EXPECT_EQ(phonemes(rules, "B"), (Lines{"b", ""}));        // ... or over nothing
  EXPECT_EQ(phonemes(rules, "BT"), (Lines{"p", "t", ""}));
  EXPECT_EQ(phonemes(rules, "CT"), (Lines{"t", ""}));  // empty output: no line
}

TEST(PhonemeRules, LeftContexts) {
  const PhonemeRules rules =
      rulesOf({"#(B)=v", "%(B)=s", "](C)=k", "_(D)=d", "|(F)=f", "AT(G)=g", "(B)=b", "(C)=c",
               "(D)=x", "(F)=y", "(G)=z", "(A)=a", "(E)=e", "(N)=n", "(T)=t"});
  // A lone B is at the word start, so "#" fails and "%" holds.
  EXPECT_EQ(phonemes(rules, "B"), (Lines{"s", ""}));
  EXPECT_EQ(phonemes(rules, "AB"), (Lines{"a", "v", ""}));
  EXPECT_EQ(phonemes(rules, "NB"), (Lines{"n", "b", ""}));
  EXPECT_EQ(phonemes(rules, "AC"), (Lines{"a", "k", ""}));
  EXPECT_EQ(phonemes(rules, "EC"), (Lines{"e", "c", ""}));
  // "_" passes at the start and on a vowel but fails on a consonant, where the plain D rule gives
  // "x".
  EXPECT_EQ(phonemes(rules, "D"), (Lines{"d", ""}));
  EXPECT_EQ(phonemes(rules, "ED"), (Lines{"e", "d", ""}));
  EXPECT_EQ(phonemes(rules, "TD"), (Lines{"t", "x", ""}));
  EXPECT_EQ(phonemes(rules, "NF"), (Lines{"n", "f", ""}));
  EXPECT_EQ(phonemes(rules, "TF"), (Lines{"t", "y", ""}));
  // "AT" is read right to left: T next to the match, then A. With nothing before the T, as in
  // "TG", the context fails.
  EXPECT_EQ(phonemes(rules, "ATG"), (Lines{"a", "t", "g", ""}));
  EXPECT_EQ(phonemes(rules, "TG"), (Lines{"t", "z", ""}));
}

// "'" in a left context holds when the letter to its right is the stressed
// one: the match itself at the end of the context, a letter further left
// before other symbols.
TEST(PhonemeRules, ApostropheAsksForTheStressedLetter) {
  const PhonemeRules rules =
      rulesOf({"L'(O)=w", "'(E)=E", "'L(A)=y", "(E)=e", "(O)=o", "(L)=l", "(A)=a"});
  // For "'(E)" with the stress on letter 1, only the first E has the stressed letter right of the
  // position before it.
  EXPECT_EQ(phonemes(rules, "ELE", 1), (Lines{">E", "l", "e", ""}));
  EXPECT_EQ(phonemes(rules, "ELE", 3), (Lines{"e", "l", ">E", ""}));
  EXPECT_EQ(phonemes(rules, "ELE", 0), (Lines{"e", "l", "e", ""}));
  // In "L'(O)" the "'" is read first, at the L, asking that the O be stressed, and then the L is
  // matched. In "'L(A)" the L is matched first, and "'" then asks for the L itself.
  EXPECT_EQ(phonemes(rules, "LO", 2), (Lines{"l", ">w", ""}));
  EXPECT_EQ(phonemes(rules, "LO", 1), (Lines{">l", "o", ""}));
  EXPECT_EQ(phonemes(rules, "LA", 1), (Lines{">l", "y", ""}));
  EXPECT_EQ(phonemes(rules, "LA", 2), (Lines{"l", ">a", ""}));
}

TEST(PhonemeRules, StressMarkGoesBeforeTheOutputThatStartsThere) {
  const PhonemeRules rules = rulesOf({"(CA)=k&a", "(S)=s", "(A)=a", "(H)=", "(O)=o&w"});
  // Stress at letter 2, inside the rule that covers letters 1-2: the mark
  // waits for the next rule, which starts at letter 3.
  EXPECT_EQ(phonemes(rules, "CASA", 2), (Lines{"k", "a", ">s", "a", ""}));
  // With stress 3 the rule for S starts at letter 3 and takes the mark directly.
  EXPECT_EQ(phonemes(rules, "CASA", 3), (Lines{"k", "a", ">s", "a", ""}));
  EXPECT_EQ(phonemes(rules, "CASO", 4), (Lines{"k", "a", "s", ">o", "w", ""}));
  // An empty output passes the mark on.
  EXPECT_EQ(phonemes(rules, "SHA", 2), (Lines{"s", ">a", ""}));
  EXPECT_EQ(phonemes(rules, "SA", 0), (Lines{"s", "a", ""}));
}

TEST(PhonemeRules, UnstressedWords) {
  // Words of up to two letters and the listed words are unstressed.
  for (const char* word : {"A", "DE", "POR", "DAS", "DOS", "COM", "NÃO", "SIM"}) {
    EXPECT_TRUE(isUnstressedWord(testing::w(word))) << word;
  }
  // "NAO" lacks the accent of the listed word, and "PAR" is not listed even though it has three
  // letters.
  for (const char* word : {"CASA", "PAR", "NAO", "SIMS"}) {
    EXPECT_FALSE(isUnstressedWord(testing::w(word))) << word;
  }
}

TEST(PhonemeRules, PatternListBecomesPhonemeList) {
  const PhonemeRules rules = rulesOf({"(M)=m", "(A)=a", "(R)%=r2", "(R)=r", "(Z)=z", "(U)=u",
                                      "(L)=w", "(S)%=s2", "(O)=o", "(C)=k", "(E)=e"});
  Exceptions exceptions;
  parseExceptions({"CEU=SEU"}, exceptions);
  // The first four characters of each pattern line appear only in the headers; "555|" has no token
  // and becomes "__" plus an empty line.
  const Lines out = lettersToPhonemes(rules, exceptions,
                                      {"555|", "564|mar", "555|azul", "555|,", "555| ", "555|mar",
                                       "555|com", "565|mas", "555|os", "542|ceu", "555|."});
  // "mar" before "azul" ends in "r" once linkWords turns "r2" back, while the second "mar", before
  // "com", keeps "r2". "mas" before "os" ends in "z", and so does "os", because "CEU" is respelled
  // "SEU" and S has no mid-word rule here, so that word starts with ">e". Punctuation gives "_,"
  // and "_.", and the blank gives nothing.
  const Lines expected{";555|",     "__",       "",  ";564|mar", "m",        ">a", "r",        "",
                       ";555|azul", "a",        "z", ">u",       "w",        "",   ";555|,",   "_,",
                       ";555| ",    ";555|mar", "m", ">a",       "r2",       "",   ";555|com", "k",
                       "o",         "m",        "",  ";565|mas", "m",        ">a", "z",        "",
                       ";555|os",   "o",        "z", "",         ";542|ceu", ">e", "u",        "",
                       ";555|.",    "_.",       "__"};
  EXPECT_EQ(out, expected);
}

TEST(PhonemeRules, LoadingAFileEmptiesTheTableFirst) {
  lq::testing::TempDir dir;
  PhonemeRules rules = rulesOf({"(Q)=q"});
  const std::string text = "; rules\r\n(A)=a\r\n";
  lq::testing::writeFile(dir.file("p.nrl"), lq::testing::Bytes(text.begin(), text.end()));
  // The Q rule from before is gone after a successful load; a missing file then fails and still
  // empties the table.
  ASSERT_TRUE(loadRules(dir.file("p.nrl"), rules));
  EXPECT_TRUE(rules.buckets['Q'].empty());
  EXPECT_EQ(rules.buckets['A'].size(), 1u);
  EXPECT_FALSE(loadRules(dir.file("none.nrl"), rules));
  EXPECT_TRUE(rules.buckets['A'].empty());
}

}  // namespace
}  // namespace lq::tts
