/*
 * Paints a parent window holding one button into an in-memory image and reads back a single pixel,
 * once with BS_BITMAP in the button's style and once without.
 */
#include "gfx/DC.h"
#include "gfx/Objects.h"
#include "ui/Controls.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(ButtonImage, ABitmapButtonShowsItsPictureCentred) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 60}, nullptr, 0));
  auto source = gfx::DC::CreateImage(6, 6, RGB(200, 0, 0));
  std::string path = ::testing::TempDir() + "/button.png";
  ASSERT_TRUE(source->SavePng(path));
  gfx::Bitmap picture;
  ASSERT_TRUE(picture.LoadFile(path));
  struct Case {
    DWORD style;
    bool pictured;
  };
  for (Case c : {Case{BS_PUSHBUTTON | BS_BITMAP, true}, Case{BS_PUSHBUTTON, false}}) {
    CButton button;
    ASSERT_TRUE(button.Create("Suchen", WS_CHILD | WS_VISIBLE | c.style, RECT{10, 10, 40, 30}, &top, 2013));
    // SetBitmap hands back the picture it replaces, null the first time; the button keeps the
    // picture whatever its style.
    EXPECT_EQ(button.SetBitmap(&picture), nullptr);
    EXPECT_EQ(button.GetBitmap(), &picture);
    auto dc = gfx::DC::CreateImage(100, 60, RGB(0, 0, 0));
    PaintWindow(top.m_hWnd, *dc);
    // The button's middle is (25, 20), and a centred 6 x 6 picture covers x 22 to 27, y 17 to 22.
    EXPECT_EQ((dc->GetPixel(25, 20) & 0xFFFFFF) == RGB(200, 0, 0), c.pictured) << c.style;
    EXPECT_EQ(button.SetBitmap(nullptr), &picture);
    button.DestroyWindow();
  }
  top.DestroyWindow();
}

}  // namespace
}  // namespace ui
