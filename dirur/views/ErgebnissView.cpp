/*
 * Draws a results page from a list of text lines, a pair of label and value lists side by side, or
 * a results table. Setting a source is followed by UpdateScrollBars, because the scroll range
 * depends on it. Painting takes its rows from LayoutTextList or LayoutPair, which both place them
 * through RowsOf. In the pair view three separators can be dragged; they are stored as fractions
 * of the width, so they keep their proportions when the page is resized.
 */
#include "ErgebnissView.h"

#include "ProtokollView.h"
#include "groundwork/Services.h"

#include <algorithm>

namespace dirur {

using namespace ui;

CErgebnissView::CErgebnissView() = default;
CErgebnissView::~CErgebnissView() = default;

BOOL CErgebnissView::Create(std::string_view title, const RECT& rect, CWnd* parent, UINT id) {
  if (!CreatePage("ErgebnissView", title, rect, parent, id)) return FALSE;
  UpdateScrollBars();
  return TRUE;
}

HCURSOR CErgebnissView::SplitterCursor() {
  static const Icon kSplitter{"134", 32};  // cursor resource 134 of the program
  return &kSplitter;
}

// Keeps only the pointer: the list must live until SetTextList or SetListPair replaces it. The
// same holds for the two lists given to SetListPair, though not for the pair object itself.
void CErgebnissView::SetTextList(const std::vector<std::string>* list) {
  textList_ = list;
  left_ = right_ = nullptr;
  table_.reset();
  UpdateScrollBars();
  Invalidate(FALSE);
}

void CErgebnissView::SetListPair(const gw::CListPair* pair) {
  left_ = pair ? pair->left : nullptr;
  right_ = pair ? pair->right : nullptr;
  textList_ = nullptr;
  table_.reset();
  UpdateScrollBars();
  Invalidate(FALSE);
}

// Copies the separators from the layout and keeps the pointer, as EndDrag writes moved separators
// back and WM_SIZE stores a height there. Null detaches the layout and leaves the separators as
// they are.
void CErgebnissView::SetLayout(gw::CColumnLayout* layout) {
  layout_ = layout;
  if (!layout) return;
  std::copy(std::begin(layout->bounds), std::end(layout->bounds), bounds_);
  Invalidate(FALSE);
}

void CErgebnissView::DropPair() {
  left_ = right_ = nullptr;
}

gw::CResultsTable& CErgebnissView::PrepareTable() {
  DropPair();
  if (!table_) {
    table_ = std::make_unique<gw::CResultsTable>();
    UpdateScrollBars();
  }
  return *table_;
}

int CErgebnissView::TextBottom() const {
  return std::max(0, TextAreaBottom());
}

int CErgebnissView::VisibleRows() const {
  return TextBottom() / std::max(1, lineHeight_);
}

int CErgebnissView::DrawableWidth() const {
  RECT client;
  GetClientRect(&client);
  int width = client.Width();
  if (textList_ && !table_) width -= GetSystemMetrics(SM_CXVSCROLL);
  return std::max(0, width);
}

void CErgebnissView::UpdateScrollBars() {
  if (!m_hWnd) return;
  MeasureLineHeight();
  RECT client;
  GetClientRect(&client);
  SCROLLINFO info;
  // A table scrolls in pixels, with the window height as page. The lists scroll in lines, and with
  // a page of 0 the largest position is nMax itself: 100 lines with 20 visible give 80.
  info.fMask = SIF_RANGE | SIF_PAGE;
  if (table_) {
    hBar_.ShowScrollBar(FALSE);
    vBar_.ShowScrollBar(TRUE);
    hBar_.SetScrollRange(0, 0);
    info.nMax = table_->HeightAt(std::min(DrawableWidth(), 900));
    info.nPage = static_cast<UINT>(std::max(0, client.Height()));
  } else if (textList_) {
    hBar_.ShowScrollBar(TRUE);
    vBar_.ShowScrollBar(TRUE);
    info.nMax = std::max(static_cast<int>(textList_->size()) - VisibleRows(), 0);
    info.nPage = 0;
  } else {
    hBar_.ShowScrollBar(FALSE);
    vBar_.ShowScrollBar(TRUE);
    std::size_t longer = std::max(left_ ? left_->size() : 0, right_ ? right_->size() : 0);
    info.nMax = std::max(static_cast<int>(longer) - VisibleRows(), 0);
    info.nPage = 0;
  }
  vBar_.SetScrollInfo(&info);
}

// Places the lines for a scroll position. The text of a returned cell is only the line's index in
// digits, which the callers turn into the real text.
std::vector<CErgebnissView::Cell> CErgebnissView::RowsOf(std::size_t count, int pos, int visible,
                                                         int textBottom, int lineHeight) {
  std::vector<Cell> rows;
  std::size_t start = static_cast<std::size_t>(std::max(pos - 1, 0));
  if (start >= count) return rows;
  // If not all lines fit, the rows hang from the bottom edge and the top one may be cut. With an
  // area of 105, lines of 20 and a count of 10, position 5 starts at index 4; six rows run from y
  // -15 to 85, so the last line stands whole at the bottom.
  bool fromBottom = count > static_cast<std::size_t>(visible);
  int rowCount = (textBottom + lineHeight - 1) / lineHeight;
  for (int j = 0; j < rowCount && start + j < count; ++j) {
    int y = fromBottom ? textBottom - (rowCount - j) * lineHeight : j * lineHeight;
    rows.push_back({0, y, std::to_string(start + j)});
  }
  return rows;
}

std::vector<CErgebnissView::Cell> CErgebnissView::LayoutTextList() {
  std::vector<Cell> rows;
  if (!textList_ || !m_hWnd) return rows;
  MeasureLineHeight();
  rows = RowsOf(textList_->size(), vBar_.GetScrollPos(), VisibleRows(), TextBottom(), lineHeight_);
  for (auto& row : rows) {
    const std::string& line = (*textList_)[std::stoul(row.text)];
    // Cut by the offset in characters first, then expand the tabs.
    std::size_t byte = 0;
    // One character is a UTF-8 lead byte with its continuation bytes (10xxxxxx), so the cut does
    // not split one.
    for (int skipped = 0; byte < line.size() && skipped < hOffset_; ++skipped) {
      ++byte;
      while (byte < line.size() && (static_cast<unsigned char>(line[byte]) & 0xC0) == 0x80) ++byte;
    }
    row.text = CProtokollView::ExpandTabs(byte < line.size() ? line.substr(byte) : std::string());
  }
  return rows;
}

std::string CErgebnissView::FitLabel(const CDC& dc, const std::string& label, int width) {
  if (label.empty() || dc.GetTextExtent(label).cx <= width) return label;
  // The longest start of the label that fits with "..." (widths grow with the length).
  std::vector<std::size_t> ends;  // character boundaries
  // For "für" the boundaries are 1, 3 and 4, as the ü takes two bytes.
  for (std::size_t i = 1; i <= label.size(); ++i)
    if (i == label.size() || (static_cast<unsigned char>(label[i]) & 0xC0) != 0x80) ends.push_back(i);
  std::size_t lo = 0, hi = ends.size();  // fits with lo characters cut... search the count kept
  std::size_t best = 0;
  // best is 0 both when just one character fits and when none does; any tells the two apart.
  bool any = false;
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;  // keep ends[mid] bytes
    std::string candidate = label.substr(0, ends[mid]) + "...";
    if (dc.GetTextExtent(candidate).cx <= width) {
      best = mid;
      any = true;
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (any && ends[best] < label.size()) return label.substr(0, ends[best]) + "...";
  if (dc.GetTextExtent("...").cx <= width) return "...";
  return {};
}

// Turns each row into cells for both sides: a label, then the value or its two parts. The longer
// list sets the number of rows; the shorter one gives empty texts beyond its end.
std::vector<CErgebnissView::Cell> CErgebnissView::LayoutPair() {
  std::vector<Cell> cells;
  if ((!left_ && !right_) || !m_hWnd) return cells;
  MeasureLineHeight();
  CClientDC dc(this);
  dc.SelectObject(&font_);
  std::size_t count = std::max(left_ ? left_->size() : 0, right_ ? right_->size() : 0);
  std::vector<Cell> rows = RowsOf(count, vBar_.GetScrollPos(), VisibleRows(), TextBottom(), lineHeight_);
  int width = DrawableWidth();
  // Each side uses three neighbouring edges, and the middle one is shared: at width 1000 with
  // bounds 0.25, 0.5 and 0.75 the left side has 0, 250, 500 and the right side 500, 750, 1000.
  int edges[5] = {0, static_cast<int>(bounds_[0] * width), static_cast<int>(bounds_[1] * width),
                  static_cast<int>(bounds_[2] * width), width};
  for (int& e : edges) e -= hOffset_;
  for (const auto& row : rows) {
    std::size_t i = std::stoul(row.text);
    for (int side = 0; side < 2; ++side) {
      const std::vector<std::string>* list = side == 0 ? left_ : right_;
      std::string text = list && i < list->size() ? (*list)[i] : std::string();
      std::size_t tab = text.find('\t');
      std::string label = text, value;
      if (tab != std::string::npos && tab != 0) {
        label = text.substr(0, tab);
        value = text.substr(tab + 1);
      }
      int labelLeft = edges[side * 2], valueLeft = edges[side * 2 + 1], valueRight = edges[side * 2 + 2];
      cells.push_back({labelLeft + 4, row.y, FitLabel(dc, label, valueLeft - labelLeft - 4)});
      std::size_t marker = value.find(" $ ");
      if (marker != std::string::npos && marker != 0) {
        // Both parts meet at the middle of the value column, so they line up from row to row: in a
        // column from 250 to 500 the first ends at 371 and the second starts at 375.
        int middle = (valueLeft + valueRight) / 2;
        std::string before = value.substr(0, marker), after = value.substr(marker + 3);
        cells.push_back({middle - 4 - static_cast<int>(dc.GetTextExtent(before).cx), row.y, before});
        cells.push_back({middle, row.y, after});
      } else {
        cells.push_back({valueLeft + 4, row.y, value});
      }
    }
  }
  return cells;
}

// Gives the separator's number, counted from 1, if x is at most 5 pixels away, else 0.
// WM_LBUTTONDOWN starts a drag for 1 to 3 only.
int CErgebnissView::HitSeparator(int x) const {
  int width = DrawableWidth();
  for (int i = 0; i < 4; ++i) {
    int drawn = static_cast<int>(bounds_[i] * width) - hOffset_;
    if (x > drawn - 6 && x < drawn + 6) return i + 1;
  }
  return 0;
}

void CErgebnissView::EndDrag() {
  if (!dragging_) return;
  int which = dragging_;
  // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED, which calls
  // EndDrag again; that call then returns at once.
  dragging_ = 0;
  if (GetCapture() == m_hWnd) ReleaseCapture();
  int width = std::max(1, DrawableWidth());
  double& f = bounds_[which - 1];
  f = static_cast<double>(bandX_) / width;
  // A separator dropped on or past a neighbour stops 0.004 of the width short of it: with bounds
  // 0.25, 0.5 and 0.75 at width 1000, dropping the second at 800 gives 0.746.
  if (which == 1) {
    if (f < 0) f = 0;
    if (f >= bounds_[1]) f = bounds_[1] - 0.004;
  } else {
    if (f <= bounds_[which - 2]) f = bounds_[which - 2] + 0.004;
    if (f >= bounds_[which]) f = bounds_[which] - 0.004;
  }
  if (layout_) std::copy(std::begin(bounds_), std::end(bounds_), layout_->bounds);
  Invalidate(FALSE);
}

void CErgebnissView::OnScroll(bool vertical, UINT code) {
  CScrollBar& bar = vertical ? vBar_ : hBar_;
  SCROLLINFO info;
  bar.GetScrollInfo(&info, SIF_PAGE);
  // A page step is the bar's own page for a table, the visible lines for the lists, and 8
  // sideways.
  int page = vertical ? (table_ ? static_cast<int>(info.nPage) : std::max(1, VisibleRows())) : 8;
  std::optional<int> pos = ScrollTarget(bar, code, page);
  if (!pos) return;
  bar.SetScrollPos(*pos);
  if (!vertical) hOffset_ = hBar_.GetScrollPos();
  if (vertical && table_) table_->Scroll(vBar_.GetScrollPos());
  Invalidate(FALSE);
}

void CErgebnissView::OnPaint(CDC* target) {
  if (!target) return;
  RECT client;
  GetClientRect(&client);
  CMemDC mem(*target, client);
  CDC& dc = mem.GetDC();
  COLORREF window = GetSysColor(COLOR_WINDOW);
  dc.FillSolidRect(&client, window);
  if (lineHeight_ <= 1) MeasureLineHeight();
  int width = DrawableWidth();
  if (table_) {
    int tableWidth = std::min(width, 900);
    table_->Draw(*dc.gfx(), tableWidth, tableWidth * 297 / 210, vBar_.GetScrollPos());
  }
  dc.SelectObject(&font_);
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.SetBkColor(window);
  dc.SetBkMode(gfx::OPAQUE);
  if (textList_) {
    std::vector<Cell> rows = LayoutTextList();
    int filled = 0;
    for (const auto& row : rows) {
      RECT band{0, row.y, width, row.y + lineHeight_};
      dc.gfx()->ExtTextOut(0, row.y, gfx::ETO_OPAQUE, &band, row.text);
      filled = row.y + lineHeight_;
    }
    RECT rest{0, std::max(filled, 0), width, TextBottom()};
    if (!rest.IsEmpty()) dc.FillSolidRect(&rest, window);
  } else if (left_ || right_) {
    for (const auto& cell : LayoutPair())
      if (!cell.text.empty()) dc.TextOut(cell.x, cell.y, cell.text);
    gfx::Pen pen(gfx::PS_SOLID, 2, gw::GetSeparatorColor());
    const gfx::Pen* old = dc.gfx()->SelectObject(&pen);
    int bottom = TextBottom();
    auto line = [&](int x) {
      dc.gfx()->MoveTo(x, 0);
      dc.gfx()->LineTo(x, bottom);
    };
    int f1 = static_cast<int>(bounds_[0] * width) - hOffset_;
    int f2 = static_cast<int>(bounds_[1] * width) - hOffset_;
    int f3 = static_cast<int>(bounds_[2] * width) - hOffset_;
    line(f1);
    line(f2 - 1);
    line(f2 + 1);
    line(f3);
    // pen is a local object, so the old one must be selected again before pen is destroyed.
    dc.gfx()->SelectObject(old);
  }
}

LRESULT CErgebnissView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      int cx = LOWORD(lParam), cy = HIWORD(lParam);
      if (layout_) layout_->height = cy + 7;
      LayoutBars(cx, cy);
      UpdateScrollBars();
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      OnScroll(message == WM_VSCROLL, LOWORD(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      int x = GET_X_LPARAM(lParam);
      int hit = (left_ || right_) ? HitSeparator(x) : 0;
      if (hit >= 1 && hit <= 3) {
        dragging_ = hit;
        bandX_ = x;
        SetCapture(m_hWnd);
        SetFocus();
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      // A drag only records the position; bounds_ changes when EndDrag runs.
      if (dragging_) bandX_ = GET_X_LPARAM(lParam);
      cursor_ = dragging_ || ((left_ || right_) && HitSeparator(GET_X_LPARAM(lParam)))
                    ? SplitterCursor()
                    : LoadCursor(IDC_ARROW);
      return 0;
    case WM_LBUTTONUP:
      if (dragging_) bandX_ = GET_X_LPARAM(lParam);
      EndDrag();
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture ends the drag at the last recorded position; it does not cancel it.
      EndDrag();
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace dirur
