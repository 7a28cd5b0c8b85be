#include "GridCtrl.h"

#include "ui/Controls.h"

using namespace ui;

// The captions live in the parent: side by side from the grid's left edge + 2, each as wide as its
// column, in a strip that ends 2 pixels above the cells.
void CMvkGridCtrl::RecreateCaptions() {
  CWnd* parent = GetParent();
  bool twoLines = false;
  for (int c = 0; c < m_data->ColumnCount(); ++c) {
    CGrColumn* column = m_data->Column(c);
    column->caption.reset();
    twoLines = twoLines || column->title.find('\n') != std::string::npos;
  }
  m_data->captionHeight = twoLines ? 34 : 18;
  if (!parent || !m_hWnd) return;
  RECT grid;
  GetWindowRect(&grid);
  parent->ScreenToClient(&grid);
  int bottom = grid.top + m_data->cellArea.top - 2;
  int x = grid.left + 2;
  int offset = HScrollPos(), start = 0;
  for (int c = 0; c < m_data->ColumnCount() && x < grid.right; ++c) {
    CGrColumn* column = m_data->Column(c);
    int width = ColumnPixelWidth(c);
    start += width;
    if (start <= offset || width <= 0 || (column->flags & GF_HIDDEN)) continue;  // scrolled out or hidden
    if (!column->title.empty()) {
      column->caption = std::make_unique<CStatic>();
      column->caption->Create(column->title, WS_CHILD | WS_VISIBLE,
                              {x, bottom - m_data->captionHeight, x + width, bottom}, parent, 0xFFFF);
      column->caption->SetFont(&m_data->fonts[CGridData::kNormal], FALSE);
    }
    x += width;
  }
}
