/*
 * Checks the process-wide cursor through nested waits, and a cursor loaded from the framework's
 * resources.
 */
#include "ui/Cursor.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

TEST(CursorTest, WaitCursorNestsAndRestoresTheCursorBefore) {
  HCURSOR arrow = LoadCursor(IDC_ARROW), wait = LoadCursor(IDC_WAIT), beam = LoadCursor(IDC_IBEAM);
  // Null stands for the arrow, so this gives the test a known start; the same call at the end
  // leaves no cursor behind.
  SetCursor(nullptr);
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(SetCursor(beam), arrow);
  EndWaitCursor();  // without a Begin: nothing changes
  EXPECT_EQ(GetCursor(), beam);
  EXPECT_EQ(WaitCursorDepth(), 0);
  {
    CWaitCursor outer;
    EXPECT_EQ(GetCursor(), wait);
    BeginWaitCursor();
    SetCursor(arrow);  // a window picks its own cursor meanwhile
    EndWaitCursor();
    EXPECT_EQ(WaitCursorDepth(), 1);
    // Ending the inner wait only lowers the depth from 2 to 1 and leaves the arrow; the beam
    // returns when outer's destructor ends the last wait.
    EXPECT_EQ(GetCursor(), arrow);
    outer.Restore();
    EXPECT_EQ(GetCursor(), wait);
  }
  EXPECT_EQ(WaitCursorDepth(), 0);
  EXPECT_EQ(GetCursor(), beam);
  SetCursor(nullptr);
}

TEST(CursorTest, TheFrameworksSplitBarCursorComesFromItsOwnResources) {
  HCURSOR split = LoadFrameworkCursor(0x7904);
  ASSERT_NE(split, nullptr);
  ASSERT_TRUE(split->image);
  EXPECT_EQ(split->image->Width(), 32);
  EXPECT_EQ(split->hotSpot.x, 16);
  EXPECT_EQ(LoadFrameworkCursor(0x7904), split);  // loaded once, shared
  EXPECT_EQ(LoadFrameworkCursor(0x7905), nullptr);
}
}  // namespace
