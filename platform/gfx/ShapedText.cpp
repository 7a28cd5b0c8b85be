#include "ShapedText.h"

#include "FontFace.h"
#include "gfx/Objects.h"
#include "os/CodePage.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gfx {

namespace {

// Pango keeps sizes in 1/1024 of a pixel in 32 bits; larger sizes are shaped at this one and scaled
// (hinting means nothing there), as are sizes too small to shape.
constexpr double kShapedTextMaxPixels = 4096;
constexpr double kShapedTextMinPixels = 1.0 / 64;

// The rendering every font of the map gets, whatever the machine's fontconfig says: the same hinter as
// the glyph masks on pixels (FontFace::Mask), here in its grey mode for what cairo draws (PDF, turned
// or scaled text).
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
// The configuration is the process's one (fontconfig's current), so neither pango nor cairo loads the
// machine's. Everything is given back at exit, fontconfig's own state too: the leak checker cannot
// follow a pattern's elements (kept at an offset, not behind a pointer), so a pattern alive then
// would count as lost.
struct ShapedTextFonts {
  std::mutex mutex;
  FcConfig* config = nullptr;
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;
  std::unordered_map<std::string, std::shared_ptr<ShapedText::Line>> lines;  // by size, file and text

  ShapedTextFonts() {
    config = FcConfigCreate();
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
      config = nullptr;
      return;
    }
    FcConfigSetCurrent(config);
    map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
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

  // At exit: the shaped lines, the map with all it keeps (once pango's matching threads, which hold
  // the map while they work, have let it go), the configuration and fontconfig's own state.
  void Close() {
    std::lock_guard lock(mutex);
    lines.clear();
    if (context) g_object_unref(context);
    context = nullptr;
    if (map) {
      // The map's end alone would keep its reference to the configuration.
      pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), nullptr);
      GWeakRef gone;
      g_weak_ref_init(&gone, map);
      g_object_unref(map);
      map = nullptr;
      for (int wait = 0; wait < 400; ++wait) {
        GObject* alive = static_cast<GObject*>(g_weak_ref_get(&gone));
        if (!alive) break;
        g_object_unref(alive);
        g_usleep(5000);
      }
      g_weak_ref_clear(&gone);
    }
    if (!config) return;
    FcConfigDestroy(config);
    config = nullptr;
    FcFini();
  }
};

ShapedTextFonts& TheShapedTextFonts() {
  // Never destroyed: a text measured after the exit's release finds no map and is empty.
  static auto* fonts = [] {
    auto* made = new ShapedTextFonts();
    std::atexit([] { TheShapedTextFonts().Close(); });
    return made;
  }();
  return *fonts;
}

// Appends the text as pango takes it: valid UTF-8 (what is not becomes U+FFFD), without control
// characters, which take no room and draw nothing.
void AppendShapedTextClean(std::string& out, std::string_view text) {
  // Most texts need nothing done: well-formed and free of control characters.
  if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }) &&
      os::IsValidUtf8(text)) {
    out += text;
    return;
  }
  for (const CodePoint& c : DecodeUtf8(text)) {
    if (c.cp >= 0x20) os::AppendUtf8(out, c.cp);  // surrogates and what lies beyond become U+FFFD
  }
}

// Sizes up to this are drawn from glyph masks on pixel targets, lines up to this many pixels.
constexpr double kShapedTextMaxMaskPixels = 256;
constexpr long kShapedTextMaxMaskArea = 4'000'000;
// Shaped lines kept for the next measure or drawing of the same text.
constexpr size_t kShapedTextCacheSize = 4096;

}  // namespace

// One shaped line, cached and shared by every ShapedText of the same face, size and text. Made,
// drawn and destroyed with the fonts' lock held.
struct ShapedText::Line {
  std::vector<std::pair<PangoItem*, PangoGlyphString*>> runs;  // in visual order
  double width = 0;                                            // pixels of the size shaped at
  double size = 0;
  // The glyphs hinted for whole pixels (FontFace::Mask) on one 8-bit alpha image, offset from the
  // start of the baseline; made on the first drawing onto pixels.
  bool maskTried = false;
  bool maskable = false;
  cairo_surface_t* mask = nullptr;
  int maskLeft = 0;
  int maskTop = 0;

  ~Line() {
    for (auto& [item, glyphs] : runs) {
      pango_glyph_string_free(glyphs);
      pango_item_free(item);
    }
    if (mask) cairo_surface_destroy(mask);
  }

  void MakeMask() {
    maskTried = true;
    if (size > kShapedTextMaxMaskPixels) return;
    struct Placed {
      GlyphMask glyph;
      long x, y;
    };
    std::vector<Placed> placed;
    auto release = [&placed] {
      for (Placed& p : placed)
        if (p.glyph.surface) cairo_surface_destroy(p.glyph.surface);
    };
    const int size64 = static_cast<int>(std::lround(size * 64));
    long pen = 0;  // pango units
    long left = 0, top = 0, right = 0, bottom = 0;
    for (const auto& [item, glyphs] : runs) {
      FcChar8* file = nullptr;
      const FontFace* face = nullptr;
      if (PANGO_IS_FC_FONT(item->analysis.font) &&
          FcPatternGetString(pango_fc_font_get_pattern(PANGO_FC_FONT(item->analysis.font)), FC_FILE, 0,
                             &file) == FcResultMatch) {
        face = FaceOfFile(reinterpret_cast<const char*>(file));
      }
      if (!face) return release();
      for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& info = glyphs->glyphs[i];
        if (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) return release();  // cairo draws the hex box
        if (info.glyph != PANGO_GLYPH_EMPTY) {
          GlyphMask glyph = face->Mask(info.glyph, size64);
          if (glyph.surface) {
            long x =
                std::lround(static_cast<double>(pen + info.geometry.x_offset) / PANGO_SCALE) + glyph.left;
            long y = std::lround(static_cast<double>(info.geometry.y_offset) / PANGO_SCALE) - glyph.top;
            long r = x + cairo_image_surface_get_width(glyph.surface);
            long b = y + cairo_image_surface_get_height(glyph.surface);
            if (placed.empty()) {
              left = x, top = y, right = r, bottom = b;
            } else {
              left = std::min(left, x), top = std::min(top, y);
              right = std::max(right, r), bottom = std::max(bottom, b);
            }
            placed.push_back({glyph, x, y});
          }
        }
        pen += info.geometry.width;
      }
    }
    if ((right - left) * (bottom - top) > kShapedTextMaxMaskArea) return release();
    maskable = true;
    if (!placed.empty()) {
      mask = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(right - left),
                                        static_cast<int>(bottom - top));
      cairo_t* cr = cairo_create(mask);
      for (const Placed& p : placed) {
        cairo_mask_surface(cr, p.glyph.surface, static_cast<double>(p.x - left),
                           static_cast<double>(p.y - top));
      }
      cairo_destroy(cr);
      maskLeft = static_cast<int>(left);
      maskTop = static_cast<int>(top);
    }
    release();
  }
};

ShapedText::ShapedText(const FontFace& face, double pixels, std::string_view utf8) {
  if (!face.ok() || !(pixels > 0)) return;
  ShapedTextFonts& fonts = TheShapedTextFonts();
  const double size = std::clamp(pixels, kShapedTextMinPixels, kShapedTextMaxPixels);
  // The cache key, size, file and text, in a buffer of the thread: a hit allocates nothing.
  thread_local std::string key;
  key.assign(reinterpret_cast<const char*>(&size), sizeof size);
  key += face.file();
  key += '\0';
  const size_t textStart = key.size();
  AppendShapedTextClean(key, utf8);
  if (key.size() == textStart) return;
  factor_ = pixels / size;

  std::lock_guard lock(fonts.mutex);
  auto cached = fonts.lines.find(key);
  if (cached != fonts.lines.end()) {
    line_ = cached->second;
    width_ = line_->width * factor_;
    return;
  }
  if (!fonts.context) return;  // released at exit
  if (fonts.lines.size() >= kShapedTextCacheSize) fonts.lines.clear();
  const std::string text = key.substr(textStart);
  auto line = std::make_shared<Line>();
  line->size = size;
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
  long total = 0;
  for (GList* node = visual; node; node = node->next) {
    auto* item = static_cast<PangoItem*>(node->data);
    PangoGlyphString* glyphs = pango_glyph_string_new();
    pango_shape_with_flags(text.c_str() + item->offset, item->length, text.c_str(),
                           static_cast<int>(text.size()), &item->analysis, glyphs,
                           PANGO_SHAPE_ROUND_POSITIONS);
    total += pango_glyph_string_get_width(glyphs);
    line->runs.emplace_back(item, glyphs);
  }
  g_list_free(visual);
  pango_attr_list_unref(attributes);
  pango_font_description_free(description);
  line->width = static_cast<double>(total) / PANGO_SCALE;
  width_ = line->width * factor_;
  fonts.lines.emplace(key, line);
  line_ = std::move(line);
}

ShapedText::~ShapedText() {
  if (!line_) return;
  std::lock_guard lock(TheShapedTextFonts().mutex);
  line_.reset();
}

void ShapedText::Draw(cairo_t* cr, double baseline) const {
  if (!line_) return;
  std::lock_guard lock(TheShapedTextFonts().mutex);
  cairo_save(cr);
  cairo_scale(cr, factor_, factor_);
  baseline /= factor_;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Onto pixels met upright and unscaled the line is one mask, its pen on a whole pixel.
  if (m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 &&
      cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE) {
    if (!line_->maskTried) line_->MakeMask();
    if (line_->maskable) {
      if (line_->mask) {
        double x = std::round(m.x0) - m.x0, y = std::round(m.y0 + baseline) - m.y0;
        cairo_mask_surface(cr, line_->mask, x + line_->maskLeft, y + line_->maskTop);
      }
      cairo_restore(cr);
      return;
    }
  }
  double x = 0;
  for (const auto& [item, glyphs] : line_->runs) {
    cairo_move_to(cr, x, baseline);
    pango_cairo_show_glyph_string(cr, item->analysis.font, glyphs);
    x += static_cast<double>(pango_glyph_string_get_width(glyphs)) / PANGO_SCALE;
  }
  cairo_restore(cr);
}

}  // namespace gfx
