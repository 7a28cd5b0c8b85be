#pragma once

#include "gfx/Objects.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gfx {

// A glyph's coverage for pixel targets: an 8-bit alpha image (a reference the caller releases) and its
// offset from the pen on the baseline (top upwards). No surface for glyphs without ink.
struct GlyphMask {
  cairo_surface_t* surface = nullptr;
  int left = 0;
  int top = 0;
};

// One font file, loaded once for the process and kept: FreeType face, the names pango finds it by and
// the unscaled metrics every measurement uses (font units). Texts are shaped and drawn through pango
// (ShapedText.h).
class FontFace {
 public:
  explicit FontFace(std::string file);
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool ok() const { return ft_ != nullptr; }
  // The glyph at a size (1/64 pixel) hinted for whole pixels: stems keep their width in whole pixels
  // and their edges on pixel borders, curves stay smooth. Cached for the process.
  GlyphMask Mask(unsigned glyph, int size64) const;
  const std::string& file() const { return file_; }

  std::string family;  // as the file names it: "Liberation Sans"
  bool bold = false;
  bool italic = false;

  int unitsPerEm = 2048;
  int winAscent = 0;
  int winDescent = 0;
  int lineGap = 0;  // hhea
  int hheaAscent = 0;
  int hheaDescent = 0;  // negative below the baseline
  int avgCharWidth = 0;
  int maxAdvance = 0;
  int underlinePosition = 0;
  int underlineThickness = 0;
  int strikeoutPosition = 0;
  int strikeoutSize = 0;

 private:
  std::string file_;
  FT_Face ft_ = nullptr;
  mutable std::unordered_map<char32_t, int> advances_;
  mutable std::unordered_map<unsigned long long, GlyphMask> masks_;  // (size64 << 32) | glyph
  int UnitsOf(char32_t cp) const;                                    // the library's lock held
};

// The face a name maps onto (the sans face for unknown names).
const FontFace& FaceFor(std::string_view faceName, bool bold, bool italic);
// The face of a file of the font directory, loaded on first use; null when it cannot be read.
const FontFace* FaceOfFile(const std::string& file);

// Metrics of a font in logical units.
struct FontMetrics {
  double em = 0;     // character height
  double scale = 0;  // logical units per font unit
  int ascent = 0;
  int descent = 0;
  int height = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};
FontMetrics MetricsOf(const Font& font);

// UTF-8 decoded into code points with the byte length of each (invalid bytes give U+FFFD).
struct CodePoint {
  char32_t cp;
  int bytes;
};
std::vector<CodePoint> DecodeUtf8(std::string_view text);

// Width of a text in logical units, unrounded, shaped at the size the font has on the device
// (deviceScale device pixels per logical unit): kerned, with hinted advances.
double TextWidth(const Font& font, const FontMetrics& metrics, double deviceScale, std::string_view text);

}  // namespace gfx
