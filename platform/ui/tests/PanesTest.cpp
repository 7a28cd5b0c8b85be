/*
 * Drives a scroll bar, a tab control, a dockable pane and an HTML view under a parent frame and
 * checks what they report and where they end up. For the scroll bar and the tabs the parent keeps
 * the messages the control sends up, so a click can be followed from one to the other. The HTML
 * view reports through overridden callbacks instead, collected while the test walks through pages
 * in a temporary folder. Within a test, later steps build on the state left by earlier ones.
 */
#include "os/FileSystem.h"
#include "ui/HtmlView.h"
#include "ui/Panes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace ui;

// A parent that records the scroll and tab messages it gets.
class RecordingParent : public CWnd {
 public:
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Message> messages;
  // The filter leaves out creation and sizing messages, so a test can demand exactly one entry for
  // a click. Recorded messages still go on to CWnd, so recording does not change how the parent
  // handles them.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HSCROLL || message == WM_VSCROLL || message == AFX_WM_CHANGE_ACTIVE_TAB)
      messages.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(ScrollBar, PositionStaysWithinRangeAndPage) {
  RecordingParent parent;
  ASSERT_TRUE(parent.CreateEx(0, "Frame", "", WS_OVERLAPPED, RECT{0, 0, 300, 200}, nullptr, 0));
  CScrollBar bar;
  ASSERT_TRUE(
      bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{283, 0, 300, 200}, &parent, AFX_IDW_VSCROLL_FIRST));
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = 99;
  info.nPage = 10;
  info.nPos = 500;
  bar.SetScrollInfo(&info);
  // The highest position is nMax - nPage + 1, here 99 - 10 + 1 = 90, so that the last page ends
  // exactly at the maximum. 500 and 91 both come back as 90, -3 as 0.
  struct Case {
    int set;
    int expected;
  } cases[] = {{500, 90}, {-3, 0}, {45, 45}, {90, 90}, {91, 90}};
  for (const auto& c : cases) {
    bar.SetScrollPos(c.set);
    EXPECT_EQ(bar.GetScrollPos(), c.expected) << c.set;
  }
  // The page of 10 survives the range change, so the limit drops to 20 - 10 + 1 = 11 and pulls the
  // position down from 90.
  bar.SetScrollRange(0, 20);
  EXPECT_EQ(bar.GetScrollPos(), 11);  // limited again by the new range
  SCROLLINFO out;
  bar.GetScrollInfo(&out);
  EXPECT_EQ(out.nMax, 20);
  EXPECT_EQ(out.nPage, 10u);

  // Heights in a bar 200 pixels tall: 3 and 195 hit the ends and step a line, 40 and 150 lie
  // further in and step a page.
  struct Click {
    int y;
    UINT code;
  } clicks[] = {{3, SB_LINEUP}, {195, SB_LINEDOWN}, {40, SB_PAGEUP}, {150, SB_PAGEDOWN}};
  for (const auto& c : clicks) {
    parent.messages.clear();
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, c.y));
    ASSERT_EQ(parent.messages.size(), 1u);
    EXPECT_EQ(parent.messages[0].message, WM_VSCROLL);
    EXPECT_EQ(LOWORD(parent.messages[0].wParam), c.code) << c.y;
    EXPECT_EQ(parent.messages[0].lParam, reinterpret_cast<LPARAM>(bar.m_hWnd));
  }
}

TEST(TabCtrl, TabsPagesAndExtraButtons) {
  RecordingParent parent;
  ASSERT_TRUE(parent.CreateEx(0, "Frame", "", WS_OVERLAPPED, RECT{0, 0, 400, 300}, nullptr, 0));
  CMFCTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(CMFCTabCtrl::STYLE_3D, RECT{0, 0, 400, 300}, &parent, 115));
  CWnd a, b;
  ASSERT_TRUE(a.Create("Page", "A", WS_CHILD | WS_VISIBLE, RECT{}, &tabs, 1));
  ASSERT_TRUE(b.Create("Page", "B", WS_CHILD | WS_VISIBLE, RECT{}, &tabs, 2));
  CMFCButton back, forward;
  ASSERT_TRUE(back.Create("", WS_CHILD | WS_VISIBLE, RECT{}, &tabs, 412));
  ASSERT_TRUE(forward.Create("", WS_CHILD | WS_VISIBLE, RECT{}, &tabs, 413));
  tabs.AddExtraButton(&back);
  tabs.AddExtraButton(&forward);
  // The first tab added becomes the active one, and adding the second does not change that. Both
  // pages were created visible and without a size; the tab control hides the inactive one and
  // sizes the active one.
  tabs.AddTab(&a, "Eins", 0, FALSE);
  tabs.AddTab(&b, "Zwei");
  EXPECT_EQ(tabs.GetTabsNum(), 2);
  EXPECT_EQ(tabs.GetActiveTab(), 0);
  EXPECT_EQ(tabs.GetTabLabel(1), "Zwei");
  EXPECT_FALSE(tabs.IsTabDetachable(0));
  EXPECT_TRUE(a.GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(b.GetStyle() & WS_VISIBLE);
  RECT page;
  a.GetWindowRect(&page);
  EXPECT_EQ(page.Height(), 300 - CMFCTabCtrl::kStripHeight);
  RECT rb, rf;
  back.GetClientRect(&rb);
  EXPECT_EQ(rb.Width(), CMFCTabCtrl::kButtonWidth);
  back.GetWindowRect(&rb);
  forward.GetWindowRect(&rf);
  EXPECT_LT(rb.left, rf.left);
  EXPECT_EQ(rf.right, 400);

  // A click on the second tab activates it and tells the parent.
  RECT second = tabs.GetTabRect(1);
  tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.left + 2, second.top + 2));
  EXPECT_EQ(tabs.GetActiveTab(), 1);
  EXPECT_TRUE(b.GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(a.GetStyle() & WS_VISIBLE);
  // The list was not cleared since the tabs were added, so this also shows that adding them sent
  // no change message.
  ASSERT_EQ(parent.messages.size(), 1u);
  EXPECT_EQ(parent.messages[0].wParam, 1u);
  EXPECT_FALSE(tabs.SetActiveTab(2));
  EXPECT_EQ(tabs.GetTabFromHwnd(a.m_hWnd), 0);
}

TEST(DockablePane, DocksOnlyWhereEnabled) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "Frame", "", WS_OVERLAPPED, RECT{0, 0, 800, 600}, nullptr, 0));
  CDockablePane pane;
  ASSERT_TRUE(pane.Create("Output", &frame, RECT{0, 0, 150, 150}, FALSE, 114, WS_VISIBLE,
                          AFX_CBRS_REGULAR_TABS, AFX_CBRS_FLOAT | AFX_CBRS_RESIZE));
  // Docking is refused until EnableDocking names the allowed sides.
  EXPECT_FALSE(pane.DockToFrame(CBRS_ALIGN_BOTTOM));
  pane.EnableDocking(CBRS_ALIGN_ANY);
  ASSERT_TRUE(pane.DockToFrame(CBRS_ALIGN_BOTTOM));
  RECT r;
  pane.GetWindowRect(&r);
  RECT client;
  frame.GetClientRect(&client);
  EXPECT_EQ(r.Width(), client.Width());
  EXPECT_EQ(r.Height(), 150);
  // These answers follow the control style given at creation: float and resize are set, close and
  // auto-hide are not.
  EXPECT_TRUE(pane.CanFloat());
  EXPECT_FALSE(pane.CanBeClosed());
  EXPECT_FALSE(pane.CanAutoHide());
  CWnd plain;
  CDockablePane other;
  EXPECT_FALSE(pane.CanAcceptPane(&plain));
  EXPECT_TRUE(pane.CanAcceptPane(&other));
}

class TitleView : public CHtmlView {
 public:
  std::vector<std::string> completed, titles, errors;

 protected:
  void OnDocumentComplete(const std::string& url) override { completed.push_back(url); }
  void OnTitleChange(const std::string& title) override { titles.push_back(title); }
  void OnNavigateError(const std::string& url) override { errors.push_back(url); }
};

TEST(HtmlView, NavigatesLocalFilesAndKeepsTravelHistory) {
  auto dir = std::filesystem::temp_directory_path() / ("htmlview-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "mit leer");
  std::string one = (dir / "mit leer" / "Eins.htm").string();
  std::string two = (dir / "Zwei.htm").string();
  ASSERT_TRUE(os::WriteFileAtomic(one, "<html><head><TITLE> Erste Seite </TITLE></head></html>"));
  ASSERT_TRUE(os::WriteFileAtomic(two, "<html>ohne Titel</html>"));
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "Frame", "", WS_OVERLAPPED, RECT{0, 0, 300, 200}, nullptr, 0));
  TitleView view;
  ASSERT_TRUE(view.Create("", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &frame, 119));

  std::string url1 = "file:///" + (dir / "mit%20leer" / "Eins.htm").string().substr(1);
  ASSERT_TRUE(view.Navigate2(url1));
  EXPECT_EQ(view.GetLocationName(), "Erste Seite");
  ASSERT_TRUE(view.Navigate2(two));
  EXPECT_EQ(view.GetLocationName(), two);
  EXPECT_TRUE(view.CanGoBack());
  EXPECT_FALSE(view.CanGoForward());
  view.GoBack();
  EXPECT_EQ(view.GetLocationURL(), url1);
  EXPECT_TRUE(view.CanGoForward());
  view.GoForward();
  EXPECT_EQ(view.GetLocationURL(), two);
  view.GoBack();
  ASSERT_TRUE(view.Navigate2(two));  // a new page drops the pages ahead
  // The history was url1, two with url1 current; the new visit replaces the entry ahead, so the
  // length is 2 again and not 3.
  EXPECT_EQ(view.GetTravelLength(), 2);
  EXPECT_FALSE(view.Navigate2("file:///" + (dir / "fehlt.htm").string().substr(1)));
  EXPECT_EQ(view.errors.size(), 1u);
  EXPECT_EQ(view.GetLocationURL(), two);
  // Three successful navigations, two steps back and one forward make six; the missing file adds
  // none.
  EXPECT_EQ(view.completed.size(), 6u);
  EXPECT_EQ(view.titles.front(), "Erste Seite");
  EXPECT_EQ(CHtmlView::LocalPathOf("http://example.org/"), "");
  EXPECT_EQ(CHtmlView::LocalPathOf("file:///tmp/a%20b.htm#x"), "/tmp/a b.htm");
  std::filesystem::remove_all(dir);
}

}  // namespace
