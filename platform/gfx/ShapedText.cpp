#include "ShapedText.h"

#include "FontFace.h"
#include "gfx/Objects.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace gfx {

namespace {

// Pango keeps sizes in 1/1024 of a pixel in 32 bits; larger sizes are shaped at this one and scaled
// (hinting means nothing there), as are sizes too small to shape.
constexpr double kShapedTextMaxPixels = 4096;
constexpr double kShapedTextMinPixels = 1.0 / 64;

// The rendering every font of the map gets, whatever the machine's fontconfig says. FreeType's
// auto-hinter at full strength puts stems on whole pixels: with the fonts' own instructions the arm of
// an "r" and the stem of the next "n" share a grey column at dialog sizes ("rn" reads "m").
void ShapedTextSubstitute(FcPattern* pattern, gpointer) {
  auto setBool = [pattern](const char* name, bool value) {
    FcPatternDel(pattern, name);
    FcPatternAddBool(pattern, name, value ? FcTrue : FcFalse);
  };
  auto setInteger = [pattern](const char* name, int value) {
    FcPatternDel(pattern, name);
    FcPatternAddInteger(pattern, name, value);
  };
  setBool(FC_ANTIALIAS, true);
  setBool(FC_HINTING, true);
  setBool(FC_AUTOHINT, true);
  setInteger(FC_HINT_STYLE, FC_HINT_FULL);
  setInteger(FC_RGBA, FC_RGBA_NONE);
  setBool(FC_EMBEDDED_BITMAP, false);
}

// The font map over the fixed files and nothing else: fontconfig never picks a font of the machine.
struct ShapedTextFonts {
  std::mutex mutex;
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;

  ShapedTextFonts() {
    FcConfig* config = FcConfigCreate();
    int added = 0;
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
      for (int style = 0; style < 4 && config; ++style) {
        std::string file = FontFileFor(face, (style & 1) != 0, (style & 2) != 0);
        if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()))) ++added;
      }
    }
    if (added == 0) {
      std::fprintf(stderr, "gfx: no font file in %s: texts are measured empty and not drawn\n",
                   FontDirectory().c_str());
      if (config) FcConfigDestroy(config);
      return;
    }
    map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);  // the map owns the configuration now
    pango_fc_font_map_set_default_substitute(PANGO_FC_FONT_MAP(map), ShapedTextSubstitute, nullptr, nullptr);
    context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // Fixed, not the locale's: the language steers the choice among the files.
    pango_context_set_language(context, pango_language_from_string("de"));
    pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
    pango_context_set_round_glyph_positions(context, TRUE);
  }
};

ShapedTextFonts& TheShapedTextFonts() {
  static auto* fonts = new ShapedTextFonts();  // never destroyed, as the faces: cairo's caches outlive it
  return *fonts;
}

void AppendShapedTextUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The text as pango takes it: valid UTF-8 (what is not becomes U+FFFD), without control characters,
// which take no room and draw nothing.
std::string ShapedTextClean(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const CodePoint& c : DecodeUtf8(text)) {
    if (c.cp < 0x20) continue;
    bool valid = c.cp <= 0x10FFFF && (c.cp < 0xD800 || c.cp > 0xDFFF);
    AppendShapedTextUtf8(out, valid ? c.cp : 0xFFFD);
  }
  return out;
}

// Sizes up to this are drawn from glyph masks on pixel targets.
constexpr double kShapedTextMaxMaskPixels = 256;

// Draws a run from the faces' glyph masks, each at a whole pixel, when the target is an image met
// upright and unscaled; false (nothing drawn) otherwise.
bool ShapedTextOnPixels(cairo_t* cr, PangoFont* font, const PangoGlyphString* glyphs, double x,
                        double baseline, double size) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || size > kShapedTextMaxMaskPixels ||
      cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE || !PANGO_IS_FC_FONT(font)) {
    return false;
  }
  FcChar8* file = nullptr;
  if (FcPatternGetString(pango_fc_font_get_pattern(PANGO_FC_FONT(font)), FC_FILE, 0, &file) !=
      FcResultMatch) {
    return false;
  }
  const FontFace* face = FaceOfFile(reinterpret_cast<const char*>(file));
  if (!face) return false;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    if (glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) return false;  // cairo draws the hex box
  }
  const int size64 = static_cast<int>(std::lround(size * 64));
  double pen = 0;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& glyph = glyphs->glyphs[i];
    if (glyph.glyph != PANGO_GLYPH_EMPTY) {
      // The pen on whole device pixels, in user units (the matrix only moves).
      double px = std::round(m.x0 + x + (pen + glyph.geometry.x_offset) / PANGO_SCALE) - m.x0;
      double py =
          std::round(m.y0 + baseline + static_cast<double>(glyph.geometry.y_offset) / PANGO_SCALE) - m.y0;
      GlyphMask mask = face->Mask(glyph.glyph, size64);
      if (mask.surface) {
        cairo_mask_surface(cr, mask.surface, px + mask.left, py - mask.top);
        cairo_surface_destroy(mask.surface);
      }
    }
    pen += glyph.geometry.width;
  }
  return true;
}

}  // namespace

struct ShapedText::Runs {
  std::vector<std::pair<PangoItem*, PangoGlyphString*>> list;  // in visual order
  ~Runs() {
    std::lock_guard lock(TheShapedTextFonts().mutex);
    for (auto& [item, glyphs] : list) {
      pango_glyph_string_free(glyphs);
      pango_item_free(item);
    }
  }
};

ShapedText::ShapedText(const FontFace& face, double pixels, std::string_view utf8) {
  if (!face.ok() || !(pixels > 0)) return;
  std::string text = ShapedTextClean(utf8);
  ShapedTextFonts& fonts = TheShapedTextFonts();
  if (text.empty() || !fonts.context) return;
  double size = std::clamp(pixels, kShapedTextMinPixels, kShapedTextMaxPixels);
  factor_ = pixels / size;
  size_ = size;

  std::lock_guard lock(fonts.mutex);
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, face.family.c_str());
  pango_font_description_set_weight(description, face.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description, face.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_font_desc_new(description));
  GList* items =
      pango_itemize(fonts.context, text.c_str(), 0, static_cast<int>(text.size()), attributes, nullptr);
  GList* visual = pango_reorder_items(items);
  g_list_free(items);
  runs_ = std::make_unique<Runs>();
  long total = 0;
  for (GList* node = visual; node; node = node->next) {
    auto* item = static_cast<PangoItem*>(node->data);
    PangoGlyphString* glyphs = pango_glyph_string_new();
    pango_shape_with_flags(text.c_str() + item->offset, item->length, text.c_str(),
                           static_cast<int>(text.size()), &item->analysis, glyphs,
                           PANGO_SHAPE_ROUND_POSITIONS);
    total += pango_glyph_string_get_width(glyphs);
    runs_->list.emplace_back(item, glyphs);
  }
  g_list_free(visual);
  pango_attr_list_unref(attributes);
  pango_font_description_free(description);
  width_ = static_cast<double>(total) / PANGO_SCALE * factor_;
}

ShapedText::~ShapedText() = default;

void ShapedText::Draw(cairo_t* cr, double baseline) const {
  if (!runs_) return;
  std::lock_guard lock(TheShapedTextFonts().mutex);
  cairo_save(cr);
  cairo_scale(cr, factor_, factor_);
  double x = 0;
  for (const auto& [item, glyphs] : runs_->list) {
    cairo_move_to(cr, x, baseline / factor_);
    if (!ShapedTextOnPixels(cr, item->analysis.font, glyphs, x, baseline / factor_, size_)) {
      pango_cairo_show_glyph_string(cr, item->analysis.font, glyphs);
    }
    x += static_cast<double>(pango_glyph_string_get_width(glyphs)) / PANGO_SCALE;
  }
  cairo_restore(cr);
}

}  // namespace gfx
