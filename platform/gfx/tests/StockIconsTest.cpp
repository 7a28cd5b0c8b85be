#include "gfx/DC.h"
#include "gfx/StockIcons.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

TEST(StockIcons, EachPictureHasItsColourAndAClearBackground) {
  struct Case {
    StockIcon icon;
    bool (*body)(COLORREF);  // the colour of the picture's body
  };
  auto blue = [](COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 100; };
  auto yellow = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 150 && GetBValue(c) < 100; };
  auto red = [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100; };
  auto white = [](COLORREF c) { return c == RGB(255, 255, 255); };
  const Case cases[] = {{StockIcon::Information, blue},
                        {StockIcon::Question, blue},
                        {StockIcon::Warning, yellow},
                        {StockIcon::Error, red},
                        {StockIcon::Application, white}};
  for (int size : {16, 32, 48}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(size) + " " + std::to_string(static_cast<int>(c.icon)));
      Bitmap picture = StockIconBitmap(c.icon, size);
      ASSERT_EQ(picture.Width(), size);
      ASSERT_EQ(picture.Height(), size);
      EXPECT_EQ(picture.GetAlpha(0, 0), 0);  // the corners show what is under the icon
      EXPECT_EQ(picture.GetAlpha(size - 1, 0), 0);
      // The body's colour covers a good part of the square.
      int body = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          body += picture.GetAlpha(x, y) == 255 && c.body(picture.GetPixel(x, y));
      EXPECT_GT(body, size * size / 5);
    }
  }
  // The information and question pictures differ by their sign.
  Bitmap info = StockIconBitmap(StockIcon::Information, 32),
         question = StockIconBitmap(StockIcon::Question, 32);
  int differ = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) differ += info.GetPixel(x, y) != question.GetPixel(x, y);
  EXPECT_GT(differ, 30);
}

TEST(StockIcons, SizesOutOfReachGiveNothingAndDrawingPaintsTheSquare) {
  EXPECT_TRUE(StockIconBitmap(StockIcon::Error, 0).IsEmpty());
  EXPECT_TRUE(StockIconBitmap(StockIcon::Error, -5).IsEmpty());
  EXPECT_TRUE(StockIconBitmap(StockIcon::Error, 100000).IsEmpty());
  auto dc = DC::CreateImage(40, 40, RGB(0, 255, 0));
  EXPECT_TRUE(DrawStockIcon(*dc, StockIcon::Error, 4, 4, 32));
  EXPECT_EQ(dc->GetPixel(4, 4), RGB(0, 255, 0));  // the clear corner keeps the background
  EXPECT_NE(dc->GetPixel(20, 20), RGB(0, 255, 0));
  EXPECT_EQ(dc->GetPixel(38, 38), RGB(0, 255, 0));
  EXPECT_FALSE(DrawStockIcon(*dc, StockIcon::Error, 0, 0, 0));
}

}  // namespace
}  // namespace gfx
