#include "gfx/DC.h"
#include "ui/Paint.h"
#include "ui/Screen.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ui {
namespace {

// What marks a top-level window for a screen's repaint: changes to it or its children do, questions,
// timers and painting do not.
TEST(Repaint, ChangesMarkTheTopLevelWindowQuestionsTimersAndPaintingDoNot) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, "Frame", "Rahmen", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
  HWND edit = CreateWindowEx(0, "Edit", "1,5", WS_CHILD | WS_VISIBLE, 5, 5, 80, 20, top.m_hWnd, 3);
  HWND check = CreateWindowEx(0, "Button", "Ja", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 5, 30, 80, 20,
                              top.m_hWnd, 4);
  EXPECT_TRUE(TakeRepaint(top.m_hWnd));  // new
  EXPECT_FALSE(TakeRepaint(top.m_hWnd));
  struct Case {
    const char* what;
    std::function<void()> act;
    bool marks;
  };
  const Case cases[] = {
      {"timer", [&] { SendMessage(top.m_hWnd, WM_TIMER, 1, 0); }, false},
      {"text asked", [&] { GetWindowText(edit); }, false},
      {"check asked", [&] { SendMessage(check, BM_GETCHECK, 0, 0); }, false},
      {"painted",
       [&] {
         auto dc = gfx::DC::CreateImage(200, 100, RGB(255, 255, 255));
         PaintWindow(top.m_hWnd, *dc);
       },
       false},
      {"invalidated child", [&] { InvalidateRect(edit, nullptr, FALSE); }, true},
      {"text set", [&] { SetWindowText(edit, "2,5"); }, true},
      {"checked", [&] { SendMessage(check, BM_SETCHECK, 1, 0); }, true},
      {"moved", [&] { MoveWindow(check, 5, 40, 80, 20); }, true},
      {"child gone", [&] { DestroyWindow(check); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(TakeRepaint(top.m_hWnd), c.marks);
    EXPECT_FALSE(TakeRepaint(top.m_hWnd));
  }
  top.DestroyWindow();
  EXPECT_FALSE(TakeRepaint(top.m_hWnd));
}

// While a window's redrawing is off, changes to it and its children mark nothing; switching it on
// again marks the top-level window once. Other windows are not affected.
TEST(Repaint, RedrawSwitchedOffMarksNothingUntilSwitchedOn) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, "Frame", "Rahmen", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
  HWND panel = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 60, top.m_hWnd, 2);
  HWND edit = CreateWindowEx(0, "Edit", "1,5", WS_CHILD | WS_VISIBLE, 5, 5, 80, 20, panel, 3);
  HWND other = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 5, 70, 80, 20, top.m_hWnd, 4);
  TakeRepaint(top.m_hWnd);
  SendMessage(panel, WM_SETREDRAW, FALSE, 0);
  EXPECT_FALSE(TakeRepaint(top.m_hWnd));
  SetWindowText(edit, "2,5");
  MoveWindow(edit, 5, 8, 80, 20);
  InvalidateRect(panel, nullptr, TRUE);
  EXPECT_FALSE(TakeRepaint(top.m_hWnd));
  SetWindowText(other, "x");
  EXPECT_TRUE(TakeRepaint(top.m_hWnd));
  SendMessage(panel, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(TakeRepaint(top.m_hWnd));
  SetWindowText(edit, "3,5");
  EXPECT_TRUE(TakeRepaint(top.m_hWnd));
  top.DestroyWindow();
}

// Alt+F4 closes the window the focus is in through its system menu; a window without one stays.
TEST(SystemKeys, AltF4ClosesTheTopLevelWindowOfTheFocus) {
  for (bool systemMenu : {true, false}) {
    SCOPED_TRACE(systemMenu ? "system menu" : "none");
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, "Frame", "Rahmen", WS_OVERLAPPED | WS_CAPTION | (systemMenu ? WS_SYSMENU : 0),
                             RECT{0, 0, 200, 100}, nullptr, 0));
    HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 5, 5, 80, 20, top.m_hWnd, 3);
    PostMessage(edit, WM_SYSKEYDOWN, VK_F4, 1 | (1L << 29));
    PumpMessages();
    EXPECT_EQ(IsWindow(top.m_hWnd) != FALSE, !systemMenu);
    if (top.m_hWnd) top.DestroyWindow();
  }
}

}  // namespace
}  // namespace ui
