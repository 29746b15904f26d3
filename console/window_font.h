// The window's font: the face the user configured (or DejaVu Sans Mono),
// sized so that one character fills the requested cell, and the cell
// geometry that follows from its metrics.
#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/video_settings.h"

namespace lq::console {

// What the font measures once sized, in pixels.
struct FontMetrics {
  int advance = 0;   // the width of a character ("0" in a proportional face)
  int height = 0;    // ascent plus descent
  int lineSkip = 0;  // from one baseline to the next
  int ascent = 0;
};

// Cell (column c, row r) covers the pixels from (c x width, r x height).
struct CellGeometry {
  int width = 0;
  int height = 0;
  int ascent = 0;  // from the top of the cell to the baseline
  bool operator==(const CellGeometry&) const = default;
};

// The cell is one character wide and as high as the font plus the space
// the font asks for between lines.
CellGeometry cellGeometryFrom(const FontMetrics& metrics);

struct CellSize {
  int width = 0;
  int height = 0;
  bool operator==(const CellSize&) const = default;
};

// The cell size asked for: "LARGURALETRA" and "ALTURALETRA", each taken from
// the work area (the screen less the panels) when not given, kept within
// what a window can show.
CellSize requestedCellSize(const VideoSettings& settings, int workAreaWidth, int workAreaHeight);

// When the grid of cells the font gave (got, for the size wanted) is wider
// or taller than the work area, a smaller size to ask for, in the same
// proportions; wanted itself when the grid fits or cannot shrink further.
CellSize shrunkToFit(CellSize wanted, const CellGeometry& got, int workAreaWidth,
                     int workAreaHeight);

// The file of the face: a path when the name holds "/", else what the
// system's font configuration holds under exactly that family (another
// family it would offer instead does not count). "" when there is none.
std::string findFontFile(std::string_view face);

// The file to draw with: the configured face, or DejaVu Sans Mono.
std::string consoleFontFile(std::string_view face);

// A scalable font sized to a cell. Needs TTF_Init.
class CellFont {
 public:
  // nullptr when the file cannot be opened as a font.
  static std::unique_ptr<CellFont> open(const std::string& file, CellSize wanted);
  ~CellFont();
  CellFont(const CellFont&) = delete;
  CellFont& operator=(const CellFont&) = delete;

  // The same face, factor times larger in both directions.
  std::unique_ptr<CellFont> magnified(int factor) const;

  TTF_Font* font() const { return font_; }
  const CellGeometry& geometry() const { return geometry_; }
  // Every character as wide as the cell: runs of text can be drawn at once.
  bool fixedWidth() const { return fixedWidth_; }

 private:
  CellFont(TTF_Font* font, std::string file, unsigned hdpi, unsigned vdpi);
  void measure();

  TTF_Font* font_;
  std::string file_;
  unsigned hdpi_;
  unsigned vdpi_;
  CellGeometry geometry_;
  bool fixedWidth_ = false;
};

// The metrics of a font as it is sized now.
FontMetrics measureFont(TTF_Font* font);

}  // namespace lq::console
