#include "gfx/DC.h"
#include "ui/Controls.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ui {
namespace {

class SpinButtonCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, "#32770", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
    ASSERT_TRUE(edit.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 90, 32},
                              &parent, 1093));
  }
  // An up-down made after the edit: its buddy with UDS_AUTOBUDDY.
  void MakeSpin(DWORD style) {
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 16, 10}, &parent, 1389));
  }
  void ClickHalf(bool upper) {
    RECT r;
    GetClientRect(spin.m_hWnd, r);
    ClickAt(spin.m_hWnd, POINT{r.right / 2, upper ? 2 : r.bottom - 2});
    PumpMessages();
  }
  CWnd parent;
  CEdit edit;
  CSpinButtonCtrl spin;
};

TEST_F(SpinButtonCtrlTest, PositionsStayWithinTheRangeEitherWayRound) {
  MakeSpin(0);
  EXPECT_EQ(spin.GetBuddy(), nullptr);
  struct Case {
    int lower, upper, wanted, kept;
  };
  for (const Case& c : {Case{5, 50, 20, 20}, Case{5, 50, 3, 5}, Case{5, 50, 60, 50}, Case{50, 0, 70, 50},
                        Case{50, 0, -1, 0}, Case{-100000, 100000, -99999, -99999}}) {
    SCOPED_TRACE(c.wanted);
    spin.SetRange32(c.lower, c.upper);
    spin.SetPos(c.wanted);
    EXPECT_EQ(spin.GetPos(), c.kept);
  }
  // The 16-bit forms: range as (upper, lower) words, position and an error flag in the answer.
  spin.SetRange(0, 50);
  EXPECT_EQ(LOWORD(static_cast<uintptr_t>(spin.SendMessage(UDM_GETRANGE))), 50);
  EXPECT_EQ(HIWORD(static_cast<uintptr_t>(spin.SendMessage(UDM_GETRANGE))), 0);
  spin.SendMessage(UDM_SETPOS, 0, MAKELPARAM(-7, 0));
  LRESULT pos = spin.SendMessage(UDM_GETPOS);
  EXPECT_EQ(LOWORD(static_cast<uintptr_t>(pos)), 0);
  EXPECT_EQ(HIWORD(static_cast<uintptr_t>(pos)), 0);
  // Changing the range pulls the position into it.
  spin.SetPos(40);
  spin.SetRange32(5, 30);
  EXPECT_EQ(spin.GetPos(), 30);
}

TEST_F(SpinButtonCtrlTest, ClicksStepTheBuddyNumberAndStopAtTheEnds) {
  RECT editBefore, spinRect, editRect;
  GetWindowRect(edit.m_hWnd, editBefore);
  MakeSpin(UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS);
  ASSERT_EQ(spin.GetBuddy(), &edit);
  // Aligned at the right end of the edit, as high as it; the edit gives up the width.
  GetWindowRect(spin.m_hWnd, spinRect);
  GetWindowRect(edit.m_hWnd, editRect);
  EXPECT_EQ(editRect.right, spinRect.left);
  EXPECT_EQ(spinRect.right, editBefore.right);
  EXPECT_EQ(spinRect.top, editBefore.top);
  EXPECT_EQ(spinRect.Height(), editBefore.Height());

  spin.SetRange(0, 3);
  spin.SetPos(2);
  EXPECT_EQ(edit.GetWindowText(), "2");
  struct Step {
    bool upper;
    const char* shown;
  };
  for (const Step& s : {Step{true, "3"}, Step{true, "3"}, Step{false, "2"}, Step{false, "1"},
                        Step{false, "0"}, Step{false, "0"}}) {
    ClickHalf(s.upper);
    EXPECT_EQ(edit.GetWindowText(), s.shown);
  }
  // What is typed into the buddy is where the next step starts; a number outside the range is refused.
  edit.SetWindowText("2");
  EXPECT_EQ(spin.GetPos(), 2);
  ClickHalf(true);
  EXPECT_EQ(edit.GetWindowText(), "3");
  edit.SetWindowText("zwölf");
  BOOL error = FALSE;
  EXPECT_EQ(spin.SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 3);
  EXPECT_TRUE(error);
  // The arrow keys in the buddy step too.
  edit.SetFocus();
  PressKey(VK_DOWN);
  PumpMessages();
  EXPECT_EQ(edit.GetWindowText(), "2");
}

TEST_F(SpinButtonCtrlTest, AnotherBuddyTakesOverAndNoneIsWrittenWithoutTheStyle) {
  MakeSpin(UDS_AUTOBUDDY);
  CEdit other;
  ASSERT_TRUE(other.CreateEx(0, "Edit", "7", WS_CHILD | WS_VISIBLE, RECT{10, 50, 90, 72}, &parent, 21162));
  EXPECT_EQ(spin.SetBuddy(&other), &edit);
  EXPECT_EQ(spin.GetBuddy(), &other);
  spin.SetRange(0, 10);
  spin.SetPos(4);
  ClickHalf(true);
  EXPECT_EQ(spin.GetPos(), 5);
  EXPECT_EQ(other.GetWindowText(), "7");  // no UDS_SETBUDDYINT
  EXPECT_EQ(edit.GetWindowText(), "");
}

TEST_F(SpinButtonCtrlTest, DrawsTwoButtonsWithAnArrowEach) {
  MakeSpin(0);
  spin.MoveWindow(100, 100, 16, 24);
  RECT r;
  GetWindowRect(spin.m_hWnd, r);
  auto dc = gfx::DC::CreateImage(r.Width(), r.Height(), RGB(1, 2, 3));
  PaintWindow(spin.m_hWnd, *dc);
  const COLORREF arrow = GetSysColor(COLOR_BTNTEXT);
  // The up arrow's point is above its base, the down arrow's below; the halves are framed.
  auto widthOfRow = [&](int y) {
    int n = 0;
    for (int x = 0; x < r.Width(); ++x) n += dc->GetPixel(x, y) == arrow;
    return n;
  };
  EXPECT_EQ(widthOfRow(4), 1);
  EXPECT_EQ(widthOfRow(7), 7);
  EXPECT_EQ(widthOfRow(16), 7);
  EXPECT_EQ(widthOfRow(19), 1);
  EXPECT_EQ(dc->GetPixel(0, 0), RGB(173, 173, 173));
  EXPECT_EQ(dc->GetPixel(0, 12), RGB(173, 173, 173));
  EXPECT_EQ(dc->GetPixel(2, 2), RGB(225, 225, 225));
}

}  // namespace
}  // namespace ui
