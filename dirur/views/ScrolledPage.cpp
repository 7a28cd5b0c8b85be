/*
 * Provides the common base of a page with its own two scroll bars: creation, font, bar layout,
 * line height and the arithmetic for scroll messages. Derived pages turn the returned position
 * into their own scrolling.
 */
#include "ScrolledPage.h"

#include <algorithm>

namespace dirur {

using namespace ui;

BOOL CScrolledPage::CreatePage(std::string_view className, std::string_view title, const RECT& rect,
                               CWnd* parent, UINT id) {
  if (!CWnd::Create(className, title, WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  gfx::LOGFONT lf;
  GetObject(GetStockFont(gfx::DEFAULT_GUI_FONT), lf);
  // A negative height asks for the character height in pixels, without internal leading.
  lf.lfHeight = -13;
  font_.CreateFontIndirect(&lf);
  SetFont(&font_, FALSE);
  hBar_.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, RECT{}, this, AFX_IDW_HSCROLL_FIRST);
  vBar_.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{}, this, AFX_IDW_VSCROLL_FIRST);
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMax = 128;
  info.nPage = 8;
  hBar_.SetScrollInfo(&info);
  RECT client;
  GetClientRect(&client);
  // The bars were created with empty rectangles and get their real size here.
  LayoutBars(client.Width(), client.Height());
  return TRUE;
}

void CScrolledPage::MeasureLineHeight() {
  // Measures once; the minimum of 1 below keeps later divisions by the line height valid.
  if (lineHeight_ > 1 || !m_hWnd) return;
  CClientDC dc(this);
  dc.SelectObject(&font_);
  lineHeight_ = std::max(1, static_cast<int>(dc.GetTextExtent("K").cy));
}

int CScrolledPage::TextAreaBottom() const {
  RECT client;
  GetClientRect(&client);
  return client.bottom - GetSystemMetrics(SM_CYHSCROLL);
}

void CScrolledPage::LayoutBars(int cx, int cy) {
  int h = GetSystemMetrics(SM_CYHSCROLL);
  int w = GetSystemMetrics(SM_CXVSCROLL);
  // Leaves the corner free: with 17-pixel bars in a 300 by 200 window, the horizontal bar is 283
  // wide and the vertical one 183 high.
  if (hBar_.m_hWnd) hBar_.MoveWindow(0, std::max(0, cy - h), std::max(0, cx - w), h);
  if (vBar_.m_hWnd) vBar_.MoveWindow(std::max(0, cx - w), 0, w, std::max(0, cy - h));
}

std::optional<int> CScrolledPage::ScrollTarget(const CScrollBar& bar, UINT code, int page) {
  SCROLLINFO info;
  bar.GetScrollInfo(&info);
  int pos = info.nPos;
  switch (code) {
    case SB_LINEUP:
      --pos;
      break;
    case SB_LINEDOWN:
      ++pos;
      break;
    case SB_PAGEUP:
      pos -= page;
      break;
    case SB_PAGEDOWN:
      pos += page;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      pos = info.nTrackPos;
      break;
    case SB_TOP:
      pos = info.nMin;
      break;
    case SB_BOTTOM:
      pos = info.nMax;
      break;
    default:
      // Codes such as SB_ENDSCROLL move nothing, and the caller then skips the repaint.
      return std::nullopt;
  }
  // From 25, a page of 10 in a range up to 30 stops at 30.
  return std::clamp(pos, info.nMin, info.nMax);
}

}  // namespace dirur
