#include "ListBoxScroll.h"

#include "ui/Gdi.h"
#include "ui/Panes.h"

#include <algorithm>

namespace ui::listscroll {

namespace {

int RowHeight(HWND hwnd, int index) {
  return std::max(1, static_cast<int>(SendMessage(hwnd, LB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0)));
}

// A combo box's dropped list counts its combo box's items.
int Count(HWND hwnd) {
  return static_cast<int>(SendMessage(hwnd, LB_GETCOUNT, 0, 0));
}

int ClientHeight(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, client);
  return client.Height();
}

// The items that fit from `top` on, at least one.
int RowsFrom(HWND hwnd, int top) {
  int height = ClientHeight(hwnd), used = 0, rows = 0;
  for (int i = top; i < Count(hwnd); ++i) {
    used += RowHeight(hwnd, i);
    if (used > height) break;
    ++rows;
  }
  return std::max(rows, 1);
}

struct BarParts {
  RECT up, down, thumb;
  int track = 0;  // the height the thumb moves in
};

BarParts Parts(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, client);
  const int w = BarWidth(hwnd);
  const int arrow = std::min(w, client.Height() / 2);
  BarParts parts;
  parts.up = {client.right - w, 0, client.right, arrow};
  parts.down = {client.right - w, client.bottom - arrow, client.right, client.bottom};
  const int track = std::max(0, client.Height() - 2 * arrow);
  const int count = std::max(1, Count(hwnd)), page = RowsFrom(hwnd, hwnd->ctl.topIndex);
  const int length = std::min(track, std::max(8, track * page / count));
  parts.track = track - length;
  const int maxTop = std::max(1, MaxTop(hwnd));
  const int top = arrow + parts.track * hwnd->ctl.topIndex / maxTop;
  parts.thumb = {client.right - w, top, client.right, top + length};
  return parts;
}

bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A small filled triangle pointing up or down, centred in the box.
void Arrow(CDC& dc, const RECT& box, bool up, COLORREF colour) {
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  for (int row = 0; row < 4; ++row) {
    const int y = up ? cy - 2 + row : cy + 1 - row;
    RECT line{cx - row, y, cx + row + 1, y + 1};
    dc.FillSolidRect(&line, colour);
  }
}

}  // namespace

int BarWidth(HWND hwnd) {
  if (!(hwnd->style & WS_VSCROLL)) return 0;
  int height = ClientHeight(hwnd), used = 0;
  for (int i = 0; i < Count(hwnd) && used <= height; ++i) used += RowHeight(hwnd, i);
  return used > height ? GetSystemMetrics(SM_CXVSCROLL) : 0;
}

int MaxTop(HWND hwnd) {
  int height = ClientHeight(hwnd), used = 0;
  for (int i = Count(hwnd) - 1; i >= 0; --i) {
    used += RowHeight(hwnd, i);
    if (used > height) return std::min(i + 1, Count(hwnd) - 1);
  }
  return 0;
}

void SetTop(HWND hwnd, int top) {
  top = std::clamp(top, 0, MaxTop(hwnd));
  if (top == hwnd->ctl.topIndex) return;
  hwnd->ctl.topIndex = top;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void EnsureVisible(HWND hwnd, int index) {
  if (index < 0 || index >= Count(hwnd)) return;
  if (index < hwnd->ctl.topIndex) {
    SetTop(hwnd, index);
    return;
  }
  int top = hwnd->ctl.topIndex;
  while (top < index && index >= top + RowsFrom(hwnd, top)) ++top;
  SetTop(hwnd, top);
}

void Scroll(HWND hwnd, UINT code, int thumb) {
  const int top = hwnd->ctl.topIndex, page = RowsFrom(hwnd, top);
  switch (code) {
    case SB_LINEUP:
      SetTop(hwnd, top - 1);
      break;
    case SB_LINEDOWN:
      SetTop(hwnd, top + 1);
      break;
    case SB_PAGEUP:
      SetTop(hwnd, top - page);
      break;
    case SB_PAGEDOWN:
      SetTop(hwnd, top + page);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      SetTop(hwnd, thumb);
      break;
    case SB_TOP:
      SetTop(hwnd, 0);
      break;
    case SB_BOTTOM:
      SetTop(hwnd, MaxTop(hwnd));
      break;
    default:
      break;
  }
}

bool Press(HWND hwnd, POINT point) {
  if (BarWidth(hwnd) == 0) return false;
  const BarParts parts = Parts(hwnd);
  if (point.x < parts.up.left) return false;
  if (Inside(parts.up, point)) {
    Scroll(hwnd, SB_LINEUP, 0);
  } else if (Inside(parts.down, point)) {
    Scroll(hwnd, SB_LINEDOWN, 0);
  } else if (Inside(parts.thumb, point)) {
    hwnd->ctl.barDrag = point.y - parts.thumb.top;
    SetCapture(hwnd);
  } else {
    Scroll(hwnd, point.y < parts.thumb.top ? SB_PAGEUP : SB_PAGEDOWN, 0);
  }
  return true;
}

bool Drag(HWND hwnd, POINT point) {
  if (hwnd->ctl.barDrag < 0) return false;
  const BarParts parts = Parts(hwnd);
  const int offset = point.y - hwnd->ctl.barDrag - parts.up.bottom;
  if (parts.track > 0) SetTop(hwnd, (offset * MaxTop(hwnd) + parts.track / 2) / parts.track);
  return true;
}

bool Release(HWND hwnd) {
  if (hwnd->ctl.barDrag < 0) return false;
  hwnd->ctl.barDrag = -1;
  if (GetCapture() == hwnd) ReleaseCapture();
  return true;
}

void DrawBar(HWND hwnd, CDC& dc) {
  if (BarWidth(hwnd) == 0) return;
  const BarParts parts = Parts(hwnd);
  RECT bar{parts.up.left, parts.up.top, parts.down.right, parts.down.bottom};
  dc.FillSolidRect(&bar, RGB(240, 240, 240));
  const int top = hwnd->ctl.topIndex;
  Arrow(dc, parts.up, true, top > 0 ? RGB(96, 96, 96) : RGB(191, 191, 191));
  Arrow(dc, parts.down, false, top < MaxTop(hwnd) ? RGB(96, 96, 96) : RGB(191, 191, 191));
  RECT thumb{parts.thumb.left + 2, parts.thumb.top, parts.thumb.right - 2, parts.thumb.bottom};
  dc.FillSolidRect(&thumb, hwnd->ctl.barDrag >= 0 ? RGB(166, 166, 166) : RGB(205, 205, 205));
}

}  // namespace ui::listscroll
