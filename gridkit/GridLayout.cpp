#include "GridCtrl.h"

#include "ui/Defs.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace ui;

namespace {

bool StartsWithNoCase(const std::string& s, size_t at, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < at + n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(s[at + i])) != prefix[i]) return false;
  return true;
}

}  // namespace

BOOL CMvkGridCtrl::AddColumn(int type, const char* title, const char* format, int width, uint32_t flags,
                             int extra) {
  std::string t = title ? title : "";
  bool vertical = false, bold = false;
  size_t at = 0;
  for (;;) {
    if (StartsWithNoCase(t, at, "<V>")) {
      vertical = true;
      at += 3;
    } else if (StartsWithNoCase(t, at, "<B>")) {
      bold = true;
      at += 3;
    } else {
      break;
    }
  }
  t = t.substr(at);
  if (!m_header && m_hWnd) {
    m_header = std::make_unique<CGridListHeaderCtrl>(m_data.get());
    m_header->Create(WS_CHILD | WS_VISIBLE | (m_classicLook ? HDS_BUTTONS : 0), {0, 0, 1, 1}, this);
    m_header->SetFont(&m_data->fonts[CGridData::kNormal], FALSE);
    m_cornerButton = std::make_unique<CGrButton>(this);
    m_cornerButton->Create({0, 0, 1, 1}, this, CGrButton::kCornerId);
    if (m_vscrollStrip) {
      m_menuButton = std::make_unique<CGrMenuButton>(m_data.get());
      m_menuButtonWnd = std::make_unique<CGrButton>(this);
      m_menuButtonWnd->Create({0, 0, 1, 1}, this, CGrButton::kEditorId);
    }
  }
  auto column = std::make_unique<CGrColumn>(type, t, format ? format : "", width, flags, extra);
  column->verticalTitle = vertical;
  column->boldTitle = bold;
  column->pixelWidth = column->width * m_data->charWidth;
  CGrColumn* c = m_data->AppendColumn(std::move(column));
  if (m_header) {
    HDITEM item;
    item.text = t;
    item.cxy = c->pixelWidth;
    item.fmt = HDF_STRING | ((flags & GF_CENTER) ? HDF_CENTER : (flags & GF_RIGHT) ? HDF_RIGHT : HDF_LEFT);
    item.lParam = reinterpret_cast<LPARAM>(c);
    m_header->InsertItem(m_header->GetItemCount(), item);
  }
  if (!(flags & GF_DISABLED)) m_rowMode = false;
  m_data->layoutDirty = true;
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

int CMvkGridCtrl::ColumnPixelWidth(int col) const {
  CGrColumn* c = m_data->Column(col);
  if (!c || (c->flags & GF_HIDDEN)) return 0;
  return c->pixelWidth;
}

void CMvkGridCtrl::SetRowHeaderWidth(int digits) {
  int width = (std::clamp(digits, -1, 1000) + 1) * m_data->charWidth;
  if (width == m_rowHeaderWidth) return;
  m_rowHeaderWidth = width;
  m_data->layoutDirty = true;
  PlaceWindows();
}

BOOL CMvkGridCtrl::SetPointFont(int tenths, const char* face) {
  gfx::LOGFONT lf;
  CFont probe;
  BOOL ok = probe.CreatePointFont(tenths, face ? face : "");
  if (ok) {
    probe.GetLogFont(&lf);
  } else {
    m_data->fonts[CGridData::kNormal].GetLogFont(&lf);
  }
  MakeFonts(lf);
  if (ok) {
    Measure();
    if (m_header) m_header->SetFont(&m_data->fonts[CGridData::kNormal], FALSE);
    if (m_hWnd) {
      PlaceTextEditor();
      Invalidate(FALSE);
      RecalcLayout();
    }
  }
  return ok;
}

void CMvkGridCtrl::SetRowHeight(int row, int lines) {
  if (m_data->zoomed) return;
  if (row < 0) {
    m_data->defaultLines = std::clamp(lines, 1, 1000);
    return;
  }
  if (row > 10000000) return;
  int height = std::clamp(lines, 0, 100000) * m_lineHeight + 5;
  height = std::min<int>(height, std::max<int>(m_data->cellArea.Height(), 1));
  if (static_cast<size_t>(row) >= m_data->rowHeights.size())
    m_data->rowHeights.resize(static_cast<size_t>(row) + 1, DefaultRowHeight());
  int& entry = m_data->rowHeights[static_cast<size_t>(row)];
  if (entry == height) return;
  entry = height;
  UpdateVScrollBar();
  PlaceTextEditor();
  if (m_hWnd) Invalidate(FALSE);
}

BOOL CMvkGridCtrl::GetCellRect(int col, int row, RECT* rect) {
  if (!rect) return FALSE;
  *rect = {};
  const RECT& area = m_data->cellArea;
  int last = m_data->ColumnCount() - 1;
  if (col < m_data->firstCol || col > last) return FALSE;
  int x = RowHeaderWidth() - HScrollPos();
  for (int c = m_data->firstCol; c < col; ++c) x += ColumnPixelWidth(c);
  while (col <= last && ColumnPixelWidth(col) == 0 && (m_data->Column(col)->flags & GF_HIDDEN)) ++col;
  if (col > last) return FALSE;
  long long y = area.top;
  if (row >= m_data->firstRow) {
    for (int r = m_data->firstRow; r < row; ++r) {
      y += RowHeight(r);
      if (y > area.bottom) return FALSE;
    }
  } else {
    for (int r = row; r < m_data->firstRow; ++r) y -= RowHeight(r);
  }
  int top = static_cast<int>(std::max<long long>(y, INT_MIN / 2));
  int bottom = std::min(top + RowHeight(row), static_cast<int>(area.bottom) + 1) - 1;
  *rect = {x, top, x + ColumnPixelWidth(col), bottom};
  return rect->top >= area.top && rect->bottom <= area.bottom && rect->left >= area.left - 1 &&
                 rect->right <= area.right + 1
             ? TRUE
             : FALSE;
}

RECT CMvkGridCtrl::GetEditorRect(int col, int row) {
  RECT r;
  GetCellRect(col, row, &r);
  r.top += 1;
  r.bottom -= 1;
  CGrColumn* c = m_data->Column(col);
  CGrCell* cell = c ? c->GetCell(row) : nullptr;
  uint32_t flags = (c ? c->flags : 0) | (cell ? cell->flags : 0);
  if (flags & (GF_DROPDOWN | GF_ELLIPSIS)) r.right -= 10;
  if ((flags & GF_SPIN) && r.Width() > 20) {
    r.left += 10;
    r.right -= 10;
  }
  if (c && (c->type == GK_COLORINDEX || c->type == GK_TRUECOLOR)) r.left += 16;
  return r;
}

bool CMvkGridCtrl::HitTest(POINT p, int* col, int* row) const {
  const RECT& area = m_data->cellArea;
  int last = m_data->ColumnCount() - 1;
  int left = m_rowHeaderWidth + m_treeIndent - m_hscroll.GetScrollPos();
  bool ok = true;
  int c = m_data->firstCol;
  if (p.x < left) {
    c = 0;
    ok = false;
  } else if (p.x >= area.right) {
    c = std::max(last, 0);
    ok = false;
  } else {
    int x = left;
    for (; c <= last; ++c) {
      x += ColumnPixelWidth(c);
      if (p.x < x) break;
    }
    if (c > last) {
      c = std::max(last, 0);
      ok = false;
    }
  }
  int r;
  int y = p.y - area.top;
  if (y < 0) {
    r = -1;
    ok = false;
  } else {
    r = m_data->firstRow;
    int rows = m_data->rowCount;
    for (;;) {
      if (rows >= 0 && r >= rows) {
        r = rows;
        ok = false;
        break;
      }
      int h = m_data->GetRowHeight(r);
      if (y < h) break;
      y -= h;
      ++r;
      if (r > m_data->firstRow + 100000) {
        ok = false;
        break;
      }
    }
  }
  if (col) *col = c;
  if (row) *row = r;
  return ok;
}

BOOL CMvkGridCtrl::GetCellAtCursor(int* col, int* row) {
  POINT p;
  GetCursorPos(p);
  ScreenToClient(&p);
  return HitTest(p, col, row) ? TRUE : FALSE;
}

int CMvkGridCtrl::GetRowAtCursor() {
  POINT p;
  GetCursorPos(p);
  ScreenToClient(&p);
  int row = -1;
  HitTest(p, nullptr, &row);
  return row;
}

int CMvkGridCtrl::GetColumnAtCursor() {
  POINT p;
  GetCursorPos(p);
  ScreenToClient(&p);
  if (p.x < RowHeaderWidth() - HScrollPos() || p.x >= m_data->cellArea.right) return -1;
  int col = -1;
  HitTest(p, &col, nullptr);
  return col;
}

void CMvkGridCtrl::RecalcLayout() {
  if (!m_hWnd) return;
  // 1. Basics.
  m_data->gridWnd = m_hWnd;
  m_data->owner = ui::GetParent(m_hWnd);
  Measure();
  RECT client;
  GetClientRect(&client);
  int oldHeader = m_data->headerHeight;
  m_data->cellArea = {0, oldHeader,
                      std::max<int>(client.right - (m_vscrollStrip ? GetSystemMetrics(SM_CXVSCROLL) : 0), 0),
                      client.bottom};
  // 2. Scroll bars.
  if (!m_hscroll.m_hWnd) {
    m_hscroll.Create(WS_CHILD | SBS_HORZ,
                     {0, client.bottom - GetSystemMetrics(SM_CYHSCROLL), client.right, client.bottom}, this,
                     AFX_IDW_HSCROLL_FIRST);
    SCROLLINFO si;
    si.fMask = SIF_PAGE;
    si.nPage = 255;
    m_hscroll.SetScrollInfo(&si);
  }
  if (m_vscrollStrip && !m_vscroll.m_hWnd) {
    m_vscroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT,
                     {m_data->cellArea.right, m_data->cellArea.top, client.right, client.bottom}, this,
                     AFX_IDW_VSCROLL_FIRST);
    m_vscroll.SetScrollRange(1, 1);
  }
  if (m_hscroll.IsWindowVisible()) m_data->cellArea.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // 3. Header height.
  int header = 0;
  {
    CClientDC dc(this);
    for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get()) {
      size_t lf = c->title.find('\n');
      int h;
      if (c->verticalTitle) {
        dc.SelectFont(m_data->fonts[c->boldTitle ? CGridData::kBold : CGridData::kNormal].m_hObject);
        h = dc.GetTextExtent(c->title.substr(0, lf)).cx + 6;
        if (lf != std::string::npos) h = std::max<int>(h, dc.GetTextExtent(c->title.substr(lf + 1)).cx + 6);
      } else {
        h = m_lineHeight + 7 + (lf != std::string::npos ? m_lineHeight : 0);
      }
      header = std::max(header, h);
      if (m_menuButton && (c->flags & GF_OPTIONAL)) m_menuButton->m_menuStyle = 1;
    }
  }
  // 4. Widths.
  int available = m_data->cellArea.Width() - m_rowHeaderWidth - m_treeIndent;
  long long units = 0;
  std::vector<CGrColumn*> proportional;
  for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get()) {
    uint32_t f = c->flags;
    int fixed = -1;
    if (f & GF_HIDDEN)
      fixed = 0;
    else if (f & GF_SEPARATOR)
      fixed = 4;
    else if ((f & (GF_BUTTONINCURRENT | GF_DROPDOWN | GF_ELLIPSIS)) ==
             (GF_BUTTONINCURRENT | GF_DROPDOWN | GF_ELLIPSIS))
      fixed = 10;
    else if (f & GF_FIXEDWIDTH)
      fixed = c->width * m_data->charWidth;
    if (fixed >= 0) {
      if (f & GF_SPIN) fixed += 20;
      c->pixelWidth = fixed;
      available -= fixed;
    } else {
      if (f & GF_SPIN) available -= 20;
      units += std::max(c->width, 0);
      proportional.push_back(c);
    }
  }
  if (m_autoFit) {
    units = std::max<long long>(units, 1);
    int rest = std::max(available, 0);
    long long unit = rest / units;
    long long used = 0;
    for (CGrColumn* c : proportional) {
      long long w = std::max(c->width, 0) * unit;
      c->pixelWidth = static_cast<int>(w) + ((c->flags & GF_SPIN) ? 20 : 0);
      used += w;
    }
    long long left = rest - used;
    // Leftover pixels go one at a time to the visible columns, from the first visible column on.
    std::vector<CGrColumn*> visible;
    int index = 0;
    for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get(), ++index)
      if (index >= m_data->firstCol && !(c->flags & GF_HIDDEN) &&
          std::find(proportional.begin(), proportional.end(), c) != proportional.end())
        visible.push_back(c);
    for (size_t i = 0; left > 0 && !visible.empty(); i = (i + 1) % visible.size(), --left)
      ++visible[i]->pixelWidth;
  } else {
    for (CGrColumn* c : proportional)
      c->pixelWidth = std::max(c->width, 0) * m_data->charWidth + ((c->flags & GF_SPIN) ? 20 : 0);
  }
  // 5.-6.
  if (header != oldHeader) {
    m_data->headerHeight = header;
    m_data->cellArea.top = header;
  }
  // 7.-8.
  if (m_header) m_header->SyncItemWidths();
  UpdateHScrollBar();
  InvalidateRect(m_hWnd, &m_data->cellArea, FALSE);
  if (m_vscrollStrip) UpdateVScrollBar();
  PlaceWindows();
  PlaceTextEditor();
  if (m_dateEditor && m_dateEditor->m_hWnd) {
    RECT r = GetEditorRect(m_data->curCol, m_data->curRow);
    m_dateEditor->MoveWindow(r.left, r.top - 2, r.Width(), r.Height() + 4);
  }
  m_data->layoutDirty = false;
}

void CMvkGridCtrl::PlaceWindows() {
  if (!m_hWnd) return;
  RECT client;
  GetClientRect(&client);
  const RECT& area = m_data->cellArea;
  int header = m_data->headerHeight;
  int left = RowHeaderWidth() - HScrollPos();
  if (m_cornerButton && m_cornerButton->m_hWnd)
    m_cornerButton->MoveWindow(0, 0, std::max(left - (m_classicLook ? 1 : 0), 0), header);
  int strip = GetSystemMetrics(SM_CXVSCROLL);
  if (m_menuButtonWnd && m_menuButtonWnd->m_hWnd) {
    int top = (m_menuButton && m_menuButton->m_menuStyle) ? header / 2 : 0;
    m_menuButtonWnd->MoveWindow(area.right, top, strip, std::max(header - top, 0));
  }
  if (m_header && m_header->m_hWnd)
    m_header->MoveWindow(left - (m_classicLook ? 1 : 0), 0,
                         std::max<int>(area.right + (m_classicLook ? 0 : 1) - left, 0), header);
  if (m_vscroll.m_hWnd)
    m_vscroll.MoveWindow(area.right, header, strip, std::max<int>(client.bottom - header, 0));
  if (m_hscroll.m_hWnd) m_hscroll.MoveWindow(0, area.bottom, area.right, GetSystemMetrics(SM_CYHSCROLL));
}

long long CMvkGridCtrl::RowTop(int row) {
  if (row <= 0) return 0;
  const auto& heights = m_data->rowHeights;
  size_t explicitRows = std::min(heights.size(), static_cast<size_t>(row));
  long long y = 0;
  for (size_t r = 0; r < explicitRows; ++r) y += heights[r];
  return y + static_cast<long long>(row - static_cast<int>(explicitRows)) * DefaultRowHeight();
}

int CMvkGridCtrl::RowAtOffset(long long y) {
  // The first row whose top reaches y: explicit heights first, then default rows by arithmetic.
  const auto& heights = m_data->rowHeights;
  long long top = 0;
  size_t r = 0;
  for (; r < heights.size(); ++r) {
    if (top >= y) return static_cast<int>(r);
    top += heights[r];
  }
  if (top >= y) return static_cast<int>(r);
  long long def = std::max(DefaultRowHeight(), 1);
  long long more = (y - top + def - 1) / def;
  return static_cast<int>(std::min<long long>(static_cast<long long>(r) + more, INT_MAX));
}

void CMvkGridCtrl::UpdateVScrollBar() {
  if (!m_vscroll.m_hWnd) return;
  int rows = std::max(m_data->rowCount, 0);
  long long total = RowTop(rows), above = RowTop(std::min(m_data->firstRow, rows));
  m_scrollScale = total > 2147439957LL ? static_cast<int>(1 + total / 32767) : 1;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = static_cast<int>(total / m_scrollScale + DefaultRowHeight() / 2);
  si.nPage = static_cast<UINT>(std::max<int>(m_data->cellArea.Height(), 0) / m_scrollScale);
  si.nPos = static_cast<int>(above / m_scrollScale);
  if (static_cast<long long>(si.nPage) >= DefaultRowHeight() + static_cast<long long>(si.nMax)) {
    si.nPos = 0;
    m_data->firstRow = 0;
  }
  m_vscroll.SetScrollInfo(&si);
}

void CMvkGridCtrl::UpdateHScrollBar() {
  if (!m_hscroll.m_hWnd) return;
  long long total = RowHeaderWidth();
  for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get())
    if (!(c->flags & GF_HIDDEN)) total += c->pixelWidth;
  bool wasShown = m_hscroll.IsWindowVisible() != FALSE;
  int overflow = static_cast<int>(std::clamp<long long>(
      total - (wasShown ? m_data->cellArea.right : m_data->cellArea.right), 0, INT_MAX / 2));
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMin = 0;
  si.nMax = overflow + 5 * m_data->charWidth;
  si.nPage = static_cast<UINT>(5 * m_data->charWidth);
  m_hscroll.SetScrollInfo(&si);
  int cy = GetSystemMetrics(SM_CYHSCROLL);
  if (overflow > 0 && !wasShown) {
    m_hscroll.ShowWindow(SW_SHOW);
    m_data->cellArea.bottom -= cy;
  } else if (overflow == 0 && wasShown) {
    m_hscroll.SetScrollPos(0);
    m_hscroll.ShowWindow(SW_HIDE);
    m_data->cellArea.bottom += cy;
    RECT band{0, m_data->cellArea.bottom - cy, m_data->cellArea.right, m_data->cellArea.bottom};
    InvalidateRect(m_hWnd, &band, FALSE);
  }
}

void CMvkGridCtrl::OnSize(int cx, int cy) {
  if (cx == 0 && cy == 0) return;
  if (m_listEditor) CancelEdit();
  int oldWidth = m_data->cellArea.right, oldBottom = m_data->cellArea.bottom;
  m_data->cellArea.right = std::max(cx - (m_vscrollStrip ? GetSystemMetrics(SM_CXVSCROLL) : 0), 0);
  m_data->cellArea.bottom =
      cy - (m_hscroll.m_hWnd && m_hscroll.IsWindowVisible() ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  if (m_data->cellArea.right != oldWidth) {
    m_data->layoutDirty = true;
    Invalidate(FALSE);
    if (m_textEditor || m_dateEditor)
      if (!EndEdit()) CancelEdit();
  } else if (m_data->cellArea.bottom > oldBottom) {
    RECT band{0, oldBottom, cx, m_data->cellArea.bottom};
    InvalidateRect(m_hWnd, &band, FALSE);
  }
  if (IsWindowVisible() && cx > 0) {
    RecalcLayout();
    UpdateVScrollBar();
  }
}

// ---- scrolling

void CMvkGridCtrl::ScrollRows(int pixels, bool absolute) {
  CancelEdit();
  long long current = RowTop(m_data->firstRow);
  long long target = absolute ? static_cast<long long>(pixels) * m_scrollScale : current + pixels;
  int maxPos = 0, minPos = 0;
  m_vscroll.GetScrollRange(&minPos, &maxPos);
  if (target < 0) return;
  if (m_vscroll.m_hWnd && target > static_cast<long long>(maxPos) * m_scrollScale) return;
  int rows = std::max(m_data->rowCount, 0);
  int first = RowAtOffset(target);
  if (first >= rows) first = std::max(rows - 1, 0);
  if (first == m_data->firstRow) return;
  m_data->firstRow = first;
  ScrollWindow(m_hWnd, 0, 0, &m_data->cellArea, &m_data->cellArea);
  UpdateVScrollBar();
  Invalidate(FALSE);
}

void CMvkGridCtrl::VScroll(UINT code, int track) {
  switch (code) {
    case SB_LINEUP:
      if (m_data->firstRow > 0) ScrollRows(-RowHeight(m_data->firstRow - 1), false);
      break;
    case SB_LINEDOWN:
      if (m_vscroll.GetScrollPos() < m_vscroll.GetScrollLimit())
        ScrollRows(RowHeight(m_data->firstRow), false);
      break;
    case SB_PAGEUP:
      ScrollRows(-std::min<int>(m_data->cellArea.Height(),
                                static_cast<int>(m_vscroll.GetScrollPos()) * m_scrollScale),
                 false);
      break;
    case SB_PAGEDOWN:
      ScrollRows(m_data->cellArea.Height(), false);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      ScrollRows(track, true);
      break;
    default:
      break;
  }
}

void CMvkGridCtrl::HScroll(UINT code, int track) {
  int pos = m_hscroll.GetScrollPos();
  int cellsLeft = RowHeaderWidth();
  auto columnStart = [&](int col) {
    int x = 0;
    for (int c = 0; c < col; ++c) x += ColumnPixelWidth(c);
    return x;
  };
  int firstVisible = 0;
  for (int c = 0; c < m_data->ColumnCount(); ++c)
    if (columnStart(c) + ColumnPixelWidth(c) > pos) {
      firstVisible = c;
      break;
    }
  int width = m_data->cellArea.Width() - cellsLeft;
  switch (code) {
    case SB_LINELEFT:
      pos = std::max(pos - 1, 0);
      break;
    case SB_LINERIGHT:
      pos = pos + 1;
      break;
    case SB_PAGELEFT: {
      // As many columns as fit into the cell area move in from the left.
      int c = firstVisible, used = 0;
      while (c > 0 && used + ColumnPixelWidth(c - 1) <= width) used += ColumnPixelWidth(--c);
      pos = columnStart(c);
      break;
    }
    case SB_PAGERIGHT: {
      int c = firstVisible, used = 0;
      int n = m_data->ColumnCount();
      while (c + 1 < n && used + ColumnPixelWidth(c) <= width) used += ColumnPixelWidth(c++);
      pos = columnStart(c);
      break;
    }
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      pos = track;
      break;
    default:
      return;
  }
  m_hscroll.SetScrollPos(pos);
  PlaceWindows();
  PlaceTextEditor();
  InvalidateRect(m_hWnd, &m_data->cellArea, FALSE);
  RecreateCaptions();
}
