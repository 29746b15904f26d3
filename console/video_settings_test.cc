/*
 * Checks how TABCORES lists, yes/no keys, numbers, the braille mode and the default font cell are
 * read, first through a table-driven reader and then from a written Loquax.ini.
 */
#include "console/video_settings.h"

#include <map>

#include "console/console_fixture.h"

namespace lq::console {
namespace {

// Settings from a table: a key missing from it is absent from the file.
VideoSettings settingsFrom(const std::map<std::string, std::string>& keys) {
  // The reader ignores the section, so "MODO" of "BRAILLE" is found by its key alone, like any
  // "VIDEO" key.
  return applyVideoSettings(
      [&keys](std::string_view, std::string_view key, std::string_view fallback) {
        const auto it = keys.find(std::string(key));
        return it == keys.end() ? std::string(fallback) : it->second;
      });
}

ColorMap mapFrom(std::string_view value) {
  ColorMap map = identityColorMap();
  parseColorMap(value, map);
  return map;
}

TEST(VideoSettings, ColourMapEntries) {
  ColorMap expected = identityColorMap();
  EXPECT_EQ(mapFrom("0,1,2"), expected);
  expected[0] = 15;
  expected[1] = 14;
  EXPECT_EQ(mapFrom("15,14"), expected);
  // "0, 1": the second entry is cut where the untrimmed rest has its comma,
  // reads "1," and ends the list.
  ColorMap spaced = identityColorMap();
  spaced[1] = 99;
  parseColorMap("0, 1", spaced);
  EXPECT_EQ(spaced[1], 99);
  EXPECT_EQ(mapFrom("3,2,1")[2], 1);
  // "x" fails at entry 0, so the list ends there and entry 1 keeps its identity value 1.
  EXPECT_EQ(mapFrom("x,3")[1], 1);  // not a number: the list ends
  // An empty value leaves the rest as ",", whose empty first entry is not a number.
  EXPECT_EQ(mapFrom(""), identityColorMap());
  // Only 16 entries are read; the two beyond them are ignored.
  ColorMap many = mapFrom("15,15,15,15,15,15,15,15,15,15,15,15,15,15,15,15,15,15");
  EXPECT_EQ(many[15], 15);
}

TEST(VideoSettings, DefaultsWhenTheFileSaysNothing) {
  // Absent keys take applyVideoSettings' fallbacks, not the struct's start values: CORLETRA's
  // fallback "15" gives 0x0F, where the start foreground is 7.
  const VideoSettings s = settingsFrom({});
  EXPECT_EQ(s.colorMap, identityColorMap());
  EXPECT_FALSE(s.colorsFixed);
  // CURSORLEGADO's fallback "S" is not 'N', so the caret stays an underline.
  EXPECT_TRUE(s.underlineCaret);
  EXPECT_FALSE(s.smoothScroll);
  EXPECT_EQ(s.startAttr(), 0x0F);
  EXPECT_EQ(s.fontFace, "Lucida Console");
  EXPECT_EQ(s.letterWidth, 0);
  EXPECT_EQ(s.letterHeight, 0);
  EXPECT_FALSE(s.maximized);  // "SIM"
  EXPECT_EQ(s.brailleMode, 0);
  EXPECT_FALSE(s.window);
}

// An empty key keeps the start value, so an empty CORLETRA gives 7 where an absent one gives 15;
// CORFUNDO 20 with CORLETRA 1 gives 321, cut to 8 bits 65, that is 0x41; CANTOTELA maximises
// unless its first letter is S; MODO keeps the low two bits of the first byte, so "3" gives 3,
// read as 1.
TEST(VideoSettings, ValuesAsTheUserWroteThem) {
  const struct {
    std::map<std::string, std::string> keys;
    std::function<bool(const VideoSettings&)> holds;
    const char* what;
  } cases[] = {
      {{{"CORLETRA", ""}}, [](auto& s) { return s.foreground == 7; }, "empty CORLETRA: 7"},
      {{{"CORLETRA", "2"}, {"CORFUNDO", "1"}},
       [](auto& s) { return s.startAttr() == 0x12; },
       "attribute"},
      {{{"CORFUNDO", "20"}, {"CORLETRA", "1"}},
       [](auto& s) { return s.startAttr() == 0x41; },
       "cut to 8 bits"},
      {{{"CANTOTELA", "NAO"}}, [](auto& s) { return s.maximized; }, "NAO maximises"},
      {{{"CANTOTELA", "sim"}}, [](auto& s) { return !s.maximized; }, "sim does not"},
      {{{"CANTOTELA", ""}}, [](auto& s) { return !s.maximized; }, "empty keeps start"},
      {{{"MODO", "2"}}, [](auto& s) { return s.brailleMode == 2; }, "mode 2"},
      {{{"MODO", "3"}}, [](auto& s) { return s.brailleMode == 1; }, "3 is 1"},
      {{{"MODO", "1"}}, [](auto& s) { return s.brailleMode == 1; }, "mode 1"},
      {{{"CORESFIXAS", "sim"}}, [](auto& s) { return s.colorsFixed; }, "fixed"},
      {{{"CURSORLEGADO", "nao"}}, [](auto& s) { return !s.underlineCaret; }, "bar caret"},
      {{{"CURSORLEGADO", ""}}, [](auto& s) { return s.underlineCaret; }, "empty keeps"},
      {{{"LENTO", "S"}}, [](auto& s) { return s.smoothScroll; }, "smooth"},
      {{{"FONTE", "DejaVu Sans Mono"}},
       [](auto& s) { return s.fontFace == "DejaVu Sans Mono"; },
       "face"},
      {{{"LARGURALETRA", "12"}, {"ALTURALETRA", "24"}},
       [](auto& s) { return s.letterWidth == 12 && s.letterHeight == 24; },
       "size"},
      {{{"LARGURALETRA", "doze"}}, [](auto& s) { return s.letterWidth == 0; }, "not a number"},
      {{{"JANELA", "Sim"}}, [](auto& s) { return s.window; }, "window"},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.holds(settingsFrom(c.keys))) << c.what;
}

TEST(VideoSettings, LetterSizeFromTheWorkArea) {
  EXPECT_EQ(defaultLetterWidth(1024), 13);
  EXPECT_EQ(defaultLetterHeight(734), 28);
  // 1920 x 13 / 1024 is 24.375 and 1040 x 28 / 734 is 39.67: integer division truncates to 24 and
  // 39.
  EXPECT_EQ(defaultLetterWidth(1920), 24);
  EXPECT_EQ(defaultLetterHeight(1040), 39);
}

TEST_F(ConsoleTest, SettingsAreReadFromTheIniFile) {
  writeIni(
      "[VIDEO]\r\nCORLETRA=\r\nCORFUNDO=1\r\nTABCORES=15,14\r\nFONTE=\r\n"
      "[BRAILLE]\r\nMODO=0\r\n");
  // A key that is present but empty returns "" and not the fallback.
  EXPECT_EQ(readProfileString("VIDEO", "CORLETRA", "15"), "");
  EXPECT_EQ(readProfileString("VIDEO", "LENTO", "N"), "N");
  // The test expects the section and the key to be found whatever their case.
  EXPECT_EQ(readProfileString("video", "corfundo", "0"), "1");
  auto& drawn = open();
  // CORFUNDO 1 and an empty CORLETRA, which keeps the start 7, give 1 x 16 + 7 = 0x17.
  EXPECT_EQ(drawn.settings.startAttr(), 0x17);
  EXPECT_EQ(drawn.settings.fontFace, "");
  EXPECT_EQ(textAttr(), 0x17);
  // TABCORES maps entry 0 to colour 15, which the test expects to be white.
  EXPECT_EQ(paletteColor(0), (Rgb{255, 255, 255}));
}

TEST_F(ConsoleTest, LongValuesAreCutAtEightyBytes) {
  writeIni("[VIDEO]\nFONTE=" + std::string(100, 'f') + "\n");
  // The 100 bytes are cut to the 80 that kMaxValue allows.
  EXPECT_EQ(readProfileString("VIDEO", "FONTE", ""), std::string(80, 'f'));
}

}  // namespace
}  // namespace lq::console
