#include "os/Clock.h"
#include "os/MessageBox.h"
#include "os/Registry.h"
#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

// A window that records what reaches it.
class WindowRecorder : public CWnd {
 public:
  std::vector<UINT> messages;
  std::vector<UINT_PTR> timers;
  std::vector<std::pair<UINT, int>> commands;
  bool swallowKeys = false;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void OnTimer(UINT_PTR id) override { timers.push_back(id); }
  BOOL OnCmdMsg(UINT id, int code) override {
    commands.emplace_back(id, code);
    return TRUE;
  }
  BOOL PreTranslateMessage(MSG* msg) override { return swallowKeys && msg->message == WM_KEYDOWN; }
};

TEST(Window, TextsStylesAndRelations) {
  WindowRecorder top;
  ASSERT_TRUE(top.CreateEx(0, "Frame", "Haupt", WS_OVERLAPPEDWINDOW, RECT{100, 50, 500, 350}, nullptr, 0));
  HWND edit = CreateWindowEx(0, "edit", "abc", WS_CHILD | WS_TABSTOP, 10, 20, 100, 20, top.m_hWnd, 1001);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetClassName(edit), "Edit");
  EXPECT_EQ(GetDlgItem(top.m_hWnd, 1001), edit);
  EXPECT_EQ(GetParent(edit), top.m_hWnd);
  EXPECT_EQ(GetWindowText(edit), "abc");
  SetWindowText(edit, std::string(5000, 'x'));
  EXPECT_EQ(GetWindowText(edit).size(), 5000u);
  // Child rectangles are in the parent's client area, below its caption and inside its frame.
  RECT r;
  GetWindowRect(edit, r);
  EXPECT_EQ(r.left, 100 + 4 + 10);
  EXPECT_EQ(r.top, 50 + 4 + GetSystemMetrics(SM_CYCAPTION) + 20);
  EXPECT_EQ(r.Width(), 100);
  CWnd* wrapper = CWnd::FromHandle(edit);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper, CWnd::FromHandle(edit));
  EXPECT_EQ(wrapper->GetDlgCtrlID(), 1001);
  top.DestroyWindow();
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(top.m_hWnd, nullptr);
  EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH), 0);  // a dead handle answers nothing
}

TEST(Window, EnableShowFocusAndCapture) {
  CWnd top;
  top.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, nullptr, 0);
  HWND a = CreateWindowEx(0, "Button", "A", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 20, top.m_hWnd, 1);
  HWND b = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_TABSTOP, 0, 30, 50, 20, top.m_hWnd, 2);
  EXPECT_TRUE(IsWindowVisible(a));
  EXPECT_FALSE(IsWindowVisible(b));
  ShowWindow(top.m_hWnd, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(a));  // a hidden parent hides its children
  SetFocus(a);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_FALSE(EnableWindow(a, FALSE));
  EXPECT_EQ(GetFocus(), nullptr);  // a disabled window loses the focus
  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_TRUE(EnableWindow(a, TRUE));
  SetCapture(b);
  EXPECT_EQ(GetCapture(), b);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Window, PostedMessagesPassPreTranslationAndCommandsRoute) {
  WindowRecorder top;
  top.CreateEx(0, "Frame", "", WS_POPUP, RECT{0, 0, 200, 200}, nullptr, 0);
  HWND button = CreateWindowEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top.m_hWnd, 7);
  Click(button);
  EXPECT_EQ(PumpMessages(), 3);  // the pointer's move, the press, the release
  ASSERT_EQ(top.commands.size(), 1u);
  EXPECT_EQ(top.commands[0], std::make_pair(7u, static_cast<int>(BN_CLICKED)));
  // The parent's PreTranslateMessage sees a child's keys first.
  top.swallowKeys = true;
  SetFocus(button);
  PressKey(VK_SPACE);
  PumpMessages();
  EXPECT_EQ(top.commands.size(), 1u);  // the key-down was swallowed, so the key-up clicks nothing
  top.swallowKeys = false;
  PressKey(VK_SPACE);
  PumpMessages();
  EXPECT_EQ(top.commands.size(), 2u);
  // Input for a disabled window goes nowhere.
  EnableWindow(button, FALSE);
  Click(button);
  PumpMessages();
  EXPECT_EQ(top.commands.size(), 2u);
}

// A long step watching for Escape takes a press of it whole (down, character, up) and leaves the
// other input queued in its order.
TEST(Window, AKeyPressIsTakenWholeFromTheQueue) {
  WindowRecorder top;
  top.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, nullptr, 0);
  SetFocus(top.m_hWnd);
  PumpMessages();
  EXPECT_FALSE(TakeKeyPress(VK_ESCAPE));
  PressKey('A');
  PressKey(VK_ESCAPE);
  PressKey('B');
  EXPECT_TRUE(TakeKeyPress(VK_ESCAPE));
  EXPECT_FALSE(TakeKeyPress(VK_ESCAPE));
  top.messages.clear();
  PumpMessages();
  std::vector<UINT> keys;
  for (UINT m : top.messages)
    if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_KEYUP) keys.push_back(m);
  EXPECT_EQ(keys, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  EXPECT_GE(GetKeyState(VK_ESCAPE), 0);  // never seen down
}

// A menu item's or accelerator's command, posted too, runs only while its update rule enables it; a
// control's notification under the same id is the control's and passes.
TEST(Window, CommandsTheirUpdateDisablesDoNotRun) {
  struct Ruled : WindowRecorder {
    BOOL IsCommandEnabled(UINT id) override { return id != 40; }
  } top;
  ASSERT_TRUE(top.CreateEx(0, "Frame", "", WS_POPUP, RECT{0, 0, 200, 200}, nullptr, 0));
  HWND button = CreateWindowEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top.m_hWnd, 40);
  for (WPARAM code : {0u, 1u}) {
    top.PostMessage(WM_COMMAND, MAKEWPARAM(40, code));
    top.PostMessage(WM_COMMAND, MAKEWPARAM(41, code));
  }
  Click(button);
  PumpMessages();
  EXPECT_EQ(top.commands, (std::vector<std::pair<UINT, int>>{{41, 0}, {41, 1}, {40, BN_CLICKED}}));
  top.DestroyWindow();
}

TEST(Window, TimersFollowTheProcessClock) {
  os::FixedClock clock(0, 1000);
  WindowRecorder top;
  top.CreateEx(0, "Frame", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
  top.SetTimer(5, 100);
  PumpMessages();
  EXPECT_TRUE(top.timers.empty());
  clock.Advance(99);
  PumpMessages();
  EXPECT_TRUE(top.timers.empty());
  clock.Advance(1);
  PumpMessages();
  EXPECT_EQ(top.timers, std::vector<UINT_PTR>{5});
  clock.Advance(100);
  top.KillTimer(5);
  PumpMessages();
  EXPECT_EQ(top.timers.size(), 1u);
}

TEST(Window, MessageNumbersAndPointerSizedParameters) {
  static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
  EXPECT_EQ(WM_COMMAND, 0x0111u);
  EXPECT_EQ(CB_SHOWDROPDOWN, 0x014Fu);
  EXPECT_EQ(PBM_SETPOS, 0x0402u);
  EXPECT_EQ(DM_SETDEFID, 0x0401u);
  EXPECT_EQ(EM_SETREADONLY, 0x00CFu);
  HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 100, 200, nullptr, 1);
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("eins"));
  int data = 0;
  SendMessage(combo, CB_SETITEMDATA, 0, reinterpret_cast<LPARAM>(&data));
  EXPECT_EQ(reinterpret_cast<int*>(SendMessage(combo, CB_GETITEMDATA, 0)), &data);
  DestroyWindow(combo);
}

TEST(Window, FixedScreenMetrics) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_EQ(GetScreenDpi(), 96);
  EXPECT_EQ(MonitorFromRect(RECT{3000, 0, 3100, 20}, MONITOR_DEFAULTTONULL), nullptr);
  HMONITOR nearest = MonitorFromRect(RECT{3000, 0, 3100, 20}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info;
  ASSERT_TRUE(GetMonitorInfo(nearest, info));
  EXPECT_EQ(info.rcMonitor, (RECT{0, 0, 1920, 1080}));
  SetMonitors({RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3200, 1024}});
  ASSERT_TRUE(GetMonitorInfo(MonitorFromRect(RECT{3000, 0, 3100, 20}, MONITOR_DEFAULTTONULL), info));
  EXPECT_EQ(info.rcMonitor.left, 1920);
  SetMonitors({});
}

TEST(Window, SystemMenuCloseEntry) {
  CWnd top;
  top.CreateEx(0, "Frame", "", WS_POPUP | WS_CAPTION | WS_SYSMENU, RECT{0, 0, 100, 100}, nullptr, 0);
  CMenu* menu = top.GetSystemMenu(FALSE);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetMenuItemCount(), 2);
  EXPECT_EQ(menu->GetMenuItemID(1), SC_CLOSE);
  menu->RemoveMenu(1, MF_BYPOSITION);
  top.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
  EXPECT_TRUE(IsWindow(top.m_hWnd));  // no Close entry, no closing
  top.GetSystemMenu(TRUE);
  top.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
  EXPECT_FALSE(IsWindow(top.m_hWnd));
}

TEST(Application, ProfileLivesInTheRegistry) {
  os::SetRegistryDirectory(::testing::TempDir() + "ui-app-registry");
  CWinApp app("Planer");
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(app.GetProfileInt("Fenster", "Breite", 7), 7);
  EXPECT_FALSE(app.WriteProfileInt("Fenster", "Breite", 640));  // no registry key yet
  app.SetRegistryKey("Marvek");
  EXPECT_TRUE(app.WriteProfileInt("Fenster", "Breite", 640));
  EXPECT_TRUE(app.WriteProfileString("Fenster", "Titel", "Plan"));
  EXPECT_EQ(app.GetProfileInt("Fenster", "Breite", 7), 640);
  EXPECT_EQ(app.GetProfileString("Fenster", "Titel"), "Plan");
  auto value = os::RegGetValue(os::HKEY_CURRENT_USER, "Software\\Marvek\\Planer\\Fenster", "Breite");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->dword, 640u);
  EXPECT_EQ(app.GetProfileInt("Fenster", "Titel", 3), 3);  // another type reads as missing
  EXPECT_EQ(AfxGetAppName(), "Planer");
}

}  // namespace
}  // namespace ui
