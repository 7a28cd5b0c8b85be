#include "ui/ScrollBar.h"

#include <algorithm>

namespace ui {

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "ScrollBar", "", style, rect, parent, id);
}

void CScrollBar::Clamp() {
  int page = static_cast<int>(info_.nPage);
  int limit = info_.nMax - std::max(page - 1, 0);
  info_.nPos = std::clamp(info_.nPos, info_.nMin, std::max(limit, info_.nMin));
}

BOOL CScrollBar::SetScrollInfo(const SCROLLINFO* info, BOOL redraw) {
  if (!info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info_.nMin = info->nMin;
    info_.nMax = std::max(info->nMax, info->nMin);
  }
  if (info->fMask & SIF_PAGE) {
    long long span = static_cast<long long>(info_.nMax) - info_.nMin + 1;
    info_.nPage = static_cast<UINT>(std::min<long long>(info->nPage, span));
  }
  if (info->fMask & SIF_POS) info_.nPos = info->nPos;
  if (info->fMask & SIF_TRACKPOS) info_.nTrackPos = info->nTrackPos;
  Clamp();
  if (redraw && m_hWnd) Invalidate(FALSE);
  return TRUE;
}

BOOL CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) const {
  if (!info) return FALSE;
  UINT size = info->cbSize;
  *info = info_;
  info->cbSize = size;
  info->fMask = mask;
  return TRUE;
}

int CScrollBar::SetScrollPos(int pos, BOOL redraw) {
  int old = info_.nPos;
  info_.nPos = pos;
  Clamp();
  if (redraw && m_hWnd) Invalidate(FALSE);
  return old;
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = minPos;
  si.nMax = maxPos;
  SetScrollInfo(&si, redraw);
}

void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const {
  if (minPos) *minPos = info_.nMin;
  if (maxPos) *maxPos = info_.nMax;
}

int CScrollBar::GetScrollLimit() const {
  return std::max(info_.nMax - std::max(static_cast<int>(info_.nPage) - 1, 0), info_.nMin);
}

void CScrollBar::ShowScrollBar(BOOL show) {
  if (m_hWnd) ShowWindow(show ? 5 : 0);
}

void CScrollBar::OnPaint(CDC* dc) {
  // A plain trough with the thumb where the position puts it.
  RECT r;
  GetClientRect(&r);
  dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  bool vertical = (GetStyle() & SBS_VERT) != 0;
  long long span = static_cast<long long>(info_.nMax) - info_.nMin + 1;
  if (span <= 0) return;
  int length = vertical ? r.Height() : r.Width();
  long long page = std::max<long long>(info_.nPage, 1);
  int thumb = static_cast<int>(std::max<long long>(length * page / span, 8));
  int at = static_cast<int>((length - thumb) * (static_cast<long long>(info_.nPos) - info_.nMin) /
                            std::max<long long>(span - page, 1));
  RECT t = vertical ? RECT{r.left + 1, at, r.right - 1, at + thumb}
                    : RECT{at, r.top + 1, at + thumb, r.bottom - 1};
  dc->FillSolidRect(&t, GetSysColor(COLOR_BTNSHADOW));
}

BOOL ScrollWindow(HWND hwnd, int, int, const RECT* rect, const RECT* clip) {
  if (!IsWindow(hwnd)) return FALSE;
  const RECT* area = clip ? clip : rect;
  return InvalidateRect(hwnd, area, FALSE);
}

}  // namespace ui
