#include "GridCtrlSupport.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

MSG Key(HWND hwnd, UINT vk) {
  MSG m;
  m.hwnd = hwnd;
  m.message = WM_KEYDOWN;
  m.wParam = vk;
  return m;
}

void Refuse(ModelOwner& owner, int code) {
  owner.answer = [code](NMGRIDCELL& r) {
    if (static_cast<int>(r.code) != code) return false;
    r.answer = 0;
    return true;
  };
}

TEST(GridInput, TabPastTheLastCellAsksForARowAndRefusedLeavesTheGrid) {
  GridSetup s;
  s.owner.rows = 2;
  s.grid.AddColumn(GK_INT, "A", nullptr, 5, 0, 0);
  s.grid.AddColumn(GK_INT, "B", nullptr, 5, 0, 0);
  s.grid.SetRowCount(2);
  s.grid.SetFocus();
  s.grid.SetCurCell(1, 1);
  s.Pump();
  ASSERT_EQ(s.grid.GetCurRow(), 1);
  MSG tab = Key(s.grid.TextEditor()->m_hWnd, VK_TAB);
  EXPECT_TRUE(s.grid.PreTranslateMessage(&tab));
  s.Pump();
  EXPECT_EQ(s.owner.Count(GN_INSERTROW), 1);
  EXPECT_EQ(s.owner.seen.back().code, static_cast<UINT>(GN_INSERTROW));
  ASSERT_EQ(s.owner.nextControl.size(), 1u);
  EXPECT_EQ(s.owner.nextControl[0], 0u);
  EXPECT_EQ(s.grid.RowCount(), 2);
}

TEST(GridInput, ShiftTabStaysWithTheDialog) {
  GridSetup s;
  s.owner.rows = 2;
  s.grid.AddColumn(GK_INT, "A", nullptr, 5, 0, 0);
  s.grid.SetCurCell(0, 0);
  s.Pump();
  SetKeyState(static_cast<int>(VK_SHIFT), true);
  MSG tab = Key(s.grid.m_hWnd, VK_TAB);
  EXPECT_FALSE(s.grid.PreTranslateMessage(&tab));
  SetKeyState(static_cast<int>(VK_SHIFT), false);
}

TEST(GridInput, LeftInTheFirstCellBeepsAndEscapeReopensTheEditor) {
  GridSetup s;
  s.owner.rows = 3;
  s.grid.AddColumn(GK_INT, "A", nullptr, 5, GF_DISABLED, 0);
  s.grid.AddColumn(GK_INT, "B", nullptr, 5, 0, 0);
  s.grid.SetRowCount(3);
  s.grid.SetCurCell(1, 0);
  s.Pump();
  ASSERT_EQ(s.grid.GetCurCol(), 1);
  s.grid.CancelEdit();
  s.grid.SendMessage(WM_KEYDOWN, VK_LEFT);
  s.Pump();
  EXPECT_EQ(s.host.beeps.size(), 1u);
  EXPECT_EQ(s.grid.GetCurCol(), 1);
  EXPECT_EQ(s.grid.GetCurRow(), 0);
  // Escape on row 0 throws the typed text away and opens the editor again.
  s.grid.EditCell(1, 0);
  ASSERT_NE(s.grid.TextEditor(), nullptr);
  s.grid.TextEditor()->SetWindowText("99");
  s.grid.SendMessage(WM_KEYDOWN, VK_ESCAPE);
  ASSERT_NE(s.grid.TextEditor(), nullptr);
  EXPECT_EQ(s.grid.TextEditor()->GetWindowText(), "100");
  EXPECT_EQ(s.owner.Count(GN_VALUECHANGING), 0);
}

TEST(GridInput, ABlockStartsOnlyAfterMoreThanFourPixels) {
  for (int distance : {3, 5}) {
    GridSetup s;
    s.owner.rows = 4;
    s.grid.AddColumn(GK_INT, "A", nullptr, 5, 0, 0);
    s.grid.AddColumn(GK_INT, "B", nullptr, 5, 0, 0);
    s.grid.SetRowCount(4);
    RECT r;
    s.grid.GetCellRect(0, 1, &r);
    POINT p{r.left + 5, r.top + 3};
    s.grid.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(p.x, p.y));
    SetKeyState(static_cast<int>(VK_LBUTTON), true);
    s.grid.SendMessage(WM_MOUSEMOVE, 1, MAKELPARAM(p.x + distance, p.y));
    SetKeyState(static_cast<int>(VK_LBUTTON), false);
    if (distance > 4) {
      EXPECT_EQ(s.grid.BlockAnchorRow(), 1) << distance;
      EXPECT_EQ(s.grid.BlockEndRow(), 1) << distance;
    } else {
      EXPECT_EQ(s.grid.BlockEndRow(), -1) << distance;
    }
    s.grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x + distance, p.y));
  }
}

TEST(GridInput, AParentRefusingEveryCellMakesEveryMoveBeep) {
  GridSetup s;
  s.owner.rows = 3;
  s.grid.AddColumn(GK_INT, "A", nullptr, 5, 0, 0);
  s.grid.AddColumn(GK_INT, "B", nullptr, 5, 0, 0);
  s.grid.SetRowCount(3);
  Refuse(s.owner, GN_ENTERCELL);
  int moves = 0;
  for (auto [col, row] : {std::pair{0, 0}, {1, 2}, {0, 1}}) {
    s.grid.SetCurCell(col, row);
    s.Pump();
    ++moves;
    EXPECT_EQ(static_cast<int>(s.host.beeps.size()), moves);
  }
  EXPECT_EQ(s.grid.TextEditor(), nullptr);
  EXPECT_GE(s.owner.Count(GN_ENTERCELL), 6);
}

TEST(GridInput, TheButtonAreaOfANonCurrentButtonInCurrentCellOpensNothing) {
  GridSetup s;
  s.owner.rows = 3;
  for (int row = 0; row < 3; ++row) s.owner.texts[{1, row}] = "a|eins|zwei";
  s.grid.AddColumn(GK_INT, "A", nullptr, 5, 0, 0);
  s.grid.AddColumn(GK_TEXT, "B", nullptr, 8, GF_BUTTONINCURRENT, 0);
  s.grid.SetRowCount(3);
  s.grid.SetCurCell(0, 0);
  s.Pump();
  RECT r;
  s.grid.GetCellRect(1, 2, &r);
  s.grid.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(r.right - 4, r.top + 3));
  EXPECT_EQ(s.grid.ListEditor(), nullptr);
  s.grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.right - 4, r.top + 3));
  s.Pump();
  // Now current: the same press opens the list.
  s.grid.CancelEdit();
  ASSERT_EQ(s.grid.GetCurCol(), 1);
  s.grid.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(r.right - 4, r.top + 3));
  EXPECT_NE(s.grid.ListEditor(), nullptr);
  s.grid.CancelEdit();
}

TEST(GridInput, ShiftArrowsGrowTheBlockAndCtrlASelectsAll) {
  GridSetup s;
  s.owner.rows = 4;
  for (int c = 0; c < 3; ++c) s.grid.AddColumn(GK_INT, "A", nullptr, 5, 0, 0);
  s.grid.SetRowCount(4);
  s.grid.SetCurCell(0, 1);
  s.Pump();
  s.grid.CancelEdit();
  SetKeyState(static_cast<int>(VK_SHIFT), true);
  s.grid.SendMessage(WM_KEYDOWN, VK_RIGHT);
  s.grid.SendMessage(WM_KEYDOWN, VK_DOWN);
  SetKeyState(static_cast<int>(VK_SHIFT), false);
  EXPECT_EQ(s.grid.BlockAnchorCol(), 0);
  EXPECT_EQ(s.grid.BlockAnchorRow(), 1);
  EXPECT_EQ(s.grid.BlockEndCol(), 1);
  EXPECT_EQ(s.grid.BlockEndRow(), 2);
  EXPECT_TRUE(s.grid.GetGridData()->Column(1)->GetCell(2)->flags & GF_MARKED);
  SetKeyState(static_cast<int>(VK_CONTROL), true);
  MSG a = Key(s.grid.m_hWnd, 'A');
  EXPECT_TRUE(s.grid.PreTranslateMessage(&a));
  SetKeyState(static_cast<int>(VK_CONTROL), false);
  EXPECT_EQ(s.grid.BlockEndCol(), 2);
  EXPECT_EQ(s.grid.BlockEndRow(), 3);
}

}  // namespace

namespace {

TEST(GridKeys, TheLanguageModuleCarriesTheAcceleratorTable) {
  GridSetup s;
  s.owner.rows = 3;
  for (int row = 0; row < 3; ++row) s.owner.texts[{0, row}] = "zwei|eins|zwei";
  s.grid.AddColumn(GK_TEXT, "A", nullptr, 8, 0, 0);
  s.grid.SetRowCount(3);
  EXPECT_TRUE(s.boxes.boxes.empty());
  ASSERT_NE(s.grid.Accelerators(), nullptr);
  ACCEL entries[16];
  int n = CopyAcceleratorTable(s.grid.Accelerators(), entries, 16);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(entries[0].cmd, kGridCmdDropDown);
  EXPECT_EQ(entries[0].key, 0x73);
  s.grid.SetCurCell(0, 1);
  s.Pump();
  MSG f4;
  f4.hwnd = s.grid.TextEditor()->m_hWnd;
  f4.message = WM_KEYDOWN;
  f4.wParam = 0x73;
  EXPECT_TRUE(s.grid.PreTranslateMessage(&f4));
  ASSERT_NE(s.grid.ListEditor(), nullptr);
  EXPECT_EQ(s.grid.ListEditor()->GetCurSel(), 1);
  s.grid.CancelEdit();
}

}  // namespace
