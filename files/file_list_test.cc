/*
 * Tests the chooser's file list: listing the working folder by mask, sorting, and the helpers for
 * folding, wildcards, vowel expansion and display names. The fixture makes a fresh temporary
 * folder the working directory, because buildFileList reads the current folder, and restores the
 * previous one afterwards. Expected names are written in UTF-8 and compared with each longName
 * converted back from Windows-1252.
 */
#include "files/file_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/text_encoding.h"
#include "testing/test_support.h"

namespace lq::files {
namespace {

// Runs the test body inside a folder holding the given files (UTF-8 names).
class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  void TearDown() override { std::filesystem::current_path(previous); }
  void touch(const std::string& osName) { lq::testing::writeFile(dir.file(osName), {1, 2, 3}); }
  std::vector<std::string> shownNames(std::string_view mask, bool sorted = true) {
    auto list = buildFileList(mask);
    if (sorted) sortFileList(list);
    std::vector<std::string> names;
    for (const auto& rec : list) names.push_back(toUtf8(rec.longName));
    return names;
  }

  lq::testing::TempDir dir;
  std::filesystem::path previous;
};

using Names = std::vector<std::string>;

TEST_F(FileListTest, OrderByLeadingNumberAndFoldedAccents) {
  for (const char* n : {"10.wav", "2.wav", "b.wav", "Á.wav", "A10.wav", "A2.wav", "ação.wav"})
    touch(n);
  // Leading numbers count by value, so 2 comes before 10. "Á.WAV" folds to "A.WAV" and comes
  // before "A10.WAV" because "." is below "1". Later digits compare as bytes, so "A10" comes
  // before "A2", and "ação" folds to "ACAO", after "A2".
  EXPECT_EQ(shownNames("*.WAV"),
            (Names{"2.wav", "10.wav", "Á.wav", "A10.wav", "A2.wav", "ação.wav", "b.wav"}));
}

TEST_F(FileListTest, TypedTextIsAPrefixAndAVowelBringsItsAccents) {
  for (const char* n :
       {"abc.wav", "ábaco.wav", "àgua", "ãnimo.txt", "Avião.WAV", "bola.wav", "ab", "xa.wav"})
    touch(n);
  // The lone vowel brings in its accented forms. "xa.wav" is left out because each part is a
  // prefix.
  EXPECT_EQ(shownNames("a"),
            (Names{"ab", "ábaco.wav", "abc.wav", "àgua", "ãnimo.txt", "Avião.WAV"}));
  EXPECT_EQ(shownNames("ab"), (Names{"ab", "abc.wav"}));
  // "bola.wav" matches both parts, so it is listed twice.
  EXPECT_EQ(shownNames("*.wav|b"),
            (Names{"ábaco.wav", "abc.wav", "Avião.WAV", "bola.wav", "bola.wav", "xa.wav"}));
  EXPECT_EQ(shownNames("zz"), Names{});
}

TEST_F(FileListTest, FoldersHiddenAndSpecialEntriesAreLeftOut) {
  touch("som.wav");
  touch(".escondido.wav");
  std::filesystem::create_directory(dir.file("pasta.wav"));
  ASSERT_EQ(mkfifo(dir.file("fila.wav").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.file("som.wav"), dir.file("atalho.wav"));
  // The symlink to a regular file is listed, but the folder, the FIFO and the hidden file are not.
  EXPECT_EQ(shownNames("*.WAV"), (Names{"atalho.wav", "som.wav"}));
}

// A limit stops the listing, over every part of the mask, once reached.
TEST_F(FileListTest, ALimitedListStopsAtItsLimit) {
  for (const char* n : {"a1.wav", "a2.wav", "b1.wav", "notas.txt"}) touch(n);
  EXPECT_EQ(buildFileList("*.WAV", 1).size(), 1u);
  EXPECT_EQ(buildFileList("b|a", 2).size(), 2u);
  EXPECT_EQ(buildFileList("*.WAV", 10).size(), 3u);
  EXPECT_TRUE(buildFileList("zz", 1).empty());
  // Hidden and non-files do not count towards it.
  touch(".a0.wav");
  std::filesystem::create_directory(dir.file("a0.wav"));
  const auto first = buildFileList("a", 1);
  ASSERT_EQ(first.size(), 1u);
  // Neither the hidden file nor the folder takes the one place, and the folder's own order decides
  // which plain file fills it.
  EXPECT_TRUE(first[0].osName == "a1.wav" || first[0].osName == "a2.wav") << first[0].osName;
}

TEST_F(FileListTest, OddNamesAreShownSafelyAndKeepTheirOsName) {
  touch(std::string("can\xE7\xE3o.wav"));  // Latin-1 bytes, not UTF-8
  touch("tab\there.wav");
  auto list = buildFileList("*.wav");
  std::sort(list.begin(), list.end(), compareNames);
  ASSERT_EQ(list.size(), 2u);
  // Each non-UTF-8 byte becomes its own "?", while osName keeps the raw bytes that open the file.
  EXPECT_EQ(list[0].longName, "can??o.wav");
  EXPECT_EQ(list[0].osName, "can\xE7\xE3o.wav");
  EXPECT_EQ(list[1].longName, "tab?here.wav");
  EXPECT_EQ(access(list[0].osName.c_str(), R_OK), 0);
}

TEST(SortFileList, AgreesWithCompareNames) {
  std::vector<TMySearchRec> list;
  for (const char* n : {"b", "10.wav", "\xC1", "2.wav", "a", "A10", "A2", "\xE7", "c"}) {
    TMySearchRec rec;
    rec.longName = n;
    list.push_back(rec);
  }
  sortFileList(list);
  // Each neighbouring pair must be in compareNames order, so folding once per name gives the same
  // order as comparing directly.
  for (size_t i = 1; i < list.size(); ++i) EXPECT_FALSE(compareNames(list[i], list[i - 1])) << i;
  EXPECT_EQ(list.front().longName, "2.wav");
}

TEST(FoldName, FoldsCaseAndAccentsOfBothCodePages) {
  EXPECT_EQ(foldName("a\xE1\xC7\xE7\xF1\xFF\xD7z9."), "AACCN\xFEXZ9.");
  EXPECT_EQ(foldName("\x80\x81\x82\x83\xA4\x91"), "CUEAN\xFE");
  EXPECT_EQ(foldName("\xC6\xE6"), "\x91\x91");
}

TEST(MatchesMask, WildcardsAndCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"SOM.wav", "*.WAV*", true},
      {"som.wave", "*.WAV*", true},
      {"som", "*.WAV*", false},
      {"abc", "a*.*", true},
      {"abc.wav", "a*.*", true},
      {"xabc", "a*.*", false},
      {"a1.wav", "a?.wav", true},
      {"a12.wav", "a?.wav", false},
      {"\xC1gua", "\xE1*.*", true},
      {"", "*.*", true},
      {"x", "", false},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
  };
  // "a*.*" matches "abc", which has no extension, but not "xabc". By the same rule the empty name
  // matches "*.*".
  for (const auto& c : cases)
    EXPECT_EQ(matchesMask(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(ExpandVowelGroups, OnlySingleVowelsExpand) {
  // Empty parts are dropped. A lone vowel becomes its lower-case form followed by its accented
  // forms, and other parts stay as typed.
  EXPECT_EQ(expandVowelGroups("E"), "e|\xC9|\xE8|\xEA|\xEB");
  EXPECT_EQ(expandVowelGroups("||ab||u"), "ab|u|\xFA|\xF9|\xFB|\xFC");
  EXPECT_EQ(expandVowelGroups("b"), "b");
  EXPECT_EQ(expandVowelGroups(""), "");
}

}  // namespace
}  // namespace lq::files
