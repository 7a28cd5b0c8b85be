/*
 * Checks the keyboard and mouse hook chains and a few system parameters. Hooks and windows write
 * to one shared log, so a single comparison shows who saw a message, in which order, and where it
 * was dropped. Input is queued first and delivered by PumpMessages, after which the log is read.
 * Hooks, flags and settings are global, so the tests undo their changes at the end.
 */
#include "ui/Hooks.h"
#include "ui/Host.h"
#include "ui/SystemParameters.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// What the hooks and the window saw, in order.
std::vector<std::string>& Seen() {
  static std::vector<std::string> seen;
  return seen;
}
// A hook function gets no context argument, yet CallNextHookEx needs the hook's own handle, so the
// handles are kept in globals.
HHOOK g_outer = nullptr;
HHOOK g_inner = nullptr;
bool g_dropEscape = false;
bool g_unhookSelf = false;

std::string KeyName(const char* who, WPARAM vk, LPARAM lParam) {
  // The top bit of lParam is set when a key is released. Escape pressed gives "outer down 27", for
  // example.
  return std::string(who) + (lParam & 0x80000000 ? " up " : " down ") + std::to_string(vk);
}

LRESULT InnerHook(int code, WPARAM vk, LPARAM lParam) {
  Seen().push_back(KeyName("inner", vk, lParam));
  return CallNextHookEx(g_inner, code, vk, lParam);
}

LRESULT OuterHook(int code, WPARAM vk, LPARAM lParam) {
  Seen().push_back(KeyName("outer", vk, lParam));
  // A result other than 0 without calling the next hook drops the key: neither the inner hook nor
  // the window sees it.
  if (g_dropEscape && vk == VK_ESCAPE) return 1;
  // The key is passed on first, while g_outer is still a valid handle; only then may the hook take
  // itself out.
  LRESULT result = CallNextHookEx(g_outer, code, vk, lParam);
  if (g_unhookSelf) {
    UnhookWindowsHookEx(g_outer);
    g_outer = nullptr;
  }
  return result;
}

class KeyWindow : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only key presses are logged, so a release shows up in the hooks' entries alone.
    if (message == WM_KEYDOWN) Seen().push_back("window " + std::to_string(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(KeyboardHook, HooksSeeKeysFirstAndMayDropThem) {
  Seen().clear();
  KeyWindow w;
  ASSERT_TRUE(w.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10}, nullptr, 0));
  w.SetFocus();
  EXPECT_EQ(SetWindowsHookEx(3, InnerHook, nullptr, 0), nullptr);  // only keyboard and mouse hooks
  g_inner = SetWindowsHookEx(WH_KEYBOARD, InnerHook, nullptr, GetCurrentThreadId());
  // The hook set last is called first, which is why this one is the outer hook.
  g_outer = SetWindowsHookEx(WH_KEYBOARD, OuterHook, nullptr, 0);
  ASSERT_TRUE(g_inner && g_outer);

  g_dropEscape = true;
  KeyDown(VK_ESCAPE);
  KeyDown('A');
  PumpMessages();
  // Escape (27) stops at the outer hook, while A (65) passes both hooks and reaches the window.
  EXPECT_EQ(Seen(),
            (std::vector<std::string>{"outer down 27", "outer down 65", "inner down 65", "window 65"}));

  // A hook that takes itself out while it runs: the next key reaches the other hook only.
  Seen().clear();
  g_dropEscape = false;
  g_unhookSelf = true;
  KeyUp('A');
  KeyDown('B');
  PumpMessages();
  // Releasing A still passes both hooks, and during that call the outer one removes itself. B (66)
  // then meets only the inner hook.
  EXPECT_EQ(Seen(), (std::vector<std::string>{"outer up 65", "inner up 65", "inner down 66", "window 66"}));
  // The hook set g_outer to null when it left, and a null handle is refused.
  EXPECT_FALSE(UnhookWindowsHookEx(g_outer));
  EXPECT_EQ(CallNextHookEx(reinterpret_cast<HHOOK>(&Seen()), HC_ACTION, 'C', 0), 0);  // not a hook
  EXPECT_TRUE(UnhookWindowsHookEx(g_inner));
  g_unhookSelf = false;
}

HHOOK g_mouse = nullptr;
bool g_dropRightUp = false;

LRESULT MouseHook(int code, WPARAM message, LPARAM lParam) {
  // For a mouse hook wParam is the message and lParam points to a structure with the screen
  // position, unlike the key code and flags a keyboard hook gets.
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  Seen().push_back("mouse " + std::to_string(message) + " " + std::to_string(info->pt.x) + "," +
                   std::to_string(info->pt.y));
  if (g_dropRightUp && message == WM_RBUTTONUP) return 1;
  return CallNextHookEx(g_mouse, code, message, lParam);
}

class MouseWindow : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_RBUTTONUP || message == WM_KEYDOWN) Seen().push_back("window " + std::to_string(message));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(MouseHook, MouseMessagesReachTheHookWithTheirScreenPointAndMayBeDropped) {
  Seen().clear();
  MouseWindow w;
  ASSERT_TRUE(w.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, RECT{100, 50, 200, 150}, nullptr, 0));
  w.SetFocus();
  g_mouse = SetWindowsHookEx(WH_MOUSE, MouseHook, nullptr, 0);
  ASSERT_TRUE(g_mouse);
  // The message carries client coordinates. With the popup's corner at 100,50 the point 5,7
  // reaches the hook as 105,57.
  PostMessage(w.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(5, 7));
  KeyDown('A');  // keys pass the mouse hook by
  PumpMessages();
  g_dropRightUp = true;
  PostMessage(w.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(1, 1));
  PumpMessages();
  // 517 is WM_RBUTTONUP and 256 is WM_KEYDOWN. The last click has no window entry because the hook
  // dropped it.
  EXPECT_EQ(Seen(), (std::vector<std::string>{"mouse 517 105,57", "window 517", "window 256", "mouse 517 101,51"}));
  EXPECT_TRUE(UnhookWindowsHookEx(g_mouse));
  g_dropRightUp = false;
}

TEST(SystemParameters, TooltipSettingsAndHoverWidth) {
  BOOL animation = FALSE, fade = FALSE;
  UINT hover = 0;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETTOOLTIPANIMATION, 0, &animation, 0));
  ASSERT_TRUE(SystemParametersInfo(SPI_GETTOOLTIPFADE, 0, &fade, 0));
  ASSERT_TRUE(SystemParametersInfo(SPI_GETMOUSEHOVERWIDTH, 0, &hover, 0));
  EXPECT_TRUE(animation);
  EXPECT_TRUE(fade);
  EXPECT_EQ(hover, 4u);
  // The fade setting travels in the pointer argument itself, so nullptr means off and the value 1
  // below means on. The hover width goes in the second argument instead.
  SystemParametersInfo(SPI_SETTOOLTIPFADE, 0, nullptr, 0);
  SystemParametersInfo(SPI_SETMOUSEHOVERWIDTH, 9, nullptr, 0);
  SystemParametersInfo(SPI_GETTOOLTIPFADE, 0, &fade, 0);
  SystemParametersInfo(SPI_GETMOUSEHOVERWIDTH, 0, &hover, 0);
  EXPECT_FALSE(fade);
  EXPECT_EQ(hover, 9u);
  EXPECT_FALSE(SystemParametersInfo(SPI_GETTOOLTIPFADE, 0, nullptr, 0));
  EXPECT_FALSE(SystemParametersInfo(0x7777, 0, &hover, 0));
  // Puts back the values found at the start, as the settings outlast this test.
  SystemParametersInfo(SPI_SETTOOLTIPFADE, 0, reinterpret_cast<void*>(1), 0);
  SystemParametersInfo(SPI_SETMOUSEHOVERWIDTH, 4, nullptr, 0);
}

}  // namespace
}  // namespace ui
