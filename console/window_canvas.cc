/*
 * Draws a Screen's grid on a 32-bit SDL surface of kColumns by kRows cells, rendering text with
 * SDL_ttf. drawAll draws each row through drawSpan, which splits a row into runs of one attribute;
 * drawRun fills a run's background and passes its text to drawText. Each drawing step widens one
 * pending rectangle that takeChanged hands out once and clears. scrollUp moves the pixels up one
 * text row and redraws the bottom row, and drawMagnifierLine paints an enlarged band over the
 * grid; cellAt and caretRect map between pixels and cells.
 */
#include "console/window_canvas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/window_keys.h"

namespace lq::console {
namespace {

SDL_Color sdlColor(const Rgb& c) {
  return {c.r, c.g, c.b, 255};
}

// The Unicode code point a byte of the grid is drawn as.
Uint32 codePointOf(uint8_t b) {
  // The UTF-8 from cellTextUtf8 is decoded by hand: one byte as is, two bytes as a two-byte
  // sequence, anything longer as a three-byte sequence.
  const std::string utf8 = cellTextUtf8(std::string_view(reinterpret_cast<const char*>(&b), 1));
  const auto* u = reinterpret_cast<const uint8_t*>(utf8.data());
  if (utf8.size() == 1) return u[0];
  if (utf8.size() == 2) return ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
  return ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
}

// SDL_ttf widens a rendering to the left when a glyph reaches left of the
// pen's start: how many pixels, so that the pen still lands on the cell.
int leftOverhang(TTF_Font* font, std::string_view cp1252, int step) {
  int overhang = 0;
  for (size_t i = 0; i < cp1252.size(); ++i) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    const Uint32 cp = codePointOf(static_cast<uint8_t>(cp1252[i]));
    // A character the font cannot measure is skipped and adds no overhang.
    if (TTF_GlyphMetrics32(font, cp, &minX, &maxX, &minY, &maxY, &advance) != 0) continue;
    // Glyph i starts at i x step, so its leftmost pixel lies at i x step + minX; a first glyph
    // with minX of -2 gives an overhang of 2.
    overhang = std::max(overhang, -(static_cast<int>(i) * step + minX));
  }
  return overhang;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  SDL_UnionRect(&a, &b, &r);
  return r;
}

}  // namespace

CellPosition cellAt(const CellGeometry& cell, int x, int y) {
  if (cell.width <= 0 || cell.height <= 0) return {};
  // Negative pixels fall in the first cell; results are 1-based and clamped, so x = 85 with
  // 10-pixel cells gives column 9, and any x past the grid gives column 80.
  const int column = x < 0 ? 0 : x / cell.width;
  const int row = y < 0 ? 0 : y / cell.height;
  return {std::clamp(column + 1, 1, kColumns), std::clamp(row + 1, 1, kRows)};
}

SDL_Rect caretRect(const CellGeometry& cell, int column, int row, bool underline) {
  column = std::clamp(column, 0, kColumns - 1);
  row = std::clamp(row, 0, kRows - 1);
  const int x = column * cell.width;
  const int top = row * cell.height;
  // A bar is 2 pixels wide, or the cell's width if narrower; an underline sits at the ascent, kept
  // at least 2 pixels above the cell's bottom.
  if (!underline) return {x, top, std::min(2, cell.width), cell.height};
  const int y = top + std::clamp(cell.ascent, 0, cell.height - 2);
  return {x, y, cell.width, 2};
}

Canvas::Canvas(const CellFont& font) : font_(font) {
  // pixel() reads 4 bytes per pixel, which this 32-bit format provides; a failed creation leaves
  // surface_ null, which most methods check.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, kColumns * cell().width, kRows * cell().height, 32,
                                            SDL_PIXELFORMAT_RGB888);
}

Canvas::~Canvas() {
  if (surface_) SDL_FreeSurface(surface_);
}

void Canvas::fill(const SDL_Rect& rect, const Rgb& color) {
  SDL_FillRect(surface_, &rect, SDL_MapRGB(surface_->format, color.r, color.g, color.b));
}

void Canvas::changed(const SDL_Rect& rect) {
  // Only one bounding rectangle is kept: two small changes at opposite corners mark everything
  // between them.
  changed_ = changed_ ? unite(*changed_, rect) : rect;
}

std::optional<SDL_Rect> Canvas::takeChanged() {
  std::optional<SDL_Rect> rect = changed_;
  changed_.reset();
  return rect;
}

Rgb Canvas::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
  Uint32 value = 0;
  // The row offset uses pitch, which may exceed the width times 4.
  std::memcpy(&value, static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4,
              sizeof value);
  Rgb c;
  SDL_GetRGB(value, surface_->format, &c.r, &c.g, &c.b);
  return c;
}

void Canvas::drawSpan(const Screen& screen, int row, int first, int end) {
  if (!surface_ || row < 0 || row >= kRows) return;
  first = std::max(first, 0);
  end = std::min(end, kColumns);
  // Runs of cells with the same attribute share their colours.
  while (first < end) {
    int runEnd = first + 1;
    while (runEnd < end && screen.attrAt(runEnd, row) == screen.attrAt(first, row)) ++runEnd;
    drawRun(screen, row, first, runEnd);
    first = runEnd;
  }
}

void Canvas::drawAll(const Screen& screen) {
  for (int row = 0; row < kRows; ++row) drawSpan(screen, row, 0, kColumns);
}

void Canvas::drawRun(const Screen& screen, int row, int first, int end) {
  const uint8_t attr = screen.attrAt(first, row);
  // The low four bits pick the foreground and the high four the background, both through the
  // screen's palette.
  const Rgb fg = paletteColor(screen, attr & 0x0F);
  const Rgb bg = paletteColor(screen, attr >> 4);
  const CellGeometry& c = cell();
  const SDL_Rect rect{first * c.width, row * c.height, (end - first) * c.width, c.height};
  fill(rect, bg);
  changed(rect);
  std::string text;
  for (int column = first; column < end; ++column) {
    text += static_cast<char>(screen.charAt(column, row));
  }
  // The background fill alone draws a run of spaces, so no text is rendered for it.
  if (text.find_first_not_of(' ') == std::string::npos) return;  // blanks: the fill is all
  drawText(font_, text, rect.x, rect.y, c.width, fg, bg, rect);
}

// Draws Windows-1252 text with its first pen position at (x, y), one
// character every step pixels, clipped to clip.
void Canvas::drawText(const CellFont& font, std::string_view cp1252, int x, int y, int step,
                      const Rgb& fg, const Rgb& bg, const SDL_Rect& clip) {
  // A face whose characters all advance by the step is drawn a run at a
  // time; any other one character at a time, each kept in its own place.
  const bool wholeRun = font.fixedWidth() && font.geometry().width == step;
  const size_t pieces = wholeRun ? 1 : cp1252.size();
  for (size_t i = 0; i < pieces; ++i) {
    const std::string_view piece = wholeRun ? cp1252 : cp1252.substr(i, 1);
    const int penX = x + static_cast<int>(i) * step;
    SDL_Rect area = clip;
    if (!wholeRun) {
      const SDL_Rect place{penX, clip.y, step, clip.h};
      // A character whose place lies wholly outside clip is not drawn.
      if (!SDL_IntersectRect(&place, &clip, &area)) continue;
    }
    SDL_Surface* glyphs =
        TTF_RenderUTF8_Shaded(font.font(), cellTextUtf8(piece).c_str(), sdlColor(fg), sdlColor(bg));
    if (!glyphs) continue;
    SDL_SetClipRect(surface_, &area);
    // The rendering starts left of the pen by the overhang, so its origin is moved left by as
    // much, and the clip keeps it inside area.
    SDL_Rect at{penX - leftOverhang(font.font(), piece, step), y, 0, 0};
    SDL_BlitSurface(glyphs, nullptr, surface_, &at);
    SDL_FreeSurface(glyphs);
  }
  // SDL_FillRect honours the clip rectangle, so it is reset before later fills.
  SDL_SetClipRect(surface_, nullptr);
}

void Canvas::scrollUp(const Screen& screen) {
  if (!surface_) return;
  // One text row is pitch x height bytes; memmove is needed because source and destination
  // overlap.
  const int rowBytes = surface_->pitch * cell().height;
  auto* pixels = static_cast<uint8_t*>(surface_->pixels);
  std::memmove(pixels, pixels + rowBytes, static_cast<size_t>(rowBytes) * (kRows - 1));
  // Every row moved, so the whole surface is marked changed.
  changed({0, 0, surface_->w, surface_->h});
  drawSpan(screen, kRows - 1, 0, kColumns);
}

void Canvas::drawMagnifierLine(const MagnifierLine& line, const CellFont& magnified) {
  if (!surface_) return;
  const int factor = std::max(line.factor, 1);
  const int step = cell().width * factor;
  // The row is 1-based and clamped: row 25 starts at 24 cell heights down.
  const int y = (std::clamp(line.row, 1, kRows) - 1) * cell().height;
  const SDL_Rect all{0, 0, surface_->w, surface_->h};
  // The band is cut at the surface's bottom: a factor of 2 on row 25 leaves one cell height.
  const SDL_Rect band{0, y, surface_->w, std::min(cell().height * factor, surface_->h - y)};
  changed(band);
  int x = 0;
  const struct {
    const std::string& text;
    const Rgb& color;
  } pieces[] = {{line.before, line.text}, {line.cursor, line.cursorColor}, {line.after, line.text}};
  for (const auto& piece : pieces) {
    if (!piece.text.empty()) {
      const SDL_Rect area{x, y, static_cast<int>(piece.text.size()) * step, band.h};
      SDL_Rect clip;
      if (SDL_IntersectRect(&area, &all, &clip)) {
        fill(clip, line.background);
        drawText(magnified, piece.text, x, y, step, piece.color, line.background, clip);
      }
    }
    x += static_cast<int>(piece.text.size()) * step;
  }
}

}  // namespace lq::console
