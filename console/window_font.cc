#include "console/window_font.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace lq::console {
namespace {

constexpr char kFallbackFace[] = "DejaVu Sans Mono";
constexpr char kFallbackFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The font is opened at a small point size and scaled by its resolution,
// which gives a fine step (1/18 pixel of the em) to fit the cell with, and
// lets width and height be scaled apart, as a font of a given average width
// and height is on Windows.
constexpr int kPointSize = 4;
constexpr unsigned kMaxDpi = 72 * 1000 / kPointSize;  // an em of 1000 pixels

// A cell smaller than this cannot show a letter; a larger one would make a
// window no screen can hold.
constexpr int kMinCellWidth = 3;
constexpr int kMaxCellWidth = 64;
constexpr int kMinCellHeight = 6;
constexpr int kMaxCellHeight = 128;

// The largest resolution in [1, kMaxDpi] whose measure fits within wanted
// (measures grow with the resolution); 1 when none does.
unsigned largestFitting(int wanted, const std::function<int(unsigned)>& measureAt) {
  unsigned lo = 1;
  unsigned hi = kMaxDpi;
  while (lo < hi) {
    const unsigned mid = lo + (hi - lo + 1) / 2;
    if (measureAt(mid) <= wanted) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

int cellHeightAt(TTF_Font* font, unsigned hdpi, unsigned vdpi) {
  TTF_SetFontSizeDPI(font, kPointSize, hdpi, vdpi);
  return cellGeometryFrom(measureFont(font)).height;
}

int advanceAt(TTF_Font* font, unsigned hdpi, unsigned vdpi) {
  TTF_SetFontSizeDPI(font, kPointSize, hdpi, vdpi);
  return measureFont(font).advance;
}

bool familyMatches(FcPattern* match, std::string_view face) {
  const std::string wanted(face);
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (strcasecmp(reinterpret_cast<const char*>(family), wanted.c_str()) == 0) return true;
  }
  return false;
}

}  // namespace

CellGeometry cellGeometryFrom(const FontMetrics& metrics) {
  const int externalLeading = std::max(0, metrics.lineSkip - metrics.height);
  return {metrics.advance, metrics.height + externalLeading, metrics.ascent};
}

CellSize requestedCellSize(const VideoSettings& settings, int workAreaWidth, int workAreaHeight) {
  // A negative size asks, on Windows, for the letter without its leading:
  // near enough to the same size.
  int width = std::abs(settings.letterWidth);
  int height = std::abs(settings.letterHeight);
  if (width == 0) width = defaultLetterWidth(workAreaWidth);
  if (height == 0) height = defaultLetterHeight(workAreaHeight);
  return {std::clamp(width, kMinCellWidth, kMaxCellWidth),
          std::clamp(height, kMinCellHeight, kMaxCellHeight)};
}

CellSize shrunkToFit(CellSize wanted, const CellGeometry& got, int workAreaWidth,
                     int workAreaHeight) {
  const int gridWidth = kColumns * std::max(got.width, 1);
  const int gridHeight = kRows * std::max(got.height, 1);
  if (gridWidth <= workAreaWidth && gridHeight <= workAreaHeight) return wanted;
  const double scale = std::min(static_cast<double>(workAreaWidth) / gridWidth,
                                static_cast<double>(workAreaHeight) / gridHeight);
  // Each step is at least one pixel smaller, so that rounding in the font
  // cannot keep the size where it was.
  const auto smaller = [scale](int size, int least) {
    return std::max(least, std::min(size - 1, static_cast<int>(size * scale)));
  };
  return {smaller(wanted.width, kMinCellWidth), smaller(wanted.height, kMinCellHeight)};
}

std::string findFontFile(std::string_view face) {
  if (face.empty()) return {};
  if (face.find('/') != std::string_view::npos) {
    const std::string path(face);
    return access(path.c_str(), R_OK) == 0 ? path : std::string();
  }
  if (!FcInit()) return {};
  const std::string family(face);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && familyMatches(match, face) &&
      FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    file = reinterpret_cast<const char*>(path);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  // The font is found once, when the window opens: nothing of the font
  // configuration is kept for the rest of the run.
  FcFini();
  return file;
}

std::string consoleFontFile(std::string_view face) {
  if (std::string file = findFontFile(face); !file.empty()) return file;
  if (std::string file = findFontFile(kFallbackFace); !file.empty()) return file;
  return access(kFallbackFile, R_OK) == 0 ? kFallbackFile : "";
}

FontMetrics measureFont(TTF_Font* font) {
  FontMetrics m;
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  if (TTF_GlyphMetrics32(font, '0', &minX, &maxX, &minY, &maxY, &m.advance) != 0) m.advance = 0;
  m.height = TTF_FontHeight(font);
  m.lineSkip = TTF_FontLineSkip(font);
  m.ascent = TTF_FontAscent(font);
  return m;
}

std::unique_ptr<CellFont> CellFont::open(const std::string& file, CellSize wanted) {
  TTF_Font* font = TTF_OpenFontDPI(file.c_str(), kPointSize, 72, 72);
  if (!font) return nullptr;
  TTF_SetFontKerning(font, 0);
  unsigned hdpi = 18 * static_cast<unsigned>(wanted.height);  // an em as high as the cell
  unsigned vdpi =
      largestFitting(wanted.height, [&](unsigned dpi) { return cellHeightAt(font, hdpi, dpi); });
  hdpi = largestFitting(wanted.width, [&](unsigned dpi) { return advanceAt(font, dpi, vdpi); });
  // Hinting may tie the height to the width a little: fit it once more.
  vdpi = largestFitting(wanted.height, [&](unsigned dpi) { return cellHeightAt(font, hdpi, dpi); });
  TTF_SetFontSizeDPI(font, kPointSize, hdpi, vdpi);
  std::unique_ptr<CellFont> cellFont(new CellFont(font, file, hdpi, vdpi));
  if (cellFont->geometry().width <= 0 || cellFont->geometry().height <= 0) return nullptr;
  return cellFont;
}

CellFont::CellFont(TTF_Font* font, std::string file, unsigned hdpi, unsigned vdpi)
    : font_(font), file_(std::move(file)), hdpi_(hdpi), vdpi_(vdpi) {
  measure();
}

CellFont::~CellFont() {
  TTF_CloseFont(font_);
}

void CellFont::measure() {
  geometry_ = cellGeometryFrom(measureFont(font_));
  fixedWidth_ = TTF_FontFaceIsFixedWidth(font_) != 0;
}

std::unique_ptr<CellFont> CellFont::magnified(int factor) const {
  factor = std::max(factor, 1);
  const unsigned hdpi = hdpi_ * static_cast<unsigned>(factor);
  const unsigned vdpi = vdpi_ * static_cast<unsigned>(factor);
  TTF_Font* font = TTF_OpenFontDPI(file_.c_str(), kPointSize, hdpi, vdpi);
  if (!font) return nullptr;
  TTF_SetFontKerning(font, 0);
  return std::unique_ptr<CellFont>(new CellFont(font, file_, hdpi, vdpi));
}

}  // namespace lq::console
