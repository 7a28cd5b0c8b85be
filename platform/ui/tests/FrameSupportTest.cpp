/*
 * Checks the helpers around a frame window: full screen, placement, size adjustment, dropped files
 * and the removal of sub-menus. The fixture builds a new frame for each test with one visible and
 * one hidden bar, the pair that full screen must tell apart. The monitor list is shared state
 * outside the windows, so TearDown resets it as well.
 */
#include "ui/FrameSupport.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

class FrameSupport : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = CreateWindowEx(0, "Frame", "F", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 800, 600, nullptr, 0);
    bar = CreateWindowEx(0, "Bar", "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 20, frame, 1);
    hiddenBar = CreateWindowEx(0, "Bar", "", WS_CHILD, 0, 0, 800, 20, frame, 2);
  }
  void TearDown() override {
    // The bars are children of the frame and are destroyed with it.
    DestroyWindow(frame);
    SetMonitors({});
  }
  HWND frame = nullptr;
  HWND bar = nullptr;
  HWND hiddenBar = nullptr;
};

TEST_F(FrameSupport, FullScreenCoversTheMonitorAndRestoresOnlyWhatItHid) {
  // Two monitors side by side. At x = 2000 the frame lies on the second, which spans 1920 to 3200,
  // so full screen must take that rectangle and not the first.
  SetMonitors({RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3200, 1024}});
  MoveWindow(frame, 2000, 100, 800, 600);
  CFullScreenImpl full;
  full.ShowFullScreen(frame, {bar, hiddenBar});
  ASSERT_TRUE(full.IsFullScreen());
  RECT r;
  GetWindowRect(frame, r);
  EXPECT_EQ(r, (RECT{1920, 0, 3200, 1024}));
  EXPECT_FALSE(IsWindowVisible(bar));
  // This call must not save state again: it would record the full-screen rectangle as the old
  // position and lose the list of hidden bars.
  full.ShowFullScreen(frame, {});  // a second time changes nothing
  full.RestoreState();
  EXPECT_FALSE(full.IsFullScreen());
  GetWindowRect(frame, r);
  // The position before full screen: 2000 + 800 = 2800 and 100 + 600 = 700.
  EXPECT_EQ(r, (RECT{2000, 100, 2800, 700}));
  EXPECT_TRUE(IsWindowVisible(bar));
  // This bar was hidden before full screen began, so restoring must not show it.
  EXPECT_FALSE(IsWindowVisible(hiddenBar));
  full.RestoreState();  // not in full screen: nothing
  EXPECT_FALSE(full.IsFullScreen());
}

TEST_F(FrameSupport, PlacementMovesAndIsKeptPerWindow) {
  WINDOWPLACEMENT p;
  p.showCmd = SW_SHOWNORMAL;
  p.rcNormalPosition = RECT{10, 10, 1024, 768};
  p.ptMaxPosition = POINT{-1, -1};
  ASSERT_TRUE(SetWindowPlacement(frame, p));
  WINDOWPLACEMENT back;
  ASSERT_TRUE(GetWindowPlacement(frame, back));
  EXPECT_EQ(back.rcNormalPosition, p.rcNormalPosition);
  EXPECT_EQ(back.ptMaxPosition.x, -1);
  EXPECT_FALSE(SetWindowPlacement(nullptr, p));
  EXPECT_FALSE(GetWindowPlacement(nullptr, back));
}

TEST_F(FrameSupport, AdjustGrowsBySizingFrameAndCaption) {
  const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  RECT r{0, 0, 100, 100};
  AdjustWindowRectEx(r, WS_THICKFRAME, FALSE, 0);
  // A sizing frame widens the rectangle on all four sides, whereas WS_CAPTION alone, checked
  // below, only moves the top edge up.
  EXPECT_EQ(r, (RECT{-fx, -fy, 100 + fx, 100 + fy}));
  RECT c{0, 0, 100, 100};
  AdjustWindowRectEx(c, WS_CAPTION, FALSE, 0);
  EXPECT_EQ(c, (RECT{0, -GetSystemMetrics(SM_CYCAPTION), 100, 100}));
}

TEST_F(FrameSupport, DroppedFilesAreCountedReadAndFinished) {
  CDropFiles drop;
  drop.files = {"/a/x.pro", "/b/ä.pro"};
  std::string name;
  // The index 0xFFFFFFFF asks for the number of files. A valid index fills in the name and returns
  // its length in bytes, so the "ä" counts as two in UTF-8; an index past the end gives 0.
  EXPECT_EQ(DragQueryFile(&drop, 0xFFFFFFFFu, name), 2u);
  EXPECT_EQ(DragQueryFile(&drop, 1, name), drop.files[1].size());
  EXPECT_EQ(name, "/b/ä.pro");
  EXPECT_EQ(DragQueryFile(&drop, 2, name), 0u);
  EXPECT_EQ(DragQueryFile(nullptr, 0, name), 0u);
  DragFinish(&drop);
  EXPECT_TRUE(drop.finished);
}

TEST_F(FrameSupport, SubMenusGoByTheirFirstItem) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 12105, "Eintrag, kein Untermenü");
  HMENU a = AppendPopup(menu, "A");
  AppendMenu(a, MF_STRING, 12105, "a");
  HMENU b = AppendPopup(menu, "B");
  AppendMenu(b, MF_STRING, 1, "b");
  // B holds a listed id only in second place and must stay. So must the plain item with id 12105
  // and the empty popup, which has no first item.
  AppendMenu(b, MF_STRING, 12106, "b2");
  AppendPopup(menu, "leer");
  HMENU c = AppendPopup(menu, "C");
  AppendMenu(c, MF_STRING, 12106, "c");
  EXPECT_EQ(GetMenuItemCount(a), 1);
  // A and C go, hence 2. The ids are given in a different order from the menu, so their order does
  // not matter.
  EXPECT_EQ(RemoveSubMenusStartingWith(menu, {12106, 12105}), 2);
  std::vector<std::string> left;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) left.push_back(GetMenuString(menu, i));
  EXPECT_EQ(left, (std::vector<std::string>{"Eintrag, kein Untermenü", "B", "leer"}));
  EXPECT_EQ(AppendPopup(nullptr, "x"), nullptr);
  DestroyMenu(menu);
}

}  // namespace
