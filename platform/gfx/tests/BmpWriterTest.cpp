#include "TestSupport.h"
#include "gfx/Image.h"

#include <gtest/gtest.h>

namespace {

TEST(BmpWriter, PadsRowsWritesBottomUpAndPutsTransparencyOverWhite) {
  // 3 x 2: rows of 9 bytes padded to 12; the top row red, the bottom row blue.
  gfx::Bitmap picture(3, 2, gfx::RGB(255, 0, 0));
  auto dc = gfx::DC::CreateCompatibleDC();
  dc->SelectObject(&picture);
  dc->FillSolidRect(gfx::RECT{0, 1, 3, 2}, gfx::RGB(0, 0, 255));
  std::string bytes = gfx::EncodeBmp24(picture);
  ASSERT_EQ(bytes.size(), 54u + 2 * 12);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // The first row in the file is the bottom one (blue: B, G, R), then the padding, then red.
  EXPECT_EQ(bytes.substr(54, 3), std::string("\xFF\x00\x00", 3));
  EXPECT_EQ(bytes.substr(63, 3), std::string(3, '\0'));
  EXPECT_EQ(bytes.substr(66, 3), std::string("\x00\x00\xFF", 3));

  gfx::Bitmap back;
  ASSERT_TRUE(gfx::LoadImageBytes(bytes, back));
  EXPECT_EQ(back.GetPixel(2, 0), gfx::RGB(255, 0, 0));
  EXPECT_EQ(back.GetPixel(2, 1), gfx::RGB(0, 0, 255));

  // Transparent pixels (the key colour made transparent) come out white.
  gfx::Bitmap keyed = gfx::CopyBitmap(picture, gfx::RGB(0, 0, 255));
  ASSERT_TRUE(gfx::LoadImageBytes(gfx::EncodeBmp24(keyed), back));
  EXPECT_EQ(back.GetPixel(0, 1), gfx::RGB(255, 255, 255));
  EXPECT_EQ(back.GetPixel(0, 0), gfx::RGB(255, 0, 0));

  EXPECT_TRUE(gfx::EncodeBmp24(gfx::Bitmap()).empty());
  ostest::TempDir dir;
  EXPECT_FALSE(gfx::SaveBmpFile(gfx::Bitmap(), dir.path() + "/empty.bmp"));
  EXPECT_TRUE(gfx::SaveBmpFile(picture, dir.path() + "/p.bmp"));
}

}  // namespace
