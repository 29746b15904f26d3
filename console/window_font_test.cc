#include "console/window_font.h"

#include <gtest/gtest.h>

namespace lq::console {
namespace {

TEST(WindowFont, CellGeometryFromFontMetrics) {
  // advance, height, line skip, ascent -> width, height, ascent
  EXPECT_EQ(cellGeometryFrom({10, 20, 20, 16}), (CellGeometry{10, 20, 16}));
  // Space the font asks for between lines (external leading) is added.
  EXPECT_EQ(cellGeometryFrom({8, 15, 17, 12}), (CellGeometry{8, 17, 12}));
  // A line skip smaller than the letters takes nothing away.
  EXPECT_EQ(cellGeometryFrom({9, 18, 16, 14}), (CellGeometry{9, 18, 14}));
}

TEST(WindowFont, RequestedCellSize) {
  VideoSettings s;
  // Nothing configured: from the work area, 13 x 28 on 1024 x 734.
  EXPECT_EQ(requestedCellSize(s, 1024, 734), (CellSize{13, 28}));
  EXPECT_EQ(requestedCellSize(s, 1280, 1000), (CellSize{16, 38}));
  s.letterWidth = 10;
  EXPECT_EQ(requestedCellSize(s, 1024, 734), (CellSize{10, 28}));
  s.letterHeight = 20;
  EXPECT_EQ(requestedCellSize(s, 1024, 734), (CellSize{10, 20}));
  // A negative size is taken as the same size; absurd sizes are kept to
  // what a screen can show.
  s.letterWidth = -9;
  s.letterHeight = -18;
  EXPECT_EQ(requestedCellSize(s, 1024, 734), (CellSize{9, 18}));
  s.letterWidth = 1;
  s.letterHeight = 100000;
  EXPECT_EQ(requestedCellSize(s, 1024, 734), (CellSize{3, 128}));
  s = VideoSettings{};
  EXPECT_EQ(requestedCellSize(s, 10, 10), (CellSize{3, 6}));
}

const char kDejaVuMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class WindowFontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (findFontFile(kDejaVuMono).empty()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  }
  void TearDown() override {
    if (TTF_WasInit()) TTF_Quit();
  }
};

TEST_F(WindowFontFiles, FacesAreFoundByTheirOwnFamilyOnly) {
  EXPECT_EQ(findFontFile("DejaVu Sans Mono"), kDejaVuMono);
  EXPECT_EQ(findFontFile("dejavu sans mono"), kDejaVuMono);
  EXPECT_EQ(findFontFile(kDejaVuMono), kDejaVuMono);
  EXPECT_EQ(findFontFile("/no/such/font.ttf"), "");
  EXPECT_EQ(findFontFile(""), "");
  // The Windows default is not on this system: the configuration would
  // offer another family in its place, which does not count...
  EXPECT_EQ(findFontFile("Lucida Console"), "");
  // ...and the console falls back to DejaVu Sans Mono.
  EXPECT_EQ(consoleFontFile("Lucida Console"), kDejaVuMono);
  EXPECT_EQ(consoleFontFile(""), kDejaVuMono);
}

TEST_F(WindowFontFiles, TheFontFillsTheRequestedCellExactly) {
  for (const CellSize wanted : {CellSize{10, 20}, CellSize{13, 28}, CellSize{8, 16},
                                CellSize{7, 13}, CellSize{20, 40}, CellSize{12, 18}}) {
    const auto font = CellFont::open(kDejaVuMono, wanted);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->geometry().width, wanted.width) << wanted.width << "x" << wanted.height;
    EXPECT_EQ(font->geometry().height, wanted.height) << wanted.width << "x" << wanted.height;
    EXPECT_GT(font->geometry().ascent, wanted.height / 2);
    EXPECT_LT(font->geometry().ascent, wanted.height);
    EXPECT_TRUE(font->fixedWidth());
  }
}

TEST_F(WindowFontFiles, TheMagnifiedFontIsFactorTimesLarger) {
  const auto font = CellFont::open(kDejaVuMono, {10, 20});
  ASSERT_TRUE(font);
  for (int factor : {1, 2, 4, 10}) {
    const auto big = font->magnified(factor);
    ASSERT_TRUE(big);
    EXPECT_NEAR(big->geometry().width, 10 * factor, factor) << factor;
    EXPECT_NEAR(big->geometry().height, 20 * factor, factor) << factor;
  }
}

TEST_F(WindowFontFiles, AFileThatIsNoFontIsRefused) {
  EXPECT_EQ(CellFont::open("/etc/hostname", {10, 20}), nullptr);
  EXPECT_EQ(CellFont::open("/no/such/font.ttf", {10, 20}), nullptr);
}

}  // namespace
}  // namespace lq::console

namespace lq::console {
namespace {

TEST(WindowFontFit, ALargeLetterShrinksUntilTheGridFitsTheScreen) {
  struct Case {
    CellSize wanted;
    CellGeometry got;
    int areaWidth, areaHeight;
    CellSize want;
  };
  const Case cases[] = {
      {{16, 40}, {16, 40, 30}, 1024, 768, {12, 30}},  // too wide and too tall
      {{12, 30}, {12, 30, 24}, 1024, 768, {12, 30}},  // fits: unchanged
      {{12, 30}, {13, 31, 24}, 1024, 768, {11, 29}},  // the font came out larger
      {{4, 7}, {9, 9, 7}, 100, 100, {3, 6}},          // not below the smallest cell
      {{3, 6}, {9, 9, 7}, 100, 100, {3, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shrunkToFit(c.wanted, c.got, c.areaWidth, c.areaHeight), c.want)
        << c.wanted.width << "x" << c.wanted.height;
  }
}

}  // namespace
}  // namespace lq::console
