#include "AdvMsgBox.h"
#include "MarvekLib.h"
#include "WaitMessage.h"

#include "os/MessageBox.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ui;

namespace {

// Counts the progress bar's position changes.
class CountingBar : public CWnd {
 public:
  int setPos = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == PBM_SETPOS) ++setPos;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct GermanModule : ::testing::Test {
  os::RecordingMessageBoxHost boxes;
  void SetUp() override { initLanguage(0, "de"); }
};

// The full bar is let be seen for a moment: a pause of the host's, which a run without a screen skips.
TEST_F(GermanModule, TheFullBarPausesThroughTheHost) {
  ScriptedHost host;
  CWnd main;
  main.CreateEx(0, "Frame", "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr, 0);
  CWaitMessage wait(&main);
  ASSERT_TRUE(wait.Create(&main));
  wait.SetProzent(40);
  wait.SetProzent(100);
  wait.SetProzent(100);  // already full: no second pause
  EXPECT_EQ(host.pauses, std::vector<UINT>{100});
}

TEST_F(GermanModule, WaitWindowFromTheLanguageModule) {
  CWnd main;
  main.CreateEx(0, "Frame", "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr, 0);
  CWaitMessage wait(&main);
  wait.SetText("vorher");  // no window yet: nothing happens, nothing is kept
  EXPECT_TRUE(wait.m_text.empty());
  ASSERT_TRUE(wait.Create(&main));
  EXPECT_EQ(wait.GetWindowText(), "Bitte warten");
  wait.SetText("Bauteile sammeln...");
  EXPECT_EQ(wait.GetDlgItemText(1001), "Bauteile sammeln...");

  HWND bar = GetDlgItem(wait.m_hWnd, 1000);
  EXPECT_EQ(wait.m_progress.m_hWnd, bar);
  CountingBar counter;
  wait.m_progress.Detach();
  counter.Attach(bar);
  wait.SetProzent(40);
  wait.SetProzent(40);
  EXPECT_EQ(counter.setPos, 1);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS), 40);
  wait.SetPosition(40);
  EXPECT_EQ(counter.setPos, 2);
  counter.Detach();
  wait.m_progress.Attach(bar);

  // Show over a window disables it; Hide gives it back and brings it forward.
  CWnd other;
  other.CreateEx(0, "Frame", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 300}, nullptr, 0);
  wait.Show(&other);
  EXPECT_FALSE(other.IsWindowEnabled());
  EXPECT_TRUE(wait.IsWindowVisible());
  main.SetForegroundWindow();
  wait.Hide();
  EXPECT_TRUE(other.IsWindowEnabled());
  EXPECT_EQ(GetForegroundWindow(), other.m_hWnd);
  EXPECT_FALSE(wait.IsWindowVisible());
  // A window already disabled stays disabled.
  other.EnableWindow(FALSE);
  wait.Show(&other);
  wait.Hide();
  EXPECT_FALSE(other.IsWindowEnabled());
  // Destroying gives back too.
  other.EnableWindow(TRUE);
  wait.Show(&other);
  wait.DestroyWindow();
  EXPECT_TRUE(other.IsWindowEnabled());
}

// The window it disabled may go first (the main frame at exit while the wait window is still shown):
// hiding and destroying afterwards must not reach the freed window object.
TEST_F(GermanModule, WaitWindowOutlivesTheWindowItDisabled) {
  for (const bool hideFirst : {true, false}) {
    CWaitMessage wait;
    ASSERT_TRUE(wait.Create(nullptr));
    auto frame = std::make_unique<CWnd>();
    frame->CreateEx(0, "Frame", "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
    wait.Show(frame.get());
    EXPECT_FALSE(frame->IsWindowEnabled());
    const HWND gone = frame->m_hWnd;
    frame->DestroyWindow();
    frame.reset();
    EXPECT_FALSE(IsWindow(gone));
    if (hideFirst) {
      wait.Hide();
      EXPECT_FALSE(wait.IsWindowVisible());
    }
    wait.DestroyWindow();
    EXPECT_EQ(wait.m_hWnd, nullptr);
  }
}

TEST(WaitMessage, CreateWithoutTemplateFails) {
  // Before any language module is loaded the library's resources are its own, which hold no
  // template 2000 (each test runs in a fresh process under ctest).
  if (getLanguageResourceHandle() != getOwnModuleHandle())
    GTEST_SKIP() << "a language module is loaded already";
  CWaitMessage wait;
  EXPECT_FALSE(wait.Create(nullptr));
  EXPECT_EQ(wait.m_hWnd, nullptr);
  wait.SetProzent(50);  // no window: nothing happens
  wait.Hide();
}

TEST_F(GermanModule, InputDialogReadsBackItsValue) {
  struct Case {
    double value;
    const char* typed;  // null: confirm without editing
    const char* shown;
    double result;
  } cases[] = {{12.4, nullptr, "12.4", 12.4}, {12, nullptr, "12", 12}, {1, "3,75", "1", 3.75}};
  for (const Case& c : cases) {
    ScriptedHost host;
    CDlgInput dialog("Hinweis", "Titel", "Wert:", c.value);
    host.Then([&](HWND modal) {
      EXPECT_EQ(GetWindowText(modal), "Titel");
      EXPECT_EQ(GetWindowText(GetDlgItem(modal, 1004)), "Hinweis");
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(modal, 1003)));
      HWND edit = GetDlgItem(modal, 1002);
      EXPECT_EQ(GetWindowText(edit), c.shown);
      if (c.typed) SetWindowText(edit, c.typed);
      SetFocus(edit);
      PressKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dialog.m_value, c.result);
  }
  // With a choice list the combo box shows the first entry and the value text takes it.
  std::vector<std::string> choices = {"DN 20", "DN 25"};
  CDlgInput dialog("", "Titel", "Dimension:", DBL_MAX);
  dialog.m_choices = &choices;
  ScriptedHost host;
  host.Then([&](HWND modal) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(modal, 1002)));
    EXPECT_EQ(GetWindowText(GetDlgItem(modal, 1003)), "DN 20");
    PressKey(VK_RETURN);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_valueText, "DN 20");
}

TEST(WideComboBox, ListWidensToItsWidestEntry) {
  CWnd dialog;
  dialog.CreateEx(0, "#32770", "", WS_POPUP, RECT{0, 0, 1920, 1080}, nullptr, 0);
  CWideComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, RECT{100, 100, 160, 400}, &dialog, 30));
  combo.SetFont(CFont::FromHandle(GetStockFont(gfx::DEFAULT_GUI_FONT)));
  COMBOBOXINFO info;
  combo.GetComboBoxInfo(&info);
  // Narrow entries keep the list's width.
  combo.AddString("a");
  combo.ShowDropDown(TRUE);
  RECT list;
  GetWindowRect(info.hwndList, list);
  EXPECT_EQ(list.Width(), 60);
  combo.ShowDropDown(FALSE);
  // A wide entry widens it; all rows fit, so no scroll bar.
  std::string wide = "Rohrleitung aus nichtrostendem Stahl";
  combo.AddString(wide);
  CClientDC dc(nullptr);
  dc.SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
  int textWidth = dc.GetTextExtent(wide).cx;
  combo.ShowDropDown(TRUE);
  GetWindowRect(info.hwndList, list);
  EXPECT_EQ(list.Width(), textWidth + 5);
  EXPECT_EQ(list.left, 100);  // the left edge stays
  combo.ShowDropDown(FALSE);
  // More rows than the list shows: the scroll bar's width is added.
  for (int i = 0; i < 40; ++i) combo.AddString("x");
  combo.ShowDropDown(TRUE);
  GetWindowRect(info.hwndList, list);
  EXPECT_EQ(list.Width(), textWidth + 5 + GetSystemMetrics(SM_CXVSCROLL));
  combo.ShowDropDown(FALSE);
  // At the monitor's right edge the list moves left to end there.
  combo.MoveWindow(1880, 100, 30, 30);
  combo.ShowDropDown(TRUE);
  GetWindowRect(info.hwndList, list);
  EXPECT_EQ(list.right, 1920);
  EXPECT_EQ(list.Width(), textWidth + 5 + GetSystemMetrics(SM_CXVSCROLL));
}

}  // namespace
