/*
 * Checks three parts of the frame: the calculator that F7 opens over an edit field, the about
 * button on the status bar, and the menu bar that keeps no customised layout. The calculator runs
 * as a modal dialog, so a test first queues with host.Then what the user will do and then passes
 * the key to CalcLinePreTranslate, which returns once the dialog has closed. Results are read from
 * the edit field, the focus, the recorded beeps and the commands that reached the frame. Shell and
 * registry directory are shared by the whole program.
 */
#include "Bars.h"
#include "DesktopFixture.h"
#include "gfx/DC.h"
#include "gfx/Objects.h"
#include "os/Registry.h"
#include "ui/Host.h"
#include "ui/Paint.h"

namespace dirur::test {
namespace {

class BarsTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // The fields are children of the fixture's frame. The edit is writable from the start, while
    // the button gives the focus a place where F7 has nothing to write to.
    ASSERT_TRUE(edit.Create(ui::WS_CHILD | ui::WS_VISIBLE, RECT{10, 10, 200, 30}, &frame, 500));
    ASSERT_TRUE(button.Create("OK", ui::WS_CHILD | ui::WS_VISIBLE, RECT{10, 40, 60, 60}, &frame, 501));
  }
  // Presses F7 in the focused window with a user who types the expression and presses a button.
  bool F7(const std::string& expression, int button) {
    // Must be queued before the key is handled: the call below does not return while the dialog is
    // open, so nothing after it could operate the dialog.
    host.Then([this, expression, button](ui::HWND modal) {
      captions.push_back(ui::GetWindowText(modal));
      ui::CWnd* dialog = ui::CWnd::FromHandle(modal);
      dialog->SetDlgItemText(CCalcLine::kExpression, expression);
      dialog->SendMessage(ui::WM_COMMAND, static_cast<ui::WPARAM>(button));
    });
    ui::MSG msg;
    msg.hwnd = ui::GetFocus();
    msg.message = ui::WM_KEYDOWN;
    msg.wParam = 0x76;
    // True means that the key was consumed and must not be dispatched to the field.
    bool taken = CalcLinePreTranslate(&msg);
    return taken;
  }
  ui::CEdit edit;
  ui::CButton button;
  ui::ScriptedHost host;
  std::vector<std::string> captions;
};

TEST_F(BarsTest, CalculatorWritesTheResultWithTwoDecimals) {
  struct Case {
    const char* expression;
    const char* result;
  };
  // -1/8 is -0.125, exactly halfway between two results, and comes out as -0.12, not -0.13. Whole
  // numbers get their two decimals as well.
  for (Case c :
       {Case{"1/3", "0.33"}, Case{"10", "10.00"}, Case{"2*(3+4.5)", "15.00"}, Case{"-1/8", "-0.12"}}) {
    SCOPED_TRACE(c.expression);
    edit.SetWindowText("alt");
    edit.SetFocus();
    ASSERT_TRUE(F7(c.expression, ui::IDOK));
    EXPECT_EQ(edit.GetWindowText(), c.result);
    // The field is marked as modified, as if the user had typed the result, so that code asking
    // for changes notices it.
    EXPECT_TRUE(edit.SendMessage(ui::EM_GETMODIFY));
    EXPECT_EQ(ui::GetFocus(), edit.m_hWnd);
  }
  EXPECT_EQ(captions.back(), "GWK-MiniCalc");
}

TEST_F(BarsTest, ExpressionErrorBeepsAndKeepsTheDialogOpen) {
  edit.SetWindowText("7");
  edit.SetFocus();
  int turns = 0;
  // The first step leaves the dialog open, because "2*(" cannot be worked out. The second can run
  // only if the dialog is still there, and it ends it.
  host.Then([&](ui::HWND modal) {
    ++turns;
    ui::CWnd* dialog = ui::CWnd::FromHandle(modal);
    dialog->SetDlgItemText(CCalcLine::kExpression, "2*(");
    dialog->SendMessage(ui::WM_COMMAND, ui::IDOK);
  });
  host.Then([&](ui::HWND modal) {
    ++turns;  // still open after the error
    EXPECT_EQ(host.beeps, std::vector<ui::UINT>{0x10});
    ui::CWnd::FromHandle(modal)->SendMessage(ui::WM_COMMAND, ui::IDCANCEL);
  });
  // The window of the message is left unset: whether the calculator opens is decided by the window
  // that has the focus.
  ui::MSG msg;
  msg.message = ui::WM_KEYDOWN;
  msg.wParam = 0x76;
  EXPECT_TRUE(CalcLinePreTranslate(&msg));
  EXPECT_EQ(turns, 2);
  EXPECT_EQ(edit.GetWindowText(), "7");
  // Focus back with the caret at the end.
  EXPECT_EQ(ui::GetFocus(), edit.m_hWnd);
  // Starts from values that no selection can have. The text "7" has one character, so a caret at
  // its end reads 1 and 1.
  int start = -5, end = -5;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 1);
}

TEST_F(BarsTest, F7OnlyInAWritableEdit) {
  struct Case {
    const char* what;
    bool readOnly;
    bool onButton;
  };
  for (Case c : {Case{"read-only edit", true, false}, Case{"button", false, true}}) {
    SCOPED_TRACE(c.what);
    // In the button row the edit is writable, so the refusal there can only come from the focus.
    edit.SetReadOnly(c.readOnly ? TRUE : FALSE);
    (c.onButton ? static_cast<ui::CWnd&>(button) : edit).SetFocus();
    ui::MSG msg;
    msg.message = ui::WM_KEYDOWN;
    msg.wParam = 0x76;
    EXPECT_FALSE(CalcLinePreTranslate(&msg));
    EXPECT_TRUE(host.modalCaptions.empty());
  }
  // Now field and focus would both allow the calculator, which leaves the key as the only reason
  // to refuse.
  edit.SetReadOnly(FALSE);
  edit.SetFocus();
  ui::MSG other;
  other.message = ui::WM_KEYDOWN;
  other.wParam = 0x75;  // F6
  EXPECT_FALSE(CalcLinePreTranslate(&other));
}

TEST_F(BarsTest, CalculatorSitsOnTheStatusBar) {
  GetDesktopShell().statusBarRect = RECT{100, 900, 1100, 922};
  edit.SetFocus();
  RECT placed{};
  host.Then([&](ui::HWND modal) {
    ui::GetWindowRect(modal, placed);
    ui::CWnd::FromHandle(modal)->SendMessage(ui::WM_COMMAND, ui::IDCANCEL);
  });
  ui::MSG msg;
  msg.message = ui::WM_KEYDOWN;
  msg.wParam = 0x76;
  ASSERT_TRUE(CalcLinePreTranslate(&msg));
  EXPECT_EQ(placed.left, 100);
  // The dialog starts at the left edge of the status bar and ends two pixels below it: 922 + 2.
  EXPECT_EQ(placed.bottom, 924);
}

TEST_F(BarsTest, StatusBarAboutButton) {
  std::string support = dir.File("support");
  os::CreateDirectories(support);
  gw::GetDesktopState().supportFolder = support;
  // The round without a picture has to come first, because the file stays in the folder once it is
  // written.
  for (bool withBitmap : {false, true}) {
    SCOPED_TRACE(withBitmap);
    if (withBitmap) {
      gfx::Bitmap picture(40, 16, gfx::RGB(0, 0, 0));
      ASSERT_TRUE(picture.SavePng(support + "/AboutButton.bmp"));  // recognised by content
    }
    CmarvekSBar bar;
    EXPECT_EQ(CmarvekSBar::s_instance, &bar);
    ASSERT_TRUE(bar.Create(&frame));
    const ui::UINT ids[] = {ui::ID_SEPARATOR, CmarvekSBar::kAboutPane};
    ASSERT_TRUE(bar.SetIndicators(ids, 2));
    int index = bar.CommandToIndex(CmarvekSBar::kAboutPane);
    ASSERT_EQ(index, 1);
    if (withBitmap) {
      EXPECT_EQ(bar.GetPaneStyle(index), 0x1100u);
      // The pane is as wide as the picture plus 16: 56 for this one. Without a picture it keeps
      // the standard width.
      EXPECT_EQ(bar.GetPaneWidth(index), 40 + 16);
    } else {
      EXPECT_FALSE(bar.Button().HasBitmap());
      EXPECT_EQ(bar.GetPaneWidth(index), ui::CMFCStatusBar::kIndicatorWidth);
    }
    EXPECT_EQ(bar.Button().displayFlag, 1);
    RECT pane{}, button{};
    bar.GetItemRect(index, &pane);
    bar.ButtonWindow().GetWindowRect(&button);
    bar.ScreenToClient(&button);
    EXPECT_EQ(button.left, pane.left);
    // The button begins one pixel above its pane and has the same left and right edges.
    EXPECT_EQ(button.top, pane.top - 1);
    EXPECT_EQ(button.right, pane.right);
    // The bar draws its message pane and the button's picture (black here) on pane 4100.
    bar.SetPaneText(0, "Bereit");
    RECT whole;
    bar.GetWindowRect(&whole);
    // The ground colour is nearly but not quite black, so that places the bar leaves unpainted are
    // not counted as part of the picture.
    auto image = gfx::DC::CreateImage(whole.Width(), whole.Height(), gfx::RGB(1, 2, 3));
    ui::PaintWindow(bar.m_hWnd, *image);
    int black = 0, text = 0;
    for (int y = 0; y < whole.Height(); ++y)
      for (int x = 0; x < whole.Width(); ++x) {
        // Drops the top byte, so that only the three colour parts are compared.
        const gfx::COLORREF c = image->GetPixel(x, y) & 0xFFFFFF;
        if (c == gfx::RGB(0, 0, 0) && x >= pane.left && x < pane.right) ++black;
        if (gfx::GetRValue(c) < 90 && x < 60) ++text;
      }
    // Each pixel of the picture must show: 40 * 16 = 640, with nothing cut off by the pane's
    // border.
    EXPECT_EQ(black, withBitmap ? 40 * 16 : 0);
    EXPECT_GT(text, 20);
    // Empties the queue first, so that the frame's list holds only the command caused by the
    // click.
    PumpCommands();
    bar.SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(CmarvekSBar::kAboutButton, 0),
                    reinterpret_cast<ui::LPARAM>(bar.ButtonWindow().m_hWnd));
    EXPECT_EQ(frame.commands, std::vector<int>{57664});
    frame.commands.clear();
  }
}

TEST_F(BarsTest, CustomisedMenuBarComesBackInItsBuiltInLayout) {
  std::string registry = dir.File("registry");
  os::CreateDirectories(registry);
  os::SetRegistryDirectory(registry);
  const std::string profile = "Software\\Marvek GmbH\\Dirur\\Workspace";
  const std::vector<std::string> builtIn = {"Datei", "Bearbeiten", "Ansicht", "Hilfe"};
  {
    CBqMenuBar bar;
    ASSERT_TRUE(bar.Create(&frame, builtIn));
    bar.RemoveItem(1);
    bar.MoveItem(0, 2);
    // Saving reports success but writes nothing, as the missing key below shows.
    EXPECT_TRUE(bar.SaveState(profile));
  }
  EXPECT_FALSE(os::RegKeyExists(os::HKEY_CURRENT_USER, profile));
  // Even a layout left in the registry is not restored.
  {
    ui::CMFCMenuBar plain;
    ASSERT_TRUE(plain.Create(&frame, builtIn));
    plain.RemoveItem(0);
    ASSERT_TRUE(plain.SaveState(profile));
  }
  CBqMenuBar bar;
  ASSERT_TRUE(bar.Create(&frame, builtIn));
  EXPECT_TRUE(bar.LoadState(profile));
  EXPECT_EQ(bar.Items(), builtIn);
  // Proves that a changed layout really was in the registry, so the built-in order above is the
  // doing of CBqMenuBar and not of an empty key.
  ui::CMFCMenuBar plain;  // the framework's own bar does restore it
  ASSERT_TRUE(plain.Create(&frame, builtIn));
  EXPECT_TRUE(plain.LoadState(profile));
  EXPECT_EQ(plain.Items(), (std::vector<std::string>{"Bearbeiten", "Ansicht", "Hilfe"}));
  os::SetRegistryDirectory("");
}

}  // namespace
}  // namespace dirur::test
