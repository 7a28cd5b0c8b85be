/*
 * Exercises a tree control and a check list box through direct calls and simulated clicks. The
 * tree fixture builds two roots, A and B, with A1 and A0 under A and everything collapsed, and its
 * parent logs selection changes as old and new item pairs. Tests that click a child must expand A
 * first, because a collapsed child has no rectangle to aim at.
 */
#include "ui/Host.h"
#include "ui/TreeCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ui;

// A parent that records the tree's selection notices.
class TreeParent : public CWnd {
 public:
  std::vector<std::pair<HTREEITEM, HTREEITEM>> changes;  // old, new
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY && lParam) {
      const auto* nm = reinterpret_cast<const NMTREEVIEW*>(lParam);
      // The item fields are read only once the code shows that the notice is a selection change;
      // other notices pass through unrecorded.
      if (nm->hdr.code == TVN_SELCHANGED) changes.emplace_back(nm->itemOld, nm->itemNew);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        parent.CreateEx(0, "Frame", "", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 300, 300}, nullptr, 0));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 200}, &parent, 1006));
    a = tree.InsertItem("A", 0, 0);
    a1 = tree.InsertItem("A1", 1, 1, a);
    b = tree.InsertItem("B", 0, 0);
    a0 = tree.InsertItem("A0", 1, 1, a, TVI_ROOT);  // not a sibling: at the end
  }
  void Click(HTREEITEM item, bool onButton) {
    RECT row{};
    ASSERT_TRUE(tree.GetItemRect(item, &row, FALSE));
    // One level of nesting is all this handles, which suffices for the fixture's items. The button
    // is hit 4 pixels into the item's own indent, the label 8 pixels past the following indent
    // step.
    int depth = tree.GetParentItem(item) ? 1 : 0;
    int x = onButton ? depth * CTreeCtrl::kIndent + 4 : depth * CTreeCtrl::kIndent + CTreeCtrl::kIndent + 8;
    ClickAt(tree.m_hWnd, POINT{x, row.top + 3});
    PumpMessages();
  }
  TreeParent parent;
  CTreeCtrl tree;
  HTREEITEM a = nullptr, a1 = nullptr, b = nullptr, a0 = nullptr;
};

TEST_F(Tree, ItemsKeepTheirOrderAndOnlyExpandedChildrenHaveRows) {
  EXPECT_EQ(tree.GetCount(), 4u);
  EXPECT_EQ(tree.GetChildItem(a), a1);
  EXPECT_EQ(tree.GetNextSiblingItem(a1), a0);
  EXPECT_EQ(tree.GetNextSiblingItem(a), b);
  RECT r{};
  EXPECT_FALSE(tree.GetItemRect(a1, &r, FALSE));  // collapsed
  EXPECT_TRUE(tree.GetItemRect(b, &r, FALSE));
  EXPECT_EQ(r.top, CTreeCtrl::kRowHeight);
  EXPECT_FALSE(tree.Expand(b, TVE_EXPAND));  // nothing to open
  Click(a, true);
  EXPECT_TRUE(tree.GetItemState(a, TVIS_EXPANDED));
  EXPECT_TRUE(parent.changes.empty());  // the button opens, it does not select
  EXPECT_TRUE(tree.GetItemRect(b, &r, FALSE));
  // A, A1 and A0 now take rows 0 to 2, which moves B from row 1 to row 3.
  EXPECT_EQ(r.top, 3 * CTreeCtrl::kRowHeight);
}

TEST_F(Tree, AClickSelectsAndTellsTheParentOnce) {
  tree.Expand(a, TVE_EXPAND);
  Click(a0, false);
  // Clicking the item already selected must add no second notice.
  Click(a0, false);
  EXPECT_EQ(tree.GetSelectedItem(), a0);
  ASSERT_EQ(parent.changes.size(), 1u);
  EXPECT_EQ(parent.changes[0], std::make_pair(HTREEITEM{nullptr}, a0));
  tree.DeleteAllItems();
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(tree.GetCount(), 0u);
  ASSERT_EQ(parent.changes.size(), 2u);
  // Emptying the tree also reports the lost selection, with null as the new item.
  EXPECT_EQ(parent.changes[1].second, nullptr);
}

TEST(CheckListBox, TicksFollowTheirEntriesAndAutoCheckToggles) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "Frame", "", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 300, 300}, nullptr, 0));
  CCheckListBox list;
  ASSERT_TRUE(
      list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_HASSTRINGS, RECT{0, 0, 200, 200}, &parent, 1051));
  for (const char* text : {"a", "b", "c"}) list.AddString(text);
  list.SetCheck(2, 1);
  list.InsertString(0, "first");
  // The tick belongs to "c": the insertion moves it from index 2 to 3, and deleting "a" at index 1
  // brings it back to 2.
  EXPECT_EQ(list.GetCheck(3), 1);
  list.DeleteString(1);
  EXPECT_EQ(list.GetCheck(2), 1);
  EXPECT_EQ(list.GetCheck(7), 0);  // outside the list
  RECT r{};
  list.GetItemRect(0, &r);
  ClickAt(list.m_hWnd, POINT{3, r.top + 2});  // no auto-check style yet
  PumpMessages();
  EXPECT_EQ(list.GetCheck(0), 0);
  list.SetCheckStyle(BS_AUTOCHECKBOX);
  ClickAt(list.m_hWnd, POINT{3, r.top + 2});
  ClickAt(list.m_hWnd, POINT{60, r.top + 2});  // on the text: selects only
  PumpMessages();
  // Had the click on the text toggled too, the tick would be back at 0.
  EXPECT_EQ(list.GetCheck(0), 1);
  EXPECT_EQ(list.GetCurSel(), 0);
  list.ResetContent();
  list.AddString("again");
  // The new entry takes index 0, where the ticked one stood, so a tick surviving the reset would
  // show here.
  EXPECT_EQ(list.GetCheck(0), 0);
}

}  // namespace
