/*
 * Tests the settings layer against a temporary configuration folder, and IniText on its own. Each
 * IniTest points XDG_CONFIG_HOME at a fresh temporary folder and calls resetIni, so cached files
 * and notices never pass from one test to the next; TearDown restores the variable and resets
 * again. Files are written with plain streams and read back byte for byte with slurp. The
 * expectations therefore check exact layout: line ends, byte-order marks, encodings and where new
 * keys land.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ini_file.h"
#include "platform/ini_text.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "testing/test_support.h"

namespace lq::ini {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    resetIni();
  }
  void TearDown() override {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    resetIni();
  }
  std::string iniPath() const { return home.path() + "/loquax/Loquax.ini"; }
  void writeIni(const std::string& text) {
    std::filesystem::create_directories(home.path() + "/loquax");
    std::ofstream(iniPath(), std::ios::binary) << text;
  }

  // Read when the fixture is constructed, before SetUp changes the variable. An unset variable is
  // restored as an empty one, not removed.
  const char* savedValue = std::getenv("XDG_CONFIG_HOME");
  std::string saved = savedValue ? savedValue : "";
  // Each test gets its own folder as the configuration root, so the user's file is
  // home/loquax/Loquax.ini.
  lq::testing::TempDir home;
};

// Covers leading and trailing blanks, an empty value and quotes that keep inner blanks. A missing
// key and a missing section both give an empty string.
TEST_F(IniTest, ReadsKeysWithoutRegardToCase) {
  writeIni(
      "; comment\n[Loquax]\n  falando = Nao \nVAZIO=\nquoted=\"  a b \"\n[OUTRA]\nfalando=x\n");
  EXPECT_EQ(iniRead("LOQUAX", "FALANDO"), "Nao");
  EXPECT_EQ(iniRead("outra", "Falando"), "x");
  EXPECT_EQ(iniRead("LOQUAX", "QUOTED"), "  a b ");
  EXPECT_EQ(iniRead("LOQUAX", "VAZIO"), "");
  EXPECT_EQ(iniRead("LOQUAX", "AUSENTE"), "");
  EXPECT_EQ(iniRead("NADA", "FALANDO"), "");
}

// With no file at all, each default creates or extends the file: keys of one section are grouped,
// and a new section is set off by a blank line. Then a user value padded with blanks comes back
// trimmed and the default is not used.
TEST_F(IniTest, DefaultsAreWrittenBackIntoAFreshFile) {
  EXPECT_EQ(iniReadDefault("LOQUAX", "FALANDO", "Sim"), "Sim");
  EXPECT_EQ(iniReadDefault("LOQUAX", "BIPSCLECSCURTOS", "NAO"), "NAO");
  EXPECT_EQ(iniReadDefault("DOVAZUZE", "MBROLA_DB", "br4"), "br4");
  EXPECT_EQ(slurp(iniPath()),
            "[LOQUAX]\nFALANDO=Sim\nBIPSCLECSCURTOS=NAO\n\n[DOVAZUZE]\nMBROLA_DB=br4\n");
  writeIni("[LOQUAX]\nFALANDO=  Nao  \n");
  EXPECT_EQ(iniReadDefault("LOQUAX", "FALANDO", "Sim"), "Nao");
}

// CRLF endings, a comment and a line with no '=' all survive. The new key lands after the
// section's last non-blank line, before the blank line, and keeps the case it was written with;
// the existing key is replaced in place.
TEST_F(IniTest, WritingKeepsEveryOtherLine) {
  const std::string original =
      "; my settings\r\n[VIDEO]\r\nCORFUNDO=1\r\nthis line is "
      "odd\r\n\r\n[LOQUAX]\r\nFALANDO=Nao\r\n";
  writeIni(original);
  iniWrite("video", "corfrente", "14");
  iniWrite("LOQUAX", "FALANDO", "Sim");
  EXPECT_EQ(slurp(iniPath()),
            "; my settings\r\n[VIDEO]\r\nCORFUNDO=1\r\nthis line is odd\r\ncorfrente=14\r\n\r\n"
            "[LOQUAX]\r\nFALANDO=Sim\r\n");
}

// The first file holds non-ASCII UTF-8, so values come out as Windows-1252 and the new value is
// written as UTF-8. The second holds a lone byte 0xE7, which is not valid UTF-8, so the file stays
// Windows-1252 and new values go in as raw bytes.
TEST_F(IniTest, Utf8FilesStayUtf8AndLatinFilesStayLatin) {
  writeIni("[LOQUAX]\nCARACTERESNAOFALAR=çã\nNOTA=日本\n");
  EXPECT_EQ(iniRead("LOQUAX", "CARACTERESNAOFALAR"), "\xE7\xE3");
  iniWrite("LOQUAX", "OUTRA", "\xE9");
  EXPECT_EQ(slurp(iniPath()), "[LOQUAX]\nCARACTERESNAOFALAR=çã\nNOTA=日本\nOUTRA=é\n");
  writeIni("[LOQUAX]\nX=\xE7\n");
  EXPECT_EQ(iniRead("LOQUAX", "X"), "\xE7");
  iniWrite("LOQUAX", "Y", "\xE3");
  EXPECT_EQ(slurp(iniPath()), "[LOQUAX]\nX=\xE7\nY=\xE3\n");
}

// "@" alone becomes the program folder; "@/" and "@\" both become that folder followed by "/", and
// "@@" does the same with the per-user folder.
TEST_F(IniTest, FolderMacrosExpand) {
  const std::string exe = executableDir();
  writeIni("[LOQUAX]\nA=@\nB=@/som\nC=@@/dados\nD=@\\som\nE=@@\\x\n");
  EXPECT_EQ(iniRead("LOQUAX", "A"), exe);
  EXPECT_EQ(iniRead("LOQUAX", "B"), exe + "/som");
  EXPECT_EQ(iniRead("LOQUAX", "C"), home.path() + "/loquax/dados");
  EXPECT_EQ(iniRead("LOQUAX", "D"), exe + "/som");
  EXPECT_EQ(iniRead("LOQUAX", "E"), home.path() + "/loquax/x");
  // With PGMLOQUAX set, "@/" uses it, and every "@/" in a value expands: "@/@/x" becomes
  // "/opt/lqx/" + "/opt/lqx/" + "x", hence the doubled slash.
  writeIni("[LOQUAX]\nPGMLOQUAX=/opt/lqx\nB=@/som\nLOOP=@/@/x\n");
  EXPECT_EQ(iniRead("LOQUAX", "B"), "/opt/lqx/som");
  EXPECT_EQ(iniRead("LOQUAX", "LOOP"), "/opt/lqx//opt/lqx/x");
  // A program folder made of macros must not expand for ever.
  writeIni("[LOQUAX]\nPGMLOQUAX=@/@/\nB=@/som\n");
  // Here PGMLOQUAX is set aside and the program's own folder is used.
  EXPECT_EQ(iniRead("LOQUAX", "B"), exe + "/som");
  writeIni("[LOQUAX]\nPGMLOQUAX=x@/\nB=@/som\n");
  EXPECT_EQ(iniRead("LOQUAX", "B"), "x@//som");  // the folder is not expanded again
}

// The programs' own defaults fill what the user's file leaves out or
// empty; the user's values win, and the defaults are never copied over.
TEST_F(IniTest, InstalledDefaultsFillWhatTheUsersFileLeavesOut) {
  // Needs the installed defaults file with a non-empty CORTEFON1; otherwise the test stops at the
  // ASSERT.
  const std::string installed = slurp(installedDataDir() + "/Loquax.ini");
  const std::string shipped = IniText(installed).get("SINTETIZADOR", "CORTEFON1").value_or("");
  ASSERT_FALSE(shipped.empty());
  EXPECT_EQ(iniRead("SINTETIZADOR", "CORTEFON1"), shipped);
  EXPECT_EQ(iniReadDefault("SINTETIZADOR", "CORTEFON1", "9999"), shipped);
  // iniReadDefault found the installed value, so nothing was written and the user's file is still
  // absent.
  EXPECT_FALSE(std::filesystem::exists(iniPath()));
  writeIni("[SINTETIZADOR]\nCORTEFON1=\nCORTEFON2=77\n");
  // An empty user value counts as missing and falls through to the installed default; a non-empty
  // one wins.
  EXPECT_EQ(iniRead("SINTETIZADOR", "CORTEFON1"), shipped);
  EXPECT_EQ(iniRead("SINTETIZADOR", "CORTEFON2"), "77");
  EXPECT_EQ(iniRead("SINTETIZADOR", "CHAVEQUENAOEXISTE"), "");
}

// The mark is kept on write, and the appended line uses the file's CRLF ending.
TEST_F(IniTest, AByteOrderMarkHidesNothing) {
  const std::string bom = "\xEF\xBB\xBF";
  writeIni(bom + "[LOQUAX]\r\nFALANDO=Nao\r\n");
  EXPECT_EQ(iniReadDefault("LOQUAX", "FALANDO", "Sim"), "Nao");
  EXPECT_EQ(slurp(iniPath()), bom + "[LOQUAX]\r\nFALANDO=Nao\r\n");  // nothing appended
  iniWrite("LOQUAX", "ECO", "S");
  EXPECT_EQ(slurp(iniPath()), bom + "[LOQUAX]\r\nFALANDO=Nao\r\nECO=S\r\n");
  // A mark alone before nothing else, or in the middle, is no mark.
  EXPECT_EQ(IniText(bom).content(), bom);
  // This mark begins the "[B]" line, so that line is not a header and k=1 stays in section A.
  EXPECT_EQ(IniText("[A]\n" + bom + "[B]\nk=1\n").get("B", "K"), std::nullopt);
}

// The link is relative and resolved from the link's own folder. After the replace, the target
// keeps mode 0600.
TEST_F(IniTest, WritingThroughASymlinkKeepsTheLinkAndTheMode) {
  std::filesystem::create_directories(home.path() + "/dotfiles");
  const std::string real = home.path() + "/dotfiles/loquax.ini";
  std::ofstream(real) << "[LOQUAX]\nFALANDO=Nao\n";
  std::filesystem::permissions(real, std::filesystem::perms(0600));
  std::filesystem::create_directories(home.path() + "/loquax");
  std::filesystem::create_symlink("../dotfiles/loquax.ini", iniPath());
  iniWrite("LOQUAX", "ECO", "S");
  EXPECT_TRUE(std::filesystem::is_symlink(iniPath()));
  EXPECT_EQ(slurp(real), "[LOQUAX]\nFALANDO=Nao\nECO=S\n");
  EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0600));
  // Nothing is left beside either name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path() + "/dotfiles"),
                          std::filesystem::directory_iterator()),
            1);
  // A link to a file not made yet: the file is made where it points.
  std::filesystem::remove(real);
  // With the target gone, the link dangles, no content is loaded, and the write creates the target
  // from an empty file.
  iniWrite("LOQUAX", "ECO", "N");
  EXPECT_TRUE(std::filesystem::is_symlink(iniPath()));
  EXPECT_EQ(slurp(real), "[LOQUAX]\nECO=N\n");
}

// Both defaults are returned though they cannot be stored. The file's bytes and 0444 mode stay the
// same; the notice names the file and is handed out only on the first take.
TEST_F(IniTest, AReadOnlyFileIsLeftAloneAndTheUserToldOnce) {
  writeIni("[LOQUAX]\nFALANDO=Nao\n");
  std::filesystem::permissions(iniPath(), std::filesystem::perms(0444));
  EXPECT_EQ(iniReadDefault("LOQUAX", "ECOAROPCAO", "Sim"), "Sim");
  EXPECT_EQ(iniReadDefault("LOQUAX", "FALARTUDO", "Sim"), "Sim");
  iniWrite("VIDEO", "JANELA", "S");
  EXPECT_EQ(slurp(iniPath()), "[LOQUAX]\nFALANDO=Nao\n");
  EXPECT_EQ(std::filesystem::status(iniPath()).permissions(), std::filesystem::perms(0444));
  const std::string notice = takeIniNotice();
  EXPECT_NE(notice.find(fromUtf8("somente leitura")), std::string::npos) << notice;
  EXPECT_NE(notice.find(iniPath()), std::string::npos) << notice;
  iniWrite("VIDEO", "JANELA", "N");
  EXPECT_EQ(takeIniNotice(), "");  // once
}

TEST_F(IniTest, ALargeFileIsReadOnceNotOncePerKey) {
  std::string big = "[LOQUAX]\nFALANDO=Nao\n";
  for (int i = 0; i < 20000; ++i) big += "; linha de comentário " + std::to_string(i) + "\n";
  writeIni(big);
  // Written a while ago, as a user's file is; a file changed within the
  // clock's last tick is read again.
  std::filesystem::last_write_time(
      iniPath(), std::filesystem::file_time_type::clock::now() - std::chrono::seconds(10));
  EXPECT_EQ(iniRead("LOQUAX", "FALANDO"), "Nao");
  // Sampled after the first read, so the 50 reads that follow must all be served from the cache.
  const size_t loads = iniFileLoads();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(iniReadDefault("LOQUAX", "FALANDO", "Sim"), "Nao");
  EXPECT_EQ(iniFileLoads(), loads);
  // A change by the user is seen.
  writeIni("[LOQUAX]\nFALANDO=Sim\n");
  // The rewrite changes the size, so the identity no longer matches and the file is read again.
  EXPECT_EQ(iniRead("LOQUAX", "FALANDO"), "Sim");
}

// Each line is decoded on its own: one old Windows-1252 comment leaves the
// UTF-8 lines of the same file as they are.
TEST(IniText, EncodingIsDecidedLineByLine) {
  // The first line is Windows-1252 and the rest UTF-8, so the file counts as UTF-8. The replaced
  // VELHO and the new NOVO are written in UTF-8, while the comment keeps its byte.
  IniText text("; coment\xE1rio antigo\n[LOQUAX]\nNOME=Jos\xC3\xA9\nVELHO=\xE7\n");
  EXPECT_EQ(text.get("LOQUAX", "NOME").value_or("?"), "Jos\xE9");
  EXPECT_EQ(text.get("LOQUAX", "VELHO").value_or("?"), "\xE7");
  text.set("LOQUAX", "NOVO", "\xE3");
  text.set("LOQUAX", "VELHO", "\xE9");
  EXPECT_EQ(text.content(),
            "; coment\xE1rio antigo\n[LOQUAX]\nNOME=Jos\xC3\xA9\nVELHO=\xC3\xA9\nNOVO=\xC3\xA3\n");
  // Parsed again, the rewritten VELHO line is now read as UTF-8.
  EXPECT_EQ(IniText(text.content()).get("LOQUAX", "VELHO").value_or("?"), "\xE9");
  // A section name in Windows-1252 is found by its Windows-1252 name.
  EXPECT_EQ(IniText("[FUN\xC7\xC3O]\nk=1\n[A]\nb=\xC3\xA7\n").get("FUN\xC7\xC3O", "K"), "1");
}

TEST(IniText, MalformedLinesAreHarmless) {
  // "[broken" has no "]" and is no header, so it and the next two lines belong to no section; "[]"
  // opens a section named "". NEW goes after k=v, before "[]", and the missing final newline stays
  // missing.
  IniText text("[broken\n=novalue\nkey without equals\n[OK]\n=x\nk=v\n[]\nz=1");
  EXPECT_EQ(text.get("OK", "K").value_or("?"), "v");
  EXPECT_EQ(text.get("", "z").value_or("?"), "1");
  text.set("OK", "NEW", "1");
  EXPECT_EQ(text.content(), "[broken\n=novalue\nkey without equals\n[OK]\n=x\nk=v\nNEW=1\n[]\nz=1");
}

}  // namespace
}  // namespace lq::ini
