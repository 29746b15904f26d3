// Tokens, pitch patterns and the MBROLA input lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "tts/prosody.h"
#include "tts/tts_test_support.h"

namespace lq::tts {
namespace {

// Builds the prosody shared by the tests: a duration per phoneme, "o" keyed as AR and "de" as PR,
// a 230 base pitch and five pattern rules; the message callback ignores whatever it is given.
Prosody sampleProsody() {
  Prosody prosody;
  const bool ok =
      parseProsody(testing::lines({"[DURAÇÃO]", "p=60", "a=80", "e=70", "r2=50", "k=90", "_,=200",
                                   "[CHAVES]", "o=AR", "de=PR", "[PROSÓDIA]", "HERTZ=230",
                                   "TABHERTZ=50,60,70,80,90,100,110,120,130,140", "|--|=555",
                                   "PR||=444", "|XX|..=?31", "XX||=777", "|XX|=?68"}),
                   prosody, [](std::string_view) {});
  EXPECT_TRUE(ok);
  return prosody;
}

TEST(Tokens, WordsMarksAndBoundaries) {
  const Prosody prosody = sampleProsody();
  EXPECT_EQ(tokenize(prosody, "a. b"), (Lines{"[--]", "[XX]a", "[..].", "[--]", "[XX]b"}));
  EXPECT_EQ(tokenize(prosody, "sim... O  de?"),
            (Lines{"[--]", "[XX]sim", "[.-].", "[--]", "[AR]O", "[PR]de", "[?\?]?", "[--]"}));
  EXPECT_EQ(tokenize(prosody, testing::w("Olá, pé!")),
            (Lines{"[--]", testing::w("[XX]Olá"), "[,,],", testing::w("[XX]pé"), "[!!]!", "[--]"}));
  // Input of only blanks still yields the opening boundary token and nothing else.
  EXPECT_EQ(tokenize(prosody, "   "), (Lines{"[--]"}));
}

TEST(Patterns, FirstMatchingRuleAndTheRememberedDigit) {
  const Prosody prosody = sampleProsody();
  // The empty line yields no pattern. A "?" takes the digit remembered from the pattern before it:
  // "555" then "?68" gives "568", and "444" then "?31" gives "431". "fim", followed by "[..]",
  // gets "431" rather than "468" because its rule is listed first.
  const Lines patterns = assignPatterns(prosody, {"[--]", "[XX]casa", "", "[PR]de", "[XX]pedra",
                                                  "[XX]fim", "[..].", "[--]", "[AR]o"});
  EXPECT_EQ(patterns, (Lines{"555|", "568|casa", "777|de", "444|pedra", "431|fim", "777|.", "555|",
                             "555|o"}));
}

// Every pair of the names, except those listed as missing.
DiphoneList diphonesOf(std::vector<std::string> names, std::vector<std::string> missing = {}) {
  Lines lines;
  for (const auto& a : names) {
    for (const auto& b : names) {
      const std::string pair = a + "-" + b;
      // Pairs named in missing are skipped, so a test can remove exact diphones such as "a-k".
      if (std::find(missing.begin(), missing.end(), pair) == missing.end()) lines.push_back(pair);
    }
  }
  DiphoneList list;
  parseDiphoneList(lines, list);
  return list;
}

Lines mbrola(const Lines& phonemes, const DiphoneList& diphones, double duration = 1.0,
             double pitch = 1.0) {
  // Each call starts from a fresh carry, so no expectation depends on the one before it.
  MbrolaCarry carry;
  return makeMbrolaInput(sampleProsody(), diphones, phonemes, duration, pitch, carry);
}

// Besides the phonemes with durations, the list holds "_" and "y", the two phonemes that bridge
// missing diphones below.
const std::vector<std::string> kNames{"_", "p", "a", "e", "k", "r2", "y"};

TEST(MbrolaInput, DurationsAndTheThreePitchTargets) {
  const DiphoneList all = diphonesOf(kNames);
  // "p" keeps its listed 60 and takes the 230 base pitch; the stressed "a" is lengthened from 80
  // to 116.
  EXPECT_EQ(mbrola({";555|pa", "p", ">a", ""}, all),
            (Lines{";pa", "p 60 50 230", "a 116 80 230", ""}));
  // Stressed in the middle: the last phoneme gets the third target, and
  // the longer duration lasts to the end of the word.
  EXPECT_EQ(mbrola({";319|pak", "p", ">a", "k", ""}, all),
            (Lines{";pak", "p 60 50 184", "a 116 80 138", "k 130 50 322", ""}));
  // A stressed first phoneme has only the 80 % target.
  EXPECT_EQ(mbrola({";123|ap", ">a", "p", "k", ""}, all),
            (Lines{";ap", "a 116 80 161", "p 87", "k 130 50 184", ""}));
  // "¨" ends the lengthening.
  EXPECT_EQ(mbrola({";555|apa", ">a", "\xA8p", "a", ""}, all),
            (Lines{";apa", "a 116 80 230", "p 60", "a 80 50 230", ""}));
}

TEST(MbrolaInput, LongWordsShortenWhatComesBeforeTheStress) {
  const DiphoneList all = diphonesOf(kNames);
  // Thirteen letters shorten p from 60 to 48 and e from 70 to 56, both by 0.8; nine letters
  // shorten p to 54, by 0.9; eight letters leave it at 60.
  EXPECT_EQ(mbrola({";555|abcdefghijklm", "p", "e", ">a", "p", ""}, all),
            (Lines{";abcdefghijklm", "p 48 50 230", "e 56", "a 116 80 230", "p 87 50 230", ""}));
  EXPECT_EQ(mbrola({";555|abcdefghi", "p", ">a", ""}, all),
            (Lines{";abcdefghi", "p 54 50 230", "a 116 80 230", ""}));
  EXPECT_EQ(mbrola({";555|abcdefgh", "p", ">a", ""}, all),
            (Lines{";abcdefgh", "p 60 50 230", "a 116 80 230", ""}));
}

TEST(MbrolaInput, PausesAndFactors) {
  const DiphoneList all = diphonesOf(kNames);
  EXPECT_EQ(
      mbrola({";555|", "__", "", ";555|,", "_,", ";555|x", "_ 30", "_", ""}, all, 2.0),
      (Lines{";", "_ 200 50 230", "", ";,", "_ 400 50 230", ";x", "_ 60 50 230", "_ 200", ""}));
  // Factors of 0.5 and 2 halve 60 and 116 to 30 and 58 and double 230 to 460.
  EXPECT_EQ(mbrola({";555|pa", "p", ">a", ""}, all, 0.5, 2.0),
            (Lines{";pa", "p 30 50 460", "a 58 80 460", ""}));
  // A negative duration factor and a zero pitch factor bring every number to 0.
  EXPECT_EQ(mbrola({";555|pa", "p", ">a", ""}, all, -1.0, 0.0),
            (Lines{";pa", "p 0 50 0", "a 0 80 0", ""}));
}

TEST(MbrolaInput, MissingDiphonesAreBridged) {
  const DiphoneList some = diphonesOf(kNames, {"a-k", "r2-p", "e-p", "e-y", "_-e"});
  // With "a-k" missing, "y 50" is inserted. With "r2-p" missing but "r2-_" present, "_ 50" is
  // inserted. With both "e-p" and "e-y" missing, the pause bridges again.
  EXPECT_EQ(mbrola({";555|akr2pep", ">a", "k", "r2", "p", "e", "p", ""}, some),
            (Lines{";akr2pep", "a 116 80 230", "y 50", "k 130", "r2 72", "_ 50", "p 87", "e 101",
                   "_ 50", "p 87 50 230", ""}));
  // Without "r2-_" a missing diphone after "r2" is bridged like any other.
  const DiphoneList fewer = diphonesOf(kNames, {"r2-p", "r2-_"});
  EXPECT_EQ(mbrola({";555|r2p", ">r2", "p", ""}, fewer),
            (Lines{";r2p", "r2 72 80 230", "y 50", "p 87 50 230", ""}));
}

TEST(MbrolaInput, TheLastPhonemeCarriesOverToTheNextText) {
  const DiphoneList some = diphonesOf(kNames, {"_-_", "_-y"});
  // One carry is shared by both calls, so the second text opens with the "_ 50" that follows the
  // pause ending the first.
  MbrolaCarry carry;
  const Prosody prosody = sampleProsody();
  const Lines text{";555|", "__", "", ";555|.", "_.", "__"};
  EXPECT_EQ(
      makeMbrolaInput(prosody, some, text, 1.0, 1.0, carry),
      (Lines{";", "_ 50", "_ 100 50 230", "", ";.", "_ 50", "_ 100 50 230", "_ 50", "_ 100"}));
  // The next text starts from the pause that ended this one.
  EXPECT_EQ(makeMbrolaInput(prosody, some, {";555|", "p", ""}, 1.0, 1.0, carry),
            (Lines{"_ 50", ";", "p 60 50 230", ""}));
}

}  // namespace
}  // namespace lq::tts
