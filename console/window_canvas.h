// The picture of the grid the window shows: an 80 x 25 cell surface drawn
// from the model span by span, in runs of equal attributes, scrolled by
// moving its pixels, with the magnified line drawn over it. The window
// copies the parts that changed to the screen, and draws the caret over
// them. Works without a display.
#pragma once

#include <SDL.h>

#include <optional>

#include "console/front_end.h"
#include "console/screen.h"
#include "console/window_font.h"

namespace lq::console {

// The cell at a pixel of the grid, 1-based and kept inside the grid.
struct CellPosition {
  int column = 1;
  int row = 1;
  bool operator==(const CellPosition&) const = default;
};
CellPosition cellAt(const CellGeometry& cell, int x, int y);

// The caret of a cell (column 80, one past the edge, shows at the last
// cell): an underline 2 pixels high on the baseline, or a bar 2 pixels wide
// at the cell's left edge.
SDL_Rect caretRect(const CellGeometry& cell, int column, int row, bool underline);

class Canvas {
 public:
  explicit Canvas(const CellFont& font);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // False when the surface could not be made.
  bool valid() const { return surface_ != nullptr; }
  SDL_Surface* surface() const { return surface_; }
  const CellGeometry& cell() const { return font_.geometry(); }

  // Cells [first, end) of the 0-based row, from the model.
  void drawSpan(const Screen& screen, int row, int first, int end);
  void drawAll(const Screen& screen);
  // Moves rows 2-25 up by one row of pixels and draws the new bottom row.
  void scrollUp(const Screen& screen);
  // The line in a font "factor" times larger, over the grid.
  void drawMagnifierLine(const MagnifierLine& line, const CellFont& magnified);

  // The part of the surface changed since the last call (nullopt: none).
  std::optional<SDL_Rect> takeChanged();

  // The colour of a pixel, for tests and the window's own checks.
  Rgb pixel(int x, int y) const;

 private:
  void drawRun(const Screen& screen, int row, int first, int end);
  void drawText(const CellFont& font, std::string_view cp1252, int x, int y, int step,
                const Rgb& fg, const Rgb& bg, const SDL_Rect& clip);
  void fill(const SDL_Rect& rect, const Rgb& color);
  void changed(const SDL_Rect& rect);

  const CellFont& font_;
  SDL_Surface* surface_ = nullptr;
  std::optional<SDL_Rect> changed_;
};

}  // namespace lq::console
