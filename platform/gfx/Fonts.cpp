#include "FontFace.h"
#include "gfx/Objects.h"
#include "os/FileSystem.h"

#include <cairo-ft.h>
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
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
  // Faces stay loaded for the life of the process; cairo may hold them in its caches until exit.
};

Library& TheLibrary() {
  static Library* library = new Library();  // never destroyed: cairo's caches outlive static destructors
  return *library;
}

void DoneFace(void* face) {
  FT_Done_Face(static_cast<FT_Face>(face));
}
const cairo_user_data_key_t kFaceKey{};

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
  if (avgCharWidth == 0) avgCharWidth = Advance(U'x');
  // Unhinted outlines and metrics: the same advances at every size on every machine.
  cairo_ = cairo_ft_font_face_create_for_ft_face(ft_, FT_LOAD_NO_HINTING);
  if (cairo_font_face_set_user_data(cairo_, &kFaceKey, ft_, DoneFace) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cairo_);
    FT_Done_Face(ft_);
    cairo_ = nullptr;
    ft_ = nullptr;
  }
}

const std::pair<unsigned, int>& FontFace::Lookup(char32_t cp) const {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  std::pair<unsigned, int> entry{0, 0};
  if (ft_ && cp >= 0x20) {
    entry.first = FT_Get_Char_Index(ft_, cp);
    FT_Fixed advance = 0;
    if (FT_Get_Advance(ft_, entry.first, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) == 0) {
      entry.second = static_cast<int>(advance);
    }
  }
  return glyphs_.emplace(cp, entry).first->second;
}

unsigned FontFace::GlyphIndex(char32_t cp) const {
  std::lock_guard lock(TheLibrary().mutex);
  return Lookup(cp).first;
}

int FontFace::Advance(char32_t cp) const {
  std::lock_guard lock(TheLibrary().mutex);
  return Lookup(cp).second;
}

const FontFace& FaceFor(std::string_view faceName, bool bold, bool italic) {
  std::string file = FontFileFor(faceName, bold, italic);
  Library& lib = TheLibrary();
  std::lock_guard lock(lib.mutex);
  auto& slot = lib.faces[file];
  if (!slot) slot = std::make_unique<FontFace>(file);
  return *slot;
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

double TextWidth(const Font& font, const FontMetrics& metrics, std::string_view text) {
  long units = 0;
  for (const CodePoint& c : DecodeUtf8(text)) units += font.face().Advance(c.cp);
  return units * metrics.scale;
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
