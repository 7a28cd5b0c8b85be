/*
 * Provides a Windows-style device context on top of cairo, drawing into an image, a PDF document,
 * a recording or a bitmap selected into a memory context. Drawing calls turn logical coordinates
 * into device units with the mapping kept in DCState, and the base matrix takes those to the cairo
 * surface. Selected pens, brushes, fonts and bitmaps are held as plain pointers and must outlive
 * their use here. A PDF reaches the disk in EndDoc, which the destructor calls if nobody else did.
 * After EndDoc or CloseRecording the context no longer draws.
 */
#include "gfx/DC.h"

#include "FontFace.h"
#include "Internal.h"
#include "ShapedText.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace gfx {

namespace {

enum class Kind { Image, Pdf, Recording, Memory };

// The values GetDeviceCaps answers with. dpiX and dpiY also set the scale of the metric, English
// and twips mapping modes.
struct Caps {
  int technology = DT_RASDISPLAY;
  int horzRes = 0;
  int vertRes = 0;
  int dpiX = kScreenDpi;
  int dpiY = kScreenDpi;
  int physicalWidth = 0;
  int physicalHeight = 0;
  int offsetX = 0;
  int offsetY = 0;
  int bitsPixel = 32;
  int numColors = -1;
};

Caps ScreenCaps(int width, int height) {
  Caps c;
  c.horzRes = width;
  c.vertRes = height;
  return c;
}

void SetSource(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// An extent counts only in the scalable mapping modes, and never as zero; returns the one before.
SIZE SetExtent(SIZE& extent, int mapMode, int cx, int cy) {
  SIZE old = extent;
  if ((mapMode == MM_ISOTROPIC || mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) extent = {cx, cy};
  return old;
}

// The clamp keeps the conversion inside the range of int: 2e9 lies just below 2147483647.
int ToInt(double v) {
  return static_cast<int>(std::lround(std::clamp(v, -2e9, 2e9)));
}

// A rectangle in device units. Dev delivers whole numbers with l <= r and t <= b.
struct DRect {
  double l, t, r, b;
};

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// What SaveDC stacks and RestoreDC brings back. The objects are not owned. The clip is kept in
// device units, so a later change of the mapping does not move it.
struct DCState {
  const Pen* pen = nullptr;
  const Brush* brush = nullptr;
  const Font* font = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int mapMode = MM_TEXT;
  POINT windowOrg;
  SIZE windowExt{1, 1};
  POINT viewportOrg;
  SIZE viewportExt{1, 1};
  POINT current;
  bool clipped = false;
  DRect clip{0, 0, 0, 0};  // device units
};

struct DCImpl {
  Kind kind = Kind::Image;
  Caps caps;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // The identity except for PDFs, where it scales to points and shifts by the printer margin.
  cairo_matrix_t base;  // device units -> surface units
  DCState st;
  std::vector<DCState> saved;
  // Image and memory contexts.
  Bitmap image;
  // The bitmap a memory context draws into, owned by the caller. While it is null, the 1 by 1
  // `image` takes its place.
  Bitmap* selected = nullptr;
  // Printer.
  std::string pdfPath;
  // Cairo's PDF surface holds the address of this string and appends to it, so it must stay in
  // place as long as the surface lives.
  std::string pdfBytes;
  bool landscape = false;
  bool finished = false;
  std::function<bool(bool written)> endDocAction;
  // Recording.
  int frameWidth = 0;
  int frameHeight = 0;

  // This body runs before the members are destroyed, so a PDF surface that still writes its last
  // bytes here finds pdfBytes alive.
  ~DCImpl() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }

  // False after EndDoc or CloseRecording, and from the start for a context made by
  // CreatePrinterInfo, which measures but does not draw.
  bool Ready() const { return cr != nullptr && !finished; }

  // Called before a path is laid: it makes device units the current coordinates and drops any path
  // left over.
  void Begin() {
    cairo_set_matrix(cr, &base);
    cairo_new_path(cr);
  }

  // A new cairo context starts with default settings, so the antialiasing and the clip have to be
  // set again.
  void Bind(cairo_surface_t* s) {
    if (cr) cairo_destroy(cr);
    cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);  // shapes; texts bring their own options
    ApplyClip();
  }

  void ApplyClip() {
    if (!cr) return;
    // Cairo can only narrow a clip, so it is taken away entirely and built again from the state.
    cairo_reset_clip(cr);
    if (st.clipped) {
      Begin();
      cairo_rectangle(cr, st.clip.l, st.clip.t, st.clip.r - st.clip.l, st.clip.b - st.clip.t);
      cairo_clip(cr);
    }
  }

  // Delivers device units per logical unit. The fixed modes divide the resolution by their units
  // per inch: at 96 dpi MM_LOMETRIC gives 96 / 254, about 0.378, so 254 units cover 96 pixels.
  // Their y scale is negative because logical y grows upwards.
  void Scales(double& sx, double& sy) const {
    double perInch = 0;
    switch (st.mapMode) {
      case MM_LOMETRIC:
        perInch = 254;
        break;
      case MM_HIMETRIC:
        perInch = 2540;
        break;
      case MM_LOENGLISH:
        perInch = 100;
        break;
      case MM_HIENGLISH:
        perInch = 1000;
        break;
      case MM_TWIPS:
        perInch = 1440;
        break;
      case MM_ISOTROPIC:
      case MM_ANISOTROPIC: {
        sx = st.windowExt.cx ? static_cast<double>(st.viewportExt.cx) / st.windowExt.cx : 1.0;
        sy = st.windowExt.cy ? static_cast<double>(st.viewportExt.cy) / st.windowExt.cy : 1.0;
        // Both axes take the smaller scale but keep their directions: 2 and -0.5 become 0.5 and
        // -0.5.
        if (st.mapMode == MM_ISOTROPIC) {
          double m = std::min(std::fabs(sx), std::fabs(sy));
          sx = std::copysign(m, sx);
          sy = std::copysign(m, sy);
        }
        return;
      }
      default:
        sx = sy = 1.0;
        return;
    }
    sx = caps.dpiX / perInch;
    sy = -caps.dpiY / perInch;
  }

  // With window origin 10, scale 2 and viewport origin 5, x = 30 gives (30 - 10) * 2 + 5 = 45.
  double DX(double x) const {
    double sx, sy;
    Scales(sx, sy);
    return (x - st.windowOrg.x) * sx + st.viewportOrg.x;
  }
  double DY(double y) const {
    double sx, sy;
    Scales(sx, sy);
    return (y - st.windowOrg.y) * sy + st.viewportOrg.y;
  }
  // The inverse of DX: 45 leads back to 30 in the same example. The division relies on SetExtent
  // refusing zero extents.
  double LX(double x) const {
    double sx, sy;
    Scales(sx, sy);
    return (x - st.viewportOrg.x) / sx + st.windowOrg.x;
  }
  double LY(double y) const {
    double sx, sy;
    Scales(sx, sy);
    return (y - st.viewportOrg.y) / sy + st.windowOrg.y;
  }
  // Edges are rounded one by one, so two rectangles that share a logical edge meet without gap or
  // overlap. Sorting them afterwards makes up for mapping modes that flip an axis.
  DRect Dev(int l, int t, int r, int b) const {
    double x0 = std::round(DX(l)), x1 = std::round(DX(r)), y0 = std::round(DY(t)), y1 = std::round(DY(b));
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  }

  bool HasPen() const { return st.pen && st.pen->style() != PS_NULL; }
  bool HasBrush() const { return st.brush && st.brush->style() != BS_NULL; }

  // A width of 0 or less means one device pixel at any scale. Other widths follow the horizontal
  // scale, down to one pixel: 3 units at 0.378 give 1.13, rounded to 1.
  double PenWidth() const {
    if (!st.pen || st.pen->width() <= 0) return 1.0;
    double sx, sy;
    Scales(sx, sy);
    return std::max(1.0, std::round(st.pen->width() * std::fabs(sx)));
  }

  // Strokes the current path and uses it up. The callers make sure that a pen is selected and that
  // the path is in device units. Dash lengths grow with the pen: a width of 2 gives dashes of 12
  // with gaps of 4.
  void StrokeWithPen() {
    double w = PenWidth();
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    switch (st.pen->style()) {
      case PS_DASH: {
        double d[] = {6 * w, 2 * w};
        cairo_set_dash(cr, d, 2, 0);
        break;
      }
      case PS_DOT: {
        double d[] = {w, w};
        cairo_set_dash(cr, d, 2, 0);
        break;
      }
      case PS_DASHDOT: {
        double d[] = {6 * w, 2 * w, w, 2 * w};
        cairo_set_dash(cr, d, 4, 0);
        break;
      }
      // The remaining styles, PS_INSIDEFRAME among them, are drawn solid.
      default:
        cairo_set_dash(cr, nullptr, 0, 0);
        break;
    }
    SetSource(cr, st.pen->color());
    cairo_stroke(cr);
    // The dash pattern would otherwise stay on the cairo context.
    cairo_set_dash(cr, nullptr, 0, 0);
  }

  // Outlines follow the platform's rule: the right and bottom edges are excluded, the pen runs along
  // the inside pixels; without a pen the inside shrinks by one pixel on those edges.
  template <typename PathFn>
  void Shape(DRect d, PathFn path) {
    // `path` lays the outline for given edges and is called separately for the inside and for the
    // pen, since cairo_fill uses the path up. The pen comes second so that it lies on top of the
    // filling.
    Begin();
    if (HasBrush()) {
      if (HasPen()) {
        path(d.l, d.t, d.r, d.b);
      } else {
        path(d.l, d.t, d.r - 1, d.b - 1);
      }
      SetSource(cr, st.brush->color());
      cairo_fill(cr);
    }
    if (HasPen()) {
      double w = PenWidth();
      // Half a pixel puts a thin stroke on pixel centres: edges 0 and 10 become 0.5 and 9.5, which
      // covers pixels 0 to 9. PS_INSIDEFRAME moves in by half the pen, so a wide stroke stays
      // within the edges.
      double inset = st.pen->style() == PS_INSIDEFRAME ? w / 2 : 0.5;
      path(d.l + inset, d.t + inset, d.r - inset, d.b - inset);
      StrokeWithPen();
    }
  }

  void DrawLine(double x0, double y0, double x1, double y1) {
    Begin();
    double w = PenWidth();
    if (w <= 1.0) {
      // One-pixel lines cover the start pixel and stop before the end pixel.
      double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
      // A line without length draws nothing here, and the division below would have no direction
      // to work with.
      if (len == 0) return;
      // Half a pixel against the direction of the line: from (0, 0) to (10, 0) the stroke runs
      // from x = 0 to 10 at y = 0.5 and covers pixels 0 to 9.
      double ux = dx / len * 0.5, uy = dy / len * 0.5;
      cairo_move_to(cr, x0 + 0.5 - ux, y0 + 0.5 - uy);
      cairo_line_to(cr, x1 + 0.5 - ux, y1 + 0.5 - uy);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    } else {
      // Wide lines keep their exact end points; the round caps close the corners between joined
      // segments.
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y1);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    }
    StrokeWithPen();
  }

  // Device pixels per logical unit vertically: texts are shaped at the size they have on the device.
  double TextScale() const {
    double sx, sy;
    Scales(sx, sy);
    return std::fabs(sy);
  }

  double TextWidthOf(const Font& font, const FontMetrics& m, std::string_view text) const {
    return TextWidth(font, m, TextScale(), text);
  }

  // One run of text with its cell's top left at logical (x, y).
  void DrawTextRun(double x, double y, std::string_view text, const RECT* clipRect, bool opaqueCell) {
    const Font& font = *st.font;
    double sx, sy;
    Scales(sx, sy);
    const double ax = std::fabs(sx), ay = std::fabs(sy);
    // Without a usable font face or a vertical scale above 0 nothing can be shaped, and the scale
    // is a divisor further down.
    if (!font.face().ok() || !Ready() || !(ay > 0)) return;
    FontMetrics m = MetricsOf(font);
    // Shaped at the em size in device pixels, so the widths belong to the glyphs that are really
    // drawn.
    ShapedText shaped(font.face(), m.em * ay, text);
    Begin();
    // Closed by the restore at the end. The clip, the shift, the rotation and the scale must not
    // outlast this run.
    cairo_save(cr);
    if (clipRect) {
      DRect d = Dev(clipRect->left, clipRect->top, clipRect->right, clipRect->bottom);
      cairo_rectangle(cr, d.l, d.t, d.r - d.l, d.b - d.t);
      cairo_clip(cr);
    }
    // The order matters: the origin moves to the cell's corner, the run turns around that corner,
    // and then logical units are scaled.
    cairo_translate(cr, DX(x), DY(y));
    // lfEscapement counts tenths of a degree counter-clockwise: 900 gives -pi / 2, a turn upwards
    // in cairo, where y grows downwards.
    cairo_rotate(cr, -font.logFont().lfEscapement * std::numbers::pi / 1800.0);
    // The scales are used without their signs, so text stays upright and unmirrored in modes where
    // an axis is flipped.
    cairo_scale(cr, ax, ay);
    // The shaped width is in device pixels; dividing by the scale gives logical units, rounded to
    // a whole one.
    double width = std::round(shaped.Width() / ay);
    // The cell is filled before the glyphs, which would otherwise be covered.
    if (opaqueCell && st.bkMode == OPAQUE) {
      cairo_rectangle(cr, 0, 0, width, m.height);
      SetSource(cr, st.bkColor);
      cairo_fill(cr);
    }
    SetSource(cr, st.textColor);
    // Larger glyphs are left out, while the background above and the bars below are still drawn.
    if (m.em * std::max(ax, ay) <= kMaxGlyphPixels) {
      // The glyphs in device pixels of the em: the size they were shaped and hinted at.
      cairo_save(cr);
      // Takes the vertical scale out again, because the glyphs already have their device size.
      // What remains horizontally is ax / ay: with scales 2 and 1 the glyphs come out twice as
      // wide.
      cairo_scale(cr, 1 / ay, 1 / ay);
      shaped.Draw(cr, m.ascent * ay);
      cairo_restore(cr);
    }
    const FontFace& face = font.face();
    auto bar = [&](double position, double thickness) {
      // At least one device pixel thick: at a scale of 0.25 that is 4 logical units.
      double t = std::max(thickness * m.scale, 1.0 / std::max(ay, 1e-9));
      // The bar's position is measured upwards from the baseline, which lies at the ascent, and
      // the bar is centred on it.
      cairo_rectangle(cr, 0, m.ascent - position * m.scale - t / 2, width, t);
      cairo_fill(cr);
    };
    if (font.logFont().lfUnderline) bar(face.underlinePosition, face.underlineThickness);
    if (font.logFont().lfStrikeOut) bar(face.strikeoutPosition, face.strikeoutSize);
    cairo_restore(cr);
  }
};

// ---- Recording -------------------------------------------------------------------------------------

Recording::Recording(std::unique_ptr<RecordingData> data) : data_(std::move(data)) {}
Recording::~Recording() = default;
int Recording::Width() const {
  return data_->width;
}
int Recording::Height() const {
  return data_->height;
}

// ---- Creation --------------------------------------------------------------------------------------

DC::DC(std::unique_ptr<DCImpl> impl) : impl_(std::move(impl)) {
  impl_->st.pen = StockPen(BLACK_PEN);
  impl_->st.brush = StockBrush(WHITE_BRUSH);
  impl_->st.font = StockFont(SYSTEM_FONT);
}

DC::~DC() {
  // The result is lost here. A caller who must know whether the file was written calls EndDoc
  // itself.
  if (impl_->kind == Kind::Pdf && !impl_->finished) EndDoc();
}

std::unique_ptr<DC> DC::CreateImage(int width, int height, COLORREF fill) {
  auto impl = std::make_unique<DCImpl>();
  impl->kind = Kind::Image;
  width = std::clamp(width, 1, kMaxImageSide);
  height = std::clamp(height, 1, kMaxImageSide);
  // When the two sides together are still refused, the width stays and the height falls to what
  // kMaxImagePixels allows, with at least one row.
  if (!ImageSizeOk(width, height)) height = std::max(1, static_cast<int>(kMaxImagePixels / width));
  impl->image = Bitmap(width, height, fill);
  impl->caps = ScreenCaps(width, height);
  cairo_matrix_init_identity(&impl->base);
  impl->Bind(impl->image.data()->surface);
  return std::unique_ptr<DC>(new DC(std::move(impl)));
}

// Sets up an A4 page whose device units are printer pixels, with the origin at the corner of the
// printable area. HORZRES and VERTRES leave out the margin on both sides. The file itself is not
// touched before EndDoc.
std::unique_ptr<DC> DC::CreatePdf(std::string_view path, bool landscape) {
  auto impl = std::make_unique<DCImpl>();
  impl->kind = Kind::Pdf;
  impl->pdfPath = std::string(path);
  impl->landscape = landscape;
  Caps& c = impl->caps;
  c.technology = DT_RASPRINTER;
  c.dpiX = c.dpiY = kPrinterDpi;
  c.physicalWidth = landscape ? kA4HeightPixels : kA4WidthPixels;
  c.physicalHeight = landscape ? kA4WidthPixels : kA4HeightPixels;
  c.offsetX = c.offsetY = kPrinterMargin;
  c.horzRes = c.physicalWidth - 2 * kPrinterMargin;
  c.vertRes = c.physicalHeight - 2 * kPrinterMargin;
  c.bitsPixel = 24;
  // A point is 1/72 inch: at 600 dpi, for example, a device unit would be 0.12 points.
  double points = 72.0 / kPrinterDpi;
  impl->surface = cairo_pdf_surface_create_for_stream(AppendToString, &impl->pdfBytes,
                                                      c.physicalWidth * points, c.physicalHeight * points);
  cairo_pdf_surface_set_metadata(impl->surface, CAIRO_PDF_METADATA_CREATOR, "Dirur");
  cairo_matrix_init_scale(&impl->base, points, points);
  // Cairo applies the translation before the scale set above, so the margin is given in device
  // units and not in points.
  cairo_matrix_translate(&impl->base, kPrinterMargin, kPrinterMargin);
  impl->Bind(impl->surface);
  return std::unique_ptr<DC>(new DC(std::move(impl)));
}

// A context for measuring a page: it has the capabilities and mapping of a PDF context, but
// document and drawing calls are turned down.
std::unique_ptr<DC> DC::CreatePrinterInfo(bool landscape) {
  std::unique_ptr<DC> dc = CreatePdf({}, landscape);
  dc->impl_->finished = true;  // no document: nothing to write at the end
  return dc;
}

// Takes over the reference's resolution, so the fixed mapping modes scale as they do there. The
// frame is at least 1 by 1, because PlayRecording divides by its sides.
std::unique_ptr<DC> DC::CreateRecording(int width, int height, const DC* reference) {
  auto impl = std::make_unique<DCImpl>();
  impl->kind = Kind::Recording;
  impl->frameWidth = std::max(width, 1);
  impl->frameHeight = std::max(height, 1);
  impl->caps = reference ? reference->impl_->caps : ScreenCaps(1920, 1080);
  impl->caps.technology = DT_METAFILE;
  cairo_rectangle_t extents{0, 0, static_cast<double>(impl->frameWidth),
                            static_cast<double>(impl->frameHeight)};
  impl->surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  cairo_matrix_init_identity(&impl->base);
  impl->Bind(impl->surface);
  return std::unique_ptr<DC>(new DC(std::move(impl)));
}

std::unique_ptr<DC> DC::CreateCompatibleDC(const DC* reference) {
  auto impl = std::make_unique<DCImpl>();
  impl->kind = Kind::Memory;
  impl->caps = reference ? reference->impl_->caps : ScreenCaps(1920, 1080);
  // A memory context holds pixels even when the reference is a recording, so it reports itself as
  // a raster display.
  if (impl->caps.technology == DT_METAFILE) impl->caps.technology = DT_RASDISPLAY;
  // Something to draw on until a bitmap is selected.
  impl->image = Bitmap(1, 1, RGB(255, 255, 255));
  cairo_matrix_init_identity(&impl->base);
  impl->Bind(impl->image.data()->surface);
  return std::unique_ptr<DC>(new DC(std::move(impl)));
}

// ---- Documents -------------------------------------------------------------------------------------

int DC::StartDoc(std::string_view name) {
  if (impl_->kind != Kind::Pdf || impl_->finished) return 0;
  // The document's name is the file's title; cairo takes UTF-8 up to the first zero byte.
  std::string title = os::ToUtf8(name.substr(0, name.find('\0')), os::CP_UTF8);
  cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  return 1;
}
// Just checks the state: cairo opens the first page with the surface and the next one after
// EndPage.
int DC::StartPage() {
  return impl_->kind == Kind::Pdf && !impl_->finished ? 1 : 0;
}

int DC::EndPage() {
  if (impl_->kind != Kind::Pdf || impl_->finished) return 0;
  // Emits the page and leaves an empty one. The mapping, the clip and the selected objects carry
  // over.
  cairo_show_page(impl_->cr);
  return 1;
}

// The order is fixed: the drawing context goes first, finishing the surface then pushes the last
// bytes into pdfBytes, and after that the bytes can be written.
int DC::EndDoc() {
  if (impl_->kind != Kind::Pdf || impl_->finished) return 0;
  cairo_destroy(impl_->cr);
  impl_->cr = nullptr;
  cairo_surface_finish(impl_->surface);
  // Set before the action below runs, so an EndDoc called from inside it returns 0 at once.
  impl_->finished = true;
  bool ok = cairo_surface_status(impl_->surface) == CAIRO_STATUS_SUCCESS &&
            os::WriteFileAtomic(impl_->pdfPath, impl_->pdfBytes);
  impl_->pdfBytes.clear();
  // The action also runs after a failed write and is told so. It can turn a success into a
  // failure, but not the other way round.
  if (impl_->endDocAction) ok = impl_->endDocAction(ok) && ok;
  // Releases whatever the action had captured.
  impl_->endDocAction = nullptr;
  return ok ? 1 : 0;
}

void DC::SetEndDocAction(std::function<bool(bool written)> action) {
  impl_->endDocAction = std::move(action);
}

bool DC::IsPrinting() const {
  return impl_->kind == Kind::Pdf;
}

int DC::GetDeviceCaps(int index) const {
  const Caps& c = impl_->caps;
  switch (index) {
    case TECHNOLOGY:
      return c.technology;
    case HORZRES:
      return c.horzRes;
    case VERTRES:
      return c.vertRes;
    case HORZSIZE:
      // Pixels to millimetres: 960 pixels at 96 dpi are 10 inches, that is 254.
      return static_cast<int>(std::lround(c.horzRes * 25.4 / c.dpiX));
    case VERTSIZE:
      return static_cast<int>(std::lround(c.vertRes * 25.4 / c.dpiY));
    case LOGPIXELSX:
      return c.dpiX;
    case LOGPIXELSY:
      return c.dpiY;
    case PHYSICALWIDTH:
      return c.physicalWidth;
    case PHYSICALHEIGHT:
      return c.physicalHeight;
    case PHYSICALOFFSETX:
      return c.offsetX;
    case PHYSICALOFFSETY:
      return c.offsetY;
    case BITSPIXEL:
      return c.bitsPixel;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return c.numColors;
    case RASTERCAPS:
      return 0x0001 | 0x0008 | 0x0800;  // RC_BITBLT, RC_BITMAP64, RC_STRETCHBLT
    default:
      return 0;
  }
}

// Ends the recording and passes it on. The extra reference keeps the cairo surface alive when this
// context goes away. A second call returns null.
std::unique_ptr<Recording> DC::CloseRecording() {
  if (impl_->kind != Kind::Recording || impl_->finished) return nullptr;
  auto data = std::make_unique<RecordingData>();
  data->surface = cairo_surface_reference(impl_->surface);
  data->width = impl_->frameWidth;
  data->height = impl_->frameHeight;
  cairo_destroy(impl_->cr);
  impl_->cr = nullptr;
  impl_->finished = true;
  return std::make_unique<Recording>(std::move(data));
}

bool DC::PlayRecording(const Recording& recording, const RECT& target) {
  if (!impl_->Ready() || !recording.data()) return false;
  DRect d = impl_->Dev(target.left, target.top, target.right, target.bottom);
  if (d.r <= d.l || d.b <= d.t) return false;
  cairo_t* cr = impl_->cr;
  impl_->Begin();
  cairo_save(cr);
  cairo_translate(cr, d.l, d.t);
  // Stretches the frame onto the target, each axis for itself: a frame 100 wide shown on 50 device
  // units gets 0.5.
  cairo_scale(cr, (d.r - d.l) / recording.Width(), (d.b - d.t) / recording.Height());
  // Limits the result to the frame.
  cairo_rectangle(cr, 0, 0, recording.Width(), recording.Height());
  cairo_clip(cr);
  cairo_set_source_surface(cr, recording.data()->surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

// PDF and recording contexts have no pixels and give null. GetPixel, SavePng and the source side
// of StretchBlt rely on that answer.
const Bitmap* DC::GetImage() const {
  if (impl_->kind == Kind::Image) return &impl_->image;
  if (impl_->kind == Kind::Memory) return impl_->selected ? impl_->selected : &impl_->image;
  return nullptr;
}

bool DC::SavePng(std::string_view path) const {
  const Bitmap* image = GetImage();
  return image && image->SavePng(path);
}

// ---- State -----------------------------------------------------------------------------------------

int DC::SaveDC() {
  impl_->saved.push_back(impl_->st);
  return static_cast<int>(impl_->saved.size());
}

// -1 means the latest state. Going back to an older one drops the later ones too: with four saved
// states, RestoreDC(2) leaves one on the stack. A bitmap selected into a memory context is not
// part of the state and stays.
bool DC::RestoreDC(int saved) {
  auto& stack = impl_->saved;
  if (saved == -1) saved = static_cast<int>(stack.size());
  if (saved < 1 || saved > static_cast<int>(stack.size())) return false;
  impl_->st = stack[static_cast<size_t>(saved - 1)];
  stack.resize(static_cast<size_t>(saved - 1));
  // The clip also lives in the cairo context, which knows nothing of the restored state.
  impl_->ApplyClip();
  return true;
}

// Returns the previous mode, or 0 for an unknown one. The fixed modes put the extents back to 1;
// the origins stay.
int DC::SetMapMode(int mode) {
  int old = impl_->st.mapMode;
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  impl_->st.mapMode = mode;
  if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) {
    impl_->st.windowExt = {1, 1};
    impl_->st.viewportExt = {1, 1};
  }
  return old;
}

int DC::GetMapMode() const {
  return impl_->st.mapMode;
}

POINT DC::SetWindowOrg(int x, int y) {
  POINT old = impl_->st.windowOrg;
  impl_->st.windowOrg = {x, y};
  return old;
}

// Works in MM_ISOTROPIC and MM_ANISOTROPIC, so the mode has to be set first. In other modes, or
// with a zero side, the extent stays and is returned.
SIZE DC::SetWindowExt(int cx, int cy) {
  return SetExtent(impl_->st.windowExt, impl_->st.mapMode, cx, cy);
}

POINT DC::SetViewportOrg(int x, int y) {
  POINT old = impl_->st.viewportOrg;
  impl_->st.viewportOrg = {x, y};
  return old;
}

SIZE DC::SetViewportExt(int cx, int cy) {
  return SetExtent(impl_->st.viewportExt, impl_->st.mapMode, cx, cy);
}

POINT DC::GetWindowOrg() const {
  return impl_->st.windowOrg;
}
SIZE DC::GetWindowExt() const {
  return impl_->st.windowExt;
}
POINT DC::GetViewportOrg() const {
  return impl_->st.viewportOrg;
}
SIZE DC::GetViewportExt() const {
  return impl_->st.viewportExt;
}

void DC::LPtoDP(POINT* points, int count) const {
  for (int i = 0; i < count; ++i) {
    points[i] = {static_cast<int>(std::lround(impl_->DX(points[i].x))),
                 static_cast<int>(std::lround(impl_->DY(points[i].y)))};
  }
}

void DC::DPtoLP(POINT* points, int count) const {
  for (int i = 0; i < count; ++i) {
    points[i] = {static_cast<int>(std::lround(impl_->LX(points[i].x))),
                 static_cast<int>(std::lround(impl_->LY(points[i].y)))};
  }
}

// The corners are mapped one by one and not sorted: where y grows upwards, a logical top of 0 and
// bottom of 100 give a device bottom smaller than the top.
void DC::LPtoDP(RECT& rect) const {
  POINT p[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  LPtoDP(p, 2);
  rect = {p[0].x, p[0].y, p[1].x, p[1].y};
}

void DC::DPtoLP(RECT& rect) const {
  POINT p[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  DPtoLP(p, 2);
  rect = {p[0].x, p[0].y, p[1].x, p[1].y};
}

// ---- Objects ---------------------------------------------------------------------------------------

const Pen* DC::StockPen(int index) {
  // Static, so the pointers stay valid for all contexts. Width 0 makes PenWidth draw one device
  // pixel at any scale.
  static const Pen kWhite(PS_SOLID, 0, RGB(255, 255, 255)), kBlack(PS_SOLID, 0, RGB(0, 0, 0)),
      kNull(PS_NULL, 0, RGB(0, 0, 0));
  switch (index) {
    case WHITE_PEN:
      return &kWhite;
    case BLACK_PEN:
      return &kBlack;
    case NULL_PEN:
      return &kNull;
    default:
      return nullptr;
  }
}

const Brush* DC::StockBrush(int index) {
  // The stock index is used directly as the array index, so the order must follow the constants
  // from WHITE_BRUSH to NULL_BRUSH.
  static const Brush kBrushes[] = {Brush(RGB(255, 255, 255)), Brush(RGB(192, 192, 192)),
                                   Brush(RGB(128, 128, 128)), Brush(RGB(64, 64, 64)),
                                   Brush(RGB(0, 0, 0)),       Brush::Null()};
  return index >= WHITE_BRUSH && index <= NULL_BRUSH ? &kBrushes[index] : nullptr;
}

const Font* DC::StockFont(int index) {
  // The stock fonts are fixed so that what is measured with them is the same everywhere.
  static const Font kFixed =
      Font::Create(-13, 0, 0, 0, FW_NORMAL, false, false, false, ANSI_CHARSET, "Courier New");
  static const Font kVariable =
      Font::Create(-11, 0, 0, 0, FW_NORMAL, false, false, false, ANSI_CHARSET, "MS Shell Dlg");
  static const Font kSystem =
      Font::Create(-16, 0, 0, 0, FW_BOLD, false, false, false, ANSI_CHARSET, "MS Shell Dlg");
  switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
      return &kFixed;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
      return &kVariable;
    case SYSTEM_FONT:
      return &kSystem;
    default:
      return nullptr;
  }
}

// Null changes nothing. The previous pen is returned so that the caller can select it again.
const Pen* DC::SelectObject(const Pen* pen) {
  const Pen* old = impl_->st.pen;
  if (pen) impl_->st.pen = pen;
  return old;
}

const Brush* DC::SelectObject(const Brush* brush) {
  const Brush* old = impl_->st.brush;
  if (brush) impl_->st.brush = brush;
  return old;
}

// Ignoring null keeps the font pointer valid for the text methods.
const Font* DC::SelectObject(const Font* font) {
  const Font* old = impl_->st.font;
  if (font) impl_->st.font = font;
  return old;
}

// Works for memory contexts and non-empty bitmaps. The first successful call returns null as well,
// because no bitmap was selected before, so null alone does not mean failure.
Bitmap* DC::SelectObject(Bitmap* bitmap) {
  if (impl_->kind != Kind::Memory || !bitmap || bitmap->IsEmpty()) return nullptr;
  Bitmap* old = impl_->selected;
  impl_->selected = bitmap;
  // Points cairo at the new bitmap's pixels and applies the clip there.
  impl_->Bind(bitmap->data()->surface);
  return old;
}

// The stock numbers of pens, brushes and fonts do not overlap, so at most one of the three lookups
// succeeds.
void DC::SelectStockObject(int index) {
  if (const Pen* p = StockPen(index)) impl_->st.pen = p;
  if (const Brush* b = StockBrush(index)) impl_->st.brush = b;
  if (const Font* f = StockFont(index)) impl_->st.font = f;
}

const Pen* DC::GetCurrentPen() const {
  return impl_->st.pen;
}
const Brush* DC::GetCurrentBrush() const {
  return impl_->st.brush;
}
const Font* DC::GetCurrentFont() const {
  return impl_->st.font;
}

COLORREF DC::SetTextColor(COLORREF color) {
  return std::exchange(impl_->st.textColor, color);
}
COLORREF DC::GetTextColor() const {
  return impl_->st.textColor;
}
COLORREF DC::SetBkColor(COLORREF color) {
  return std::exchange(impl_->st.bkColor, color);
}
COLORREF DC::GetBkColor() const {
  return impl_->st.bkColor;
}
int DC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(impl_->st.bkMode, mode);
}
int DC::GetBkMode() const {
  return impl_->st.bkMode;
}

// ---- Text ------------------------------------------------------------------------------------------

bool DC::GetTextMetrics(TEXTMETRIC& tm) const {
  const Font& font = *impl_->st.font;
  FontMetrics m = MetricsOf(font);
  tm.tmHeight = m.height;
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internalLeading;
  tm.tmExternalLeading = m.externalLeading;
  tm.tmAveCharWidth = m.aveCharWidth;
  tm.tmMaxCharWidth = m.maxCharWidth;
  tm.tmWeight = font.logFont().lfWeight;
  tm.tmItalic = font.logFont().lfItalic;
  tm.tmUnderlined = font.logFont().lfUnderline;
  // The metrics are filled in either case; the result tells whether the font's face could be used.
  return font.face().ok();
}

// The height is the font's line height, also for an empty text.
SIZE DC::GetTextExtent(std::string_view text) const {
  const Font& font = *impl_->st.font;
  FontMetrics m = MetricsOf(font);
  return {ToInt(impl_->TextWidthOf(font, m, text)), m.height};
}

bool DC::TextOut(int x, int y, std::string_view text) {
  if (!impl_->Ready()) return false;
  impl_->DrawTextRun(x, y, text, nullptr, true);
  return true;
}

bool DC::ExtTextOut(int x, int y, unsigned options, const RECT* rect, std::string_view text) {
  if (!impl_->Ready()) return false;
  if (rect && (options & ETO_OPAQUE)) {
    // Passing the current background colour means that FillSolidRect's side effect changes
    // nothing.
    FillSolidRect(*rect, impl_->st.bkColor);
  }
  impl_->DrawTextRun(x, y, text, rect && (options & ETO_CLIPPED) ? rect : nullptr, true);
  return true;
}

namespace {

// Removes the mnemonic prefixes: "&&" stands for "&", a single "&" vanishes. `mnemonic` becomes the
// place in the result of the character after the first single "&" (npos for none).
std::string StripPrefixes(std::string_view text, size_t& mnemonic) {
  std::string out;
  out.reserve(text.size());
  mnemonic = std::string::npos;
  // "&Save && Exit" becomes "Save & Exit" with the mnemonic at 0; "A&&B&C" becomes "A&BC" with it
  // at 3. An "&" at the very end vanishes and marks nothing.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      } else if (mnemonic == std::string::npos && i + 1 < text.size()) {
        mnemonic = out.size();
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// The bytes of the UTF-8 character that starts at a place.
size_t CharacterLength(const std::string& text, size_t at) {
  // Bytes of the form 10xxxxxx continue a character, so a two-byte letter gives 2.
  size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

// A line wider than the box keeps the words that fit; the word across the edge is cut to what fits
// together with "..." and the rest is dropped. Cuts fall between UTF-8 characters.
template <typename Width>
std::string ShortenWithEllipsis(const std::string& line, int boxWidth, const Width& width) {
  if (width(line) <= boxWidth) return line;
  std::string kept = line;
  // Takes off one character per round, its continuation bytes first and then its lead byte. In a
  // box five letters wide, with dots as wide as letters, "Hello" goes through "Hell..." and
  // "Hel..." to "He...". If not even the dots fit, they are returned alone.
  while (!kept.empty()) {
    while (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80) kept.pop_back();
    if (!kept.empty()) kept.pop_back();
    if (width(kept + "...") <= boxWidth) break;
  }
  return kept + "...";
}

}  // namespace

// Splits the text into lines, shortens them if asked, and then either measures them into `rect` or
// draws them. Measuring and drawing share the same lines and widths, so a box from DT_CALCRECT
// suits the later drawing. The result is a height in logical units.
int DC::DrawText(std::string_view input, RECT& rect, unsigned format) {
  size_t mnemonic = std::string::npos;
  std::string text = (format & DT_NOPREFIX) ? std::string(input) : StripPrefixes(input, mnemonic);
  const Font& font = *impl_->st.font;
  FontMetrics m = MetricsOf(font);
  auto width = [&](std::string_view s) { return ToInt(impl_->TextWidthOf(font, m, s)); };
  const int boxWidth = rect.right - rect.left;

  std::vector<std::string> lines;
  if (text.empty()) {
    // nothing to draw or measure
  } else if (format & DT_SINGLELINE) {
    // Line breaks and DT_WORDBREAK have no effect on a single line.
    lines.push_back(text);
  } else {
    size_t start = 0;
    std::vector<std::string> paragraphs;
    // Runs one place past the end to close the last paragraph. "\r\n" counts as one break, and a
    // break at the end of the text adds an empty line that counts in the height.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
        paragraphs.push_back(text.substr(start, i - start));
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
    for (const std::string& para : paragraphs) {
      if (!(format & DT_WORDBREAK)) {
        lines.push_back(para);
        continue;
      }
      // Greedy breaking at blanks; a word wider than the box keeps a line of its own.
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t spaceEnd = i;
        while (spaceEnd < para.size() && para[spaceEnd] == ' ') ++spaceEnd;
        size_t wordEnd = spaceEnd;
        while (wordEnd < para.size() && para[wordEnd] != ' ') ++wordEnd;
        // The blanks before the word are measured with it. With one unit per character and a box
        // of 7, "one two six" breaks into "one two" and "six", as the third word would bring the
        // line to 11.
        std::string candidate = line + para.substr(i, wordEnd - i);
        if (!line.empty() && width(candidate) > boxWidth) {
          while (!line.empty() && line.back() == ' ') line.pop_back();
          lines.push_back(line);
          // The blanks at the break are dropped on both sides.
          line = para.substr(spaceEnd, wordEnd - spaceEnd);
        } else {
          line = candidate;
        }
        i = wordEnd;
      }
      // Also adds the line of an empty paragraph, which keeps its height.
      lines.push_back(line);
    }
  }

  if (format & DT_WORD_ELLIPSIS)
    for (std::string& line : lines) line = ShortenWithEllipsis(line, boxWidth, width);

  const int lineHeight = m.height;
  const int textHeight = lineHeight * static_cast<int>(lines.size());
  int y = rect.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      // A line of 16 in a box of 20 starts 2 below the top.
      y = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
    } else if (format & DT_BOTTOM) {
      y = rect.bottom - lineHeight;
    }
  }
  // Moves the right and bottom edges and draws nothing. It comes before the Ready check, so
  // contexts that cannot draw can still measure.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, width(line));
    rect.right = rect.left + widest;
    rect.bottom = rect.top + textHeight;
    return textHeight;
  }
  if (impl_->Ready()) {
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : &rect;
    int lineY = y;
    for (const std::string& line : lines) {
      int x = rect.left;
      if (format & DT_CENTER) {
        // A line wider than the box starts left of it: 14 in a box of 10 gives -2, so it sticks
        // out on both sides, and the clip cuts it unless DT_NOCLIP is set.
        x = rect.left + (boxWidth - width(line)) / 2;
      } else if (format & DT_RIGHT) {
        x = rect.right - width(line);
      }
      impl_->DrawTextRun(x, lineY, line, clip, true);
      // The mnemonic's letter is underlined (a text drawn as one line, unshortened).
      if (mnemonic != std::string::npos && lines.size() == 1 && line == text && mnemonic < line.size()) {
        // The bar runs from the width of the text before the letter to the width including it, so
        // it fits the letter's place in the line.
        const int left = x + width(std::string_view(line).substr(0, mnemonic));
        const int right =
            x + width(std::string_view(line).substr(0, mnemonic + CharacterLength(line, mnemonic)));
        // FillSolidRect leaves its colour as the background colour, and without restoring it the
        // next opaque text would get a cell in the text colour.
        const COLORREF background = impl_->st.bkColor;
        FillSolidRect(RECT{left, lineY + m.ascent + 1, right, lineY + m.ascent + 2}, impl_->st.textColor);
        impl_->st.bkColor = background;
      }
      lineY += lineHeight;
    }
  }
  // For centred or bottom-aligned single lines the result reaches from the box's top to the text's
  // bottom: an offset of 2 and a line of 16 give 18.
  return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - rect.top + textHeight
                                                                         : textHeight;
}

// ---- Shapes ----------------------------------------------------------------------------------------

POINT DC::MoveTo(int x, int y) {
  return std::exchange(impl_->st.current, POINT{x, y});
}

bool DC::LineTo(int x, int y) {
  POINT from = impl_->st.current;
  // The position moves even when nothing is drawn, so a null pen or a finished context still
  // tracks it.
  impl_->st.current = {x, y};
  if (!impl_->Ready() || !impl_->HasPen()) return impl_->Ready();
  impl_->DrawLine(std::round(impl_->DX(from.x)), std::round(impl_->DY(from.y)), std::round(impl_->DX(x)),
                  std::round(impl_->DY(y)));
  return true;
}

POINT DC::GetCurrentPosition() const {
  return impl_->st.current;
}

bool DC::Rectangle(int left, int top, int right, int bottom) {
  if (!impl_->Ready()) return false;
  cairo_t* cr = impl_->cr;
  // The lambda just lays the path; Shape calls it with different edges for the inside and for the
  // pen.
  impl_->Shape(impl_->Dev(left, top, right, bottom),
               [cr](double l, double t, double r, double b) { cairo_rectangle(cr, l, t, r - l, b - t); });
  return true;
}

bool DC::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  if (!impl_->Ready()) return false;
  cairo_t* cr = impl_->cr;
  double sx, sy;
  impl_->Scales(sx, sy);
  // The corner sizes are the full width and height of the corner ellipse, so the radii are half of
  // them.
  double rx = std::fabs(cornerWidth * sx) / 2, ry = std::fabs(cornerHeight * sy) / 2;
  impl_->Shape(impl_->Dev(left, top, right, bottom), [cr, rx, ry](double l, double t, double r, double b) {
    // Limited to half a side, so that opposite corners cannot overlap. Without a radius the shape
    // is a plain rectangle.
    double ex = std::min(rx, (r - l) / 2), ey = std::min(ry, (b - t) / 2);
    if (ex <= 0 || ey <= 0) {
      cairo_rectangle(cr, l, t, r - l, b - t);
      return;
    }
    // A quarter of a unit circle, scaled to the ellipse. The matrix is restored before the path is
    // stroked; otherwise the pen would be stretched too.
    auto corner = [cr, ex, ey](double cx, double cy, double a0, double a1) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, ex, ey);
      cairo_arc(cr, 0, 0, 1, a0, a1);
      cairo_restore(cr);
    };
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    // Clockwise from the top right; cairo joins the end of one arc to the start of the next with
    // the straight side.
    corner(r - ex, t + ey, -pi / 2, 0);
    corner(r - ex, b - ey, 0, pi / 2);
    corner(l + ex, b - ey, pi / 2, pi);
    corner(l + ex, t + ey, pi, 3 * pi / 2);
    cairo_close_path(cr);
  });
  return true;
}

bool DC::Ellipse(int left, int top, int right, int bottom) {
  if (!impl_->Ready()) return false;
  cairo_t* cr = impl_->cr;
  impl_->Shape(impl_->Dev(left, top, right, bottom), [cr](double l, double t, double r, double b) {
    // Nothing is left to draw once the edges have met, and a scale of 0 would make cairo's matrix
    // unusable.
    if (r <= l || b <= t) return;
    cairo_save(cr);
    cairo_translate(cr, (l + r) / 2, (t + b) / 2);
    cairo_scale(cr, (r - l) / 2, (b - t) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
  });
  return true;
}

bool DC::Polygon(const POINT* points, int count) {
  if (!impl_->Ready() || !points || count < 2) return false;
  cairo_t* cr = impl_->cr;
  // Laid with offset 0 for the inside and with 0.5 for the pen, which puts a thin outline on pixel
  // centres.
  auto path = [&](double offset) {
    for (int i = 0; i < count; ++i) {
      double x = std::round(impl_->DX(points[i].x)) + offset, y = std::round(impl_->DY(points[i].y)) + offset;
      i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
  };
  impl_->Begin();
  if (impl_->HasBrush()) {
    path(0);
    SetSource(cr, impl_->st.brush->color());
    // Parts that a self-crossing outline covers twice stay unfilled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  }
  if (impl_->HasPen()) {
    path(0.5);
    impl_->StrokeWithPen();
  }
  return true;
}

bool DC::Polyline(const POINT* points, int count) {
  if (!impl_->Ready() || !points || count < 2) return false;
  if (!impl_->HasPen()) return true;
  // A thin segment stops before its end pixel and the next one starts on it, so joints are not
  // drawn twice; the pixel of the last point stays free. The current position is not used or
  // changed.
  for (int i = 1; i < count; ++i) {
    impl_->DrawLine(std::round(impl_->DX(points[i - 1].x)), std::round(impl_->DY(points[i - 1].y)),
                    std::round(impl_->DX(points[i].x)), std::round(impl_->DY(points[i].y)));
  }
  return true;
}

// Uses the brush passed in, not the selected one. The right and bottom edges are excluded: 0 to 10
// fills pixels 0 to 9.
void DC::FillRect(const RECT& rect, const Brush* brush) {
  if (!impl_->Ready() || !brush || brush->style() == BS_NULL) return;
  DRect d = impl_->Dev(rect.left, rect.top, rect.right, rect.bottom);
  impl_->Begin();
  cairo_rectangle(impl_->cr, d.l, d.t, d.r - d.l, d.b - d.t);
  SetSource(impl_->cr, brush->color());
  cairo_fill(impl_->cr);
}

void DC::FillSolidRect(const RECT& rect, COLORREF color) {
  Brush brush(color);
  FillRect(rect, &brush);
  impl_->st.bkColor = color;  // the platform's FillSolidRect leaves the colour as background colour
}

void DC::FrameRect(const RECT& rect, const Brush* brush) {
  if (!impl_->Ready() || !brush || brush->style() == BS_NULL) return;
  DRect d = impl_->Dev(rect.left, rect.top, rect.right, rect.bottom);
  if (d.r <= d.l || d.b <= d.t) return;
  impl_->Begin();
  cairo_t* cr = impl_->cr;
  cairo_rectangle(cr, d.l, d.t, d.r - d.l, d.b - d.t);
  // Two nested rectangles under the even-odd rule leave a border one device pixel wide at any
  // scale. If the target is 2 pixels wide, the inner one has no width and the whole is filled.
  cairo_rectangle(cr, d.l + 1, d.t + 1, std::max(0.0, d.r - d.l - 2), std::max(0.0, d.b - d.t - 2));
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  SetSource(cr, brush->color());
  cairo_fill(cr);
  // Other fills on this context count on the winding rule.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Every other pixel of the frame is inverted, so drawing the same rectangle twice takes it away.
void DC::DrawFocusRect(const RECT& rect) {
  if (!impl_->Ready() || rect.right <= rect.left || rect.bottom <= rect.top) return;
  DRect d = impl_->Dev(rect.left, rect.top, rect.right, rect.bottom);
  const int l = static_cast<int>(d.l), t = static_cast<int>(d.t);
  // The last pixels inside the frame, since the right and bottom edges are excluded.
  const int r = static_cast<int>(d.r) - 1, b = static_cast<int>(d.b) - 1;
  impl_->Begin();
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  // The difference from white turns a channel v into 255 - v.
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  // The frame walked once around, clockwise from the top left; no pixel twice.
  int step = 0;
  // The count runs on around the corners, so the dots alternate along the whole frame: a 3 by 3
  // rectangle has 8 frame pixels, of which 4 are inverted.
  auto dot = [&](int x, int y) {
    if (step++ % 2 == 0) cairo_rectangle(cr, x, y, 1, 1);
  };
  for (int x = l; x <= r; ++x) dot(x, t);
  for (int y = t + 1; y <= b; ++y) dot(r, y);
  // A frame of a single row or column has no opposite side; walking back over it would cover
  // pixels a second time.
  if (b > t)
    for (int x = r - 1; x >= l; --x) dot(x, b);
  if (r > l)
    for (int y = b - 1; y > t; --y) dot(l, y);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Inverting the same rectangle twice brings the pixels back: 200 becomes 55 and then 200 again.
void DC::InvertRect(const RECT& rect) {
  if (!impl_->Ready()) return;
  DRect d = impl_->Dev(rect.left, rect.top, rect.right, rect.bottom);
  impl_->Begin();
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, d.l, d.t, d.r - d.l, d.b - d.t);
  cairo_fill(cr);
  cairo_restore(cr);
}

bool DC::PatBlt(int x, int y, int width, int height, uint32_t rop) {
  RECT r{x, y, x + width, y + height};
  switch (rop) {
    case DSTINVERT:
      InvertRect(r);
      return true;
    case BLACKNESS:
      FillSolidRect(r, RGB(0, 0, 0));
      return true;
    case WHITENESS:
      FillSolidRect(r, RGB(255, 255, 255));
      return true;
    default:
      // Other raster operations are treated as a fill with the selected brush.
      FillRect(r, impl_->st.brush);
      return true;
  }
}

COLORREF DC::SetPixel(int x, int y, COLORREF color) {
  if (!impl_->Ready()) return CLR_INVALID;
  // Picks the device pixel in which the mapped point lies; one pixel is set at any scale.
  double dx = std::floor(impl_->DX(x)), dy = std::floor(impl_->DY(y));
  impl_->Begin();
  cairo_rectangle(impl_->cr, dx, dy, 1, 1);
  SetSource(impl_->cr, color);
  cairo_fill(impl_->cr);
  return color;
}

// Needs a context with an image, and the coordinates go through the same mapping and rounding down
// as in SetPixel. Places outside the image give CLR_INVALID.
COLORREF DC::GetPixel(int x, int y) const {
  const Bitmap* image = GetImage();
  if (!image || !impl_->cr) return CLR_INVALID;
  cairo_surface_flush(image->data()->surface);
  return image->GetPixel(static_cast<int>(std::floor(impl_->DX(x))),
                         static_cast<int>(std::floor(impl_->DY(y))));
}

// ---- Clipping --------------------------------------------------------------------------------------

int DC::IntersectClipRect(int left, int top, int right, int bottom) {
  DRect d = impl_->Dev(left, top, right, bottom);
  DCState& st = impl_->st;
  if (st.clipped) {
    // Clips can just shrink here: 0 to 10 with 5 to 20 leaves 5 to 10.
    d = {std::max(d.l, st.clip.l), std::max(d.t, st.clip.t), std::min(d.r, st.clip.r),
         std::min(d.b, st.clip.b)};
    // Areas that do not meet would give a negative size. They collapse to an empty clip, which
    // hides all drawing and is reported as NULLREGION.
    if (d.r < d.l) d.r = d.l;
    if (d.b < d.t) d.b = d.t;
  }
  st.clip = d;
  st.clipped = true;
  impl_->ApplyClip();
  return d.r > d.l && d.b > d.t ? SIMPLEREGION : NULLREGION;
}

int DC::SelectClipRect(const RECT* rect) {
  // Forgetting the old clip first makes the intersection below take the new rectangle whole. Null
  // removes the clip.
  impl_->st.clipped = false;
  if (rect) return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
  impl_->ApplyClip();
  return SIMPLEREGION;
}

int DC::GetClipBox(RECT& rect) const {
  const DCState& st = impl_->st;
  DRect d = st.clip;
  // Without a clip the box is the whole drawing area: the recording's frame, the image, or the
  // printable part of the page.
  if (!st.clipped) {
    const Bitmap* image = GetImage();
    if (impl_->kind == Kind::Recording) {
      d = {0, 0, static_cast<double>(impl_->frameWidth), static_cast<double>(impl_->frameHeight)};
    } else if (image) {
      d = {0, 0, static_cast<double>(image->Width()), static_cast<double>(image->Height())};
    } else {
      d = {0, 0, static_cast<double>(impl_->caps.horzRes), static_cast<double>(impl_->caps.vertRes)};
    }
  }
  int l = static_cast<int>(std::lround(impl_->LX(d.l))), r = static_cast<int>(std::lround(impl_->LX(d.r)));
  int t = static_cast<int>(std::lround(impl_->LY(d.t))), b = static_cast<int>(std::lround(impl_->LY(d.b)));
  // Sorted again, because the way back to logical units can flip an axis.
  rect = {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  return rect.IsEmpty() ? NULLREGION : SIMPLEREGION;
}

// ---- Bitmaps ---------------------------------------------------------------------------------------

bool DC::BitBlt(int x, int y, int width, int height, const DC* source, int sx, int sy, uint32_t rop) {
  if (rop != SRCCOPY) return PatBlt(x, y, width, height, rop);
  return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool DC::StretchBlt(int x, int y, int width, int height, const DC* source, int sx, int sy, int sw, int sh,
                    uint32_t rop) {
  if (rop != SRCCOPY) return PatBlt(x, y, width, height, rop);
  if (!impl_->Ready() || !source || sw == 0 || sh == 0) return false;
  const Bitmap* image = source->GetImage();
  if (!image || image->IsEmpty()) return false;
  DRect d = impl_->Dev(x, y, x + width, y + height);
  // The source rectangle goes through the source context's own mapping, which may differ from this
  // one's.
  DRect s = source->impl_->Dev(sx, sy, sx + sw, sy + sh);
  if (s.r <= s.l || s.b <= s.t || d.r <= d.l || d.b <= d.t) return false;
  cairo_surface_flush(image->data()->surface);
  cairo_t* cr = impl_->cr;
  impl_->Begin();
  cairo_save(cr);
  cairo_rectangle(cr, d.l, d.t, d.r - d.l, d.b - d.t);
  cairo_clip(cr);
  cairo_translate(cr, d.l, d.t);
  cairo_scale(cr, (d.r - d.l) / (s.r - s.l), (d.b - d.t) / (s.b - s.t));
  // Shifts the image so that the corner of the source part falls on the target's corner. For
  // source pixels 10 to 20 on a target of 0 to 40 the scale is 4, and pixel 10 lands at 0.
  cairo_set_source_surface(cr, image->data()->surface, -s.l, -s.t);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);  // pixels are copied, not blended
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

// Stretches the whole bitmap onto the target. Unlike StretchBlt it smooths the pixels while
// scaling, and the clip keeps the result inside the target.
bool DC::DrawBitmap(const Bitmap& bitmap, const RECT& target) {
  if (!impl_->Ready() || bitmap.IsEmpty()) return false;
  DRect d = impl_->Dev(target.left, target.top, target.right, target.bottom);
  if (d.r <= d.l || d.b <= d.t) return false;
  cairo_t* cr = impl_->cr;
  impl_->Begin();
  cairo_save(cr);
  cairo_rectangle(cr, d.l, d.t, d.r - d.l, d.b - d.t);
  cairo_clip(cr);
  cairo_translate(cr, d.l, d.t);
  cairo_scale(cr, (d.r - d.l) / bitmap.Width(), (d.b - d.t) / bitmap.Height());
  cairo_set_source_surface(cr, bitmap.data()->surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

}  // namespace gfx
