/*
 * Tests the canvas against pixels that SDL_ttf renders itself. Pure geometry checks cover the
 * pixel-to-cell and caret rectangles. A fixture then opens a monospace DejaVu face at 10 x 20
 * cells, clears a Screen to yellow on blue, and compares each drawn cell with a reference surface
 * built from the same glyph and colours. Tests that need a font skip when its file is missing.
 * Scrolling is checked by comparing a scrolled canvas with a freshly repainted one, pixel by
 * pixel.
 */
#include "console/window_canvas.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

namespace lq::console {
namespace {

const char kDejaVuMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(WindowCanvasGeometry, PixelsToCells) {
  const CellGeometry cell{10, 20, 16};
  struct Case {
    int x, y;
    CellPosition expected;
  } cases[] = {
      {0, 0, {1, 1}},       {9, 19, {1, 1}},        {10, 20, {2, 2}},  {799, 499, {80, 25}},
      {800, 500, {80, 25}}, {5000, 5000, {80, 25}}, {-3, -40, {1, 1}}, {415, 233, {42, 12}},
  };
  // With 10 x 20 cells, (415, 233) gives 415 / 10 = 41 and 233 / 20 = 11, so column 42 and row 12
  // (1-based). Negative pixels clamp to 1, and pixels at or past 800 x 500 clamp to column 80, row
  // 25.
  for (const Case& c : cases) EXPECT_EQ(cellAt(cell, c.x, c.y), c.expected) << c.x << "," << c.y;
  // A geometry left at its defaults still gives a cell inside the grid.
  EXPECT_EQ(cellAt(CellGeometry{}, 50, 50), (CellPosition{1, 1}));
}

TEST(WindowCanvasGeometry, CaretShapes) {
  const CellGeometry cell{10, 20, 16};
  auto same = [](SDL_Rect a, SDL_Rect b) { return SDL_RectEquals(&a, &b) == SDL_TRUE; };
  // An underline on the baseline, one cell wide.
  EXPECT_TRUE(same(caretRect(cell, 0, 0, true), {0, 16, 10, 2}));
  // Column and row are 0-based here: x = 3 * 10 = 30, and y = 2 * 20 + 16 = 56, the row's top plus
  // the baseline. For column 80, row 24 the caret lands at 79 * 10 = 790 and 24 * 20 + 16 = 496.
  EXPECT_TRUE(same(caretRect(cell, 3, 2, true), {30, 56, 10, 2}));
  // A bar at the cell's left edge, one cell high.
  EXPECT_TRUE(same(caretRect(cell, 3, 2, false), {30, 40, 2, 20}));
  // Column 80 (after a full line) shows at the last cell.
  EXPECT_TRUE(same(caretRect(cell, 80, 24, true), {790, 496, 10, 2}));
  // A baseline at the cell's bottom keeps the underline inside the cell.
  EXPECT_TRUE(same(caretRect({10, 20, 20}, 0, 0, true), {0, 18, 10, 2}));
}

class WindowCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    // The font must be readable before anything is opened, so a machine without it skips rather
    // than fails.
    if (access(kDejaVuMono, R_OK) != 0) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // TTF_Init comes before CellFont::open, and TearDown calls TTF_Quit only if it ran.
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    font_ = CellFont::open(kDejaVuMono, {10, 20});
    ASSERT_TRUE(font_);
    // The canvas keeps a reference to the font, so TearDown resets the canvas before the font.
    canvas_ = std::make_unique<Canvas>(*font_);
    ASSERT_TRUE(canvas_->valid());
    // textAttr is set before clearScreen, so the blank cells are yellow on blue as the later
    // checks expect.
    screen_.textAttr = 0x1E;  // yellow on blue
    clearScreen(screen_);
  }
  void TearDown() override {
    canvas_.reset();
    font_.reset();
    if (TTF_WasInit()) TTF_Quit();
  }

  // Writes straight into the model at row * kColumns + column, with no bounds check; text that
  // runs past column 79 spills into the next row.
  void put(int column, int row, std::string_view text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i) {
      screen_.chars[row * kColumns + column + i] = static_cast<uint8_t>(text[i]);
      screen_.attrs[row * kColumns + column + i] = attr;
    }
  }

  // How many pixels of the area at (x, y) differ from the glyph of code
  // point cp drawn by SDL_ttf itself at the area's origin, on bg.
  int differences(const Canvas& canvas, const CellFont& font, int x, int y, int w, int h, Uint32 cp,
                  Rgb fg, Rgb bg) {
    // The reference is a w x h RGB888 surface filled with bg; a space leaves it at that.
    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(expected, nullptr, SDL_MapRGB(expected->format, bg.r, bg.g, bg.b));
    if (cp != ' ') {
      SDL_Surface* glyph = TTF_RenderGlyph32_Shaded(font.font(), cp, {fg.r, fg.g, fg.b, 255},
                                                    {bg.r, bg.g, bg.b, 255});
      int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
      TTF_GlyphMetrics32(font.font(), cp, &minX, &maxX, &minY, &maxY, &advance);
      // A glyph whose ink starts left of its origin (negative minX) is shifted left, so the part
      // before the cell's edge falls outside the reference.
      SDL_Rect at{minX < 0 ? minX : 0, 0, 0, 0};
      SDL_BlitSurface(glyph, nullptr, expected, &at);
      SDL_FreeSurface(glyph);
    }
    int differing = 0;
    for (int py = 0; py < h; ++py) {
      for (int px = 0; px < w; ++px) {
        Uint32 value = 0;
        // RGB888 holds 32 bits per pixel, so each pixel is read as 4 bytes at row * pitch + column
        // * 4.
        std::memcpy(&value, static_cast<uint8_t*>(expected->pixels) + py * expected->pitch + px * 4,
                    4);
        Rgb want;
        SDL_GetRGB(value, expected->format, &want.r, &want.g, &want.b);
        if (!(canvas.pixel(x + px, y + py) == want)) ++differing;
      }
    }
    SDL_FreeSurface(expected);
    return differing;
  }

  // Turns a 0-based cell into its pixel origin: column 5, row 2 gives (50, 40).
  int cellDifferences(int column, int row, Uint32 cp, Rgb fg, Rgb bg) {
    const CellGeometry& c = font_->geometry();
    return differences(*canvas_, *font_, column * c.width, row * c.height, c.width, c.height, cp,
                       fg, bg);
  }

  Screen screen_;
  std::unique_ptr<CellFont> font_;
  std::unique_ptr<Canvas> canvas_;
};

constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrey{192, 192, 192};

TEST_F(WindowCanvas, CellsShowTheirGlyphsInTheColoursOfTheirAttributes) {
  // In each attribute the low nibble is the foreground and the high nibble the background: 0x1E is
  // yellow (14) on blue (1), and 0x4F is white (15) on red (4).
  put(5, 2, "A7", 0x1E);
  put(7, 2, "x", 0x4F);     // white on red
  put(8, 2, "\xE7", 0x07);  // ç, grey on black
  canvas_->drawSpan(screen_, 2, 0, kColumns);
  EXPECT_EQ(cellDifferences(5, 2, 'A', kYellow, kBlue), 0);
  EXPECT_EQ(cellDifferences(6, 2, '7', kYellow, kBlue), 0);
  EXPECT_EQ(cellDifferences(7, 2, 'x', kWhite, kRed), 0);
  // Byte 0xE7 in Windows-1252 and code point 0xE7 are the same letter, so the reference glyph uses
  // the byte's value.
  EXPECT_EQ(cellDifferences(8, 2, 0xE7, kGrey, kBlack), 0);
  EXPECT_EQ(cellDifferences(9, 2, ' ', kYellow, kBlue), 0);
  EXPECT_EQ(cellDifferences(79, 2, ' ', kYellow, kBlue), 0);
  // The glyphs are really there: "A" is not drawn as "7".
  EXPECT_GT(cellDifferences(5, 2, '7', kYellow, kBlue), 10);
}

TEST_F(WindowCanvas, ControlAndUndefinedBytesShowAsQuestionMarks) {
  put(0, 0, "\x81\x01", 0x1E);
  canvas_->drawSpan(screen_, 0, 0, 2);
  EXPECT_EQ(cellDifferences(0, 0, '?', kYellow, kBlue), 0);
  EXPECT_EQ(cellDifferences(1, 0, '?', kYellow, kBlue), 0);
}

TEST_F(WindowCanvas, ColoursGoThroughTheColourMap) {
  screen_.colorMap[1] = 15;   // blue shows white
  screen_.colorMap[14] = 40;  // beyond the palette: black
  put(0, 0, "k", 0x1E);
  canvas_->drawSpan(screen_, 0, 0, 1);
  // Background 1 now maps to white and foreground 14 to black, so the 'k' shows black on white.
  EXPECT_EQ(cellDifferences(0, 0, 'k', kBlack, kWhite), 0);
}

TEST_F(WindowCanvas, ASpanDrawsOnlyItsOwnCells) {
  canvas_->drawAll(screen_);
  // takeChanged also clears the changed area, so only the span's change is measured below.
  ASSERT_TRUE(canvas_->takeChanged());
  put(0, 4, std::string(80, 'x'), 0x4F);
  canvas_->drawSpan(screen_, 4, 10, 20);
  EXPECT_EQ(cellDifferences(9, 4, ' ', kYellow, kBlue), 0);
  EXPECT_EQ(cellDifferences(10, 4, 'x', kWhite, kRed), 0);
  EXPECT_EQ(cellDifferences(19, 4, 'x', kWhite, kRed), 0);
  EXPECT_EQ(cellDifferences(20, 4, ' ', kYellow, kBlue), 0);
  EXPECT_EQ(cellDifferences(10, 3, ' ', kYellow, kBlue), 0);
  const std::optional<SDL_Rect> changed = canvas_->takeChanged();
  ASSERT_TRUE(changed);
  // Cells 10 to 19 of row 4: x = 10 * 10 = 100, y = 4 * 20 = 80, and the width is 10 cells of 10
  // px.
  const SDL_Rect span{100, 80, 100, 20};
  EXPECT_TRUE(SDL_RectEquals(&*changed, &span));
  // The area was consumed by the previous call and nothing has been drawn since.
  EXPECT_FALSE(canvas_->takeChanged());
}

TEST_F(WindowCanvas, ScrollingByPixelsShowsWhatARepaintShows) {
  for (int row = 0; row < kRows; ++row) {
    // Each row's label starts at the column equal to its row, and the rows alternate between the
    // two attributes.
    put(row, row, "row " + std::to_string(row), static_cast<uint8_t>(row % 2 ? 0x1E : 0x4F));
  }
  canvas_->drawAll(screen_);
  // The model scrolls: every row up by one, a blank bottom row.
  std::memmove(screen_.chars.data(), screen_.chars.data() + kColumns, kColumns * (kRows - 1));
  std::memmove(screen_.attrs.data(), screen_.attrs.data() + kColumns, kColumns * (kRows - 1));
  std::memset(screen_.chars.data() + kColumns * (kRows - 1), ' ', kColumns);
  std::memset(screen_.attrs.data() + kColumns * (kRows - 1), 0x1E, kColumns);
  // The model is scrolled first, because scrollUp draws the new bottom row from it.
  canvas_->scrollUp(screen_);
  // A second canvas on the same font is the reference: a full repaint of the scrolled model.
  Canvas repainted(*font_);
  repainted.drawAll(screen_);
  int differing = 0;
  for (int y = 0; y < canvas_->surface()->h; ++y) {
    for (int x = 0; x < canvas_->surface()->w; ++x) {
      if (!(canvas_->pixel(x, y) == repainted.pixel(x, y))) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  // And it did move: row 0 now shows "row 1", from column 1.
  EXPECT_EQ(cellDifferences(1, 0, 'r', kYellow, kBlue), 0);
}

TEST_F(WindowCanvas, TheMagnifiedLineIsDrawnFactorTimesLargerOverTheGrid) {
  canvas_->drawAll(screen_);
  // A font at twice the size is the one the magnified line is drawn with.
  const auto big = font_->magnified(2);
  ASSERT_TRUE(big);
  MagnifierLine line;
  line.row = 3;
  line.factor = 2;
  line.before = "ab";
  line.cursor = "c";
  // 2 + 1 + 37 = 40 characters of 20 px each fill the whole 800 px width.
  line.after = "d" + std::string(36, ' ');
  line.text = kWhite;
  line.background = kBlack;
  line.cursorColor = kRed;
  canvas_->drawMagnifierLine(line, *big);
  const int step = 20;  // cell width x factor
  // line.row is 1-based: (3 - 1) * 20 = 40, and at factor 2 the line spans 40 px, over rows 2 and
  // 3 (0-based).
  const int top = 40;   // row 3
  EXPECT_EQ(differences(*canvas_, *big, 0, top, step, 40, 'a', kWhite, kBlack), 0);
  EXPECT_EQ(differences(*canvas_, *big, step, top, step, 40, 'b', kWhite, kBlack), 0);
  // The cursor's character is drawn in cursorColor, and the rest of the line in the text colour.
  EXPECT_EQ(differences(*canvas_, *big, 2 * step, top, step, 40, 'c', kRed, kBlack), 0);
  EXPECT_EQ(differences(*canvas_, *big, 3 * step, top, step, 40, 'd', kWhite, kBlack), 0);
  EXPECT_EQ(differences(*canvas_, *big, 79 * 10, top, 10, 40, ' ', kWhite, kBlack), 0);
  // The rows around it are the grid's.
  EXPECT_EQ(cellDifferences(0, 1, ' ', kYellow, kBlue), 0);
  EXPECT_EQ(cellDifferences(0, 4, ' ', kYellow, kBlue), 0);
  // A repaint of the grid wipes it.
  canvas_->drawAll(screen_);
  // Cell (2, 2) lies inside the magnified 'b', at pixels 20 to 29, 40 to 59; after drawAll it
  // shows a plain grid blank again.
  EXPECT_EQ(cellDifferences(2, 2, ' ', kYellow, kBlue), 0);
}

TEST_F(WindowCanvas, AMagnifiedLineAtTheBottomIsCutAtTheEdge) {
  canvas_->drawAll(screen_);
  const auto big = font_->magnified(10);
  ASSERT_TRUE(big);
  MagnifierLine line;
  // At factor 10 the line is 200 px tall, but only 20 px remain below row 25's top at 480.
  line.row = 25;
  line.factor = 10;
  line.cursor = "x";
  line.after = std::string(8, 'y');
  line.text = kWhite;
  line.cursorColor = kRed;
  canvas_->drawMagnifierLine(line, *big);
  EXPECT_EQ(canvas_->pixel(799, 499), kBlack);  // the line's background, to the corner
  // y = 479 is the last pixel row of the row above, which the line must leave alone.
  EXPECT_EQ(canvas_->pixel(799, 479), kBlue);   // the grid's row above it
  EXPECT_EQ(cellDifferences(0, 23, ' ', kYellow, kBlue), 0);
  const std::optional<SDL_Rect> changed = canvas_->takeChanged();
  ASSERT_TRUE(changed);
  // The reported change stops at the surface's bottom edge, not at 480 + 200.
  EXPECT_EQ(changed->y + changed->h, 500);
}

TEST_F(WindowCanvas, AProportionalFaceKeepsEveryCharacterInItsCell) {
  if (access(kDejaVuSans, R_OK) != 0) GTEST_SKIP() << "DejaVu Sans is not installed";
  const auto font = CellFont::open(kDejaVuSans, {10, 20});
  ASSERT_TRUE(font);
  // Only a proportional face has a 'W' wider than its cell, which is what this test needs to
  // exercise.
  ASSERT_FALSE(font->fixedWidth());
  Canvas canvas(*font);
  const CellGeometry& c = font->geometry();
  // W is wider than the cell: it must not spill over its neighbours.
  put(0, 0, "iWi", 0x1E);
  canvas.drawSpan(screen_, 0, 0, 3);
  EXPECT_EQ(differences(canvas, *font, 0, 0, c.width, c.height, 'i', kYellow, kBlue), 0);
  // Both neighbours of the 'W' must match a lone 'i' exactly, so no ink from the 'W' may reach
  // them.
  EXPECT_EQ(differences(canvas, *font, 2 * c.width, 0, c.width, c.height, 'i', kYellow, kBlue), 0);
}

}  // namespace
}  // namespace lq::console
