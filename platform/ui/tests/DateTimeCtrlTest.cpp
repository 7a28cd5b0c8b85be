/*
 * Drives a date picker with key presses and checks the text it shows, the time it holds and the
 * change notices its parent gets. The fixture puts a focused picker into a parent that records
 * WM_NOTIFY, so each key runs through the message queue to the picker and its notice comes back
 * into the parent's list. Dates set by the program are checked against the same text and time.
 */
#include "os/Clock.h"
#include "ui/DateTimeCtrl.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace ui;

namespace {

// A parent that keeps the date picker's change notices.
class NoticeParent : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Only the sender's id and the code are kept, since the header is just guaranteed to live
      // during the call.
      notices.push_back({static_cast<int>(header->idFrom), header->code});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<int, UINT>> notices;
};

class DateTimeCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        parent.CreateEx(0, "Frame", "", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 110, 30}, &parent, 1070));
    // PressKey names no window, so the picker must hold the focus to get the keys.
    picker.SetFocus();
  }
  void Press(UINT vk) {
    PressKey(vk);
    PumpMessages();
  }
  NoticeParent parent;
  // Declared after the parent, so it is destroyed first.
  CDateTimeCtrl picker;
};

TEST_F(DateTimeCtrlTest, ArrowKeysStepTheFieldUnderTheCaretAndReportEachChange) {
  ASSERT_TRUE(picker.SetDate(2024, 1, 31));
  EXPECT_EQ(picker.GetWindowText(), "31.01.2024");
  EXPECT_TRUE(parent.notices.empty());  // set by the program: no notice
  struct Step {
    UINT key;
    const char* shown;
  };
  // Caret on the day: up wraps to the first; right to the month, where a day the month lacks
  // becomes its last; then the year (a leap day into a common year), and back round to the day.
  const Step steps[] = {{VK_UP, "01.01.2024"},    {VK_DOWN, "31.01.2024"}, {VK_RIGHT, "31.01.2024"},
                        {VK_UP, "29.02.2024"},    {VK_DOWN, "29.01.2024"}, {VK_DOWN, "29.12.2024"},
                        {VK_RIGHT, "29.12.2024"}, {VK_UP, "29.12.2025"},   {VK_LEFT, "29.12.2025"},
                        {VK_LEFT, "29.12.2025"},  {VK_DOWN, "28.12.2025"}, {VK_LEFT, "28.12.2025"},
                        {VK_DOWN, "28.12.2024"}};
  int changes = 0;
  // A day cut down by a shorter month is not remembered: 31 January goes up to 29 February and
  // back down to 29 January. Down from January then wraps to December within 2024.
  for (const Step& s : steps) {
    Press(s.key);
    // Left and right only move the caret, so 8 of the 13 steps give a notice.
    if (s.key == VK_UP || s.key == VK_DOWN) ++changes;
    EXPECT_EQ(picker.GetText(), s.shown) << s.shown;
    EXPECT_EQ(picker.GetWindowText(), s.shown);
  }
  ASSERT_EQ(parent.notices.size(), static_cast<std::size_t>(changes));
  EXPECT_EQ(parent.notices.back(), (std::pair<int, UINT>{1070, DTN_DATETIMECHANGE}));
  EXPECT_EQ(DTN_DATETIMECHANGE & 0xFFFF, 0xFD09u);
  std::tm tm{};
  ASSERT_TRUE(os::LocalTime(picker.GetTime(), tm));
  EXPECT_EQ(tm.tm_year + 1900, 2024);
  EXPECT_EQ(tm.tm_mon + 1, 12);
  EXPECT_EQ(tm.tm_mday, 28);
}

TEST_F(DateTimeCtrlTest, TimeOfDayIsKeptAndBadDatesAreRefused) {
  int64_t noon = os::MakeLocalTime(2007, 3, 5, 12, 30, 0);
  ASSERT_TRUE(picker.SetTime(noon));
  EXPECT_EQ(picker.GetText(), "05.03.2007");
  Press(VK_UP);
  EXPECT_EQ(picker.GetTime(), os::MakeLocalTime(2007, 3, 6, 12, 30, 0));
  // 2007 has no 29 February; a refused date must leave the shown one as it was.
  for (auto [y, m, d] : {std::tuple{2007, 2, 29}, {2007, 13, 1}, {2007, 0, 1}, {1600, 1, 1}, {2007, 4, 31}}) {
    EXPECT_FALSE(picker.SetDate(y, m, d)) << y << "-" << m << "-" << d;
    EXPECT_EQ(picker.GetText(), "06.03.2007");
  }
  // With this answer a control claims the arrow keys from a dialog's keyboard handling.
  EXPECT_EQ(SendMessage(picker, WM_GETDLGCODE) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(DateTimeCtrlTest, DataExchangeMovesTheTimeBothWays) {
  int64_t value = os::MakeLocalTime(1999, 12, 31, 0, 0, 0);
  // FALSE loads the value into the control with id 1070, TRUE below saves it back.
  CDataExchange load(&parent, FALSE);
  DDX_DateTimeCtrl(&load, 1070, value);
  EXPECT_EQ(picker.GetText(), "31.12.1999");
  Press(VK_UP);
  CDataExchange save(&parent, TRUE);
  DDX_DateTimeCtrl(&save, 1070, value);
  EXPECT_EQ(value, os::MakeLocalTime(1999, 12, 1, 0, 0, 0));  // the day wraps inside its month
}

}  // namespace
