/*
 * Lays out and draws an HTML page with litehtml and reports its title, anchors and clicked links.
 * HtmlPage owns a Container, which holds the document and serves the engine's callbacks for fonts,
 * images, style sheets, painting and clipping. Load replaces both, Layout renders when the width
 * changes, and Draw lends the container a device context for the length of one call. Results
 * travel back through container fields: title and base are set while the engine works, and clicked
 * carries a link out of its click callback. The document has to be released before the container
 * it calls back into.
 */
#include "ui/HtmlPage.h"

#include "gfx/DC.h"
#include "gfx/Image.h"
#include "gfx/Objects.h"
#include "os/FileSystem.h"
#include "ui/HtmlView.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace ui {

namespace {

// The engine's defaults for the elements our pages use (the engine ships no style sheet of its own).
constexpr const char* kHtmlPageMasterCss = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, section, article, nav, aside, main,
figure, figcaption { display: block; }
head, style, script, title, meta, link, base, noscript, template { display: none; }
li { display: list-item; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
tr { display: table-row; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
col { display: table-column; }
colgroup { display: table-column-group; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
caption { display: table-caption; text-align: center; }
th { font-weight: bold; text-align: center; }
body { margin: 8px; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 0.83em 0; font-weight: bold; }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu { margin: 1.12em 0; }
h4 { font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.5em 0; font-weight: bold; }
h6 { font-size: 0.75em; margin: 1.67em 0; font-weight: bold; }
b, strong { font-weight: bold; }
i, cite, em, var, address { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small, sub, sup { font-size: 0.83em; }
sub { vertical-align: sub; }
sup { vertical-align: super; }
s, strike, del { text-decoration: line-through; }
u, ins { text-decoration: underline; }
hr { border-top: 1px solid #a0a0a0; margin: 0.5em 0; }
ol, ul, dir, menu { padding-left: 40px; }
dd { margin-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
ol ol ul, ol ul ul, ul ol ul, ul ul ul { list-style-type: square; }
ol ul, ul ol, ul ul, ol ol { margin-top: 0; margin-bottom: 0; }
center { text-align: center; }
a[href] { color: #0000ee; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
br { display: block; }
)";

// Built on first use and shared by the pages, so the master style sheet is parsed once. Documents
// are created with a pointer to it, which the static lifetime keeps valid.
litehtml::context& HtmlPageContext() {
  static litehtml::context context = [] {
    litehtml::context c;
    c.load_master_stylesheet(kHtmlPageMasterCss);
    return c;
  }();
  return context;
}

// The generic families as the font files name them.
std::string HtmlPageFace(const char* family) {
  std::string list = family ? family : "";
  // Only the first family of the list counts: "'Foo Bar', serif" gives Foo Bar, and the fallbacks
  // after the comma are not tried.
  std::string first = list.substr(0, list.find(','));
  first.erase(std::remove(first.begin(), first.end(), '"'), first.end());
  first.erase(std::remove(first.begin(), first.end(), '\''), first.end());
  const size_t b = first.find_first_not_of(" \t");
  const size_t e = first.find_last_not_of(" \t");
  // A name of nothing but blanks becomes empty and so ends up as Arial below.
  first = b == std::string::npos ? std::string() : first.substr(b, e - b + 1);
  // The lower-case copy is for comparing; a name that is not generic is returned in its own
  // spelling.
  std::string lower = first;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.empty() || lower == "sans-serif" || lower == "system-ui") return "Arial";
  if (lower == "serif") return "Times New Roman";
  if (lower == "monospace") return "Courier New";
  return first;
}

// The alpha value is dropped here, so callers that care about transparency must look at it
// themselves, as draw_background does.
gfx::COLORREF HtmlPageColor(const litehtml::web_color& c) {
  return gfx::RGB(c.red, c.green, c.blue);
}

RECT HtmlPageRect(const litehtml::position& p) {
  // A box at 10,20 of size 30 by 40 becomes 10,20,40,60: right and bottom lie just outside it.
  return RECT{p.x, p.y, p.x + p.width, p.y + p.height};
}

// "file:///a/b.htm" and "/a/b.htm" give "/a/b.htm"; other addresses (a compiled help file's "mk:"
// among them) give nothing.
std::string HtmlPageLocalPath(const std::string& address) {
  if (address.compare(0, 3, "mk:") == 0) return {};
  return CHtmlView::LocalPathOf(address);
}

// "." and ".." of an absolute path; ".." never climbs above the root.
std::string HtmlPageNormalise(const std::string& path) {
  // Collects the kept parts as a stack: "/a/./b/../c.htm" pushes a and b, drops b at "..", pushes
  // c.htm and gives "/a/c.htm".
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  // A trailing slash is kept, so "/a/b/" stays a folder, and a path that cancels itself out, such
  // as "/a/..", gives "/".
  if (out.empty() || (!path.empty() && path.back() == '/')) out += "/";
  return out;
}

// The engine's parser and layout recurse and take time with the square of the nesting: a page (a
// damaged one, say) whose start tags outrun its end tags by more than this is not handed to it.
constexpr int kHtmlPageMaxOpenTags = 4000;
// Takes the place of a page refused by HtmlPageNestsTooDeep and goes through the same parser.
constexpr const char* kHtmlPageTooDeep =
    "<html><head><title>Seite nicht darstellbar</title></head><body><h2>Seite nicht darstellbar</h2>"
    "<p>Die Seite ist zu tief verschachtelt und wird nicht angezeigt.</p></body></html>";

// Estimates the depth by counting tags in one pass, without pairing names or building a tree, so
// the check itself cannot recurse.
bool HtmlPageNestsTooDeep(const std::string& html) {
  // Elements without content or whose end tags may be left out (the next one closes them) add no depth.
  static const char* const kNoDepth[] = {
      "area",  "base",   "br",       "col",   "embed", "hr",    "img",      "input", "link", "meta",
      "param", "source", "track",    "wbr",   "li",    "p",     "dt",       "dd",    "tr",   "td",
      "th",    "option", "optgroup", "thead", "tbody", "tfoot", "colgroup", "html",  "head", "body"};
  int open = 0;
  for (size_t i = 0; i + 1 < html.size(); ++i) {
    if (html[i] != '<') continue;
    const char next = html[i + 1];
    if (next == '/') {
      // Stopping at zero keeps stray end tags from offsetting later start tags: two end tags
      // followed by one start tag count as 1, not -1.
      open = std::max(0, open - 1);
    } else if (std::isalpha(static_cast<unsigned char>(next))) {
      // Reads at most eight characters of the name, the length of the longest entries in the
      // table, optgroup and colgroup.
      size_t end = i + 1;
      while (end < html.size() && end < i + 9 && std::isalnum(static_cast<unsigned char>(html[end]))) ++end;
      std::string name = html.substr(i + 1, end - i - 1);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const bool flat = std::find(std::begin(kNoDepth), std::end(kNoDepth), name) != std::end(kNoDepth);
      // The counter moves only for tags outside the table. Depth 4000 still passes; the next open
      // tag ends the scan.
      if (!flat && ++open > kHtmlPageMaxOpenTags) return true;
    }
  }
  return false;
}

}  // namespace

// ---- the engine's drawing and loading calls

class HtmlPage::Container : public litehtml::document_container {
 public:
  // A tiny image context lets fonts be measured at times when no drawing target exists, as during
  // parsing and layout.
  Container() : measure_(gfx::DC::CreateImage(1, 1)) {}
  virtual ~Container() = default;

  litehtml::document::ptr document;
  std::string address;
  std::string base;
  std::string title;
  std::string clicked;
  // -1 means not laid out yet. Layout asks for at least 1, so its first call after a load always
  // renders.
  int layoutWidth = -1;
  // Set by Draw and cleared by EndDraw; the clip callbacks do nothing while it is null.
  gfx::DC* dc = nullptr;

  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                 litehtml::font_style italic, unsigned int decoration,
                                 litehtml::font_metrics* fm) override {
    gfx::LOGFONT lf;
    // A negative height asks for the character height rather than the cell height, by the LOGFONT
    // convention. The minimum of 1 avoids 0, which would mean a default size.
    lf.lfHeight = -std::max(1, size);
    lf.lfWeight = weight;
    lf.lfItalic = italic == litehtml::fontStyleItalic;
    lf.lfUnderline = (decoration & litehtml::font_decoration_underline) != 0;
    lf.lfStrikeOut = (decoration & litehtml::font_decoration_linethrough) != 0;
    lf.lfFaceName = HtmlPageFace(faceName);
    // Held by pointer because its address becomes the engine's font handle: growing fonts_ moves
    // the pointers but not the fonts.
    auto font = std::make_unique<Font>(Font{gfx::Font(lf), {}});
    const gfx::Font* previous = measure_->SelectObject(&font->font);
    measure_->GetTextMetrics(font->metrics);
    const SIZE x = measure_->GetTextExtent("x");
    // Without this, measure_ would keep pointing at a font that delete_font may free later.
    measure_->SelectObject(previous);
    if (fm) {
      fm->ascent = font->metrics.tmAscent;
      fm->descent = font->metrics.tmDescent;
      fm->height = font->metrics.tmHeight;
      // The measured height is that of the cell, not of the letter, so half the ascent at most
      // serves as an estimate: cell 16 and ascent 13 give 6.
      fm->x_height = std::max(1, std::min<int>(x.cy, font->metrics.tmAscent) / 2);
      // Spaces need drawing only where a line has to run through the gaps between words.
      fm->draw_spaces = lf.lfUnderline || lf.lfStrikeOut;
    }
    fonts_.push_back(std::move(font));
    return reinterpret_cast<litehtml::uint_ptr>(fonts_.back().get());
  }

  // Destroys the font behind the handle; a handle that is not in the list changes nothing.
  void delete_font(litehtml::uint_ptr handle) override {
    auto* font = reinterpret_cast<Font*>(handle);
    fonts_.erase(std::remove_if(fonts_.begin(), fonts_.end(), [&](const auto& f) { return f.get() == font; }),
                 fonts_.end());
  }

  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) override {
    auto* font = reinterpret_cast<Font*>(handle);
    // Without a font or text the width is 0, so such a run takes no room in the layout.
    if (!font || !text) return 0;
    const gfx::Font* previous = measure_->SelectObject(&font->font);
    const int width = measure_->GetTextExtent(text).cx;
    measure_->SelectObject(previous);
    return width;
  }

  // The top of the text is worked out from the box's bottom: bottom 40, descent 4 and ascent 12
  // give 24. The previous font is selected again at the end, since the engine may delete this one.
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                 litehtml::web_color color, const litehtml::position& pos) override {
    auto* target = reinterpret_cast<gfx::DC*>(hdc);
    auto* font = reinterpret_cast<Font*>(handle);
    if (!target || !font || !text) return;
    const gfx::Font* previous = target->SelectObject(&font->font);
    target->SetTextColor(HtmlPageColor(color));
    // Keeps the background that was painted before the text.
    target->SetBkMode(gfx::TRANSPARENT);
    // The engine places the baseline at the box's bottom less the descent; gfx wants the cell's top.
    target->TextOut(pos.x, pos.bottom() - font->metrics.tmDescent - font->metrics.tmAscent, text);
    target->SelectObject(previous);
  }

  // 96 pixels to 72 points, rounded down: 12 points give 16 pixels, 10 points give 13. It matches
  // the resolution reported in get_media_features.
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 14; }
  const litehtml::tchar_t* get_default_font_name() const override { return "Arial"; }

  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    auto* target = reinterpret_cast<gfx::DC*>(hdc);
    if (!target) return;
    // An image takes the place of the drawn shape; if it cannot be loaded, no marker appears at
    // all.
    if (!marker.image.empty()) {
      if (const gfx::Bitmap* image = Image(marker.image, marker.baseurl ? marker.baseurl : ""))
        target->DrawBitmap(*image, HtmlPageRect(marker.pos));
      return;
    }
    const RECT r = HtmlPageRect(marker.pos);
    const gfx::COLORREF colour = HtmlPageColor(marker.color);
    const gfx::Pen pen(gfx::PS_SOLID, 1, colour);
    const gfx::Brush fill(colour);
    // The null brush leaves the inside of a circle marker unpainted, so only the pen's outline
    // shows.
    const gfx::Brush hollow = gfx::Brush::Null();
    switch (marker.marker_type) {
      case litehtml::list_style_type_square:
        target->FillSolidRect(r, colour);
        break;
      case litehtml::list_style_type_disc:
      case litehtml::list_style_type_circle: {
        const gfx::Pen* oldPen = target->SelectObject(&pen);
        const gfx::Brush* oldBrush =
            target->SelectObject(marker.marker_type == litehtml::list_style_type_disc ? &fill : &hollow);
        target->Ellipse(r.left, r.top, r.right, r.bottom);
        // The old objects go back before pen, fill and hollow are destroyed at the end of the
        // method.
        target->SelectObject(oldBrush);
        target->SelectObject(oldPen);
        break;
      }
      default:
        break;  // numbered markers come as text through draw_text
    }
  }

  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override {
    // Called only to fill the cache; later size queries and drawing find the picture there.
    Image(src ? src : "", baseurl ? baseurl : "");
  }

  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                      litehtml::size& sz) override {
    const gfx::Bitmap* image = Image(src ? src : "", baseurl ? baseurl : "");
    // A picture that cannot be read reports 0 by 0 instead of an error.
    sz.width = image ? image->Width() : 0;
    sz.height = image ? image->Height() : 0;
  }

  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    auto* target = reinterpret_cast<gfx::DC*>(hdc);
    if (!target) return;
    const RECT clip = HtmlPageRect(bg.clip_box);
    if (bg.image.empty()) {
      if (bg.color.alpha != 0) target->FillSolidRect(clip, HtmlPageColor(bg.color));
      return;
    }
    const gfx::Bitmap* image = Image(bg.image, bg.baseurl);
    // The size check also protects the loops below: a tile of zero width or height would never
    // advance them.
    if (!image || bg.image_size.width <= 0 || bg.image_size.height <= 0) return;
    // Saving the state lets the clip rectangle be taken away again after the tiles are drawn.
    const int saved = target->SaveDC();
    target->IntersectClipRect(clip.left, clip.top, clip.right, clip.bottom);
    const int w = bg.image_size.width;
    const int h = bg.image_size.height;
    const bool repeatX =
        bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    const bool repeatY =
        bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    int x0 = bg.position_x;
    int y0 = bg.position_y;
    // Goes back in whole tiles so that the pattern keeps its phase: start 50, clip edge 10 and
    // width 20 go 50, 30, 10.
    if (repeatX)
      while (x0 > clip.left) x0 -= w;
    if (repeatY)
      while (y0 > clip.top) y0 -= h;
    // Without repetition the bound is one past the start, so that axis gets exactly one tile. With
    // it, tiles of width 20 from 10 up to a right edge of 60 start at 10, 30 and 50, and the clip
    // cuts the last.
    for (int y = y0; y < (repeatY ? clip.bottom : y0 + 1); y += h)
      for (int x = x0; x < (repeatX ? clip.right : x0 + 1); x += w)
        target->DrawBitmap(*image, RECT{x, y, x + w, y + h});
    target->RestoreDC(saved);
  }

  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& pos,
                    bool) override {
    auto* target = reinterpret_cast<gfx::DC*>(hdc);
    if (!target) return;
    auto visible = [](const litehtml::border& b) {
      return b.width > 0 && b.style != litehtml::border_style_none &&
             b.style != litehtml::border_style_hidden;
    };
    // Each side is a filled strip inside the box, whatever its line style. Left and right come
    // last and span the full height, so the corners take their colours.
    if (visible(borders.top))
      target->FillSolidRect(RECT{pos.left(), pos.top(), pos.right(), pos.top() + borders.top.width},
                            HtmlPageColor(borders.top.color));
    if (visible(borders.bottom))
      target->FillSolidRect(RECT{pos.left(), pos.bottom() - borders.bottom.width, pos.right(), pos.bottom()},
                            HtmlPageColor(borders.bottom.color));
    if (visible(borders.left))
      target->FillSolidRect(RECT{pos.left(), pos.top(), pos.left() + borders.left.width, pos.bottom()},
                            HtmlPageColor(borders.left.color));
    if (visible(borders.right))
      target->FillSolidRect(RECT{pos.right() - borders.right.width, pos.top(), pos.right(), pos.bottom()},
                            HtmlPageColor(borders.right.color));
  }

  void set_caption(const litehtml::tchar_t* caption) override { title = caption ? caption : ""; }
  void set_base_url(const litehtml::tchar_t* url) override {
    // Resolved against the page's own address, not the previous base; an empty value returns to
    // that address.
    base = url && *url ? ResolveLink(address, url) : address;
  }
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override {
    // Only notes the target; Click returns it once the engine is done.
    clicked = ResolveLink(base, url ? url : "");
  }
  void set_cursor(const litehtml::tchar_t*) override {}

  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    if (text.empty()) return;
    if (tt == litehtml::text_transform_uppercase)
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (tt == litehtml::text_transform_lowercase)
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (tt == litehtml::text_transform_capitalize)
      text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  }

  void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                  litehtml::tstring& baseurl) override {
    // An imported sheet is resolved against the sheet that names it, or against the page's base
    // when none is given.
    const std::string resolved = ResolveLink(baseurl.empty() ? base : baseurl, url);
    const std::string path = HtmlPageLocalPath(resolved);
    // Cleared first, so a sheet that is not local or cannot be read counts as empty.
    text.clear();
    if (!path.empty() && os::IsRegularFile(path)) os::ReadFile(path, text);
    // Handed back to the engine so that addresses inside this sheet are resolved from the sheet's
    // own folder.
    baseurl = resolved;
  }

  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
    if (!dc) return;
    // The saved state's number goes on a stack because clips nest; del_clip restores them in
    // reverse order.
    clips_.push_back(dc->SaveDC());
    dc->IntersectClipRect(pos.left(), pos.top(), pos.right(), pos.bottom());
  }
  void del_clip() override {
    if (!dc || clips_.empty()) return;
    dc->RestoreDC(clips_.back());
    clips_.pop_back();
  }

  void get_client_rect(litehtml::position& client) const override {
    // Until the first layout layoutWidth is -1, which is reported as 0. The height is given as 0,
    // as the page is laid out by width alone.
    client = litehtml::position(0, 0, std::max(layoutWidth, 0), 0);
  }
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    // Null leaves the creation of the element to the engine.
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    // Parsing happens in Load, before a width is known, so media queries evaluated then see a
    // width of 0.
    media.width = media.device_width = std::max(layoutWidth, 0);
    media.height = media.device_height = 0;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "de";
    culture.clear();
  }

  // Takes off clips the engine left in place, so the caller's context comes back as it was lent,
  // and then forgets the context.
  void EndDraw() {
    while (dc && !clips_.empty()) del_clip();
    dc = nullptr;
  }

 private:
  struct Font {
    gfx::Font font;
    // Kept with the font so that draw_text can find the top of a line without measuring again.
    gfx::TEXTMETRIC metrics;
  };

  // A local image of the page, read once; null when it cannot be read.
  const gfx::Bitmap* Image(const std::string& src, const std::string& baseUrl) {
    // The resolved path is the cache key, so different links to the same file share one bitmap.
    const std::string path = HtmlPageLocalPath(ResolveLink(baseUrl.empty() ? base : baseUrl, src));
    if (path.empty()) return nullptr;
    auto it = images_.find(path);
    if (it == images_.end()) {
      gfx::Bitmap bitmap;
      // A failure is stored as an empty bitmap, so a missing file is not tried again for every
      // size query or repaint.
      if (!os::IsRegularFile(path) || !gfx::LoadImageFile(path, bitmap)) bitmap = gfx::Bitmap();
      it = images_.emplace(path, std::move(bitmap)).first;
    }
    // Map entries keep their address when others are added, so the pointer holds until the
    // container is replaced.
    return it->second.IsEmpty() ? nullptr : &it->second;
  }

  std::unique_ptr<gfx::DC> measure_;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::map<std::string, gfx::Bitmap> images_;
  std::vector<int> clips_;
};

// ---- the page

HtmlPage::HtmlPage() : container_(std::make_unique<Container>()) {}

HtmlPage::~HtmlPage() {
  // The document hands its fonts back to the container: it goes first.
  if (container_) container_->document.reset();
}

void HtmlPage::Clear() {
  // The old container must still exist here, as the document gives its fonts back to it. The new
  // one starts with empty caches, and container_ is never left null, which the other methods rely
  // on.
  container_->document.reset();
  container_ = std::make_unique<Container>();
}

void HtmlPage::Load(const std::string& html, const std::string& address) {
  Clear();
  // Both addresses are set before the document is created, because the engine may already resolve
  // style sheets and pictures while parsing.
  container_->address = address;
  container_->base = address;
  container_->document = litehtml::document::createFromUTF8(
      HtmlPageNestsTooDeep(html) ? kHtmlPageTooDeep : html.c_str(), container_.get(), &HtmlPageContext());
}

bool HtmlPage::IsEmpty() const {
  return !container_->document;
}

// Renders only when the width differs from the last one and returns the page height, so it is
// cheap to call repeatedly. Widths below 1 count as 1, and an empty page gives 0.
int HtmlPage::Layout(int width) {
  if (!container_->document) return 0;
  width = std::max(width, 1);
  if (width != container_->layoutWidth) {
    container_->layoutWidth = width;
    container_->document->render(width);
  }
  return container_->document->height();
}

int HtmlPage::Width() const {
  return container_->document ? container_->document->width() : 0;
}

int HtmlPage::Height() const {
  return container_->document ? container_->document->height() : 0;
}

void HtmlPage::Draw(gfx::DC& dc, int x, int y, const RECT& clip) {
  if (!container_->document) return;
  // A page never laid out takes the width of the clip rectangle.
  if (container_->layoutWidth < 0) Layout(clip.right - clip.left);
  const litehtml::position area(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
  container_->dc = &dc;
  container_->document->draw(reinterpret_cast<litehtml::uint_ptr>(&dc), x, y, &area);
  // Has to follow the drawing, or the container would keep a pointer to a context that belongs to
  // the caller.
  container_->EndDraw();
}

const std::string& HtmlPage::Title() const {
  return container_->title;
}

// Gives the vertical position of an anchor in the page, or -1 when there is no page, no such
// anchor or a name with characters outside letters, digits, "_" and "-".
int HtmlPage::AnchorTop(const std::string& anchor) const {
  if (!container_->document || anchor.empty()) return -1;
  // Only plain names go into a selector.
  for (char c : anchor)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return -1;
  litehtml::element::ptr root = container_->document->root();
  if (!root) return -1;
  // An id is tried first, then the older form of a named a element.
  litehtml::element::ptr el = root->select_one("#" + anchor);
  if (!el) el = root->select_one("a[name=\"" + anchor + "\"]");
  if (!el) return -1;
  // An inline anchor has no box of its own: its first child's place is where it stands.
  int top = el->get_placement().y;
  // A position of 0 is taken as having no box. An anchor really at the top gets its first child's
  // place, or stays at 0 without children.
  if (top == 0 && el->get_children_count() > 0) top = el->get_child(0)->get_placement().y;
  return top;
}

// Plays a whole click: the move lets the engine find the element under the point, and press and
// release on it trigger on_anchor_click.
std::string HtmlPage::Click(POINT p) {
  if (!container_->document) return {};
  // Cleared first, so a click beside the links gives an empty string and not the link of an
  // earlier one.
  container_->clicked.clear();
  litehtml::position::vector redraw;
  container_->document->on_mouse_over(p.x, p.y, p.x, p.y, redraw);
  container_->document->on_lbutton_down(p.x, p.y, p.x, p.y, redraw);
  container_->document->on_lbutton_up(p.x, p.y, p.x, p.y, redraw);
  return container_->clicked;
}

// Turns a link into a full address. From the page /a/b.htm, "../c.htm#x" is split into "../c.htm"
// and "#x", joined to /a/../c.htm, normalised to /c.htm and returned with the file prefix in front
// and "#x" at the end.
std::string HtmlPage::ResolveLink(const std::string& base, const std::string& link) {
  if (link.empty()) return base;
  // The base's own fragment is cut, so "#x" on a page reached as "b.htm#y" gives "b.htm#x".
  const std::string page = base.substr(0, base.find('#'));
  if (link[0] == '#') return page + link;
  if (link.find("://") != std::string::npos || link.compare(0, 3, "mk:") == 0 ||
      link.compare(0, 7, "mailto:") == 0 || link.compare(0, 5, "file:") == 0)
    return link;
  std::string local = HtmlPageLocalPath(page);
  if (local.empty()) return link;  // relative to an address we do not read
  std::string fragment;
  std::string target = link;
  // The fragment is set aside so that neither the slash replacement nor the normalising touches
  // it.
  if (size_t hash = target.find('#'); hash != std::string::npos) {
    fragment = target.substr(hash);
    target.erase(hash);
  }
  for (char& c : target)
    if (c == '\\') c = '/';
  // Keeps the last slash, so the target can be appended directly; without a slash the folder is
  // empty.
  const std::string folder = local.substr(0, local.rfind('/') + 1);
  // target has at least one character here: empty links and those starting with "#" have returned
  // above.
  const std::string path = target[0] == '/' ? target : folder + target;
  return "file://" + HtmlPageNormalise(path) + fragment;
}

}  // namespace ui
