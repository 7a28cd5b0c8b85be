#include "GridButtons.h"
#include "GridCtrl.h"
#include "GridCtrlSupport.h"
#include "GridHeader.h"
#include "ui/Cursor.h"
#include "ui/Panes.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// The cursor the grid picks with the mouse at a client point over the window `over`.
HCURSOR CursorAt(CMvkGridCtrl& grid, HWND over, POINT p, int hit = static_cast<int>(HTCLIENT)) {
  ClientToScreen(grid.m_hWnd, p);
  SetCursorPos(p.x, p.y);
  EXPECT_EQ(grid.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(over), MAKELPARAM(hit, WM_MOUSEMOVE)),
            TRUE);
  EXPECT_EQ(GetCursor(), grid.GetShownCursor());  // the host shows what the grid picked
  return grid.GetShownCursor();
}

TEST(GridCursor, ShapesFollowWhatLiesUnderTheMouse) {
  GridSetup s;
  s.owner.rows = 3;
  s.grid.SetRowHeaderWidth(3);
  s.grid.AddColumn(GK_TEXT, "A", nullptr, 8, 0, 0);
  s.grid.AddColumn(GK_TEXT, "B", nullptr, 8, 0, 0);
  s.owner.texts[{0, 0}] = "eins";
  s.owner.texts[{0, 1}] = "zwei";
  s.grid.SetRowCount(3);
  s.grid.GetGridData()->Column(1)->GetCell(1)->flags |= GF_MULTILINE;
  s.grid.SetCurCell(0, 0);
  s.Pump();
  RECT row0, row1;
  ASSERT_TRUE(s.grid.GetCellRect(0, 0, &row0));
  ASSERT_TRUE(s.grid.GetCellRect(0, 1, &row1));
  ASSERT_GT(row0.left, 2);
  HWND grid = s.grid.m_hWnd;
  POINT inCell{(row1.left + row1.right) / 2, (row1.top + row1.bottom) / 2};

  EXPECT_EQ(CursorAt(s.grid, grid, inCell), LoadCursor(IDC_ARROW));
  EXPECT_EQ(CursorAt(s.grid, grid, inCell, -2), LoadCursor(IDC_NO));
  ASSERT_NE(s.grid.TextEditor(), nullptr);
  EXPECT_EQ(CursorAt(s.grid, s.grid.TextEditor()->m_hWnd, inCell), LoadCursor(IDC_IBEAM));
  // Row header: the border below the row holding a multi-line cell resizes, the one below a plain row not.
  EXPECT_EQ(CursorAt(s.grid, grid, {1, row1.bottom}), s.grid.RowResizeCursor());
  EXPECT_EQ(CursorAt(s.grid, grid, {1, row1.bottom + 3}), s.grid.RowResizeCursor());
  EXPECT_EQ(CursorAt(s.grid, grid, {1, row0.bottom}), LoadCursor(IDC_ARROW));
  EXPECT_EQ(CursorAt(s.grid, grid, {1, (row1.top + row1.bottom) / 2 - 1}), LoadCursor(IDC_ARROW));
  EXPECT_NE(LoadCursor(IDC_IBEAM), LoadCursor(IDC_NO));
}

TEST(GridCursor, RowResizeAndHoverPictures) {
  GridSetup s;
  s.grid.AddColumn(GK_TEXT, "A", nullptr, 8, 0, 0);
  s.owner.rows = 1;
  s.grid.SetRowCount(1);
  POINT p{5, 5};
  CursorAt(s.grid, s.grid.m_hWnd, p);
  HCURSOR hover = s.grid.HoverCursor();
  ASSERT_NE(hover, nullptr);
  EXPECT_EQ(hover->hotSpot, (POINT{0, 0}));
  EXPECT_EQ(hover, LoadGridCursor(kColumnMenuCursor));
  // Over the column-menu button window, unless column widths are locked.
  HWND menuButton = GetDlgItem(s.grid.m_hWnd, CGrButton::kEditorId);
  ASSERT_NE(menuButton, nullptr);
  EXPECT_EQ(CursorAt(s.grid, menuButton, p), hover);
  s.grid.GetGridData()->columnWidthsFixed = true;
  EXPECT_EQ(CursorAt(s.grid, menuButton, p), LoadCursor(IDC_ARROW));
  HCURSOR row = s.grid.RowResizeCursor();
  EXPECT_EQ(row->name, "HeaderHeight");
}

}  // namespace
