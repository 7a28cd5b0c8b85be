#include "FontFace.h"
#include "ShapedText.h"
#include "gfx/Objects.h"
#include "os/FileSystem.h"

#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace gfx {

namespace {

// Liberation 2 has the metrics of the faces the masks and dialogs name, so texts measure the same
// as on the machines the masks were made on.
constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/liberation2";

enum class Family { Sans, Serif, Mono };

Family FamilyOf(std::string_view name) {
  static const std::pair<const char*, Family> kTable[] = {
      {"Arial", Family::Sans},          {"Helvetica", Family::Sans},     {"MS Shell Dlg", Family::Sans},
      {"MS Shell Dlg 2", Family::Sans}, {"MS Sans Serif", Family::Sans}, {"Times New Roman", Family::Serif},
      {"Times", Family::Serif},         {"Courier New", Family::Mono},   {"Courier", Family::Mono},
  };
  for (const auto& [face, family] : kTable) {
    if (os::EqualNoCase(name, face)) return family;
  }
  return Family::Sans;
}

struct Library {
  std::mutex mutex;
  FT_Library ft = nullptr;
  std::map<std::string, std::unique_ptr<FontFace>> faces;
  Library() { FT_Init_FreeType(&ft); }
  // Faces stay loaded for the life of the process.
};

Library& TheLibrary() {
  static Library* library = new Library();  // never destroyed: fonts may be used until exit
  return *library;
}

}  // namespace

std::string FontDirectory() {
  return kFontDirectory;
}

std::string FontFileFor(std::string_view faceName, bool bold, bool italic) {
  const char* family = "Sans";
  switch (FamilyOf(faceName)) {
    case Family::Sans:
      family = "Sans";
      break;
    case Family::Serif:
      family = "Serif";
      break;
    case Family::Mono:
      family = "Mono";
      break;
  }
  const char* style = bold ? (italic ? "BoldItalic" : "Bold") : (italic ? "Italic" : "Regular");
  return std::string(kFontDirectory) + "/Liberation" + family + "-" + style + ".ttf";
}

FontFace::FontFace(std::string file) : file_(std::move(file)) {
  Library& lib = TheLibrary();
  if (!lib.ft || FT_New_Face(lib.ft, file_.c_str(), 0, &ft_) != 0) {
    std::fprintf(stderr, "gfx: cannot load font file %s\n", file_.c_str());
    ft_ = nullptr;
    return;
  }
  unitsPerEm = ft_->units_per_EM ? ft_->units_per_EM : 2048;
  hheaAscent = ft_->ascender;
  hheaDescent = ft_->descender;
  lineGap = ft_->height - (ft_->ascender - ft_->descender);
  maxAdvance = ft_->max_advance_width;
  underlinePosition = ft_->underline_position;
  underlineThickness = ft_->underline_thickness;
  winAscent = hheaAscent;
  winDescent = -hheaDescent;
  strikeoutPosition = unitsPerEm / 4;
  strikeoutSize = underlineThickness;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft_, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
    avgCharWidth = os2->xAvgCharWidth;
    strikeoutPosition = os2->yStrikeoutPosition;
    strikeoutSize = os2->yStrikeoutSize;
  }
  if (avgCharWidth == 0) avgCharWidth = UnitsOf(U'x');
  family = ft_->family_name ? ft_->family_name : "";
  bold = (ft_->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  italic = (ft_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
}

int FontFace::UnitsOf(char32_t cp) const {
  auto it = advances_.find(cp);
  if (it != advances_.end()) return it->second;
  FT_Fixed advance = 0;
  if (!ft_ || cp < 0x20 ||
      FT_Get_Advance(ft_, FT_Get_Char_Index(ft_, cp), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) != 0) {
    advance = 0;
  }
  return advances_.emplace(cp, static_cast<int>(advance)).first->second;
}

GlyphMask FontFace::Mask(unsigned glyph, int size64) const {
  std::lock_guard lock(TheLibrary().mutex);
  const unsigned long long key = (static_cast<unsigned long long>(size64) << 32) | glyph;
  auto it = masks_.find(key);
  if (it == masks_.end()) {
    if (masks_.size() >= 8192) {  // a bound for long runs through many sizes
      for (auto& [k, mask] : masks_)
        if (mask.surface) cairo_surface_destroy(mask.surface);
      masks_.clear();
    }
    GlyphMask mask;
    // Hinted as for monochrome output, drawn with grey levels: the auto-hinter then sets every stem
    // on whole pixels, so neighbouring letters keep a clear column between them.
    if (ft_ && size64 > 0 && FT_Set_Char_Size(ft_, 0, size64, 72, 72) == 0 &&
        FT_Load_Glyph(ft_, glyph, FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) == 0 &&
        FT_Render_Glyph(ft_->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bitmap = ft_->glyph->bitmap;
      if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pitch > 0 &&
          bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        mask.surface = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(bitmap.width),
                                                  static_cast<int>(bitmap.rows));
        cairo_surface_flush(mask.surface);
        unsigned char* data = cairo_image_surface_get_data(mask.surface);
        const int stride = cairo_image_surface_get_stride(mask.surface);
        for (unsigned row = 0; data && row < bitmap.rows; ++row) {
          std::memcpy(data + static_cast<size_t>(row) * stride,
                      bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, bitmap.width);
        }
        cairo_surface_mark_dirty(mask.surface);
        mask.left = ft_->glyph->bitmap_left;
        mask.top = ft_->glyph->bitmap_top;
      }
    }
    it = masks_.emplace(key, mask).first;
  }
  GlyphMask out = it->second;
  if (out.surface) cairo_surface_reference(out.surface);
  return out;
}

const FontFace* FaceOfFile(const std::string& file) {
  if (file.rfind(std::string(kFontDirectory) + "/", 0) != 0) return nullptr;
  Library& lib = TheLibrary();
  std::lock_guard lock(lib.mutex);
  auto& slot = lib.faces[file];
  if (!slot) slot = std::make_unique<FontFace>(file);
  return slot->ok() ? slot.get() : nullptr;
}

const FontFace& FaceFor(std::string_view faceName, bool bold, bool italic) {
  // A missing file falls back on the family's regular face, then on the sans face; with none of them
  // texts measure empty and draw nothing (each missing file is named once on standard error).
  const std::string candidates[] = {FontFileFor(faceName, bold, italic), FontFileFor(faceName, false, false),
                                    FontFileFor("Arial", false, false)};
  Library& lib = TheLibrary();
  std::lock_guard lock(lib.mutex);
  FontFace* face = nullptr;
  for (const std::string& file : candidates) {
    auto& slot = lib.faces[file];
    if (!slot) slot = std::make_unique<FontFace>(file);
    face = slot.get();
    if (face->ok()) break;
  }
  return *face;
}

std::vector<CodePoint> DecodeUtf8(std::string_view text) {
  std::vector<CodePoint> out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool valid = len > 0 && i + len <= text.size();
    for (int k = 1; valid && k < len; ++k) {
      auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc >> 6) != 2) valid = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!valid) {
      out.push_back({0xFFFD, 1});
      ++i;
      continue;
    }
    out.push_back({cp, len});
    i += len;
  }
  return out;
}

FontMetrics MetricsOf(const Font& font) {
  const FontFace& face = font.face();
  const LOGFONT& lf = font.logFont();
  FontMetrics m;
  int cell = face.winAscent + face.winDescent;
  if (lf.lfHeight < 0) {
    m.em = -static_cast<double>(lf.lfHeight);
  } else if (lf.lfHeight > 0) {
    m.em = static_cast<double>(lf.lfHeight) * face.unitsPerEm / (cell > 0 ? cell : face.unitsPerEm);
  } else {
    m.em = 16;  // the platform's "reasonable default" for a zero height
  }
  m.em = std::min(m.em, 1e7);  // beyond any page; keeps the integer metrics in range
  m.scale = m.em / face.unitsPerEm;
  m.ascent = static_cast<int>(std::lround(face.winAscent * m.scale));
  m.descent = static_cast<int>(std::lround(face.winDescent * m.scale));
  m.height = m.ascent + m.descent;
  m.internalLeading = m.height - static_cast<int>(std::lround(m.em));
  int hheaCell = face.hheaAscent - face.hheaDescent;
  m.externalLeading = static_cast<int>(std::lround(std::max(0, face.lineGap - (cell - hheaCell)) * m.scale));
  m.aveCharWidth = static_cast<int>(std::lround(face.avgCharWidth * m.scale));
  m.maxCharWidth = static_cast<int>(std::lround(face.maxAdvance * m.scale));
  return m;
}

double TextWidth(const Font& font, const FontMetrics& metrics, double deviceScale, std::string_view text) {
  if (!(deviceScale > 0)) return 0;
  return ShapedText(font.face(), metrics.em * deviceScale, text).Width() / deviceScale;
}

Font::Font() : Font(LOGFONT{-13, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "Arial"}) {}

Font::Font(const LOGFONT& logFont)
    : logFont_(logFont),
      face_(&FaceFor(logFont.lfFaceName, logFont.lfWeight >= FW_SEMIBOLD, logFont.lfItalic)) {}

Font Font::Create(int height, int width, int escapement, int orientation, int weight, bool italic,
                  bool underline, bool strikeOut, int charSet, std::string_view face) {
  return Font(LOGFONT{height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                      std::string(face)});
}

Font Font::PointFont(int tenthsOfPoint, std::string_view face, int logPixelsY) {
  LOGFONT lf;
  lf.lfHeight = -static_cast<int>(std::lround(tenthsOfPoint * logPixelsY / 720.0));
  lf.lfFaceName = std::string(face);
  return Font(lf);
}

}  // namespace gfx
