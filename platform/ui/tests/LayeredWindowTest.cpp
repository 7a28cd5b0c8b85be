#include "gfx/Objects.h"
#include "ui/Layered.h"
#include "ui/Paint.h"
#include "ui/Region.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

// A window painted in one colour.
class Plain : public CWnd {
 public:
  BOOL OnEraseBkgnd(CDC* dc) override {
    RECT r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(200, 0, 0));
    return TRUE;
  }
};

TEST(LayeredWindow, AlphaAndShapeShowInTheWindowsPicture) {
  Plain w;
  ASSERT_TRUE(w.CreateEx(WS_EX_LAYERED, "Frame", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 20, 10}, nullptr, 0));
  const std::string path = ::testing::TempDir() + "ui-layered.png";
  struct Case {
    const char* name;
    BYTE alpha;
    bool shaped;
    int inside;   // alpha of a pixel in the shape
    int outside;  // alpha of a pixel outside it
  } cases[] = {
      {"opaque", 255, false, 255, 255},
      {"half", 128, false, 128, 128},
      {"shaped", 255, true, 255, 0},
      {"shaped and faded", 5, true, 5, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetLayeredWindowAttributes(w.m_hWnd, 0, c.alpha, LWA_ALPHA)) << c.name;
    SetWindowRgn(w.m_hWnd, c.shaped ? CreateRectRgn(5, 0, 20, 10) : nullptr, TRUE);
    ASSERT_TRUE(PaintWindowToPng(w.m_hWnd, path)) << c.name;
    gfx::Bitmap picture;
    ASSERT_TRUE(picture.LoadFile(path)) << c.name;
    EXPECT_NEAR(picture.GetAlpha(10, 5), c.inside, 1) << c.name;
    EXPECT_NEAR(picture.GetAlpha(2, 5), c.outside, 1) << c.name;
    if (c.inside == 255) {
      EXPECT_EQ(picture.GetPixel(10, 5), RGB(200, 0, 0)) << c.name;
    }
  }
  // A colour key lets exactly that colour through.
  ASSERT_TRUE(SetLayeredWindowAttributes(w.m_hWnd, RGB(200, 0, 0), 255, LWA_COLORKEY));
  ASSERT_TRUE(PaintWindowToPng(w.m_hWnd, path));
  gfx::Bitmap keyed;
  ASSERT_TRUE(keyed.LoadFile(path));
  EXPECT_EQ(keyed.GetAlpha(10, 5), 0);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(w.m_hWnd, &key, &alpha, &flags));
  EXPECT_EQ(flags, LWA_COLORKEY);
  EXPECT_EQ(key, RGB(200, 0, 0));
}

TEST(LayeredWindow, OnlyLayeredWindowsTakeAttributes) {
  Plain w;
  ASSERT_TRUE(w.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 4, 4}, nullptr, 0));
  EXPECT_FALSE(SetLayeredWindowAttributes(w.m_hWnd, 0, 10, LWA_ALPHA));
  EXPECT_FALSE(GetLayeredWindowAttributes(w.m_hWnd, nullptr, nullptr, nullptr));
  EXPECT_FALSE(SetLayeredWindowAttributes(nullptr, 0, 10, LWA_ALPHA));
  // Its picture stays opaque.
  const std::string path = ::testing::TempDir() + "ui-plain.png";
  ASSERT_TRUE(PaintWindowToPng(w.m_hWnd, path));
  gfx::Bitmap picture;
  ASSERT_TRUE(picture.LoadFile(path));
  EXPECT_EQ(picture.GetAlpha(1, 1), 255);
}

}  // namespace
}  // namespace ui
