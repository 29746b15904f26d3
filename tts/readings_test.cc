// The readings file: sections, fields, flags, lookups and limits.
#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "tts/readings.h"
#include "tts/tts_test_support.h"

namespace lq::tts {
namespace {

using testing::lines;
using testing::w;

// One line list that touches every section, along with lines the parser must skip: a remark
// starting with ";", a line before any section header, the unknown section "[OUTRA]" and a line
// with no key. Headers appear in both cases ("[meses]", "[UNIDADES]").
Readings sample() {
  Readings readings;
  parseReadings(lines({"; a remark",
                       "janeiro",
                       "[meses]",
                       "Janeiro",
                       " fevereiro ",
                       "[UNIDADES]",
                       "kg = quilo, quilos",
                       "h = hora, horas, f",
                       "x = só um",
                       "[MOEDAS]",
                       "R$ = real, reais, centavo, centavos",
                       "£ = libra, libras, f",
                       "[ROMANOS]",
                       "século = ordinal",
                       "Dona = ordinal, título, f",
                       "capítulo",
                       "[SIGLAS]",
                       "ONU = ônu",
                       "enem",
                       "[SOLETRADAS]",
                       "uti",
                       "[ENDEREÇOS]",
                       "@ = arroba",
                       "WWW = dáblio",
                       "[SÍLABAS]",
                       "início = br, CH",
                       "fim = s, r",
                       "meio = x",
                       "[OUTRA]",
                       "a = b",
                       "[PALAVRAS]",
                       "De = de",
                       "= sem chave"}),
                readings);
  return readings;
}

// The expected months show that month lines are trimmed and lowered: "Janeiro" and " fevereiro "
// both come out in lower case.
TEST(Readings, SectionsGiveTheirTables) {
  const Readings r = sample();
  // Lines before the first section and in unknown sections are ignored.
  EXPECT_EQ(r.months, (std::vector<std::string>{"janeiro", "fevereiro"}));
  ASSERT_NE(findUnit(r, "kg"), nullptr);
  EXPECT_EQ(findUnit(r, "kg")->plural, "quilos");
  // A unit line with no gender field keeps the masculine default of Measure.
  EXPECT_EQ(findUnit(r, "kg")->gender, Gender::kMasculine);
  EXPECT_EQ(findUnit(r, "h")->gender, Gender::kFeminine);
  EXPECT_EQ(findUnit(r, "x")->plural, w("só um"));  // one form serves both
  EXPECT_EQ(findUnit(r, "KG"), nullptr);            // symbols keep their case
  const Measure* real = findCurrency(r, "R$");
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(real->centPlural, "centavos");
  const Measure* pound = findCurrency(r, w("£"));
  ASSERT_NE(pound, nullptr);
  EXPECT_EQ(pound->gender, Gender::kFeminine);
  // In "£ = libra, libras, f" the third field is taken as the gender flag, not as a cent name, so
  // the cent forms stay empty.
  EXPECT_EQ(pound->centSingular, "");
}

// "século = ordinal" sets only ordinal, "Dona = ordinal, título, f" also sets title and feminine,
// and "capítulo" with no "=" gives a cardinal word. The lookups below find "SÉCULO", "dona" and
// "Capítulo", so word lookup does not depend on letter case.
TEST(Readings, WordsAndFlags) {
  const Readings r = sample();
  const RomanWord* century = findRomanWord(r, w("SÉCULO"));
  ASSERT_NE(century, nullptr);
  EXPECT_TRUE(century->ordinal);
  EXPECT_FALSE(century->title);
  const RomanWord* dona = findRomanWord(r, "dona");
  ASSERT_NE(dona, nullptr);
  EXPECT_TRUE(dona->title);
  EXPECT_EQ(dona->gender, Gender::kFeminine);
  ASSERT_NE(findRomanWord(r, w("Capítulo")), nullptr);
  EXPECT_FALSE(findRomanWord(r, w("Capítulo"))->ordinal);
  EXPECT_EQ(sayableAcronym(r, "ONU"), w("ônu"));
  EXPECT_EQ(sayableAcronym(r, "ENEM"), "enem");  // no respelling: the letters
  EXPECT_EQ(sayableAcronym(r, "CPF"), "");
  EXPECT_TRUE(isSpelledAcronym(r, "UTI"));
  // "WWW" in the file is found as "www", matching the lower-case keys of addressParts.
  EXPECT_EQ(addressPart(r, "www"), w("dáblio"));
  EXPECT_EQ(addressPart(r, "@"), "arroba");
  EXPECT_EQ(addressPart(r, "com"), "");
  // The "início" line fills onsets and the "fim" line fills codas, both upper-cased ("br" gives
  // "BR"); the "meio" line adds nothing to either.
  EXPECT_EQ(r.onsets, (std::vector<std::string>{"BR", "CH"}));
  EXPECT_EQ(r.codas, (std::vector<std::string>{"S", "R"}));
  EXPECT_EQ(joiningWord(r, "de"), "de");
  EXPECT_EQ(joiningWord(r, ""), "");  // a line without a key gives nothing
  // "a = b" stands in "[OUTRA]", so an unknown section's lines must not reach the joining words.
  EXPECT_EQ(joiningWord(r, "a"), "");
}

TEST(Readings, LongSectionsStopAtTheCapacity) {
  Lines many{"[UNIDADES]"};
  // The loop runs from 0 to kMaxReadingEntries + 5 inclusive, so 2006 lines are offered and
  // exactly 2000 must be kept.
  for (size_t i = 0; i <= kMaxReadingEntries + 5; ++i) many.push_back("u" + std::to_string(i));
  Readings r;
  parseReadings(many, r);
  EXPECT_EQ(r.units.size(), kMaxReadingEntries);
  // Parsing again starts from an empty table.
  parseReadings(lines({"[MESES]", "maio"}), r);
  EXPECT_TRUE(r.units.empty());
  EXPECT_EQ(r.months.size(), 1u);
}

TEST(Readings, MissingFileFails) {
  lq::testing::TempDir dir;
  Readings r;
  // The first path names a file never created in the fresh directory, and the second is the
  // directory itself; both must make loading fail.
  EXPECT_FALSE(loadReadings(dir.file("portug.nor"), r));
  EXPECT_FALSE(loadReadings(dir.path(), r));  // a folder is no file
}

}  // namespace
}  // namespace lq::tts
