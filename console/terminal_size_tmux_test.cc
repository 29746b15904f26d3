// A terminal smaller than 80 x 24 cells: the program says so,
// in writing and aloud, with the size it needs, and goes on in plain lines
// instead of drawing rows and columns nobody can see.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/test_support.h"
#include "testing/tmux_session.h"

namespace lq::console {
namespace {

TEST(TerminalSize, ASmallTerminalIsToldAndServedInPlainLines) {
  if (!lq::testing::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  lq::testing::TempDir work;
  lq::testing::TempDir config;
  const std::string log = work.file("eventos.log");
  lq::testing::writeFile(work.file("um.WAV"), lq::testing::canonicalWav(11025, 8, 1, 100, 1));
  lq::testing::TmuxSession p("sndmerge", work.path(), config.path(), 70, 20, {},
                             {"LOQUAX_LOG=" + log});
  const std::string notice = "O terminal tem 70 por 20; a tela precisa de 80 por 24.";
  ASSERT_TRUE(p.waitForText(notice)) << p.screen();
  ASSERT_TRUE(p.waitForText("Informe o nome do arquivo WAV de destino")) << p.screen();
  EXPECT_EQ(p.format("#{alternate_on}"), "0");  // no full-screen grid
  p.literal("saida");
  p.keys("Enter");
  ASSERT_TRUE(p.waitForText("Nome do diretório que contém os arquivos")) << p.screen();
  p.keys("Enter");
  ASSERT_TRUE(p.waitForText("Nome do arquivo a juntar")) << p.screen();
  p.literal("um.WAV");
  p.keys("Enter");
  ASSERT_TRUE(p.waitForText("Ok")) << p.screen();
  p.keys("C-d");  // the end of input ends the list, as Escape does
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
  EXPECT_EQ(p.noted("status"), "0");
  EXPECT_EQ(lq::testing::readFile(work.file("saida.WAV")).size(), 44u + 100u);
  // Spoken too: the speech layer logs what it is handed.
  std::ifstream in(log);
  const std::string events((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(events.find("O terminal tem 70 por 20"), std::string::npos) << events;
}

}  // namespace
}  // namespace lq::console
