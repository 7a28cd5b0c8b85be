/*
 * Drives a slider control through its setters and through simulated mouse and key input, then
 * checks both its position and the scroll messages its parent received. The fixture builds a fresh
 * parent and slider for each test, and the parent logs every WM_HSCROLL before passing it on.
 * Input is followed by PumpMessages before the results are read.
 */
#include "ui/Controls.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ui {
namespace {

// A parent that records the trackbar's WM_HSCROLL codes and positions.
class TrackbarParent : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_HSCROLL) scrolls.emplace_back(LOWORD(w), HIWORD(w));
    return CWnd::WindowProc(message, w, l);
  }
  std::vector<std::pair<int, int>> scrolls;
};

class TrackbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, "#32770", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 100}, nullptr, 0));
    // A channel of 100 pixels between the two insets of 6.
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 122, 40}, &parent, 30073));
  }
  TrackbarParent parent;
  CSliderCtrl slider;
};

TEST_F(TrackbarTest, PositionsStayWithinTheRange) {
  slider.SetRange(0, 100);
  slider.SetTicFreq(1);
  EXPECT_EQ(slider.GetRangeMin(), 0);
  EXPECT_EQ(slider.GetRangeMax(), 100);
  for (auto [wanted, kept] : {std::pair{40, 40}, {-5, 0}, {150, 100}}) {
    slider.SetPos(wanted);
    EXPECT_EQ(slider.GetPos(), kept) << wanted;
  }
  slider.SetRange(10, 20);
  // The loop above left the position at 100, so the narrower range has to pull it down to 20.
  EXPECT_EQ(slider.GetPos(), 20) << "clamped into the new range";
  EXPECT_TRUE(parent.scrolls.empty()) << "set by the program: no notification";
}

TEST_F(TrackbarTest, ClicksAndArrowKeysMoveItAndTellTheParent) {
  slider.SetRange(0, 100);
  // With 100 channel pixels for a range of 100, one pixel is one unit: x = 31 less the inset of 6
  // gives 25.
  ClickAt(slider.m_hWnd, POINT{6 + 25, 15});
  PumpMessages();
  EXPECT_EQ(slider.GetPos(), 25);
  ASSERT_EQ(parent.scrolls.size(), 2u);
  EXPECT_EQ(parent.scrolls[0], (std::pair<int, int>{TB_THUMBTRACK, 25}));
  EXPECT_EQ(parent.scrolls[1].first, static_cast<int>(TB_ENDTRACK));
  slider.SetFocus();
  PressKey(VK_RIGHT);
  PumpMessages();
  EXPECT_EQ(slider.GetPos(), 26);
  // The click left two entries and the key adds a step and its end, so the step is looked up from
  // the back.
  ASSERT_GE(parent.scrolls.size(), 4u);
  EXPECT_EQ(parent.scrolls[parent.scrolls.size() - 2], (std::pair<int, int>{TB_LINEDOWN, 26}));
  EXPECT_EQ(parent.scrolls.back().first, static_cast<int>(TB_ENDTRACK)) << "the key released";
  slider.EnableWindow(FALSE);
  ClickAt(slider.m_hWnd, POINT{6 + 90, 15});
  PumpMessages();
  EXPECT_EQ(slider.GetPos(), 26) << "disabled";
}

}  // namespace
}  // namespace ui
