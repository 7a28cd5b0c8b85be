/*
 * Draws and runs custom scroll bars, tab strips and docking panes on top of CWnd, and buffers
 * painting off screen. The scroll bar and the tab control turn mouse clicks into messages to their
 * parent window: a scroll click only reports a request, while a tab click switches the page first
 * and then reports it. Tab geometry has one source, GetTabArea, which layout, hit testing and
 * painting share so that they agree. Panes remember the size they were created with and use it as
 * their thickness when docked against a side of the parent. The memory DC collects drawing in an
 * image and copies it to its target on destruction.
 */
#include "ui/Panes.h"

#include "WindowImpl.h"

#include <algorithm>

namespace ui {

// ---- CScrollBar

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ScrollBar", "", style, rect, parent, id);
}

// Merges only the fields selected by fMask into the stored state, so a caller can change the
// range, page or position alone.
BOOL CScrollBar::SetScrollInfo(const SCROLLINFO* info, BOOL redraw) {
  if (!info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info_.nMin = info->nMin;
    // Keeps nMax from falling below nMin, which the clamp further down relies on.
    info_.nMax = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE) info_.nPage = info->nPage;
  if (info->fMask & SIF_POS) info_.nPos = info->nPos;
  // Runs after range and page are stored, because both decide the limit. It also applies when no
  // position was passed: shrinking the range pulls the old position back inside. With range 0 to
  // 99 and page 10, a position of 95 becomes 90.
  info_.nPos = std::clamp(info_.nPos, info_.nMin, std::max(info_.nMin, GetScrollLimit()));
  if (redraw) Invalidate();
  return TRUE;
}

BOOL CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) const {
  if (!info) return FALSE;
  // The caller's mask is overwritten, and fields outside the requested mask are left as they were.
  info->fMask = mask;
  if (mask & SIF_RANGE) {
    info->nMin = info_.nMin;
    info->nMax = info_.nMax;
  }
  if (mask & SIF_PAGE) info->nPage = info_.nPage;
  if (mask & SIF_POS) info->nPos = info_.nPos;
  if (mask & SIF_TRACKPOS) info->nTrackPos = info_.nTrackPos;
  return TRUE;
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO info;
  // With only this bit set, SetScrollInfo does not read the page or position of this local
  // structure.
  info.fMask = SIF_RANGE;
  info.nMin = minPos;
  info.nMax = maxPos;
  SetScrollInfo(&info, redraw);
}

void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const {
  if (minPos) *minPos = info_.nMin;
  if (maxPos) *maxPos = info_.nMax;
}

// The highest position is the one where the last page just fits. The range is inclusive, hence the
// + 1: 0 to 99 with page 10 gives 90. A page larger than the range yields nMin, and page 0 means
// no page, so nMax itself can be reached.
int CScrollBar::GetScrollLimit() const {
  if (info_.nPage == 0) return info_.nMax;
  return std::max(info_.nMin, info_.nMax - static_cast<int>(info_.nPage) + 1);
}

int CScrollBar::SetScrollPos(int pos, BOOL redraw) {
  int previous = info_.nPos;
  info_.nPos = std::clamp(pos, info_.nMin, std::max(info_.nMin, GetScrollLimit()));
  if (redraw) Invalidate();
  return previous;
}

// Splits the bar into four click zones. On a vertical bar 16 wide and 200 high, 0 to 15 is line
// up, 184 and beyond is line down, and between them the middle at 100 separates page up from page
// down. The thumb's place plays no part. The stored position stays unchanged here, so the parent
// has to answer by calling SetScrollPos or SetScrollInfo.
LRESULT CScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN && IsWindowEnabled()) {
    RECT client;
    GetClientRect(&client);
    bool vertical = IsVertical();
    int at = vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
    int length = vertical ? client.Height() : client.Width();
    // The arrow areas are square, so their length equals the bar's thickness; OnPaint reserves the
    // same space.
    int arrow = vertical ? client.Width() : client.Height();
    UINT code;
    if (at < arrow)
      code = SB_LINEUP;
    else if (at >= length - arrow)
      code = SB_LINEDOWN;
    else
      code = at < length / 2 ? SB_PAGEUP : SB_PAGEDOWN;
    if (CWnd* parent = GetParent())
      parent->SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<int>(code), 0),
                          reinterpret_cast<LPARAM>(m_hWnd));
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CScrollBar::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(240, 240, 240));
  bool vertical = IsVertical();
  int length = vertical ? client.Height() : client.Width();
  int arrow = vertical ? client.Width() : client.Height();
  int track = length - 2 * arrow;
  // Both ends of the range count, so 0 to 99 is 100 units.
  int range = info_.nMax - info_.nMin + 1;
  if (track <= 0 || range <= 0) return;
  int page = info_.nPage ? static_cast<int>(info_.nPage) : 1;
  int thumb = std::clamp(track * page / std::max(range, 1), 8, track);
  // At least 1, since a page covering the whole range would otherwise make the division below
  // divide by zero.
  int limit = std::max(1, GetScrollLimit() - info_.nMin);
  // Spreads the positions over the track space the thumb leaves free. With length 200, arrows 16,
  // range 0 to 99 and page 10, the track is 168, the thumb 16 and the limit 90. Position 45 then
  // puts the thumb at 16 + 152 * 45 / 90 = 92, and position 90 at 168, so it ends exactly at the
  // lower arrow.
  int offset = arrow + (track - thumb) * (info_.nPos - info_.nMin) / limit;
  RECT r = vertical ? RECT{1, offset, client.right - 1, offset + thumb}
                    : RECT{offset, 1, offset + thumb, client.bottom - 1};
  dc->FillSolidRect(&r, RGB(205, 205, 205));
}

// ---- CMFCButton

namespace {
// One flag for the whole program, not one per button.
bool g_theming = false;
}

void CMFCButton::EnableWindowsTheming(BOOL enable) {
  g_theming = enable != FALSE;
}

BOOL CMFCButton::IsWindowsThemingEnabled() {
  return g_theming ? TRUE : FALSE;
}

// ---- CMFCTabCtrl

BOOL CMFCTabCtrl::Create(Style style, const RECT& rect, CWnd* parent, UINT id, Location location,
                         BOOL /*closeButton*/) {
  style_ = style;
  location_ = location;
  return CWnd::Create("MFCTabCtrl", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

// The first tab becomes active and its window's visibility is left alone; later ones are hidden
// until selected. The tab keeps the bare pointer, so the window object must live as long as the
// tab does.
void CMFCTabCtrl::AddTab(CWnd* wnd, std::string_view label, UINT, BOOL detachable) {
  if (!wnd) return;
  tabs_.push_back({wnd, std::string(label), detachable != FALSE});
  if (active_ < 0) {
    active_ = 0;
  } else {
    wnd->ShowWindow(SW_HIDE);
  }
  RecalcLayout();
}

CWnd* CMFCTabCtrl::GetTabWnd(int tab) const {
  if (tab < 0 || tab >= GetTabsNum()) return nullptr;
  return tabs_[static_cast<size_t>(tab)].wnd;
}

std::string CMFCTabCtrl::GetTabLabel(int tab) const {
  if (tab < 0 || tab >= GetTabsNum()) return {};
  return tabs_[static_cast<size_t>(tab)].label;
}

BOOL CMFCTabCtrl::IsTabDetachable(int tab) const {
  if (tab < 0 || tab >= GetTabsNum()) return FALSE;
  return tabs_[static_cast<size_t>(tab)].detachable;
}

BOOL CMFCTabCtrl::SetActiveTab(int tab) {
  if (tab < 0 || tab >= GetTabsNum()) return FALSE;
  // Choosing the tab that is already active hides nothing, but still shows its window, lays out
  // again and notifies the parent.
  if (tab != active_) {
    // Must come before active_ changes, as the old window is looked up through it. With no active
    // tab the index is -1 and the lookup returns null.
    if (CWnd* old = GetTabWnd(active_)) old->ShowWindow(SW_HIDE);
    active_ = tab;
  }
  if (CWnd* wnd = GetTabWnd(active_)) wnd->ShowWindow(SW_SHOWNA);
  // Layout is finished before the parent hears of the change, so its handler finds the page in
  // place.
  RecalcLayout();
  if (CWnd* parent = GetParent())
    parent->SendMessage(AFX_WM_CHANGE_ACTIVE_TAB, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(this));
  return TRUE;
}

int CMFCTabCtrl::GetTabFromHwnd(HWND hwnd) const {
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i].wnd->m_hWnd == hwnd) return static_cast<int>(i);
  return -1;
}

void CMFCTabCtrl::AddExtraButton(CWnd* button) {
  // A button already in the list is not added again, so it cannot take up two slots.
  if (button && std::find(buttons_.begin(), buttons_.end(), button) == buttons_.end())
    buttons_.push_back(button);
  RecalcLayout();
}

// Fills one rectangle with the strip and leaves the other empty, in client coordinates. The strip
// shrinks to the client height when the control is lower than kStripHeight.
void CMFCTabCtrl::GetTabArea(RECT& top, RECT& bottom) const {
  RECT client;
  GetClientRect(&client);
  RECT strip = location_ == LOCATION_BOTTOM
                   ? RECT{0, std::max(0, client.bottom - kStripHeight), client.right, client.bottom}
                   : RECT{0, 0, client.right, std::min(client.bottom, kStripHeight)};
  top = location_ == LOCATION_TOP ? strip : RECT{};
  bottom = location_ == LOCATION_BOTTOM ? strip : RECT{};
}

RECT CMFCTabCtrl::GetTabRect(int tab) const {
  if (tab < 0 || tab >= GetTabsNum()) return {};
  RECT top, bottom;
  GetTabArea(top, bottom);
  RECT strip = location_ == LOCATION_BOTTOM ? bottom : top;
  CClientDC measure(this);
  int x = strip.left + 2;
  // Tab widths are not stored, so the preceding labels are measured again to find the left edge.
  // Labels 40 and 60 pixels wide give tabs from 2 to 58 and from 58 to 134.
  for (int i = 0; i <= tab; ++i) {
    int width = measure.GetTextExtent(tabs_[static_cast<size_t>(i)].label).cx + 16;
    if (i == tab) return RECT{x, strip.top, x + width, strip.bottom};
    x += width;
  }
  return {};
}

int CMFCTabCtrl::GetTabFromPoint(POINT point) const {
  for (int i = 0; i < GetTabsNum(); ++i) {
    RECT r = GetTabRect(i);
    // Right and bottom edges are excluded, so a point on the border of two tabs belongs to the
    // right one only.
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return i;
  }
  return -1;
}

void CMFCTabCtrl::RecalcLayout() {
  // Tabs and buttons may be added before the control has a window; WM_SIZE lays them out later.
  if (!m_hWnd) return;
  RECT client;
  GetClientRect(&client);
  RECT top, bottom;
  GetTabArea(top, bottom);
  RECT strip = location_ == LOCATION_BOTTOM ? bottom : top;
  RECT page = location_ == LOCATION_BOTTOM ? RECT{0, 0, client.right, strip.top}
                                           : RECT{0, strip.bottom, client.right, client.bottom};
  // Hidden pages are sized too, so they already fit when they are shown.
  for (size_t i = 0; i < tabs_.size(); ++i) {
    CWnd* wnd = tabs_[i].wnd;
    if (!wnd->m_hWnd) continue;
    wnd->SetWindowPos(nullptr, page.left, page.top, page.Width(), std::max(0, page.Height()),
                      SWP_NOZORDER | SWP_NOACTIVATE);
  }
  int x = strip.right;
  // Walks backwards from the right edge, which puts the button added last at the far right. A
  // button without a window still takes its slot.
  for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
    x -= kButtonWidth;
    if ((*it)->m_hWnd)
      (*it)->SetWindowPos(nullptr, x, strip.top + 1, kButtonWidth, strip.Height() - 2,
                          SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT CMFCTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      RecalcLayout();
      return 0;
    case WM_LBUTTONDOWN: {
      int tab = GetTabFromPoint(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (tab >= 0 && tab != active_) SetActiveTab(tab);
      return 0;
    }
    case WM_COMMAND:
      // The tab windows' notifications go on to the owner of the tabs.
      if (lParam && GetParent() && GetTabFromHwnd(reinterpret_cast<HWND>(lParam)) >= 0)
        return GetParent()->SendMessage(message, wParam, lParam);
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// Handles Ctrl+Tab and Ctrl+Page Down as next, and Ctrl+Shift+Tab and Ctrl+Page Up as previous,
// provided there are at least two tabs.
BOOL CMFCTabCtrl::PreTranslateMessage(MSG* msg) {
  const bool switching = msg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 &&
                         (msg->wParam == VK_TAB || msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT);
  if (!switching || GetTabsNum() < 2) return CWnd::PreTranslateMessage(msg);
  // The keys count only while the focus is in this control or one of its descendants, found by
  // climbing the parent chain.
  HWND inside = ::ui::GetFocus();
  while (inside && inside != m_hWnd) inside = ::ui::GetParent(inside);
  if (!inside) return CWnd::PreTranslateMessage(msg);
  const bool back = msg->wParam == VK_PRIOR || (msg->wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
  // Going back adds count - 1 rather than subtracting 1, so the remainder never sees a negative
  // number: from tab 0 of 3, (0 + 2) % 3 is 2.
  const int tab = (std::max(active_, 0) + (back ? GetTabsNum() - 1 : 1)) % GetTabsNum();
  SetActiveTab(tab);
  if (CWnd* wnd = GetTabWnd(tab); wnd && wnd->m_hWnd) {
    // The focus may still be in the page just hidden, so it moves to the new page's first tab
    // stop, or to the page itself if it has none.
    std::vector<HWND> stops = DialogTabStops(wnd->m_hWnd);
    ::ui::SetFocus(stops.empty() ? wnd->m_hWnd : stops.front());
  }
  return TRUE;
}

void CMFCTabCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT top, bottom;
  GetTabArea(top, bottom);
  RECT strip = location_ == LOCATION_BOTTOM ? bottom : top;
  dc->FillSolidRect(&strip, GetSysColor(COLOR_BTNFACE));
  dc->SetBkMode(gfx::TRANSPARENT);
  // The page's edge runs along the strip and round the page; the active tab stands out of it, in the
  // page's colour and open towards it, the others sit 2 pixels back behind the edge.
  const bool onTop = location_ == LOCATION_TOP;
  const COLORREF edge = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
  RECT client;
  GetClientRect(&client);
  // Overlaps the strip by one pixel row, so the frame's edge falls inside the strip where the tabs
  // meet it.
  RECT page = onTop ? RECT{0, strip.bottom - 1, client.right, client.bottom}
                    : RECT{0, client.top, client.right, strip.top + 1};
  // When the strip fills the whole control no page remains to frame, and a single line is drawn
  // instead.
  if (page.Height() > 1) {
    dc->FrameRect(&page, edge);
  } else {
    RECT line{0, onTop ? strip.bottom - 1 : strip.top, client.right, onTop ? strip.bottom : strip.top + 1};
    dc->FillSolidRect(&line, edge);
  }
  for (int i = 0; i < GetTabsNum(); ++i) {
    RECT r = GetTabRect(i);
    const bool active = i == active_;
    if (!active) (onTop ? r.top : r.bottom) += onTop ? 2 : -2;
    dc->FillSolidRect(&r, active ? face : RGB(228, 228, 228));
    dc->FrameRect(&r, edge);
    if (active) {
      // Paints over the edge row between the active tab and its page, one pixel in from each side
      // so the tab's side lines stay.
      RECT open{r.left + 1, onTop ? r.bottom - 1 : r.top, r.right - 1, onTop ? r.bottom : r.top + 1};
      dc->FillSolidRect(&open, face);
    }
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc->DrawText(tabs_[static_cast<size_t>(i)].label, &r,
                 gfx::DT_SINGLELINE | gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
  }
}

// ---- CDockablePane

BOOL CDockablePane::Create(std::string_view caption, CWnd* parent, const RECT& rect, BOOL hasGripper, UINT id,
                           DWORD style, DWORD tabbedStyle, DWORD controlBarStyle) {
  hasGripper_ = hasGripper;
  tabbedStyle_ = tabbedStyle;
  controlBarStyle_ = controlBarStyle;
  floatWidth_ = rect.Width();
  floatHeight_ = rect.Height();
  return CWnd::Create("DockablePane", caption, style | WS_CHILD, rect, parent, id);
}

// Moves the pane once to the given side of the parent's client area; it spans that side, and its
// other dimension is the created size cut to what fits. A pane created 300 high in a 200 high
// client gets 200.
BOOL CDockablePane::DockToFrame(DWORD side) {
  CWnd* frame = GetParent();
  if (!frame || !(enabledAlignment_ & side)) return FALSE;
  RECT client;
  frame->GetClientRect(&client);
  int h = std::min(floatHeight_, client.Height());
  int w = std::min(floatWidth_, client.Width());
  switch (side) {
    case CBRS_ALIGN_BOTTOM:
      SetWindowPos(nullptr, 0, client.bottom - h, client.Width(), h, SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case CBRS_ALIGN_TOP:
      SetWindowPos(nullptr, 0, 0, client.Width(), h, SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case CBRS_ALIGN_LEFT:
      SetWindowPos(nullptr, 0, 0, w, client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case CBRS_ALIGN_RIGHT:
      SetWindowPos(nullptr, client.right - w, 0, w, client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    // A combination of sides can pass the mask test above, but ends here with docked_ unchanged.
    default:
      return FALSE;
  }
  docked_ = side;
  return TRUE;
}

// A null pane gives FALSE too, because dynamic_cast of null yields null.
BOOL CDockablePane::CanAcceptPane(const CWnd* pane) const {
  return dynamic_cast<const CDockablePane*>(pane) != nullptr ? TRUE : FALSE;
}

// Reports the whole client area as the bottom strip, in screen coordinates, unlike the tab
// control's method of the same name, which uses client coordinates.
void CBaseTabbedPane::GetTabArea(RECT& top, RECT& bottom) const {
  RECT client;
  GetClientRect(&client);
  ClientToScreen(&client);
  top = RECT{};
  bottom = client;
}

// ---- CMemDC

CMemDC::CMemDC(CDC& target, const RECT& client)
    : target_(target),
      client_(client),
      image_(gfx::DC::CreateImage(std::max(1, client.Width()), std::max(1, client.Height()))) {
  dc_.Attach(image_.get());
  // Takes over the target's font so that text is measured and drawn in the buffer as it would be
  // on the target.
  if (HFONT font = target.GetCurrentFont()) dc_.SelectFont(font);
}

// The image's corner (0, 0) lands on client_'s left top corner. The target is held by reference
// and must outlive this object; without a device behind it, the drawing is dropped.
CMemDC::~CMemDC() {
  if (gfx::DC* out = target_.GetSafeHdc())
    out->BitBlt(client_.left, client_.top, client_.Width(), client_.Height(), image_.get(), 0, 0,
                gfx::SRCCOPY);
}

}  // namespace ui
