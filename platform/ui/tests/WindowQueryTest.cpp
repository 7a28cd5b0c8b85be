#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(WindowQueryTest, RegisteredMessagesIgnoreCase) {
  UINT a = RegisterWindowMessage("GetWindowContextHelpId");
  UINT b = RegisterWindowMessage("getwindowcontexthelpid");
  UINT c = RegisterWindowMessage("AnotherMessage");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST(WindowQueryTest, WindowFromPointFindsTheDeepestVisibleWindow) {
  HWND back = CreateWindowEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0);
  HWND front = CreateWindowEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, 200, 0, 400, 300, nullptr, 0);
  HWND panel = CreateWindowEx(0, "Panel", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, front, 1);
  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, panel, 2);
  HWND hidden = CreateWindowEx(0, "Edit", "", WS_CHILD, 50, 50, 20, 20, panel, 3);
  // A frame drawn round a grid, a button inside it, and a label that reports its clicks: the mouse
  // over the frame belongs to what lies beneath it, the window itself where nothing else is.
  HWND button = CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE, 150, 150, 20, 20, front, 4);
  HWND frame =
      CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_GRAYFRAME, 140, 140, 200, 100, front, 5);
  HWND label = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 300, 150, 30, 20, front, 6);
  struct Case {
    POINT at;
    HWND expected;
  } cases[] = {
      {{100, 100}, back},   {{250, 200}, front}, {{211, 11}, panel},  {{216, 16}, edit},
      {{265, 65}, panel},  // hidden child ignored
      {{355, 155}, button}, {{450, 210}, front}, {{505, 155}, label}, {{900, 900}, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowFromPoint(c.at), c.expected) << c.at.x << "," << c.at.y;
  std::vector<HWND> at = ChildWindowsAtPoint(panel, POINT{10, 10});
  EXPECT_EQ(at, std::vector<HWND>{edit});
  (void)hidden;
  (void)frame;
  DestroyWindow(front);
  DestroyWindow(back);
}

TEST(WindowQueryTest, ToolTipKeepsOneToolPerWindow) {
  HWND a = CreateWindowEx(0, "Frame", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
  CToolTipCtrl tip;
  EXPECT_FALSE(tip.IsVisible());
  tip.AddTool(a, "eins");
  tip.AddTool(a, "zwei");
  ASSERT_EQ(tip.Tools().size(), 1u);
  tip.Show(a);
  EXPECT_TRUE(tip.IsVisible());
  EXPECT_EQ(tip.GetText(), "zwei");
  tip.DelTool(a);
  EXPECT_FALSE(tip.IsVisible());
  DestroyWindow(a);
}

}  // namespace
}  // namespace ui
