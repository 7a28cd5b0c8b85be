#include "gfx/DC.h"
#include "gfx/Image.h"
#include "os/Clock.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/ImageList.h"
#include "ui/ResourcePictures.h"
#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ui {
namespace {

// A window whose tool tip text depends on the half under the mouse: "links", "rechts", or none at
// the bottom.
class HalvesWnd : public CWnd {
 public:
  int requests = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
      if (info->hdr.code != TTN_NEEDTEXT) return 0;
      ++requests;
      if (info->pt.y < 50) info->text = info->pt.x < 50 ? "links" : "rechts";
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

MSG Mouse(HWND hwnd, UINT message, int x, int y) {
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.lParam = MAKELPARAM(x, y);
  return msg;
}

TEST(ToolTipRelay, MovesShowAndClicksHide) {
  HalvesWnd halves;
  ASSERT_TRUE(halves.CreateEx(0, "Panel", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0));
  HWND plain = CreateWindowEx(0, "Panel", "", WS_POPUP | WS_VISIBLE, 200, 0, 50, 50, nullptr, 0);
  HWND none = CreateWindowEx(0, "Panel", "", WS_POPUP | WS_VISIBLE, 300, 0, 50, 50, nullptr, 0);
  CToolTipCtrl tip;
  tip.AddCallbackTool(halves.m_hWnd);
  tip.AddTool(plain, "fest");

  struct Step {
    MSG msg;
    bool visible;
    const char* text;
  } steps[] = {
      {Mouse(halves.m_hWnd, WM_MOUSEMOVE, 10, 10), true, "links"},
      {Mouse(halves.m_hWnd, WM_MOUSEMOVE, 80, 10), true, "rechts"},  // the text follows the point
      {Mouse(halves.m_hWnd, WM_MOUSEMOVE, 80, 80), false, ""},       // the window gives none there
      {Mouse(plain, WM_MOUSEMOVE, 5, 5), true, "fest"},
      {Mouse(plain, WM_LBUTTONDOWN, 5, 5), false, ""},  // a click hides it
      {Mouse(halves.m_hWnd, WM_MOUSEMOVE, 10, 10), true, "links"},
      {Mouse(halves.m_hWnd, WM_KEYDOWN, 0, 0), false, ""},
      {Mouse(plain, WM_MOUSEMOVE, 6, 6), true, "fest"},
      {Mouse(none, WM_MOUSEMOVE, 5, 5), false, ""},  // no tool there
      {Mouse(plain, WM_MOUSEMOVE, 7, 7), true, "fest"},
      {Mouse(plain, 0x02A3, 0, 0), false, ""},  // the mouse left
  };
  int i = 0;
  for (const Step& s : steps) {
    tip.RelayEvent(s.msg);
    EXPECT_EQ(tip.IsVisible() != FALSE, s.visible) << "step " << i;
    if (s.visible) {
      EXPECT_EQ(tip.GetText(), s.text) << "step " << i;
    }
    ++i;
  }
  EXPECT_EQ(halves.requests, 4);
  // A tool whose window went shows nothing.
  halves.DestroyWindow();
  tip.RelayEvent(Mouse(nullptr, WM_MOUSEMOVE, 1, 1));
  EXPECT_FALSE(tip.IsVisible());
  DestroyWindow(plain);
  DestroyWindow(none);
}

// A window's own tool tip asks the window for every text; at its end the window lets go of the
// capture it holds, and only of its own.
TEST(OwnToolTip, OneCallbackToolAndTheEndReleasesTheCapture) {
  HalvesWnd halves;
  ASSERT_TRUE(halves.CreateEx(0, "Halves", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0));
  HWND other = CreateWindowEx(0, "Panel", "", WS_POPUP | WS_VISIBLE, 200, 0, 10, 10, nullptr, 0);
  std::unique_ptr<CToolTipCtrl> tip = MakeOwnToolTip(halves.m_hWnd);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetOwner(), halves.m_hWnd);
  ASSERT_EQ(tip->Tools().size(), 1u);
  EXPECT_TRUE(tip->Tools()[0].callback);
  tip->RelayEvent(Mouse(halves.m_hWnd, WM_MOUSEMOVE, 80, 10));
  EXPECT_EQ(tip->GetText(), "rechts");

  SetCapture(other);
  EndOwnToolTip(halves.m_hWnd, tip);
  EXPECT_EQ(tip, nullptr);
  EXPECT_EQ(GetCapture(), other);
  tip = MakeOwnToolTip(halves.m_hWnd);
  SetCapture(halves.m_hWnd);
  EndOwnToolTip(halves.m_hWnd, tip);
  EXPECT_EQ(tip, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  halves.DestroyWindow();
  DestroyWindow(other);
}

TEST(FrameworkFlags, ToolTipsAndTheModalLoop) {
  HWND hwnd = CreateWindowEx(0, "Panel", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
  EXPECT_EQ(GetFrameworkFlags(hwnd), 0u);
  EnableToolTips(hwnd);
  EnableTrackingToolTips(hwnd);
  EXPECT_EQ(GetFrameworkFlags(hwnd), WF_TOOLTIPS | WF_TRACKINGTOOLTIPS);
  EnableToolTips(hwnd, FALSE);
  EXPECT_EQ(GetFrameworkFlags(hwnd), WF_TRACKINGTOOLTIPS);
  DestroyWindow(hwnd);
  EXPECT_EQ(GetFrameworkFlags(hwnd), 0u);
  ModifyFrameworkFlags(hwnd, 0, WF_TOOLTIPS);  // a gone window is left alone

  // A bare template: no items.
  std::vector<uint8_t> bytes(24, 0);
  uint32_t style = WS_POPUP | WS_CAPTION;
  std::memcpy(bytes.data(), &style, 4);
  bytes[14] = 100;  // cx
  bytes[16] = 50;   // cy
  CDialog dialog;
  ASSERT_TRUE(dialog.InitModalIndirect(bytes));
  ScriptedHost host;
  UINT during = 0;
  HWND modal = nullptr;
  host.Then([&](HWND h) {
    modal = h;
    during = GetFrameworkFlags(h);
    SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(during & WF_MODALLOOP);
  EXPECT_FALSE(IsWindow(modal) && (GetFrameworkFlags(modal) & WF_MODALLOOP));
}

// A 24-bit DIB strip of two 4 x 2 images: the first red with a magenta corner, the second blue.
std::vector<uint8_t> StripDib() {
  gfx::BITMAPINFOHEADER h;
  h.biWidth = 8;
  h.biHeight = 2;
  h.biBitCount = 24;
  std::vector<uint8_t> bytes(sizeof h);
  std::memcpy(bytes.data(), &h, sizeof h);
  for (int row = 0; row < 2; ++row) {  // bottom-up; 24 bytes a row, already a multiple of four
    for (int x = 0; x < 8; ++x) {
      bool corner = row == 1 && x == 0;  // the top-left pixel
      uint8_t r = x < 4 ? 255 : 0, g = 0, b = x < 4 ? 0 : 255;
      if (corner) r = b = 255;
      bytes.insert(bytes.end(), {b, g, r});
    }
  }
  return bytes;
}

TEST(ImageList, CutsStripsAndDrawsTransparently) {
  std::vector<uint8_t> dib = StripDib();
  gfx::Bitmap strip;
  ASSERT_TRUE(DibBytesToBitmap(dib, strip, RGB(255, 0, 255)));
  CImageList list(4, 2);
  EXPECT_EQ(list.Add(std::move(strip)), 0);
  gfx::Bitmap again;
  ASSERT_TRUE(DibBytesToBitmap(dib, again));
  EXPECT_EQ(list.Add(std::move(again)), 2);
  EXPECT_EQ(list.GetImageCount(), 4);
  EXPECT_EQ(list.Add(gfx::Bitmap()), -1);

  auto image = gfx::DC::CreateImage(20, 10, RGB(0, 255, 0));
  CDC dc(image.get());
  EXPECT_TRUE(list.Draw(&dc, 1, POINT{10, 4}));  // the blue one
  EXPECT_TRUE(list.Draw(&dc, 0, POINT{0, 4}));   // the red one, its corner see-through
  EXPECT_FALSE(list.Draw(&dc, 4, POINT{0, 0}));
  struct Probe {
    int x, y;
    COLORREF colour;
  } probes[] = {
      {10, 4, RGB(0, 0, 255)}, {13, 5, RGB(0, 0, 255)}, {14, 4, RGB(0, 255, 0)},  // clipped to the image
      {9, 4, RGB(0, 255, 0)},  {1, 4, RGB(255, 0, 0)},  {0, 4, RGB(0, 255, 0)},   // the key colour
      {3, 5, RGB(255, 0, 0)},  {4, 4, RGB(0, 255, 0)},
  };
  for (const Probe& p : probes) EXPECT_EQ(image->GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;

  // A copy of one image outlives the list it came from.
  CImageList copy(4, 2);
  {
    CImageList source(4, 2);
    gfx::Bitmap third;
    ASSERT_TRUE(DibBytesToBitmap(dib, third));
    source.Add(std::move(third));
    EXPECT_EQ(copy.Add(source, 1), 0);
    EXPECT_EQ(copy.Add(source, 2), -1);
  }
  EXPECT_EQ(copy.GetImageCount(), 1);
  EXPECT_TRUE(copy.Draw(&dc, 0, POINT{0, 0}));
  EXPECT_EQ(image->GetPixel(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(image->GetPixel(4, 0), RGB(0, 255, 0));
}

TEST(ImageList, AddsAnIconWithItsMask) {
  Icon icon("icon 1", 2);
  icon.image = std::make_shared<gfx::Bitmap>(2, 2, RGB(10, 20, 30));
  icon.mask = {0, 1, 1, 0};  // the screen shows through the second and third pixel
  CImageList list(4, 4);
  EXPECT_EQ(list.Add(static_cast<HICON>(nullptr)), -1);
  ASSERT_EQ(list.Add(&icon), 0);
  EXPECT_EQ(list.GetPixel(0, 0, 0), RGB(10, 20, 30));  // scaled to the list's size
  EXPECT_EQ(list.GetPixel(0, 1, 1), RGB(10, 20, 30));
  EXPECT_EQ(list.GetPixel(0, 2, 0), CLR_NONE);
  EXPECT_EQ(list.GetPixel(0, 0, 3), CLR_NONE);
  EXPECT_EQ(list.GetPixel(0, 3, 3), RGB(10, 20, 30));
}

// A control whose window answers that no window lies under the mouse.
class BlindToolTip : public CToolTipCtrl {
 public:
  int asked = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == TTM_WINDOWFROMPOINT) {
      ++asked;
      return 0;
    }
    return CToolTipCtrl::WindowProc(message, wParam, lParam);
  }
};

TEST(ToolTipRelay, AControlWithAWindowSeesItsSubclassedToolsByItself) {
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
  HWND button = CreateWindowEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, dialog.m_hWnd, 1);
  HWND other = CreateWindowEx(0, "Static", "x", WS_CHILD | WS_VISIBLE, 100, 10, 50, 20, dialog.m_hWnd, 2);
  TOOLINFO tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog.m_hWnd;
  tool.uId = reinterpret_cast<UINT_PTR>(button);
  tool.lpszText = "Schaltfläche";
  {
    CToolTipCtrl tip;
    EXPECT_FALSE(tip.AddTool(tool));  // no window yet
    ASSERT_TRUE(tip.Create(&dialog));
    EXPECT_EQ(GetWindow(tip.m_hWnd, GW_OWNER), dialog.m_hWnd);
    EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 500);
    ASSERT_TRUE(tip.AddTool(tool));
    SetCursorPos(20, 20);
    PostMessage(button, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    PumpMessages();
    EXPECT_TRUE(tip.IsVisible());
    EXPECT_EQ(tip.GetShownTool(), button);
    EXPECT_EQ(tip.GetText(), "Schaltfläche");
    PostMessage(other, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));  // not a subclassed tool: not seen
    PumpMessages();
    EXPECT_TRUE(tip.IsVisible());
    PostMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PumpMessages();
    EXPECT_FALSE(tip.IsVisible());
  }
  // The control is gone: the button's messages reach no one but the button.
  PostMessage(button, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  PumpMessages();
  BlindToolTip blind;
  ASSERT_TRUE(blind.Create(&dialog));
  ASSERT_TRUE(blind.AddTool(tool));
  PostMessage(button, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  PumpMessages();
  EXPECT_EQ(blind.asked, 1);
  EXPECT_FALSE(blind.IsVisible());
  ReleaseCapture();
}

// The control with a window puts the tip of a subclassed tool on the screen once the mouse has rested
// on it for the initial delay, below the tool; leaving, a click or the control's end take it down.
TEST(ToolTipWindow, ShowsAfterTheDelayAndGoesOnLeaveAndClick) {
  os::FixedClock clock(0, 1000);
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
  HWND button = CreateWindowEx(0, "Button", "+||", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, dialog.m_hWnd, 1);
  HWND other = CreateWindowEx(0, "Button", "x", WS_CHILD | WS_VISIBLE, 100, 10, 50, 20, dialog.m_hWnd, 2);
  auto tool = [&](HWND hwnd, const char* text) {
    TOOLINFO info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = dialog.m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(hwnd);
    info.lpszText = text;
    return info;
  };
  auto tip = std::make_unique<CToolTipCtrl>();
  ASSERT_TRUE(tip->Create(&dialog));
  ASSERT_TRUE(tip->AddTool(tool(button, "neuen Strang links anlegen")));
  ASSERT_TRUE(tip->AddTool(tool(other, "rechts")));
  auto post = [&](HWND hwnd, UINT message, int x, int y) {
    PostMessage(hwnd, message, 0, MAKELPARAM(x, y));
    PumpMessages();
  };
  auto rest = [&](int ms) {
    clock.Advance(ms);
    PumpMessages();
  };
  auto shownText = [&] { return tip->GetTipWindow() ? GetWindowText(tip->GetTipWindow()) : std::string(); };

  post(button, WM_MOUSEMOVE, 10, 5);
  EXPECT_EQ(tip->GetTipWindow(), nullptr);  // not at once
  rest(300);
  post(button, WM_MOUSEMOVE, 12, 6);  // moving on the tool keeps its delay
  rest(199);
  EXPECT_EQ(tip->GetTipWindow(), nullptr);
  rest(1);
  ASSERT_NE(tip->GetTipWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(tip->GetTipWindow()));
  EXPECT_EQ(shownText(), "neuen Strang links anlegen");
  RECT r{};
  ASSERT_TRUE(GetWindowRect(tip->GetTipWindow(), r));
  EXPECT_EQ(r.left, 22);  // at the pointer, just below the button: the pointer is not on the tip
  EXPECT_EQ(r.top, 32);
  EXPECT_GT(r.right - r.left, 20);
  HWND first = tip->GetTipWindow();
  post(button, WM_MOUSEMOVE, 14, 6);
  EXPECT_EQ(tip->GetTipWindow(), first);  // stays up while the mouse is on the tool

  struct Away {
    const char* what;
    UINT message;
  } aways[] = {{"leave", WM_MOUSELEAVE}, {"click", WM_LBUTTONDOWN}, {"key", WM_KEYDOWN}};
  for (const Away& a : aways) {
    post(button, WM_MOUSEMOVE, 10, 5);
    rest(500);
    ASSERT_NE(tip->GetTipWindow(), nullptr) << a.what;
    HWND up = tip->GetTipWindow();
    post(button, a.message, 10, 5);
    EXPECT_EQ(tip->GetTipWindow(), nullptr) << a.what;
    EXPECT_FALSE(IsWindow(up)) << a.what;
    rest(1000);  // and no late tip
    EXPECT_EQ(tip->GetTipWindow(), nullptr) << a.what;
    post(button, WM_LBUTTONUP, 10, 5);
  }

  // Onto another tool: the old tip goes at once, the new one after its own delay.
  post(button, WM_MOUSEMOVE, 10, 5);
  rest(500);
  post(other, WM_MOUSEMOVE, 5, 5);
  EXPECT_EQ(tip->GetTipWindow(), nullptr);
  rest(500);
  EXPECT_EQ(shownText(), "rechts");
  // A new text for the tool up takes the old one down.
  tip->UpdateTipText("anders", other);
  EXPECT_EQ(tip->GetTipWindow(), nullptr);
  post(other, WM_MOUSEMOVE, 6, 5);
  rest(500);
  EXPECT_EQ(shownText(), "anders");
  // The control's end takes its tip with it.
  HWND up = tip->GetTipWindow();
  tip.reset();
  EXPECT_FALSE(IsWindow(up));
  rest(1000);
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace ui
