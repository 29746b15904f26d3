// The console's look as the user set it in "Loquax.ini" (sections "VIDEO"
// and "BRAILLE"), read once when the console opens. Front-ends receive it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace lq::console {

struct VideoSettings {
  ColorMap colorMap = identityColorMap();  // "TABCORES"
  bool colorsFixed = false;                // "CORESFIXAS"
  bool underlineCaret = true;              // "CURSORLEGADO"; false: a bar
  bool smoothScroll = false;               // "LENTO": scroll by moving pixels
  int background = 0;                      // "CORFUNDO"
  int foreground = 7;                      // "CORLETRA"
  std::string fontFace;                    // "FONTE"; empty: the front-end's own
  int letterWidth = 0;                     // "LARGURALETRA"; 0: from the work area
  int letterHeight = 0;                    // "ALTURALETRA"; 0: from the work area
  int fontWeight = 0;                      // 0: the font's default weight
  bool maximized = false;                  // "CANTOTELA"
  int brailleMode = 0;                     // "MODO" of "BRAILLE": 0, 1 or 2
  bool window = false;                     // "JANELA": the window front-end

  // The start attribute: background x 16 + foreground, cut to 8 bits.
  uint8_t startAttr() const { return static_cast<uint8_t>(background * 16 + foreground); }
};

// Reads one key: fallback when the key is absent, "" when it is present but
// empty (the setting then keeps its start value), else its value.
using ProfileReader = std::function<std::string(std::string_view section, std::string_view key,
                                                std::string_view fallback)>;
// The suite's "Loquax.ini" in the per-user folder; values are cut at 80
// bytes.
std::string readProfileString(std::string_view section, std::string_view key,
                              std::string_view fallback);

// Reads the settings. reader defaults to the suite's INI file.
VideoSettings applyVideoSettings(const ProfileReader& reader = readProfileString);

// The colour map from a "TABCORES" value: entries not given keep the start
// value of map; the list ends at the first entry that is not a number.
void parseColorMap(std::string_view value, ColorMap& map);

// The font cell asked for when "LARGURALETRA" or "ALTURALETRA" is empty,
// from the size of the work area (the screen less the panels): 13 x 28 on a
// 1024 x 734 work area.
int defaultLetterWidth(int workAreaWidth);
int defaultLetterHeight(int workAreaHeight);

}  // namespace lq::console
