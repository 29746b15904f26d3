// The console in terminals of the usual sizes: 80 x 24 shows 24 rows of the
// 80 x 25 grid, always those around the cursor; 80 x 25 and larger show the
// grid whole and leave the rest blank; a terminal resized while the program
// runs is drawn again at once. Checked across the destination prompt, the
// file list and the screen review of sndmerge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_support.h"
#include "testing/tmux_session.h"

namespace lq::console {
namespace {

using testing::TmuxSession;

std::vector<std::string> lines(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

class TerminalViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::haveTmux())
      GTEST_SKIP() << "tmux is not installed: the terminal tests cannot run";
    for (const char* name : {"um.WAV", "dois.WAV"})
      testing::writeFile(work_.file(name), testing::canonicalWav(11025, 8, 1, 100, 1));
  }
  // Answers the first two prompts, then names files that are not there
  // until the grid has scrolled.
  void fillTheScreen(TmuxSession& p) {
    ASSERT_TRUE(p.waitForText("Informe o nome do arquivo WAV de destino")) << p.screen();
    EXPECT_EQ(p.format("#{alternate_on}"), "1");  // the grid, not plain lines
    EXPECT_EQ(p.screen().find("O terminal tem"), std::string::npos);
    p.literal("saida");
    p.keys("Enter");
    ASSERT_TRUE(p.waitForText("Nome do diretório que contém os arquivos")) << p.screen();
    p.keys("Enter");
    for (int i = 1; i <= 12; ++i) {
      const std::string name = "nada" + std::to_string(i);
      ASSERT_TRUE(p.waitForText("Nome do arquivo a juntar:")) << p.screen();
      p.literal(name);
      p.keys("Enter");
      ASSERT_TRUE(p.waitForText(name + "\nArquivo não encontrado")) << p.screen();
    }
  }
  // The pane's row the cursor is on, and its text.
  static std::string cursorLine(TmuxSession& p) {
    const std::vector<std::string> rows = lines(p.screen());
    const size_t y = std::stoul(p.format("#{cursor_y}"));
    return y < rows.size() ? rows[y] : "";
  }
  // The pane shows the grid from the row given, and blank below the grid
  // and right of column 80.
  static void expectGridFrom(TmuxSession& p, const std::string& firstShown) {
    const std::vector<std::string> shown = lines(p.screen());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), firstShown) << p.screen();
    for (size_t row = 0; row < shown.size(); ++row) {
      EXPECT_LE(shown[row].size(), 80u + 2u) << row;  // "ã" takes two bytes
      if (row >= 25) {
        EXPECT_EQ(shown[row], "") << row;
      }
    }
  }

  testing::TempDir work_;
  testing::TempDir config_;
};

TEST_F(TerminalViewTest, EveryUsualSizeShowsTheRowsThatMatterAndAResizeRedrawsAtOnce) {
  struct Size {
    int columns, rows;
  };
  const struct {
    Size start, resized;
  } cases[] = {
      {{80, 24}, {100, 30}}, {{80, 25}, {80, 24}}, {{100, 30}, {80, 24}}, {{132, 43}, {80, 25}}};
  // The grid after the answers: its first row, and the row below it, the
  // first a 24-row view shows while the cursor is on the last row or has
  // just been there.
  const std::string row1 = "Arquivo não encontrado";
  const std::string row2 = "Nome do arquivo a juntar: nada7";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start.columns) + "x" + std::to_string(c.start.rows));
    TmuxSession p("sndmerge", work_.path(), config_.path(), c.start.columns, c.start.rows);
    fillTheScreen(p);
    ASSERT_TRUE(p.waitUntil([&] { return cursorLine(p) == "Nome do arquivo a juntar:"; }))
        << p.screen();
    expectGridFrom(p, c.start.rows == 24 ? row2 : row1);

    // The file list, then the terminal resized under it.
    p.keys("Down");
    ASSERT_TRUE(p.waitUntil([&] { return cursorLine(p).find("dois.WAV") != std::string::npos; }))
        << p.screen();
    p.tmux("resize-window -t t -x " + std::to_string(c.resized.columns) + " -y " +
           std::to_string(c.resized.rows));
    ASSERT_TRUE(p.waitUntil([&] {
      return lines(p.screen()).size() == static_cast<size_t>(c.resized.rows) &&
             cursorLine(p).find("dois.WAV") != std::string::npos;
    })) << p.screen();
    // Larger: the grid whole; shrunk to 24 rows with the cursor high up: the
    // same rows, less the last.
    expectGridFrom(p, row1);
    p.keys("Down");  // the list goes on in the new size
    ASSERT_TRUE(p.waitUntil([&] { return cursorLine(p).find("saida.WAV") != std::string::npos; }))
        << p.screen();

    // The screen review moves to the last row and then to the first: a
    // 24-row view follows it both ways.
    p.keys("Tab");
    ASSERT_TRUE(p.waitUntil([&] { return cursorLine(p) == "Nome do arquivo a juntar:"; }))
        << p.screen();
    p.keys("C-M-F9");
    for (int i = 0; i < 12; ++i) p.keys("Down");
    ASSERT_TRUE(p.waitUntil([&] {
      return p.format("#{cursor_y}") == std::to_string(std::min(c.resized.rows, 25) - 1);
    })) << p.screen();
    expectGridFrom(p, c.resized.rows == 24 ? row2 : row1);
    p.keys("C-PageUp");
    ASSERT_TRUE(p.waitUntil([&] { return p.format("#{cursor_y}") == "0"; })) << p.screen();
    expectGridFrom(p, row1);  // the top row, whatever the size
    p.keys("Escape");
    ASSERT_TRUE(p.waitUntil([&] { return cursorLine(p) == "Nome do arquivo a juntar:"; }))
        << p.screen();
    p.keys("Escape");
    ASSERT_TRUE(p.waitForEnd()) << p.screen();
    EXPECT_EQ(p.noted("status"), "0");
    std::remove(work_.file("saida.WAV").c_str());  // the next size starts afresh
  }
}

TEST_F(TerminalViewTest, AShrinkBelowTheSmallestSizeKeepsTheCursorRowInSight) {
  TmuxSession p("sndmerge", work_.path(), config_.path(), 80, 24);
  fillTheScreen(p);
  p.tmux("resize-window -t t -x 60 -y 10");
  ASSERT_TRUE(p.waitUntil([&] {
    return lines(p.screen()).size() == 10u && cursorLine(p) == "Nome do arquivo a juntar:";
  })) << p.screen();
  p.tmux("resize-window -t t -x 80 -y 24");
  ASSERT_TRUE(p.waitUntil([&] { return lines(p.screen()).size() == 24u; })) << p.screen();
  ASSERT_TRUE(p.waitUntil([&] { return cursorLine(p) == "Nome do arquivo a juntar:"; }))
      << p.screen();
  p.keys("Escape");
  ASSERT_TRUE(p.waitForEnd()) << p.screen();
  EXPECT_EQ(p.noted("status"), "0");
}

}  // namespace
}  // namespace lq::console
