// The exceptions dictionary and the abbreviations table.
#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "tts/dictionaries.h"
#include "tts/tts_test_support.h"

namespace lq::tts {
namespace {

using testing::w;

// Writes the text bytes exactly as given, with no line end added.
void writeText(const std::string& path, const std::string& text) {
  lq::testing::writeFile(path, lq::testing::Bytes(text.begin(), text.end()));
}

TEST(Exceptions, FoundWithTheirPluralOrNasalEndingSetAside) {
  Exceptions table;
  // The rules seen here: text after '|' is dropped, the blank line is skipped, "CASA =KAZZA" keys
  // on "CASA " with its blank, and "nada" has no '='.
  parseExceptions(
      testing::lines({"casa=kaza", "come=kome|a remark", "", "táxi=táksi", "CASA =KAZZA", "nada"}),
      table);
  EXPECT_EQ(lookupException(table, "CASA"), "KAZA");
  EXPECT_EQ(lookupException(table, "CASAS"), "KAZAS");
  EXPECT_EQ(lookupException(table, "COMEM"), "KOMEM");
  // Both M and then S are set aside, one at a time, before COME matches.
  EXPECT_EQ(lookupException(table, "COMESM"), "KOMESM");
  EXPECT_EQ(lookupException(table, w("TÁXIS")), w("TÁKSIS"));
  // Only S and M are set aside; a key with a blank never matches.
  EXPECT_EQ(lookupException(table, "CASAR"), "CASAR");
  EXPECT_EQ(lookupException(table, "SMS"), "SMS");
  EXPECT_EQ(lookupException(table, "NADA"), "NADA");
  // An empty word never enters the loop and comes back empty.
  EXPECT_EQ(lookupException(table, ""), "");
}

// The two DUPLO lines take two places, so the cap is reached inside the W lines and ULTIMA is
// dropped.
TEST(Exceptions, DuplicatesAndCapacity) {
  Lines lines{"DUPLO=A", "DUPLO=B"};
  for (size_t i = 0; i < kMaxExceptions; ++i) lines.push_back("W" + std::to_string(i) + "=X");
  lines.push_back("ULTIMA=Y");
  Exceptions table;
  parseExceptions(lines, table);
  EXPECT_EQ(table.entries.size(), kMaxExceptions);
  const std::string duplicate = lookupException(table, "DUPLO");
  EXPECT_TRUE(duplicate == "A" || duplicate == "B") << duplicate;
  EXPECT_EQ(lookupException(table, "W14997"), "X");  // the 15000th line
  // W14998 came after the cap, so it was never stored and the word comes back unchanged.
  EXPECT_EQ(lookupException(table, "W14998"), "W14998");
  EXPECT_EQ(lookupException(table, "ULTIMA"), "ULTIMA");
}

TEST(Exceptions, LongLinesAreCutAndMissingFilesRefused) {
  lq::testing::TempDir dir;
  // CR LF line ends; the exact BOLLA result shows that the CR stays out of the respelling.
  writeText(dir.file("p.exc"), "CASA=" + std::string(300, 'K') + "\r\nBOLA=BOLLA\r\n");
  Exceptions table;
  ASSERT_TRUE(loadExceptions(dir.file("p.exc"), table));
  // 255 bytes minus the five of "CASA=" leaves 250 K.
  EXPECT_EQ(lookupException(table, "CASA"), std::string(250, 'K'));
  EXPECT_EQ(lookupException(table, "BOLA"), "BOLLA");
  EXPECT_FALSE(loadExceptions(dir.file("nada.exc"), table));
  // A directory is refused just as a missing file is.
  EXPECT_FALSE(loadExceptions(dir.path(), table));
}

TEST(Abbreviations, KeysInAnyCaseFirstEntryWins) {
  Abbreviations table;
  // Keys are trimmed and upper-cased, so "  sr " becomes SR. The ';' line and the blank line add
  // nothing. The later SR line is stored but is never reached.
  parseAbbreviations(testing::lines({"  sr = senhor ", "; comentário", "", "Sr. = nunca",
                                     "SR = segundo", "sem sinal de igual", "pág=página"}),
                     table);
  EXPECT_EQ(lookupAbbreviation(table, "sR"), "senhor");
  // The dot stays in the key, so "SR." is a separate entry from "SR".
  EXPECT_EQ(lookupAbbreviation(table, "Sr."), "nunca");
  EXPECT_EQ(lookupAbbreviation(table, w("PÁG")), w("página"));
  EXPECT_EQ(lookupAbbreviation(table, "dr"), "");
  EXPECT_EQ(lookupAbbreviation(table, ""), "sem sinal de igual");  // the key is empty
}

TEST(Abbreviations, CapacityAndMissingFile) {
  Lines lines;
  // Runs from 0 to 2000 inclusive, which is 2001 lines; a2000 is the one past the cap.
  for (size_t i = 0; i <= kMaxAbbreviations; ++i) lines.push_back("a" + std::to_string(i) + "=x");
  Abbreviations table;
  parseAbbreviations(lines, table);
  EXPECT_EQ(table.entries.size(), kMaxAbbreviations);
  EXPECT_EQ(lookupAbbreviation(table, "a1999"), "x");
  EXPECT_EQ(lookupAbbreviation(table, "a2000"), "");
  lq::testing::TempDir dir;
  EXPECT_FALSE(loadAbbreviations(dir.file("portug.abr"), table));
}

}  // namespace
}  // namespace lq::tts
