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

// One font file, loaded once for the process and kept: FreeType face, cairo face and the unscaled
// metrics every measurement uses (font units).
class FontFace {
 public:
  explicit FontFace(std::string file);
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool ok() const { return cairo_ != nullptr; }
  const std::string& file() const { return file_; }
  cairo_font_face_t* cairoFace() const { return cairo_; }
  unsigned GlyphIndex(char32_t cp) const;
  int Advance(char32_t cp) const;  // font units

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
  cairo_font_face_t* cairo_ = nullptr;
  mutable std::unordered_map<char32_t, std::pair<unsigned, int>> glyphs_;
  const std::pair<unsigned, int>& Lookup(char32_t cp) const;
};

// The face a name maps onto (the sans face for unknown names).
const FontFace& FaceFor(std::string_view faceName, bool bold, bool italic);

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

// Width of a text in logical units, unrounded.
double TextWidth(const Font& font, const FontMetrics& metrics, std::string_view text);

}  // namespace gfx
