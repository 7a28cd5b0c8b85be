#include "skinkit/DesktopButton.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopButton, BitmapIdIsKeptAndAMissingBitmapLeavesTheText) {
  ui::CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "Parent", "", ui::WS_OVERLAPPED, ui::RECT{0, 0, 200, 100}, nullptr, 0));
  CDesktopButton button;
  ASSERT_TRUE(
      button.Create("Automatisch", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{10, 10, 110, 40}, &parent, 30063));
  struct Case {
    ui::UINT id;
    ui::UINT flags;
  } cases[] = {{26132, 0xF00}, {1, 0}};
  for (const Case& c : cases) {
    EXPECT_FALSE(button.SetBitmapId(c.id, nullptr, c.flags));  // no resources loaded
    EXPECT_EQ(button.GetBitmapId(), c.id);
    EXPECT_EQ(button.GetBitmapFlags(), c.flags);
    EXPECT_FALSE(button.HasBitmap());
    EXPECT_EQ(button.GetWindowText(), "Automatisch");
  }
  parent.DestroyWindow();
}

// A button that watches the mouse releases before the skin's button handles them.
class ReleaseWatchingButton : public CDesktopButton {
 public:
  int releases = 0;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    ui::LRESULT result = CDesktopButton::WindowProc(message, wParam, lParam);
    if (message == ui::WM_LBUTTONUP) ++releases;
    return result;
  }
};

class ClickCountingParent : public ui::CWnd {
 public:
  int clicks = 0;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (ui::LOWORD(wParam) == 55555 && ui::HIWORD(wParam) == ui::BN_CLICKED) ++clicks;
    return ui::CWnd::OnCommand(wParam, lParam);
  }
};

TEST(DesktopButton, ADerivedWindowProcSeesTheMessagesAndTheButtonStillClicks) {
  ClickCountingParent parent;
  ASSERT_TRUE(parent.CreateEx(0, "Parent", "", ui::WS_OVERLAPPED, ui::RECT{0, 0, 200, 100}, nullptr, 0));
  ReleaseWatchingButton button;
  ASSERT_TRUE(button.Create("", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{10, 10, 40, 40}, &parent, 55555));
  button.SendMessage(ui::WM_LBUTTONDOWN, 0, ui::MAKELPARAM(5, 5));
  EXPECT_EQ(button.releases, 0);
  button.SendMessage(ui::WM_LBUTTONUP, 0, ui::MAKELPARAM(5, 5));
  EXPECT_EQ(button.releases, 1);
  EXPECT_EQ(parent.clicks, 1);
  parent.DestroyWindow();
}

}  // namespace
