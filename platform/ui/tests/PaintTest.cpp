#include "ui/Paint.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

bool HasInk(const gfx::Bitmap& image, const RECT& r, COLORREF background) {
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y)
      if (image.GetPixel(x, y) != background) return true;
  return false;
}

// A window that erases nothing itself: its content must still be painted.
class NoErase : public CWnd {
 public:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

TEST(Paint, WindowAndChildrenDrawIntoAnImage) {
  CWnd top;
  top.CreateEx(0, "#32770", "Bild", WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, RECT{0, 0, 300, 200},
               nullptr, 0);
  CreateWindowEx(0, "Static", "Text", WS_CHILD | WS_VISIBLE, 10, 10, 100, 16, top.m_hWnd, 1);
  HWND check =
      CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 40, 20, 16, top.m_hWnd, 2);
  CreateWindowEx(0, "Static", "Versteckt", WS_CHILD, 10, 70, 100, 16, top.m_hWnd, 3);
  NoErase button;
  button.CreateEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE, RECT{150, 100, 230, 123}, &top, IDOK);
  SendMessage(check, BM_SETCHECK, 1);
  std::string path = ::testing::TempDir() + "ui-paint.png";
  ASSERT_TRUE(PaintWindowToPng(top.m_hWnd, path));
  gfx::Bitmap image;
  ASSERT_TRUE(image.LoadFile(path));
  EXPECT_EQ(image.Width(), 300);
  EXPECT_EQ(image.Height(), 200);
  int x0 = 3, y0 = 3 + GetSystemMetrics(SM_CYCAPTION);  // the client area inside frame and caption
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_TRUE(HasInk(image, RECT{x0 + 10, y0 + 10, x0 + 110, y0 + 26}, face));
  EXPECT_FALSE(HasInk(image, RECT{x0 + 10, y0 + 70, x0 + 110, y0 + 86}, face));  // hidden child
  // The check mark sits in the middle of the box.
  EXPECT_EQ(image.GetPixel(x0 + 10 + 6, y0 + 40 + 8), RGB(51, 51, 51));
  SendMessage(check, BM_SETCHECK, 0);
  ASSERT_TRUE(PaintWindowToPng(top.m_hWnd, path));
  ASSERT_TRUE(image.LoadFile(path));
  EXPECT_NE(image.GetPixel(x0 + 10 + 6, y0 + 40 + 8), RGB(51, 51, 51));
  // The push button's face and caption are drawn although it erased nothing.
  EXPECT_EQ(image.GetPixel(x0 + 152, y0 + 102), RGB(225, 225, 225));
  EXPECT_TRUE(HasInk(image, RECT{x0 + 170, y0 + 105, x0 + 210, y0 + 118}, RGB(225, 225, 225)));
}

}  // namespace
}  // namespace ui
