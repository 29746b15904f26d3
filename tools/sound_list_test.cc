/*
 * Tests parseSoundList on good and malformed texts, readSoundList on a present and a missing file,
 * and isValidUtf8 on a table of byte strings. Every malformed text has a valid first line, so each
 * case also confirms that entries parsed before the error are kept.
 */
#include "tools/sound_list.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_support.h"

namespace lq::sounds {
namespace {

TEST(SoundList, ReadsSpeechAndToneEntriesSkippingCommentsAndBlankLines) {
  const SoundList list = parseSoundList(
      "\xEF\xBB\xBF# a comment, then a blank line\n"
      "\n"
      "_65      a\r\n"
      "_FON9\ttabula\xC3\xA7\xC3\xA3o  \n"
      "   \t\n"
      "_VELOC   velocidade, de um a cinco\n"
      "dtmf_#   @tom #\n"
      "dtmf_X\t@tom\t*\n"
      "_tomate  @tomate\n"
      "_140     \xC3\xB3 [['E]] ligados");
  ASSERT_EQ(list.error, "");
  ASSERT_EQ(list.entries.size(), 7u);
  const SoundEntry& a = list.entries[0];
  EXPECT_EQ(a.name, "_65");
  EXPECT_EQ(a.kind, SoundKind::Speech);
  EXPECT_EQ(a.words, "a");
  EXPECT_EQ(a.line, 3);
  // The two trailing blanks on this line are trimmed from the words.
  EXPECT_EQ(list.entries[1].words, "tabula\xC3\xA7\xC3\xA3o");
  EXPECT_EQ(list.entries[2].words, "velocidade, de um a cinco");
  EXPECT_EQ(list.entries[2].line, 6);
  EXPECT_EQ(list.entries[3].name, "dtmf_#");
  EXPECT_EQ(list.entries[3].kind, SoundKind::Dtmf);
  EXPECT_EQ(list.entries[3].key, '#');
  EXPECT_EQ(list.entries[4].key, '*');
  // Only "@tom" standing alone is the tone directive.
  EXPECT_EQ(list.entries[5].kind, SoundKind::Speech);
  EXPECT_EQ(list.entries[5].words, "@tomate");
  // Bracketed phonemes pass through unchanged as part of the words.
  EXPECT_EQ(list.entries[6].words, "\xC3\xB3 [['E]] ligados");
  EXPECT_EQ(list.entries[6].line, 10);
}

TEST(SoundList, ReportsTheFirstMalformedLineAndKeepsWhatCameBefore) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each second line is bad in exactly one way. A blank before the name, as in " _66 b", is a name
  // error rather than being trimmed. A 0xE9 byte followed by a space fails UTF-8 because a
  // three-byte lead needs continuation bytes.
  const Case cases[] = {
      {"_65 a\n_66\n", "line 2: no words after the name"},
      {"_65 a\n_66   \t \n", "line 2: no words after the name"},
      {"_65 a\n_6-6 b\n", "line 2: a sound name is letters, digits, \"_\" and \"#\""},
      {"_65 a\n _66 b\n", "line 2: a sound name is letters, digits, \"_\" and \"#\""},
      {"_65 a\n_66\xC3\xA9 b\n", "line 2: a sound name is letters, digits, \"_\" and \"#\""},
      {"_65 a\n_65 b\n", "line 2: \"_65\" is listed twice"},
      {"_65 a\ndtmf_A @tom A\n", "line 2: \"@tom\" needs one telephone key: 0-9, * or #"},
      {"_65 a\ndtmf_1 @tom 12\n", "line 2: \"@tom\" needs one telephone key: 0-9, * or #"},
      {"_65 a\ndtmf_1 @tom\n", "line 2: \"@tom\" needs one telephone key: 0-9, * or #"},
      {"_65 a\n_233 \xE9 agudo\n", "line 2: the words are not valid UTF-8"},
  };
  for (const Case& c : cases) {
    const SoundList list = parseSoundList(c.text);
    EXPECT_EQ(list.error, c.error) << c.text;
    // ASSERT ends the test at the first case that keeps the wrong number of entries.
    ASSERT_EQ(list.entries.size(), 1u) << c.text;
    EXPECT_EQ(list.entries[0].name, "_65");
  }
}

TEST(SoundList, ReadsAFileAndReportsOneThatCannotBeRead) {
  testing::TempDir dir;
  const std::string path = dir.file("sons.txt");
  const std::string text = "_zero zero\ndtmf_0 @tom 0\n";
  testing::writeFile(path, testing::Bytes(text.begin(), text.end()));
  const SoundList list = readSoundList(path);
  EXPECT_EQ(list.error, "");
  EXPECT_EQ(list.entries.size(), 2u);

  const SoundList missing = readSoundList(dir.file("nenhum.txt"));
  EXPECT_EQ(missing.error, "cannot read " + dir.file("nenhum.txt"));
  // A failed read yields the error and no entries.
  EXPECT_TRUE(missing.entries.empty());
}

TEST(SoundList, Utf8Validation) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The rows reach each rejecting branch of isValidUtf8: a bad lead byte, truncation, a byte that
  // is not a continuation, overlong forms, surrogates and the upper limit.
  const Case cases[] = {
      {"", true},
      {"abc", true},
      {"tabula\xC3\xA7\xC3\xA3o", true},  // ção
      {"\xE2\x82\xAC", true},             // €
      {"\xF0\x9F\x94\x8A", true},         // a four-byte character
      {"\xE9", false},                    // a Windows-1252 "é"
      {"abc\xC3", false},                 // cut short at the end
      {"\xE2\x82", false},                // cut short
      {"\xC3\x28", false},                // a continuation byte missing
      {"\xC0\xAF", false},                // overlong "/"
      {"\xE0\x80\xAF", false},            // overlong, three bytes
      {"\xED\xA0\x80", false},            // a surrogate
      {"\xF4\x90\x80\x80", false},        // past U+10FFFF
      {"\x80", false},                    // a lone continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace lq::sounds
