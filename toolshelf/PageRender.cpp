/*
 * Draws finished pages from their page files. SetCurPage loads a page's objects into
 * m_pageObjects, and RenderPage draws them to m_dc: directly on a screen, but for a printer first
 * into a recording in page units, which is then scaled to the printable area. Page numbers are
 * filled in only while drawing, because the page count is known only after layout. m_pageCount
 * comes from WriteTempFile, so that has to run before SetCurPage.
 */
#include "PrintEngine.h"
#include "StringEx.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr gfx::COLORREF kWhite = gfx::RGB(255, 255, 255);
constexpr gfx::COLORREF kBlack = gfx::RGB(0, 0, 0);

// The outline of a rectangle or framed object: a solid pen of the border width, or none.
void DrawBox(gfx::DC& dc, const PRINTOBJ& o, bool frame, gfx::COLORREF fill, gfx::COLORREF color,
             bool rounded) {
  gfx::Pen pen(frame ? gfx::PS_SOLID : gfx::PS_NULL, o.borderWidth, color);
  // A white fill is treated as transparent, so a white box doesn't hide what lies beneath it.
  gfx::Brush brush = fill == kWhite ? gfx::Brush::Null() : gfx::Brush(fill);
  const gfx::Pen* oldPen = dc.SelectObject(&pen);
  const gfx::Brush* oldBrush = dc.SelectObject(&brush);
  if (rounded) {
    // The right and bottom edges given to RoundRect and Rectangle are exclusive; adding 1 includes
    // them.
    dc.RoundRect(o.left, o.top, o.right + 1, o.bottom + 1, o.corner, o.corner);
  } else {
    dc.Rectangle(o.left, o.top, o.right + 1, o.bottom + 1);
  }
  // Pen and brush are locals, so they must be deselected before they are destroyed.
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

}  // namespace

// Counts pages from 0, while m_curPage counts from 1. A number past the last page is ignored and
// the loaded page stays.
void CPrintEngine::SetCurPage(int n) {
  if (n < 0) throw std::invalid_argument("CPrintEngine::SetCurPage: negative page");
  if (n < m_pageCount) loadPage(n);
}

std::string CPrintEngine::pageVariableText(const PRINTOBJ& o) const {
  int number = 0;
  if (o.variable == "PAGE") {
    number = m_pageOffset + m_curPage;
  } else if (o.variable == "PREVPAGE") {
    number = m_pageOffset + m_curPage - 1;
  } else if (o.variable == "NEXTPAGE") {
    number = m_pageOffset + m_curPage + 1;
  } else if (o.variable == "PAGECOUNT") {
    number = m_pageOffset + m_pageCount;
  } else {
    return o.text;
  }
  std::string value = std::to_string(number);
  // With an offset of 10, "Page %s" becomes "Page 13" on the third page. Without a "%s" the number
  // replaces the whole text.
  if (o.text.find("%s") == std::string::npos) return value;
  std::string text = o.text;
  String::ReplaceAll(text, "%s", value);
  return text;
}

void CPrintEngine::RenderPage(int stretch, int pageOffset) {
  m_pageOffset = pageOffset;
  if (!m_dc) return;
  gfx::DC& dc = *m_dc;
  int colors = dc.GetDeviceCaps(gfx::NUMCOLORS);
  // Texts, lines and outlines are forced to black only on a printer with at most two colors that
  // doesn't report itself as a raster printer.
  bool monochrome = dc.IsPrinting() && colors >= 0 && colors <= 2 &&
                    dc.GetDeviceCaps(gfx::TECHNOLOGY) != gfx::DT_RASPRINTER;
  closePageFile();
  int saved = dc.SaveDC();
  if (!dc.IsPrinting()) {
    drawPage(dc, monochrome);
    dc.RestoreDC(saved);
    return;
  }
  // The printable area in device pixels; the page keeps its proportions unless it is stretched.
  int pageWidth = m_pageDocWidth > 0 ? m_pageDocWidth : GetPageWidth();
  int pageHeight = m_pageHeight > 0 ? m_pageHeight
                                    : static_cast<int>(m_pageOrientation == 1 ? pageWidth / kPageRatio
                                                                              : pageWidth * kPageRatio);
  if (pageWidth < 1 || pageHeight < 1) {
    dc.RestoreDC(saved);
    return;
  }
  gfx::RECT target{0, 0, dc.GetDeviceCaps(gfx::HORZRES), dc.GetDeviceCaps(gfx::VERTRES)};
  if (!stretch) {
    // The smaller ratio wins, so the whole page fits: a page of 1000 by 1400 on an area of 2000 by
    // 2100 is scaled by 1.5 to 1500 by 2100.
    double scale = std::min(static_cast<double>(target.right) / pageWidth,
                            static_cast<double>(target.bottom) / pageHeight);
    target.right = static_cast<int>(pageWidth * scale);
    target.bottom = static_cast<int>(pageHeight * scale);
  }
  auto recording = gfx::DC::CreateRecording(pageWidth, pageHeight);
  drawPage(*recording, monochrome);
  auto page = recording->CloseRecording();
  // The target is in device pixels, so the mapping, origins and clipping set by the caller must
  // not apply; RestoreDC brings them back.
  dc.SetMapMode(gfx::MM_TEXT);
  dc.SetWindowOrg(0, 0);
  dc.SetViewportOrg(0, 0);
  dc.SelectClipRect(nullptr);
  if (page) dc.PlayRecording(*page, target);
  dc.RestoreDC(saved);
  releaseFontCache();
}

void CPrintEngine::drawPage(gfx::DC& dc, bool monochrome) {
  auto ink = [monochrome](gfx::COLORREF c) { return monochrome ? kBlack : c; };
  // Shapes and pictures first, then lines, then texts on top.
  for (const PRINTOBJ& o : m_pageObjects) {
    if (o.kind == OBJ_RECT) {
      DrawBox(dc, o, o.frame, o.fillColor, ink(o.color), o.angle > 0);
    } else if (o.kind == OBJ_PICTURE && o.picture && !o.picture->IsEmpty()) {
      gfx::RECT target{o.left, o.top, o.right, o.bottom};
      // For a picture, singleLine means keeping its proportions and centering it: a picture of 400
      // by 400 in a box of 200 by 100 is drawn 100 by 100, moved right by 50.
      if (o.singleLine) {
        double scale = std::min(static_cast<double>(o.Width()) / o.picture->Width(),
                                static_cast<double>(o.Height()) / o.picture->Height());
        int w = static_cast<int>(o.picture->Width() * scale),
            h = static_cast<int>(o.picture->Height() * scale);
        target.left = o.left + (o.Width() - w) / 2;
        target.top = o.top + (o.Height() - h) / 2;
        target.right = target.left + w;
        target.bottom = target.top + h;
      }
      dc.DrawBitmap(*o.picture, target);
    }
  }
  for (const PRINTOBJ& o : m_pageObjects) {
    if (o.kind != OBJ_LINE) continue;
    gfx::Pen pen(gfx::PS_SOLID, o.size, ink(o.color));
    const gfx::Pen* old = dc.SelectObject(&pen);
    dc.MoveTo(o.x1, o.y1);
    dc.LineTo(o.x2, o.y2);
    dc.SelectObject(old);
  }
  int oldMode = dc.SetBkMode(gfx::TRANSPARENT);
  const gfx::Font* oldFont = dc.GetCurrentFont();
  gfx::COLORREF oldColor = dc.GetTextColor();
  for (const PRINTOBJ& o : m_pageObjects) {
    if (o.kind != OBJ_TEXT) continue;
    std::string text = pageVariableText(o);
    DynamicFontInfo info = fontOf(o);
    info.color = ink(o.color);
    dc.SelectObject(findFont(info)->getFont(dc, 1.0));
    if (o.fillColor != kWhite || o.frame) DrawBox(dc, o, o.frame, o.fillColor, ink(o.color), false);
    dc.SetTextColor(ink(o.color));
    if (o.richBlock > 0) {
      drawRichBlock(dc, o);
      continue;
    }
    if (o.richText) {
      CRichLayout layout;
      layout.drawRichText(dc, text, {o.left, o.top, o.right, o.bottom}, o.align, info, o.singleLine, 1.0);
      dc.SelectObject(findFont(info)->getFont(dc, 1.0));
      continue;
    }
    unsigned align = o.align == 1 ? gfx::DT_CENTER : o.align == 2 ? gfx::DT_RIGHT : gfx::DT_LEFT;
    // The lines were already cut during layout, so each is drawn without further wrapping. The
    // rectangle is widened for a line longer than the object, which would otherwise be clipped.
    if (o.grows) {
      int lineHeight = dc.GetTextExtent(std::string_view()).cy;  // the font's, whatever the text
      int y = o.top;
      size_t start = 0;
      // The "<=" gives the empty piece after a final line feed a turn too.
      while (start <= text.size()) {
        size_t lf = text.find('\n', start);
        std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        int width = dc.GetTextExtent(line).cx;
        gfx::RECT r{o.left, y, std::max(o.right, o.left + width), y + lineHeight};
        dc.DrawText(line, r, align | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
        y += lineHeight;
        if (lf == std::string::npos) break;
        start = lf + 1;
      }
      continue;
    }
    if (o.angle == 0) {
      gfx::RECT r{o.left, o.top, o.right, o.bottom};
      if (o.frame) {
        int halfW = dc.GetTextExtent("W").cx / 2;
        r.top += 2;
        r.bottom -= 2;
        r.left += o.align == 0 ? halfW : 2;
        r.right -= o.align == 2 ? halfW : 2;
      }
      // DT_VCENTER takes effect only together with DT_SINGLELINE; wrapped text starts at the top.
      dc.DrawText(text, r,
                  align | gfx::DT_WORDBREAK | gfx::DT_NOPREFIX | gfx::DT_VCENTER |
                      (o.singleLine ? gfx::DT_SINGLELINE : 0u));
      continue;
    }
    // Rotated text is placed by its starting point, computed from its unrotated width w and height
    // h. At 90 it runs down and at 270 up: centered between 100 and 500 with w = 200, it starts at
    // 200 or at 400 and covers 200 to 400 either way. Here singleLine centers it across its
    // running direction.
    gfx::SIZE extent = dc.GetTextExtent(text);
    const int w = extent.cx, h = extent.cy;
    const int L = o.left, T = o.top, R = o.right, B = o.bottom;
    const int f = o.frame ? dc.GetTextExtent("W").cx : 0;
    int x = L, y = T;
    if (o.angle == 90) {
      x = L + h;
      y = o.align == 1 ? T + (B - w - T) / 2 : o.align == 2 ? B - w : T;
      if (o.singleLine) x += (R - h - L) / 2;
    } else if (o.angle == 180) {
      x = o.align == 1 ? R - (R - w - L) / 2 : o.align == 2 ? R : L + w;
      y = T + h;
      if (o.singleLine) y += (B - h - T) / 2;
    } else if (o.angle == 270) {
      x = R - h;
      y = o.align == 1 ? T + w + (B - w - T) / 2 : o.align == 2 ? T + w : B - f / 2;
      if (o.singleLine) x -= (R - h - L) / 2;
    }
    dc.TextOut(x, y, text);
  }
  dc.SelectObject(oldFont);
  dc.SetTextColor(oldColor);
  dc.SetBkMode(oldMode);
}
