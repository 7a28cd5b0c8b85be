#include "../../os/tests/TestSupport.h"
#include "gfx/Objects.h"
#include "os/Clock.h"
#include "ui/ScriptPlayer.h"
#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace ui {
namespace {

// A top-level window that records what reaches it.
class Recorder : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) log.push_back("command " + std::to_string(LOWORD(wParam)));
    if (message == WM_CHAR) log.push_back("char " + std::string(1, static_cast<char>(wParam)));
    if (message == WM_KEYDOWN) log.push_back("key " + std::to_string(wParam));
    if (message == WM_CLOSE) {
      log.push_back("close");
      PostQuitMessage(7);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string> log;
};

TEST(ScriptPlayer, RefusesUnknownOrIncompleteSteps) {
  const char* bad[] = {"jump 3",
                       "key",
                       "key NOKEY",
                       "click abc",
                       "command 0",
                       "wait -1",
                       "picture ../x",
                       "picture a/b",
                       "close now",
                       "type",
                       "clickat 42",
                       "clickat 42 1",
                       "clickat x 1 2",
                       "clickat 42 1 2 3",
                       "click 1/",
                       "click /1",
                       "click 1//2",
                       "clickat 1/x 2 3",
                       "clock",
                       "clock -5",
                       "snap",
                       "snap ../x",
                       "key CTRL+",
                       "key ALT+A",
                       "drag 1 2 3",
                       "drag 1 2 3 4 5",
                       "drag ALT+1 2 3 4 5 6",
                       "drag 1 2 3 4 5 6 7",
                       "shown",
                       "gone",
                       "idle now",
                       "limit",
                       "limit -1"};
  for (const char* script : bad) {
    ScriptPlayer player;
    std::string error;
    EXPECT_FALSE(player.Parse(std::string("# comment\n\n") + script + "\n", error)) << script;
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
  }
  ScriptPlayer player;
  std::string error;
  EXPECT_FALSE(player.Load("/nonexistent/script", error));
  EXPECT_TRUE(
      player.Parse("key F5\r\nkey a\nwait 0\nshown Berichte drucken\ngone #32770\nlimit 500\n", error))
      << error;
}

TEST(ScriptPlayer, PlaysInputInTheMessageLoopAndPicturesTheWindows) {
  ostest::TempDir dir;
  Recorder top;
  ASSERT_TRUE(
      top.CreateEx(0, "Frame", "Oben", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
  CWnd button;
  ASSERT_TRUE(button.CreateEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 30}, &top, 42));
  SetFocus(top.m_hWnd);
  ScriptPlayer player;
  player.SetPictureFolder(dir.path());
  std::string error;
  ASSERT_TRUE(
      player.Parse("type ab\nkey RETURN\nkey CTRL+A\ncommand 12137\nwait 10\nclick 42\nclick 43\n"
                   "picture shot\nclose\n",
                   error))
      << error;
  EXPECT_EQ(RunMessageLoop([&] { return player.Step(); }), 7);
  // Ctrl held: the letter types its control character.
  EXPECT_EQ(top.log, (std::vector<std::string>{"char a", "char b", "key 13", "char \r", "key 17", "key 65",
                                               "char \x01", "command 12137", "command 42", "close"}));
  EXPECT_EQ(player.errors, (std::vector<std::string>{"line 7: no control 43"}));
  ASSERT_EQ(player.pictures, (std::vector<std::string>{dir.path() + "/shot-1.png"}));
  gfx::Bitmap image;
  ASSERT_TRUE(image.LoadFile(player.pictures[0]));
  EXPECT_EQ(image.Width(), 200);
  EXPECT_TRUE(player.Done());
  // Nothing more to play: the loop ends.
  EXPECT_EQ(RunMessageLoop([&] { return player.Step(); }), -1);
}

TEST(ScriptPlayer, SnapPicturesTheWindowOnTopUnderItsOwnName) {
  ostest::TempDir dir;
  Recorder main;
  ASSERT_TRUE(
      main.CreateEx(0, "Frame", "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
  SetFocus(main.m_hWnd);
  ScriptPlayer player;
  player.SetPictureFolder(dir.path());
  std::string error;
  ASSERT_TRUE(player.Parse("snap main\nsnap help\nclose\n", error)) << error;
  ASSERT_TRUE(player.Step());  // the main window alone
  CWnd help;                   // a second window, made later and so on top, without taking the activation
  ASSERT_TRUE(help.CreateEx(0, "Frame", "Hilfe", WS_POPUP | WS_VISIBLE, RECT{0, 0, 120, 90}, nullptr, 0));
  // The desktop window, made later still, lies beneath them all.
  HWND desktop = GetDesktopWindow();
  EXPECT_EQ(RunMessageLoop([&] { return player.Step(); }), 7);
  DestroyWindow(desktop);
  EXPECT_TRUE(player.errors.empty());
  ASSERT_EQ(player.pictures, (std::vector<std::string>{dir.path() + "/main.png", dir.path() + "/help.png"}));
  gfx::Bitmap first, second;
  ASSERT_TRUE(first.LoadFile(player.pictures[0]));
  ASSERT_TRUE(second.LoadFile(player.pictures[1]));
  EXPECT_EQ(first.Width(), 200);
  EXPECT_EQ(second.Width(), 120);
}

TEST(ScriptPlayer, ClicksAControlAtAPoint) {
  struct Spot : CWnd {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_LBUTTONDOWN) clicks.push_back({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<int, int>> clicks;
  };
  Recorder top;
  ASSERT_TRUE(
      top.CreateEx(0, "Frame", "Oben", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
  Spot spot;
  ASSERT_TRUE(spot.CreateEx(0, "Spot", "", WS_CHILD | WS_VISIBLE, RECT{20, 20, 220, 120}, &top, 77));
  SetFocus(top.m_hWnd);
  ScriptPlayer player;
  std::string error;
  ASSERT_TRUE(player.Parse("clickat 77 15 80\nclickat 78 1 1\nclose\n", error)) << error;
  EXPECT_EQ(RunMessageLoop([&] { return player.Step(); }), 7);
  EXPECT_EQ(spot.clicks, (std::vector<std::pair<int, int>>{{15, 80}}));
  EXPECT_EQ(player.errors, (std::vector<std::string>{"line 2: no control 78 1 1"}));
}

// A section button whose page holds a field of the button's own id: the plain id names the button (the
// first in window order), the path the field inside it; typing then reaches the field.
TEST(ScriptPlayer, APathOfIdsNamesAControlInsideAnotherOfTheSameId) {
  struct Section : CWnd {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_LBUTTONDOWN) ++presses;
      return CWnd::WindowProc(message, wParam, lParam);
    }
    int presses = 0;
  };
  Recorder top;
  ASSERT_TRUE(
      top.CreateEx(0, "Frame", "Oben", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
  Section section;
  ASSERT_TRUE(section.CreateEx(0, "Spot", "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 290, 150}, &top, 30127));
  CWnd field;
  ASSERT_TRUE(field.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{100, 30, 200, 50},
                             &section, 30127));
  SetFocus(top.m_hWnd);
  ScriptPlayer player;
  std::string error;
  ASSERT_TRUE(
      player.Parse("click 30127/30127\ntype 31\nclick 30127\nclick 5/30127\nclickat 30127/30127 2 2\n"
                   "clickat 30127/7 1 1\nclose\n",
                   error))
      << error;
  EXPECT_EQ(RunMessageLoop([&] { return player.Step(); }), 7);
  EXPECT_EQ(field.GetWindowText(), "31");
  EXPECT_EQ(section.presses, 1);
  EXPECT_EQ(GetFocus(), field.m_hWnd);
  EXPECT_EQ(player.errors,
            (std::vector<std::string>{"line 4: no control 5/30127", "line 6: no control 30127/7 1 1"}));
}

// A control that takes the capture on a press, as a dragged button does, and records the mouse messages
// that reach it (message, point, keys) and, at the release, the control under the mouse.
class DragSpot : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_MOUSEMOVE && message <= WM_LBUTTONUP) {
      log.push_back({message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), static_cast<UINT>(wParam)});
      if (message == WM_LBUTTONDOWN) SetCapture(m_hWnd);
      if (message == WM_LBUTTONUP) {
        ReleaseCapture();
        POINT cursor;
        GetCursorPos(cursor);
        droppedOn = ui::GetDlgCtrlID(WindowFromPoint(cursor));
      }
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  struct Seen {
    UINT message;
    int x, y;
    UINT keys;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> log;
  int droppedOn = 0;
};

TEST(ScriptPlayer, DragsWithTheButtonHeldThroughTheCaptureOfThePressedControl) {
  Recorder top;
  ASSERT_TRUE(
      top.CreateEx(0, "Frame", "Oben", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
  DragSpot source, target;
  ASSERT_TRUE(source.CreateEx(0, "Spot", "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, &top, 77));
  ASSERT_TRUE(target.CreateEx(0, "Spot", "", WS_CHILD | WS_VISIBLE, RECT{110, 10, 160, 60}, &top, 78));
  SetFocus(top.m_hWnd);
  ScriptPlayer player;
  std::string error;
  ASSERT_TRUE(player.Parse("drag CTRL+77 5 5 78 25 45\ndrag 77 1 1 79 1 1\nclose\n", error)) << error;
  EXPECT_EQ(RunMessageLoop([&] { return player.Step(); }), 7);
  // Every message went to the pressed control, in its own co-ordinates, with the button and Ctrl held
  // while they were; the release found the other control under the mouse.
  const UINT held = MK_LBUTTON | MK_CONTROL;
  EXPECT_EQ(source.log, (std::vector<DragSpot::Seen>{{WM_LBUTTONDOWN, 5, 5, held},
                                                     {WM_MOUSEMOVE, 35, 15, held},
                                                     {WM_MOUSEMOVE, 65, 25, held},
                                                     {WM_MOUSEMOVE, 95, 35, held},
                                                     {WM_MOUSEMOVE, 125, 45, held},
                                                     {WM_LBUTTONUP, 125, 45, MK_CONTROL}}));
  EXPECT_EQ(source.droppedOn, 78);
  EXPECT_TRUE(target.log.empty());
  EXPECT_EQ(player.errors, (std::vector<std::string>{"line 2: no control 79"}));
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);

  // Without a capture the mouse goes to the window under it; over no window nowhere.
  POINT over{30, 30}, outside{5000, 5000};
  ClientToScreen(target.m_hWnd, over);
  MouseMove(over);
  MouseMove(outside);
  PumpMessages();
  EXPECT_EQ(target.log, (std::vector<DragSpot::Seen>{{WM_MOUSEMOVE, 30, 30, 0}}));
}

TEST(ScriptPlayer, TheClockStepRunsEveryTimerOnTheWayWithoutWaiting) {
  struct Ticker : Recorder {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_TIMER) ticks.push_back(os::GetTickCount64());
      return Recorder::WindowProc(message, wParam, lParam);
    }
    std::vector<uint64_t> ticks;
  };
  Ticker top;
  ASSERT_TRUE(
      top.CreateEx(0, "Frame", "Oben", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
  // The timer is due 2 s after the tick count SetTimer reads, which may be a millisecond past ours.
  const uint64_t before = os::GetTickCount64();
  SetTimer(top.m_hWnd, 1, 2000);
  const uint64_t after = os::GetTickCount64();
  ScriptPlayer player;
  std::string error;
  // An hour of timer ticks in one step; the wait after it still runs on real time.
  ASSERT_TRUE(player.Parse("clock 3600000\nwait 1\nclose\n", error)) << error;
  EXPECT_EQ(RunMessageLoop([&] { return player.Step(); }), 7);
  ASSERT_EQ(top.ticks.size(), 1800u);
  EXPECT_GE(top.ticks[0], before + 2000);
  EXPECT_LE(top.ticks[0], after + 2000);
  for (std::size_t i = 1; i < top.ticks.size(); ++i) EXPECT_EQ(top.ticks[i] - top.ticks[0], 2000 * i) << i;
  KillTimer(top.m_hWnd, 1);
}

// A command starts a timer of 50 ms that ends at its first tick; a timer of 20 ms repeats all along
// and one of a minute has not ticked yet: the idle step waits for the first only, on real time or
// on the player's clock.
TEST(ScriptPlayer, TheIdleStepWaitsForTheFirstTickOfTheTimersJustStarted) {
  struct Starter : Recorder {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_COMMAND && LOWORD(wParam) == 5) SetTimer(1, 50);
      if (message == WM_TIMER && wParam == 1) {
        KillTimer(1);
        log.push_back("tick");
      }
      return Recorder::WindowProc(message, wParam, lParam);
    }
  };
  for (const char* clock : {"", "clock 0\n"}) {
    SCOPED_TRACE(*clock ? "player's clock" : "real time");
    Starter top;
    ASSERT_TRUE(
        top.CreateEx(0, "Frame", "Oben", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
    SetTimer(top.m_hWnd, 2, 20);
    SetTimer(top.m_hWnd, 3, 60000);
    ScriptPlayer player;
    std::string error;
    ASSERT_TRUE(player.Parse(std::string(clock) + "command 5\nidle\ncommand 6\nclose\n", error)) << error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunMessageLoop([&] { return player.Step(); }), 7);
    EXPECT_EQ(top.log, (std::vector<std::string>{"command 5", "tick", "command 6", "close"}));
    EXPECT_TRUE(player.errors.empty()) << player.errors[0];
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    KillTimer(top.m_hWnd, 2);
    KillTimer(top.m_hWnd, 3);
  }
}

// A command makes a window a timer later, another takes it away a timer later: each step after a
// wait for the window finds it shown, or gone, whether it is named by its title or by its class.
TEST(ScriptPlayer, WaitsForAWindowToShowAndToGo) {
  struct Maker : Recorder {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_COMMAND && LOWORD(wParam) == 5) SetTimer(1, 50);
      if (message == WM_COMMAND && LOWORD(wParam) == 6) SetTimer(2, 50);
      if (message == WM_COMMAND)
        log.push_back(made && made->m_hWnd && ui::IsWindowVisible(made->m_hWnd) ? "shown" : "none");
      if (message == WM_TIMER && wParam == 1) {
        KillTimer(1);
        made = std::make_unique<CWnd>();
        made->CreateEx(0, "Button", "Später", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, nullptr, 0);
      }
      if (message == WM_TIMER && wParam == 2) {
        KillTimer(2);
        made->DestroyWindow();
      }
      return Recorder::WindowProc(message, wParam, lParam);
    }
    std::unique_ptr<CWnd> made;
  };
  for (const std::string name : {"Später", "Button"}) {
    SCOPED_TRACE(name);
    Maker top;
    ASSERT_TRUE(
        top.CreateEx(0, "Frame", "Oben", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
    ScriptPlayer player;
    std::string error;
    ASSERT_TRUE(player.Parse(
        "command 5\nshown " + name + "\ncommand 7\ncommand 6\ngone " + name + "\ncommand 8\nclose\n", error))
        << error;
    EXPECT_EQ(RunMessageLoop([&] { return player.Step(); }), 7);
    // Each command's entry follows what it found.
    EXPECT_EQ(top.log, (std::vector<std::string>{"none", "command 5", "shown", "command 7", "shown",
                                                 "command 6", "none", "command 8", "close"}));
    EXPECT_TRUE(player.errors.empty()) << player.errors[0];
    EXPECT_FALSE(player.Failed());
  }
}

// A wait that is not answered in its time ends the script: the error names the line and what was
// waited for; the steps after it are not played.
TEST(ScriptPlayer, AWaitInVainEndsTheScriptNamingWhatItWaitedFor) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"limit 50\nshown Drucken\ncommand 9\n",
       "line 2: waited 50 ms for the window \"Drucken\" to show, in vain"},
      {"limit 1000\ngone Oben\ncommand 9\n", "line 2: waited 1 s for the window \"Oben\" to go, in vain"},
      {"command 5\nlimit 20\nidle\ncommand 9\n",
       "line 3: waited 20 ms for the program to become idle (timers of up to a second to tick), in vain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    struct Slow : Recorder {
      LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && LOWORD(wParam) == 5) SetTimer(1, 900);
        return Recorder::WindowProc(message, wParam, lParam);
      }
    } top;
    ASSERT_TRUE(
        top.CreateEx(0, "Frame", "Oben", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
    ScriptPlayer player;
    std::string error;
    ASSERT_TRUE(player.Parse(c.script, error)) << error;
    RunMessageLoop([&] { return player.Step(); });
    EXPECT_EQ(player.errors, std::vector<std::string>{c.error});
    EXPECT_TRUE(player.Failed());
    EXPECT_EQ(std::count(top.log.begin(), top.log.end(), "command 9"), 0);
    KillTimer(top.m_hWnd, 1);
  }
}

// Until the script's first step the program is starting: its modal loops are the previous host's, which
// answers them, and the script's steps wait for the message loop.
TEST(ScriptPlayer, ModalLoopsBeforeTheFirstStepAreThePreviousHosts) {
  ScriptedHost outer;
  std::vector<HWND> answered;
  outer.Then([&](HWND modal) { answered.push_back(modal); });
  Recorder top;
  ASSERT_TRUE(
      top.CreateEx(0, "Frame", "Oben", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
  ScriptPlayer player;
  std::string error;
  ASSERT_TRUE(player.Parse("command 3\nclose\n", error)) << error;
  EXPECT_EQ(&GetHost(), &player);
  EXPECT_TRUE(GetHost().ModalIdle(top.m_hWnd));
  EXPECT_FALSE(GetHost().ModalIdle(top.m_hWnd));  // the previous host has nothing more to do
  EXPECT_EQ(answered, std::vector<HWND>{top.m_hWnd});
  PumpMessages();
  EXPECT_TRUE(top.log.empty());
  EXPECT_EQ(RunMessageLoop([&] { return player.Step(); }), 7);
  EXPECT_EQ(top.log, (std::vector<std::string>{"command 3", "close"}));
}

}  // namespace
}  // namespace ui
