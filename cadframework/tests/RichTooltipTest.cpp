#include "CadTestDrawing.h"
#include "HTMLContentView.h"
#include "MvkToolTipCtrl.h"
#include "MvkTooltipWnd.h"

#include "gfx/DC.h"
#include "os/Clock.h"
#include "os/Module.h"
#include "os/Process.h"
#include "os/ResourceImage.h"
#include "os/ResourceState.h"
#include "ui/Host.h"
#include "ui/Layered.h"
#include "ui/Paint.h"
#include "ui/Popup.h"
#include "ui/Region.h"
#include "ui/SystemParameters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

using namespace ui;

namespace {

// A dialog at (100, 100) with a push button and an edit field that get rich tips, and a label that
// does not. The process clock stands still until a test runs it.
class RichTooltip : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        dialog.CreateEx(0, "Frame", "Modul", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, nullptr, 0));
    button = CreateWindowEx(0, "Button", "Übernehmen", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 80, 24,
                            dialog.m_hWnd, 1);
    edit =
        CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 50, 100, 20, dialog.m_hWnd, 2);
    label = CreateWindowEx(0, "Static", "Text", WS_CHILD | WS_VISIBLE, 200, 10, 100, 20, dialog.m_hWnd, 3);
  }
  void TearDown() override {
    ReleaseCapture();
    PumpMessages();
  }

  // The clock runs in steps of 5 ms, the message loop turning after each.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 5) {
      clock.Advance(5);
      PumpMessages();
    }
  }
  // The mouse comes to a screen point over a window, which gets the move.
  void MoveTo(HWND over, POINT screen) {
    SetCursorPos(screen.x, screen.y);
    POINT client = screen;
    ScreenToClient(over, client);
    PostMessage(over, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    PumpMessages();
  }
  MVKTOOLTIPINFOEX Record(const char* title, const char* text) {
    MVKTOOLTIPINFOEX info;
    info.strTitle = title;
    info.strText = text;
    return info;
  }
  // A tip made directly, anchored at a screen point.
  std::shared_ptr<CMvkTooltipWnd> Show(MVKTOOLTIPINFOEX info, POINT anchor) {
    info.nAnchorX = anchor.x - 100;
    info.nAnchorY = anchor.y - 100;
    auto tip = std::make_shared<CMvkTooltipWnd>();
    EXPECT_TRUE(tip->CreateAndShow(info, &dialog));
    return tip;
  }
  // A tip whose content shows after a short time-out, expanded.
  std::shared_ptr<CMvkTooltipWnd> ShowContent(int kind, const std::string& content, int width, int height) {
    MVKTOOLTIPINFOEX info = Record("Hilfe", "Inhalt");
    info.nContentType = kind;
    info.strContent = content;
    info.nContentWidth = width;
    info.nContentHeight = height;
    info.nTimeout = 10;
    info.dwFlags = MVKTT_TOPMOST;
    auto tip = Show(info, POINT{300, 300});
    Run(40);
    EXPECT_TRUE(tip->IsExpanded());
    return tip;
  }
  static int Alpha(HWND hwnd) {
    BYTE alpha = 0;
    return GetLayeredWindowAttributes(hwnd, nullptr, &alpha, nullptr) ? alpha : -1;
  }

  os::FixedClock clock{1'700'000'000'000, 1000};
  CWnd dialog;
  HWND button = nullptr;
  HWND edit = nullptr;
  HWND label = nullptr;
};

TEST_F(RichTooltip, ARecordStartsWithTheDefaultsAndTheControlAddsItsFlags) {
  MVKTOOLTIPINFOEX fresh;
  EXPECT_TRUE(fresh.strTitle.empty() && fresh.strText.empty() && fresh.strContent.empty());
  EXPECT_EQ(fresh.dwFlags, 0x1048u);
  EXPECT_EQ(fresh.nContentType, 0);
  EXPECT_EQ(fresh.nTimeout, 0u);
  EXPECT_EQ(fresh.rcTool, RECT{});
  EXPECT_EQ(fresh.hWndCtrl, nullptr);

  mvkToolTipCtrl ctrl;
  MVKTOOLTIPINFOEX info = Record("Übernehmen", "Speichert die Werte");
  CWnd* buttonWnd = CWnd::FromHandle(button);
  EXPECT_EQ(ctrl.addTool(buttonWnd, &info, nullptr), 0);  // the standard control is not made yet
  ASSERT_TRUE(ctrl.Create(&dialog, 0x80));
  EXPECT_EQ(ctrl.addTool(nullptr, &info, nullptr), 0);
  EXPECT_EQ(ctrl.addTool(buttonWnd, &info, nullptr), 1);
  EXPECT_EQ(info.rcTool, (RECT{10, 10, 90, 34}));  // written back in the dialog's client co-ordinates
  EXPECT_EQ(info.dwFlags, 0x1048u);                // the caller's record keeps its flags
  ASSERT_EQ(ctrl.GetTools().size(), 1u);
  const MVKTOOLTIPINFOEX& kept = ctrl.GetTools().front();
  EXPECT_EQ(kept.dwFlags, 0x10C8u);
  EXPECT_EQ(kept.hWndParent, dialog.m_hWnd);
  EXPECT_EQ(kept.hWndCtrl, button);
  EXPECT_EQ(kept.strText, "Speichert die Werte");
  EXPECT_EQ(ctrl.Tools().size(), 1u);  // registered with the standard control, subclassed
  EXPECT_EQ(ctrl.Tools().front().flags, TTF_IDISHWND | TTF_SUBCLASS);
}

TEST_F(RichTooltip, TheExtendedTextShowsOnlyAfterTheTimeOut) {
  MVKTOOLTIPINFOEX info = Record("", "Kurz|Die längere Erklärung steht erst nach der Wartezeit da.");
  info.nTimeout = 300;
  auto tip = Show(info, POINT{300, 300});
  EXPECT_EQ(tip->GetMainText(), "Kurz");
  EXPECT_EQ(tip->GetExtendedText(), "Die längere Erklärung steht erst nach der Wartezeit da.");
  RECT before;
  tip->GetWindowRect(&before);
  Run(300);  // the time-out counts from the end of the fade-in
  EXPECT_FALSE(tip->IsExpanded());
  Run(30);
  ASSERT_TRUE(tip->IsExpanded());
  RECT after;
  tip->GetWindowRect(&after);
  EXPECT_GT(after.Height(), before.Height());
  EXPECT_GT(after.Width(), before.Width());
  // Without a time-out the extended text never shows.
  info.nTimeout = 0;
  auto never = Show(info, POINT{300, 300});
  Run(2000);
  EXPECT_FALSE(never->IsExpanded());
}

TEST_F(RichTooltip, FadingFollowsTheSystemSettingsButAlwaysFadesOut) {
  struct Case {
    const char* name;
    BOOL systemFade;
    DWORD flags;
    std::vector<int> shown;   // alpha after each 20 ms
    std::vector<int> hidden;  // alpha after each 25 ms of hiding; -1: the window is gone
  } cases[] = {
      {"fading",
       TRUE,
       MVKTT_FADEIN | MVKTT_FADEOUT,
       {55, 105, 155, 205, 255, 255},
       {205, 155, 105, 55, 5, -1}},
      {"system fade off", FALSE, MVKTT_FADEIN | MVKTT_FADEOUT, {255, 255}, {205, 155, 105, 55, 5, -1}},
      {"no flags", TRUE, 0, {255, 255}, {-1}},
  };
  for (const Case& c : cases) {
    SystemParametersInfo(SPI_SETTOOLTIPFADE, 0, reinterpret_cast<void*>(static_cast<intptr_t>(c.systemFade)),
                         0);
    MVKTOOLTIPINFOEX info = Record("Titel", "Text");
    info.dwFlags = MVKTT_TOPMOST | c.flags;
    auto tip = Show(info, POINT{300, 300});
    HWND hwnd = tip->GetSafeHwnd();
    EXPECT_EQ(Alpha(hwnd), 5) << c.name;
    EXPECT_EQ((tip->GetFlags() & MVKTT_FADEIN) != 0, c.systemFade && (c.flags & MVKTT_FADEIN)) << c.name;
    for (size_t i = 0; i < c.shown.size(); ++i) {
      Run(20);
      EXPECT_EQ(Alpha(hwnd), c.shown[i]) << c.name << " step " << i;
    }
    PostMessage(hwnd, WM_CLOSE);  // closing hides with the fade-out
    PumpMessages();
    EXPECT_TRUE(IsWindow(hwnd)) << c.name;
    for (size_t i = 0; i < c.hidden.size(); ++i) {
      Run(25);
      EXPECT_EQ(IsWindow(hwnd) ? Alpha(hwnd) : -1, c.hidden[i]) << c.name << " step " << i;
    }
    EXPECT_TRUE(tip->IsDestroyed()) << c.name;
  }
  SystemParametersInfo(SPI_SETTOOLTIPFADE, 0, reinterpret_cast<void*>(1), 0);
}

TEST_F(RichTooltip, TheTipSitsBesideItsAnchorAndStaysOnTheScreen) {
  // The work area is 1920 x 1040 (below it the task bar).
  struct Case {
    const char* name;
    DWORD flags;
    POINT anchor;
    int quadrant;
  } cases[] = {
      {"balloon, lower left", MVKTT_BALLOON, {300, 900}, 3},
      {"balloon, near the right edge", MVKTT_BALLOON, {1918, 300}, 0},
      {"balloon, upper left", MVKTT_BALLOON, {300, 100}, 1},
      {"rectangle, at the bottom", 0, {300, 1030}, 3},
      {"rectangle, near the right edge", 0, {1915, 100}, 0},
  };
  for (const Case& c : cases) {
    MVKTOOLTIPINFOEX info = Record("Ventil", "Druckverlust bei Nenndurchfluss");
    info.dwFlags = MVKTT_TOPMOST | c.flags;
    auto tip = Show(info, c.anchor);
    RECT r;
    tip->GetWindowRect(&r);
    const int w = r.Width(), h = r.Height();
    EXPECT_EQ(tip->GetQuadrant(), c.quadrant) << c.name;
    EXPECT_LE(r.right, 1920) << c.name;
    const POINT tipAt = tip->GetPointer()[2];
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(tip->GetSafeHwnd(), shape), RGN_ERROR) << c.name;
    if (c.flags & MVKTT_BALLOON) {
      // The pointer's tip meets the anchor.
      EXPECT_EQ(r.left + tipAt.x, c.anchor.x) << c.name;
      EXPECT_EQ(r.top + tipAt.y, c.anchor.y) << c.name;
      const POINT* pointer = tip->GetPointer();
      const POINT middle{(pointer[0].x + pointer[1].x + pointer[2].x) / 3,
                         (pointer[0].y + pointer[1].y + pointer[2].y) / 3};
      EXPECT_TRUE(PtInRegion(shape, middle.x, middle.y)) << c.name;  // the pointer belongs to the shape
      EXPECT_FALSE(PtInRegion(shape, 0, c.quadrant < 2 ? 0 : h - 1)) << c.name;  // beside the pointer
    }
    if (c.quadrant == 3 && (c.flags & MVKTT_BALLOON)) {
      EXPECT_EQ(tipAt, (POINT{(w - 20) / 4, h - 2})) << c.name;
      EXPECT_EQ(r.bottom, c.anchor.y + 2) << c.name;  // above the anchor
    }
    if (c.quadrant == 0 && (c.flags & MVKTT_BALLOON)) {
      EXPECT_EQ(r.right, 1920) << c.name;   // moved left ...
      EXPECT_GT(tipAt.x, w - 5) << c.name;  // ... and the pointer the other way, past its usual place
    }
    if (!(c.flags & MVKTT_BALLOON) && c.quadrant == 3) {
      EXPECT_EQ(r.top, c.anchor.y - h - 5) << c.name;  // moved up above the anchor
      EXPECT_EQ(r.left, c.anchor.x) << c.name;
    }
    if (!(c.flags & MVKTT_BALLOON) && c.quadrant == 0) {
      EXPECT_EQ(r.right, 1915) << c.name;  // ends 5 pixels inside
      EXPECT_EQ(r.top, c.anchor.y) << c.name;
    }
    DeleteObject(shape);
    tip->DestroyWindow();
  }
}

// A window that counts the keys it gets.
class KeyCounter : public CWnd {
 public:
  int keys = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN) ++keys;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(RichTooltip, AKeyPressClosesOnlyTheTipsThatAskForIt) {
  KeyCounter field;
  ASSERT_TRUE(field.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, RECT{10, 100, 100, 120}, &dialog, 9));
  field.SetFocus();
  MVKTOOLTIPINFOEX info = Record("", "Schließt bei Tastendruck");
  info.dwFlags = MVKTT_TOPMOST | MVKTT_CLOSE_KEY;
  auto closing = Show(info, POINT{300, 300});
  auto second = Show(info, POINT{600, 300});
  info.dwFlags = MVKTT_TOPMOST;
  auto staying = Show(info, POINT{900, 300});
  Run(20);
  EXPECT_EQ(CMvkTooltipWnd::KeyCloseList().size(), 2u);
  PressKey('A');
  PumpMessages();
  EXPECT_EQ(field.keys, 1);  // the key goes on to the window with the focus
  EXPECT_TRUE(CMvkTooltipWnd::KeyCloseList().empty());
  Run(30);
  EXPECT_TRUE(closing->IsDestroyed());
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_FALSE(staying->IsDestroyed());
  PressKey('B');
  Run(30);
  EXPECT_FALSE(staying->IsDestroyed());
  EXPECT_EQ(field.keys, 2);
}

TEST_F(RichTooltip, ALinkTipOpensItsLinkAndFadesOut) {
  os::RecordingProgramStarter starter;
  struct Case {
    const char* name;
    DWORD flags;
  } cases[] = {
      {"fading out", MVKTT_TOPMOST | MVKTT_FADEOUT},
      {"closing on the button going down too", MVKTT_DEFAULT_FLAGS | MVKTT_FADEOUT},
  };
  for (const Case& c : cases) {
    starter.starts.clear();
    MVKTOOLTIPINFOEX info = Record("Hersteller", "Zur Seite des Herstellers");
    info.nContentType = MVKTT_CONTENT_LINK;
    info.strContent = "https://www.example.org/ventile?id=7&lang=de";
    info.dwFlags = c.flags;
    auto tip = Show(info, POINT{300, 300});
    HWND hwnd = tip->GetSafeHwnd();
    Run(20);
    ClickAt(hwnd, POINT{5, 5});
    PumpMessages();
    ASSERT_EQ(starter.starts.size(), 1u) << c.name;
    EXPECT_EQ(starter.starts[0].program, "xdg-open") << c.name;
    EXPECT_EQ(starter.starts[0].arguments, std::vector<std::string>{info.strContent}) << c.name;
    Run(25);
    EXPECT_EQ(Alpha(hwnd), 205) << c.name;
    Run(150);
    EXPECT_FALSE(IsWindow(hwnd)) << c.name;
  }
  // A click beside the client area opens nothing.
  starter.starts.clear();
  MVKTOOLTIPINFOEX info = Record("", "Link");
  info.nContentType = MVKTT_CONTENT_LINK;
  info.strContent = "https://www.example.org/";
  info.dwFlags = MVKTT_TOPMOST;
  auto tip = Show(info, POINT{300, 300});
  PostMessage(tip->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(-3, -3));
  PumpMessages();
  EXPECT_TRUE(starter.starts.empty());
}

TEST_F(RichTooltip, ADraggableTipFollowsTheMouseButNotWhenItClosesOnMovingAway) {
  struct Case {
    const char* name;
    DWORD flags;
    bool moves;
  } cases[] = {
      {"rectangle", MVKTT_TOPMOST, true},
      {"balloon", MVKTT_TOPMOST | MVKTT_BALLOON, false},
      {"balloon that may be dragged", MVKTT_TOPMOST | MVKTT_BALLOON | MVKTT_DRAGBALLOON, true},
      {"closes when the mouse moves away", MVKTT_TOPMOST | MVKTT_DRAGBALLOON | MVKTT_CLOSE_MOUSEAWAY, false},
  };
  for (const Case& c : cases) {
    MVKTOOLTIPINFOEX info = Record("Titel", "Zum Verschieben");
    info.dwFlags = c.flags;
    auto tip = Show(info, POINT{300, 300});
    RECT before;
    tip->GetWindowRect(&before);
    PostMessage(tip->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessage(tip->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(45, 25));
    PumpMessages();
    RECT after;
    tip->GetWindowRect(&after);
    EXPECT_EQ(after.left - before.left, c.moves ? 40 : 0) << c.name;
    EXPECT_EQ(after.top - before.top, c.moves ? 20 : 0) << c.name;
    PostMessage(tip->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PumpMessages();
    tip->DestroyWindow();
  }
}

TEST_F(RichTooltip, MovingWithinAToolKeepsTheTipAndAnotherToolReplacesIt) {
  mvkToolTipCtrl ctrl;
  ASSERT_TRUE(ctrl.Create(&dialog, 0));
  MVKTOOLTIPINFOEX forButton = Record("Übernehmen", "Speichert die Werte");
  MVKTOOLTIPINFOEX forEdit = Record("Länge", "in Metern");
  ASSERT_EQ(ctrl.addTool(CWnd::FromHandle(button), &forButton, nullptr), 1);
  ASSERT_EQ(ctrl.addTool(CWnd::FromHandle(edit), &forEdit, nullptr), 1);

  MoveTo(button, POINT{120, 120});
  EXPECT_EQ(ctrl.GetCurrentTool(), 0);
  CMvkTooltipWnd* first = ctrl.GetTipWnd();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetSafeHwnd(), nullptr);  // shown only after the initial delay
  Run(495);
  EXPECT_EQ(first->GetSafeHwnd(), nullptr);
  Run(10);
  HWND firstWindow = first->GetSafeHwnd();
  ASSERT_NE(firstWindow, nullptr);
  EXPECT_TRUE(IsWindowVisible(firstWindow));
  EXPECT_EQ(ctrl.GetWorkingRecord().nAnchorX, 20);  // the mouse in the dialog's client area
  EXPECT_EQ(ctrl.GetWorkingRecord().nAnchorY, 20);
  EXPECT_EQ(GetWindowText(firstWindow), "Übernehmen");

  MoveTo(button, POINT{122, 121});
  Run(50);
  EXPECT_EQ(ctrl.GetTipWnd(), first);
  EXPECT_TRUE(IsWindow(firstWindow));

  MoveTo(edit, POINT{120, 160});
  EXPECT_EQ(ctrl.GetCurrentTool(), 1);
  EXPECT_FALSE(IsWindow(firstWindow));  // the old tip went at once
  Run(505);
  CMvkTooltipWnd* second = ctrl.GetTipWnd();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second->GetSafeHwnd(), nullptr);
  EXPECT_EQ(GetWindowText(second->GetSafeHwnd()), "Länge");
  EXPECT_EQ(ctrl.GetCurrentTool(), 1);  // the old tip's notice changed nothing
}

TEST_F(RichTooltip, ADelayEndingAfterTheMouseLeftShowsNothing) {
  mvkToolTipCtrl ctrl;
  ASSERT_TRUE(ctrl.Create(&dialog, 0));
  MVKTOOLTIPINFOEX info = Record("Übernehmen", "Speichert die Werte");
  ASSERT_EQ(ctrl.addTool(CWnd::FromHandle(button), &info, nullptr), 1);
  MoveTo(button, POINT{120, 120});
  Run(200);
  SetCursorPos(350, 120);  // over the label, which is no tool
  Run(400);
  EXPECT_EQ(ctrl.GetTipWnd(), nullptr);
  EXPECT_EQ(ctrl.GetCurrentTool(), -1);
  // Coming back starts the tip again.
  MoveTo(button, POINT{121, 121});
  Run(505);
  ASSERT_NE(ctrl.GetTipWnd(), nullptr);
  EXPECT_NE(ctrl.GetTipWnd()->GetSafeHwnd(), nullptr);
}

TEST_F(RichTooltip, AHeldFocusedPushButtonStartsNoTip) {
  mvkToolTipCtrl ctrl;
  ASSERT_TRUE(ctrl.Create(&dialog, 0));
  MVKTOOLTIPINFOEX info = Record("Übernehmen", "Speichert die Werte");
  ASSERT_EQ(ctrl.addTool(CWnd::FromHandle(button), &info, nullptr), 1);
  SetCursorPos(120, 120);
  PostMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  PumpMessages();
  ASSERT_EQ(GetFocus(), button);
  MoveTo(button, POINT{121, 120});
  Run(600);
  EXPECT_EQ(ctrl.GetCurrentTool(), -1);
  EXPECT_EQ(ctrl.GetTipWnd(), nullptr);
  PostMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(11, 10));
  PumpMessages();
  MoveTo(button, POINT{122, 120});
  EXPECT_EQ(ctrl.GetCurrentTool(), 0);
}

TEST_F(RichTooltip, AfterATipClosesTheSameToolShowsItAgain) {
  // Both ways a tip may be owned: by the control, or by itself.
  for (DWORD defaults : {DWORD{MVKTT_CLOSE_KEY}, DWORD{MVKTT_CLOSE_KEY | MVKTT_SELFDELETE}}) {
    auto owned = std::make_unique<mvkToolTipCtrl>();
    mvkToolTipCtrl& ctrl = *owned;
    ASSERT_TRUE(ctrl.Create(&dialog, defaults));
    MVKTOOLTIPINFOEX info = Record("Übernehmen", "Speichert die Werte");
    ASSERT_EQ(ctrl.addTool(CWnd::FromHandle(button), &info, nullptr), 1);
    SetFocus(edit);
    for (int round = 0; round < 2; ++round) {
      MoveTo(button, POINT{120, 120});
      ASSERT_EQ(ctrl.GetCurrentTool(), 0) << defaults << " round " << round;
      Run(505);
      ASSERT_NE(ctrl.GetTipWnd(), nullptr);
      HWND shown = ctrl.GetTipWnd()->GetSafeHwnd();
      ASSERT_TRUE(IsWindow(shown)) << defaults << " round " << round;
      PressKey(VK_ESCAPE);
      Run(30);
      EXPECT_FALSE(IsWindow(shown));
      EXPECT_EQ(ctrl.GetTipWnd(), nullptr) << defaults;  // forgotten (and freed once, by its owner)
      EXPECT_EQ(ctrl.GetCurrentTool(), -1);
    }
    // A control that goes while its tip shows takes the tip with it.
    MoveTo(button, POINT{120, 120});
    Run(505);
    ASSERT_NE(ctrl.GetTipWnd(), nullptr);
    HWND shown = ctrl.GetTipWnd()->GetSafeHwnd();
    owned.reset();
    EXPECT_FALSE(IsWindow(shown));
    PumpMessages();
  }
}

// A 24-bit BMP file: red where `red` says so, white (the transparent colour) elsewhere.
void WriteBmp(const std::string& path, int w, int h, bool (*red)(int x, int y)) {
  const int stride = (w * 3 + 3) / 4 * 4;
  std::vector<uint8_t> file(54 + static_cast<size_t>(stride) * h, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  file[26] = 1;
  file[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &file[54 + static_cast<size_t>(h - 1 - y) * stride + static_cast<size_t>(x) * 3];
      bool r = red(x, y);
      p[0] = r ? 0 : 255;
      p[1] = r ? 0 : 255;
      p[2] = 255;
    }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

int CountPixels(const gfx::Bitmap& image, COLORREF color) {
  int n = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (image.GetAlpha(x, y) == 255 && image.GetPixel(x, y) == color) ++n;
  return n;
}

TEST_F(RichTooltip, BitmapContentIsShownWithItsTransparentColourAndBadPicturesShowNothing) {
  TempFolder folder;
  const std::string good = folder.path() + "/Ventil.bmp";
  WriteBmp(good, 12, 8, [](int x, int y) { return x >= 2 && x < 10 && y >= 2 && y < 6; });  // 8 x 4 red
  const std::string damaged = folder.path() + "/Kaputt.bmp";
  std::ofstream(damaged, std::ios::binary) << "BM\x10\0\0\0garbage that is no picture";
  struct Case {
    const char* name;
    std::string file;
    SIZE size;
    int red;
  } cases[] = {
      {"picture", good, {12, 8}, 32},
      {"missing", folder.path() + "/Fehlt.bmp", {0, 0}, 0},
      {"damaged", damaged, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    auto tip = ShowContent(MVKTT_CONTENT_BITMAP, c.file, 50, 50);
    EXPECT_EQ(tip->IsBitmapLoaded(), c.red > 0) << c.name;
    EXPECT_EQ(tip->GetContentSize(), c.size) << c.name;
    const std::string png = folder.path() + "/tip.png";
    ASSERT_TRUE(PaintWindowToPng(tip->GetSafeHwnd(), png)) << c.name;
    gfx::Bitmap picture;
    ASSERT_TRUE(picture.LoadFile(png));
    EXPECT_EQ(CountPixels(picture, RGB(255, 0, 0)), c.red) << c.name;
    EXPECT_EQ(CountPixels(picture, RGB(255, 255, 255)), 0) << c.name;  // the white is see-through
    tip->DestroyWindow();
  }
}

RECT g_drawnContent;
int g_contentDraws = 0;
void DrawSample(CDC* dc, const RECT& content) {
  ++g_contentDraws;
  g_drawnContent = content;
  dc->FillSolidRect(&content, RGB(0, 128, 0));
}

TEST_F(RichTooltip, OwnerDrawnContentIsDrawnByItsCallbackOnceExpanded) {
  MVKTOOLTIPINFOEX info = Record("", "Kennlinie");
  info.nContentType = MVKTT_CONTENT_OWNERDRAW;
  info.pfnDrawContent = DrawSample;
  info.nContentWidth = 40;
  info.nContentHeight = 30;
  info.nTimeout = 10;
  info.dwFlags = MVKTT_TOPMOST;
  auto tip = Show(info, POINT{300, 300});
  TempFolder folder;
  const std::string png = folder.path() + "/drawn.png";
  ASSERT_TRUE(PaintWindowToPng(tip->GetSafeHwnd(), png));
  EXPECT_EQ(g_contentDraws, 0);
  Run(40);
  ASSERT_TRUE(PaintWindowToPng(tip->GetSafeHwnd(), png));
  EXPECT_EQ(g_contentDraws, 1);
  EXPECT_EQ(g_drawnContent.Width(), 40);
  EXPECT_EQ(g_drawnContent.Height(), 30);
  gfx::Bitmap picture;
  ASSERT_TRUE(picture.LoadFile(png));
  EXPECT_EQ(CountPixels(picture, RGB(0, 128, 0)), 40 * 30);
}

TEST_F(RichTooltip, HtmlContentShowsFilesAndHelpPagesAndUnknownAddressesShowNothing) {
  TempFolder folder;
  std::filesystem::create_directories(folder.path() + "/Hilfe.chm/html");
  std::ofstream(folder.path() + "/Hilfe.chm/html/ventil.htm") << "<html><title>Ventil</title></html>";
  std::ofstream(folder.path() + "/Seite.htm") << "<html><title>Seite</title></html>";
  struct Case {
    const char* name;
    std::string path;
    std::string address;
    std::string title;  // empty: no page
  } cases[] = {
      {"help page", folder.path() + "/Hilfe.chm::/html/ventil.htm",
       "mk:@MSITStore:" + folder.path() + "/Hilfe.chm::/html/ventil.htm", "Ventil"},
      {"file", folder.path() + "/Seite.htm", "file:///" + folder.path() + "/Seite.htm", "Seite"},
      {"unknown help file", folder.path() + "/Fehlt.chm::/x.htm",
       "mk:@MSITStore:" + folder.path() + "/Fehlt.chm::/x.htm", ""},
      {"unknown file", folder.path() + "/Fehlt.htm", "file:///" + folder.path() + "/Fehlt.htm", ""},
  };
  for (const Case& c : cases) {
    auto tip = ShowContent(MVKTT_CONTENT_HTML, c.path, 160, 90);
    ASSERT_TRUE(PaintWindowToPng(tip->GetSafeHwnd(), folder.path() + "/html.png")) << c.name;
    HWND viewWindow = GetDlgItem(tip->GetSafeHwnd(), 0xE900);
    ASSERT_NE(viewWindow, nullptr) << c.name;
    auto* view = dynamic_cast<CHTMLContentView*>(CWnd::FromHandlePermanent(viewWindow));
    ASSERT_NE(view, nullptr) << c.name;
    EXPECT_EQ(GetWindowText(viewWindow), "HTMLTooltip");
    EXPECT_EQ(view->GetAddress(), c.address) << c.name;
    EXPECT_EQ(c.title.empty() ? std::string() : view->GetLocationName(), c.title) << c.name;
    EXPECT_EQ(view->GetTravelLength(), c.title.empty() ? 0 : 1) << c.name;
    RECT at;
    GetWindowRect(viewWindow, at);
    EXPECT_EQ(at.Width(), 160) << c.name;
    DOCHOSTUIINFO host;
    view->OnGetHostInfo(&host);
    EXPECT_EQ(host.dwFlags, DOCHOSTUIFLAG_SCROLL_NO);
    tip->DestroyWindow();
    EXPECT_FALSE(IsWindow(viewWindow)) << c.name;  // the shared view goes with the tip
  }
}

// An icon group of one 16 x 16 picture: red with a see-through top-left corner.
std::vector<uint8_t> IconPicture() {
  std::vector<uint8_t> dib(40 + 16 * 16 * 4 + 16 * 4, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, 16);
  put32(8, 32);
  dib[12] = 1;
  dib[14] = 32;
  for (size_t p = 0; p < 256; ++p) {
    dib[40 + p * 4 + 2] = 255;
    dib[40 + p * 4 + 3] = 255;
  }
  // The mask rows run bottom-up; the top rows' first bits are set.
  for (int row = 12; row < 16; ++row) dib[40 + 1024 + static_cast<size_t>(row) * 4] = 0xF0;
  return dib;
}

TEST_F(RichTooltip, BalloonAndPlainTipsAsTheScreenShowsThem) {
  TempFolder folder;
  os::ResourceImageWriter writer;
  std::vector<uint8_t> group = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 1, 0};
  const std::vector<uint8_t> picture = IconPicture();
  group[14] = static_cast<uint8_t>(picture.size() & 0xFF);
  group[15] = static_cast<uint8_t>(picture.size() >> 8);
  ASSERT_TRUE(writer.Add("#14", 300, group));
  ASSERT_TRUE(writer.Add("#3", 1, picture));
  const std::vector<uint8_t> image = writer.Build();
  const std::string modulePath = folder.path() + "/Modul.de";
  std::ofstream(modulePath, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), image.size());
  os::HMODULE module = os::LoadLibrary(modulePath);
  ASSERT_NE(module, nullptr);
  os::RegisterExtensionModule(module);

  struct Case {
    const char* name;
    DWORD flags;
    UINT icon;
  } cases[] = {
      {"balloon", MVKTT_TOPMOST | MVKTT_BALLOON | MVKTT_ROUNDED | MVKTT_THREEDFRAME, 300},
      {"plain", MVKTT_DEFAULT_FLAGS, 0},
      {"gradient", MVKTT_TOPMOST | MVKTT_GRADIENT, 0},
  };
  const std::string out = ::testing::TempDir();
  for (const Case& c : cases) {
    MVKTOOLTIPINFOEX info = Record("Strangregulierventil",
                                   "Voreinstellung 3,5|Der Druckverlust steigt mit kleinerer "
                                   "Voreinstellung; Werte nach Herstellerdiagramm.");
    info.nIconId = c.icon;
    info.nTimeout = 10;
    info.dwFlags = c.flags;
    auto tip = Show(info, POINT{300, 900});
    Run(40);
    EXPECT_EQ(tip->GetIcons().size(), c.icon ? 1u : 0u) << c.name;
    const std::string png = out + "rich-tooltip-" + c.name + ".png";
    ASSERT_TRUE(PaintWindowToPng(tip->GetSafeHwnd(), png)) << c.name;
    gfx::Bitmap shot;
    ASSERT_TRUE(shot.LoadFile(png));
    RECT r;
    tip->GetWindowRect(&r);
    EXPECT_EQ(shot.Width(), r.Width());
    // The screen shows through beside the shape; inside, the frame and the background.
    EXPECT_EQ(shot.GetAlpha(0, r.Height() - 1), 0) << c.name;
    const POINT frame{r.Width() / 2, 0};
    EXPECT_EQ(shot.GetAlpha(frame.x, frame.y), 255) << c.name;
    EXPECT_EQ(shot.GetPixel(frame.x, frame.y), (c.flags & MVKTT_GRADIENT) ? RGB(32, 32, 32) : RGB(0, 0, 0))
        << c.name;
    if (!(c.flags & MVKTT_GRADIENT)) {
      EXPECT_GT(CountPixels(shot, RGB(255, 255, 225)), r.Width() * r.Height() / 3) << c.name;
    }
    EXPECT_EQ(CountPixels(shot, RGB(255, 0, 0)), c.icon ? 256 - 16 : 0) << c.name;  // the icon less its mask
    tip->DestroyWindow();
  }
  os::UnregisterExtensionModule(module);
  os::FreeLibrary(module);
}

TEST_F(RichTooltip, BurstsOfMouseKeyAndTimerEventsLeaveAtMostOneTip) {
  mvkToolTipCtrl ctrl;
  ASSERT_TRUE(ctrl.Create(&dialog, MVKTT_CLOSE_KEY | MVKTT_FADEIN | MVKTT_FADEOUT));
  MVKTOOLTIPINFOEX a = Record("A", "eins|zwei");
  a.nTimeout = 50;
  MVKTOOLTIPINFOEX b = Record("B", "drei");
  b.dwFlags |= MVKTT_SELFDELETE | MVKTT_BALLOON;
  ASSERT_EQ(ctrl.addTool(CWnd::FromHandle(button), &a, nullptr), 1);
  ASSERT_EQ(ctrl.addTool(CWnd::FromHandle(edit), &b, nullptr), 1);
  SetFocus(edit);
  std::mt19937 random(42);
  const POINT places[] = {{120, 120}, {150, 125}, {120, 160}, {205, 165}, {350, 120}, {450, 350}};
  for (int step = 0; step < 3000; ++step) {
    const POINT p = places[random() % 6];
    switch (random() % 6) {
      case 0:
      case 1: {
        HWND under = WindowFromPoint(p);
        if (under) MoveTo(under, p);
        break;
      }
      case 2:
        PressKey(random() % 2 ? VK_ESCAPE : 'X');
        break;
      case 3:
        if (CMvkTooltipWnd* tip = ctrl.GetTipWnd(); tip && tip->GetSafeHwnd())
          PostMessage(tip->GetSafeHwnd(), random() % 2 ? WM_LBUTTONDOWN : WM_RBUTTONUP, 0, MAKELPARAM(3, 3));
        break;
      case 4:
        PostMessage(button, random() % 2 ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        break;
      default:
        Run(static_cast<int>(random() % 120));
    }
    PumpMessages();
    int tips = 0;
    for (HWND w : TopLevelWindows())
      if (GetClassName(w).rfind("TooltipHelpClass", 0) == 0) ++tips;
    ASSERT_LE(tips, 1) << "step " << step;
    for (const HOOK_INFO& open : CMvkTooltipWnd::KeyCloseList()) ASSERT_TRUE(IsWindow(open.hWnd));
  }
  ReleaseCapture();
}

}  // namespace
