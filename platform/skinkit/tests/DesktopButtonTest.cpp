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

}  // namespace
