// sndmerge with the real chooser in a terminal: a detached tmux session
// runs it, keys are sent with send-keys and the screen is read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "testing/test_support.h"
#include "testing/tmux_session.h"

namespace lq::files {
namespace {

TEST(ChooserTerminalTest, SndmergeJoinsFilesPickedFromTheList) {
  if (!testing::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  testing::TempDir work, config;
  std::filesystem::create_directory(work.file("sons"));
  const testing::Bytes odd = testing::canonicalWav(8000, 8, 1, 30, 1);
  const testing::Bytes tres = testing::canonicalWav(8000, 8, 1, 40, 2);
  const testing::Bytes um = testing::canonicalWav(8000, 8, 1, 50, 3);
  testing::writeFile(work.file("sons/can\xE7\xE3o.WAV"), odd);  // not UTF-8
  testing::writeFile(work.file("sons/dois.WAV"), testing::canonicalWav(8000, 8, 1, 60, 4));
  testing::writeFile(work.file("sons/três.WAV"), tres);
  testing::writeFile(work.file("sons/um.WAV"), um);

  // 90 columns: the list window and the screen edges meet as a user sees them.
  testing::TmuxSession p("sndmerge", work.path(), config.path(), 90, 30);
  ASSERT_TRUE(p.waitForText("Informe o nome do arquivo WAV de destino")) << p.screen();
  p.literal("saida");
  p.typeKey("Enter");
  ASSERT_TRUE(p.waitForText("Nome do diretório que contém os arquivos")) << p.screen();
  p.literal("sons");
  p.typeKey("Enter");
  ASSERT_TRUE(p.waitForText("Nome do arquivo a juntar:")) << p.screen();

  // Down opens the list on its first name; Enter takes it.
  p.typeKey("Down");
  ASSERT_TRUE(p.waitForText(" dois.WAV")) << p.screen();
  EXPECT_NE(p.screen().find(" can??o.WAV"), std::string::npos) << p.screen();
  p.typeKey("Enter");
  ASSERT_TRUE(p.waitForCount("Ok", 1)) << p.screen();
  EXPECT_EQ(p.screen().find(" dois.WAV"), std::string::npos) << "the list was not wiped";

  // Down twice more reaches "três" (list order: can??o, dois, três, um).
  for (const char* key : {"Down", "Down", "Down", "Enter"}) p.typeKey(key);
  ASSERT_TRUE(p.waitForCount("Ok", 2)) << p.screen();

  p.literal("um.WAV");
  p.typeKey("Enter");
  ASSERT_TRUE(p.waitForCount("Ok", 3)) << p.screen();
  const std::string screen = p.screen();
  EXPECT_NE(screen.find("can??o.WAV\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("três.WAV\n"), std::string::npos) << screen;
  p.typeKey("Escape");
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
  EXPECT_EQ(p.noted("status"), "0");

  const testing::Bytes joined = testing::readFile(work.file("saida.WAV"));
  ASSERT_EQ(joined.size(), 44u + 30u + 40u + 50u);
  testing::Bytes data;
  for (const testing::Bytes* b : {&odd, &tres, &um})
    data.insert(data.end(), b->begin() + 44, b->end());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), joined.begin() + 44));
  EXPECT_EQ(joined[40] | joined[41] << 8, 120);  // data size in the header
}

}  // namespace
}  // namespace lq::files
