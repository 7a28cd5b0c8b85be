#include "MsgTrace.h"

#include "os/Clock.h"
#include "os/DebugOutput.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// The trace keeps its counter for the process; each case reads the lines it wrote.
TEST(MsgTrace, NumberingSeparatorAndDetails) {
  os::FixedClock clock(0, 5000);
  os::DebugOutputCapture out;
  TraceMessage("Grid: ", WM_SIZE, 0, MAKELPARAM(300, 200), 0);
  EXPECT_EQ(out.text(), "000: Grid: WM_SIZE, Type: SIZE_RESTORED, Width: 300, Height: 200\n");
  out.Clear();
  clock.Advance(1000);
  TraceMessage("", WM_TIMER, 7, 0, 0);
  EXPECT_EQ(out.text(), "001: WM_TIMER, ID: 7\n");  // exactly a second: no separator
  out.Clear();
  clock.Advance(1500);
  TraceMessage("", WM_KEYDOWN, 0x41, 1, 0);
  EXPECT_EQ(out.text(), "--------------------------------------\n002: WM_KEYDOWN, Key: 65, Count: 1\n");
  out.Clear();

  struct Case {
    UINT message;
    WPARAM w;
    LPARAM l;
    LRESULT result;
    const char* line;
  } cases[] = {
      {WM_CHAR, 0x41, 3, 0, "WM_CHAR, 'A', Count: 3"},
      {WM_KEYUP, VK_RETURN, 1, 0, "WM_KEYUP, Key: VK_RETURN, Count: 1"},
      {WM_USER + 1, 2, 3, 0, " 0x401, 0x2, 0x3"},
      {0x1304, 0, 0, 0, "TCM_ 0x1304, 0x0, 0x0"},
      {0x100, VK_F1, 1, 0, "WM_KEYDOWN, Key: VK_F1, Count: 1"},
      {0x163, 0, 0, 0, "CB_MSGMAX, 0x0, 0x0"},
      {WM_DESTROY, 0, 0, 0, "WM_DESTROY,  "},
      {WM_ENABLE, 0, 0, 0, "WM_ENABLE, Flag: False"},
      {WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Hallo"), 0, "WM_SETTEXT, Text: 'Hallo'"},
      {WM_GETTEXTLENGTH, 0, 0, 12, "WM_GETTEXTLENGTH, Received: 12"},
      {WM_GETDLGCODE, 0, 0, 0x2008, "WM_GETDLGCODE, Received: DLGC_HASSETSEL | DLGC_BUTTON"},
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, 20), 0,
       "WM_LBUTTONDOWN, Keys: MK_LBUTTON | MK_SHIFT, Pos: (10, 20)"},
      {WM_SETCURSOR, 0, MAKELPARAM(1, 0x200), 0, "WM_SETCURSOR, HitTest: HTCLIENT, message: WM_MOUSEMOVE"},
      {0x00A1, 2, MAKELPARAM(5, 6), 0, "WM_NCLBUTTONDOWN, HitTest: HTCAPTION, Pos: (5, 6)"},
      {WM_COMMAND, MAKEWPARAM(5, 0xFFFF), 0, 0, "WM_COMMAND, Notify code: 4294967295, ID: 5, HWND: 0x0"},
      {WM_SHOWWINDOW, 1, 3, 0, "WM_SHOWWINDOW, Show: True, Status: SW_PARENTOPENING"},
      {WM_NOTIFY, 9, 0, 0, "WM_NOTIFY, idCtrl: 9, Notify code: "},
  };
  for (const Case& c : cases) {
    out.Clear();
    TraceMessage("", c.message, c.w, c.l, c.result);
    std::string text = out.text();
    ASSERT_GT(text.size(), 5u);
    EXPECT_EQ(text.substr(5), std::string(c.line) + "\n") << c.line;
  }
}

TEST(MsgTrace, CommandsNameTheirControlsNotifications) {
  os::DebugOutputCapture out;
  HWND button = CreateWindowEx(0, "Button", "OK", WS_CHILD, 0, 0, 10, 10, nullptr, 1);
  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD, 0, 0, 10, 10, nullptr, 2);
  HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD, 0, 0, 10, 10, nullptr, 3);
  struct Case {
    HWND control;
    int code;
    const char* name;
  } cases[] = {
      {button, 0, "BN_CLICKED"}, {edit, 0x300, "EN_CHANGE"}, {combo, 1, "CBN_SELCHANGE"}, {combo, 77, "77"}};
  for (const Case& c : cases) {
    out.Clear();
    TraceMessage("", WM_COMMAND, MAKEWPARAM(4, c.code), reinterpret_cast<LPARAM>(c.control), 0);
    EXPECT_NE(out.text().find(std::string("Notify code: ") + c.name + ", ID: 4"), std::string::npos)
        << out.text();
  }
  for (HWND h : {button, edit, combo}) DestroyWindow(h);
}

TEST(MsgTrace, MutedMessagesWriteAndCountNothing) {
  os::DebugOutputCapture out;
  DontTraceMessages({WM_MOUSEMOVE, WM_SETCURSOR, 0, WM_TIMER});
  TraceMessage("", WM_TIMER, 1, 0, 0);  // after the 0: still traced
  std::string first = out.text().substr(0, 3);
  out.Clear();
  TraceMessage("", WM_MOUSEMOVE, 0, 0, 0);
  TraceMessage("", WM_SETCURSOR, 0, 0, 0);
  EXPECT_EQ(out.text(), "");
  TraceMessage("", WM_USER + 1, 0, 0, 0);
  EXPECT_EQ(out.text().substr(3), ":  0x401, 0x0, 0x0\n");
  EXPECT_EQ(std::stoi(out.text().substr(0, 3)), std::stoi(first) + 1);
  DontTraceMessages({0, WM_NULL});  // a list starting with 0 mutes nothing
  out.Clear();
  TraceMessage("", WM_NULL, 0, 0, 0);
  EXPECT_NE(out.text(), "");
}

}  // namespace
