// Nothing typed or pasted into the terminal is lost: a paste reaches the
// line being typed whole, and keys typed ahead faster than the program
// takes them wait in the terminal.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_support.h"
#include "testing/tmux_session.h"

namespace lq::console {
namespace {

TEST(TerminalPaste, ALongPastedNameArrivesWhole) {
  if (!lq::testing::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  lq::testing::TempDir work;
  lq::testing::TempDir config;
  // 79 characters with the last letter, more than the 64 keys the key
  // queue holds.
  const std::string name =
      "entrevista_com_a_professora_maria_da_silva_sobre_acessibilidade_parte_um_final";
  ASSERT_EQ(name.size(), 78u);
  lq::testing::TmuxSession p("sndmerge", work.path(), config.path());
  ASSERT_TRUE(p.waitForText("Informe o nome do arquivo WAV de destino")) << p.screen();
  EXPECT_EQ(p.format("#{pane_title}"), "sndmerge");  // the name, not the path
  p.tmux("set-buffer -b colar " + lq::testing::shellQuoted(name + "\xC3\xA9"));
  p.tmux("paste-buffer -p -b colar -t t");  // -p: as a bracketed paste
  ASSERT_TRUE(p.waitForText(name + "\xC3\xA9")) << p.screen();
  p.keys("Enter");
  ASSERT_TRUE(p.waitForText("Nome do diretório que contém os arquivos")) << p.screen();
  EXPECT_TRUE(std::filesystem::exists(work.file(name + "\xC3\xA9.WAV"))) << p.screen();
  p.keys("Enter");
  ASSERT_TRUE(p.waitForText("Nome do arquivo a juntar:")) << p.screen();
  p.keys("Escape");
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
}

TEST(TerminalTyping, KeysTypedAheadInOneBurstAllArrive) {
  if (!lq::testing::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  lq::testing::TempDir work;
  lq::testing::TempDir config;
  lq::testing::TmuxSession p("sndmerge", work.path(), config.path());
  ASSERT_TRUE(p.waitForText("Informe o nome do arquivo WAV de destino")) << p.screen();
  // More keys than the queue holds, in one write to the terminal, with the
  // Enter that ends the line and the next answer behind them.
  const std::string name(70, 'k');
  p.tmux("send-keys -t t -l " + lq::testing::shellQuoted(name + "\r\r"));
  ASSERT_TRUE(p.waitForText("Nome do arquivo a juntar:")) << p.screen();
  EXPECT_TRUE(std::filesystem::exists(work.file(name + ".WAV"))) << p.screen();
  p.keys("Escape");
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
}

}  // namespace
}  // namespace lq::console
