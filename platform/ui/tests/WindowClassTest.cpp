#include "gfx/Objects.h"
#include "os/Error.h"
#include "ui/Paint.h"
#include "ui/Popup.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ui {
namespace {

TEST(WindowClass, RegisteredOnceWithItsStyle) {
  WNDCLASS shadow;
  shadow.style = CS_DBLCLKS | CS_DROPSHADOW;
  shadow.lpfnWndProc = PlainWindowProc;
  shadow.hCursor = LoadCursor(IDC_ARROW);
  shadow.hbrBackground = COLOR_WINDOW + 1;
  shadow.lpszClassName = "TestShadowClass";
  EXPECT_NE(RegisterClass(shadow), 0);
  os::SetLastError(0);
  EXPECT_EQ(RegisterClass(shadow), 0);
  EXPECT_EQ(os::GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  WNDCLASS builtIn = shadow;
  builtIn.lpszClassName = "button";
  EXPECT_EQ(RegisterClass(builtIn), 0);
  EXPECT_EQ(os::GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  WNDCLASS found;
  ASSERT_TRUE(GetClassInfo("testshadowclass", found));
  EXPECT_EQ(found.style, CS_DBLCLKS | CS_DROPSHADOW);
  EXPECT_EQ(found.hbrBackground, COLOR_WINDOW + 1);
  EXPECT_FALSE(GetClassInfo("NoSuchClass", found));

  HWND w = CreateWindowEx(0, "TestShadowClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
  HWND edit = CreateWindowEx(0, "Edit", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
  EXPECT_EQ(GetClassLong(w, GCL_STYLE), CS_DBLCLKS | CS_DROPSHADOW);
  EXPECT_EQ(GetClassLong(edit, GCL_STYLE), 0u);
  DestroyWindow(w);
  DestroyWindow(edit);
}

// A window with a frame of its own: 4 pixels round, 10 at the top, painted blue; the client area green.
class Framed : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NCCALCSIZE) {
      ++frameRequests;
      RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
      r = {r.left + 4, r.top + 10, r.right - 4, r.bottom - 4};
      return 0;
    }
    if (message == WM_NCPAINT) {
      RECT all;
      GetWindowRect(&all);
      RECT r{0, 0, all.right - all.left, all.bottom - all.top};
      reinterpret_cast<CDC*>(wParam)->FillSolidRect(&r, RGB(0, 0, 255));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  BOOL OnEraseBkgnd(CDC* dc) override {
    RECT r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(0, 255, 0));
    return TRUE;
  }
  int frameRequests = 0;
};

TEST(WindowClass, AWindowMayDrawAFrameOfItsOwn) {
  Framed w;
  ASSERT_TRUE(w.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, RECT{100, 50, 140, 80}, nullptr, 0));
  RECT client;
  w.GetClientRect(&client);
  EXPECT_EQ(client, (RECT{0, 0, 40, 30}));  // not asked yet
  w.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  w.GetClientRect(&client);
  EXPECT_EQ(client, (RECT{0, 0, 32, 16}));
  POINT origin{0, 0};
  w.ClientToScreen(&origin);
  EXPECT_EQ(origin, (POINT{104, 60}));
  // Asked again when the size changes.
  w.MoveWindow(100, 50, 60, 40);
  EXPECT_EQ(w.frameRequests, 2);
  w.GetClientRect(&client);
  EXPECT_EQ(client, (RECT{0, 0, 52, 26}));

  const std::string path = ::testing::TempDir() + "ui-framed.png";
  ASSERT_TRUE(PaintWindowToPng(w.m_hWnd, path));
  gfx::Bitmap picture;
  ASSERT_TRUE(picture.LoadFile(path));
  EXPECT_EQ(picture.GetPixel(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(picture.GetPixel(2, 20), RGB(0, 0, 255));
  EXPECT_EQ(picture.GetPixel(5, 11), RGB(0, 255, 0));
}

// An object that owns itself and frees itself when its window is gone.
class SelfOwned : public CWnd {
 public:
  static inline std::unique_ptr<SelfOwned> holder;
  static inline int freed = 0;
  static inline bool detachedFirst = false;
  ~SelfOwned() override { ++freed; }
  void PostNcDestroy() override {
    detachedFirst = m_hWnd == nullptr;
    holder.reset();
  }
};

TEST(WindowClass, AnObjectMayFreeItselfAfterItsWindowIsGone) {
  SelfOwned::holder = std::make_unique<SelfOwned>();
  ASSERT_TRUE(SelfOwned::holder->CreateEx(0, "Frame", "", WS_POPUP, RECT{0, 0, 5, 5}, nullptr, 0));
  HWND hwnd = SelfOwned::holder->m_hWnd;
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(SelfOwned::freed, 1);
  EXPECT_TRUE(SelfOwned::detachedFirst);
  EXPECT_FALSE(DestroyWindow(hwnd));
  EXPECT_EQ(SelfOwned::freed, 1);
}

}  // namespace
}  // namespace ui
