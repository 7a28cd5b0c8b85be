#include "DblList.h"

#include "ui/Paint.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

TEST(DblList, ThreeLineItemIsThreeLineHeightsTimesOnePointOne) {
  CWnd dialog;
  dialog.CreateEx(0, "#32770", "", WS_POPUP, RECT{0, 0, 300, 300}, nullptr, 0);
  CDblListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
                          RECT{0, 0, 200, 200}, &dialog, 10));
  list.AddString("eins\nzwei\ndrei");
  list.AddString("eins");
  CClientDC dc(&list);
  int line = dc.GetTextExtent("eins\nzwei\ndrei").cy;
  EXPECT_EQ(list.GetItemHeight(0), static_cast<int>(line * 3 * 1.1));
  EXPECT_EQ(list.GetItemHeight(1), static_cast<int>(dc.GetTextExtent("eins").cy * 1.1));
}

TEST(DblList, DisabledEmptyListGetsOneEmptyItemOnFirstErase) {
  CWnd dialog;
  dialog.CreateEx(0, "#32770", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300}, nullptr, 0);
  CDblListBox list;
  list.Create(WS_CHILD | WS_VISIBLE | WS_DISABLED | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, RECT{0, 0, 200, 200},
              &dialog, 10);
  EXPECT_EQ(list.GetCount(), 0);
  auto image = gfx::DC::CreateImage(300, 300);
  PaintWindow(dialog.m_hWnd, *image);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetText(0), "");
  PaintWindow(dialog.m_hWnd, *image);
  EXPECT_EQ(list.GetCount(), 1);
}

TEST(DblList, ComboNearTheMonitorBottomOpensUpward) {
  CWnd dialog;
  dialog.CreateEx(0, "#32770", "", WS_POPUP, RECT{0, 0, 1920, 1080}, nullptr, 0);
  CDblComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                           RECT{100, 1000, 300, 1200}, &dialog, 20));
  for (int i = 0; i < 10; ++i) combo.AddString("Eintrag " + std::to_string(i));
  combo.ShowDropDown(TRUE);
  COMBOBOXINFO info;
  combo.GetComboBoxInfo(&info);
  RECT list, box;
  GetWindowRect(info.hwndList, list);
  combo.GetWindowRect(&box);
  EXPECT_EQ(list.bottom, box.top);
  EXPECT_EQ(list.Height(), 2 + 10 * combo.GetItemHeight(0));
  combo.ShowDropDown(FALSE);
  combo.MoveWindow(100, 100, 200, box.Height());
  combo.ShowDropDown(TRUE);
  GetWindowRect(info.hwndList, list);
  combo.GetWindowRect(&box);
  EXPECT_EQ(list.top, box.bottom);
}

}  // namespace
