#include "ImageFixtures.h"
#include "gfx/DC.h"
#include "gfx/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace gfx;
using namespace imagefixtures;

std::string ReadData(const std::string& name) {
  std::ifstream in(std::string(MVK_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

struct Probe {
  int x, y;
  COLORREF color;
};

struct DecodeCase {
  const char* name;
  std::string bytes;
  int width, height;
  std::vector<Probe> probes;
  int tolerance;
};

std::vector<DecodeCase> DecodeCases() {
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
  std::vector<DecodeCase> cases;
  // 24 bits, width 7: rows of 21 bytes padded to 24; bottom row first in the file.
  std::string rows24;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 7; ++x)
      rows24 += y == 0 ? std::string("\x00\x00\xff", 3) : std::string("\xff\x00\x00", 3);
    rows24 += std::string(3, '\0');
  }
  cases.push_back(
      {"bmp24 width 7", MakeBmp(7, 2, 24, {}, rows24), 7, 2, {{0, 1, red}, {6, 1, red}, {6, 0, blue}}, 0});
  // 8 bits with a colour table, stride 4 for width 3.
  cases.push_back(
      {"bmp8",
       MakeBmp(3, 2, 8, {0xFF0000, 0x00FF00, 0x0000FF}, std::string("\x00\x01\x02\x00\x02\x02\x02\x00", 8)),
       3,
       2,
       {{0, 1, red}, {1, 1, green}, {2, 1, blue}, {0, 0, blue}},
       0});
  // 4 and 1 bits.
  cases.push_back({"bmp4",
                   MakeBmp(3, 1, 4, {0xFF0000, 0x00FF00}, std::string("\x10\x10\x00\x00", 4)),
                   3,
                   1,
                   {{0, 0, green}, {1, 0, red}, {2, 0, green}},
                   0});
  cases.push_back({"bmp1",
                   MakeBmp(3, 1, 1, {0x000000, 0xFFFFFF}, std::string("\xa0\x00\x00\x00", 4)),
                   3,
                   1,
                   {{0, 0, RGB(255, 255, 255)}, {1, 0, RGB(0, 0, 0)}, {2, 0, RGB(255, 255, 255)}},
                   0});
  // Top-down 32 bits (negative height).
  cases.push_back({"bmp32 top-down",
                   MakeBmp(1, -2, 32, {}, std::string("\xff\x00\x00\x00\x00\x00\xff\x00", 8)),
                   1,
                   2,
                   {{0, 0, blue}, {0, 1, red}},
                   0});
  // Run-length: bottom row 3 x index 1, end of line, top row literal 0 2 0, end of bitmap.
  cases.push_back({"bmp rle8",
                   MakeBmp(3, 2, 8, {0xFF0000, 0x00FF00, 0x0000FF},
                           std::string("\x03\x01\x00\x00\x00\x03\x00\x02\x00\x00\x00\x01", 12), 1),
                   3,
                   2,
                   {{0, 1, green}, {2, 1, green}, {0, 0, red}, {1, 0, blue}},
                   0});
  cases.push_back({"png rgb",
                   MakePng(2, 1, 2, {std::string("\xff\x00\x00\x00\x00\xff", 6)}),
                   2,
                   1,
                   {{0, 0, red}, {1, 0, blue}},
                   0});
  cases.push_back({"png grey",
                   MakePng(2, 1, 0, {std::string("\x00\x80", 2)}),
                   2,
                   1,
                   {{0, 0, RGB(0, 0, 0)}, {1, 0, RGB(128, 128, 128)}},
                   0});
  cases.push_back({"png palette",
                   MakePng(2, 1, 3, {std::string("\x01\x00", 2)}, std::string("\x00\xff\x00\xff\x00\x00", 6)),
                   2,
                   1,
                   {{0, 0, red}, {1, 0, green}},
                   0});
  cases.push_back({"jpeg", ReadData("redblue.jpg"), 16, 8, {{1, 1, red}, {14, 6, blue}}, 24});
  cases.push_back(
      {"jpeg grey", ReadData("grey.jpg"), 16, 8, {{0, 0, RGB(0, 0, 0)}, {8, 4, RGB(128, 128, 128)}}, 12});
  return cases;
}

TEST(ImageLoader, DecodesEachFormatUpright) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    Bitmap image;
    ASSERT_TRUE(LoadImageBytes(c.bytes, image));
    EXPECT_EQ(image.Width(), c.width);
    EXPECT_EQ(image.Height(), c.height);
    for (const Probe& p : c.probes) {
      COLORREF got = image.GetPixel(p.x, p.y);
      EXPECT_TRUE(Near(got, p.color, c.tolerance)) << p.x << "," << p.y << " got " << std::hex << got;
    }
  }
}

TEST(ImageLoader, PngAlphaIsBlendedOverTheBackground) {
  // Opaque red, half-transparent blue, fully transparent.
  std::string png = MakePng(3, 1, 6, {std::string("\xff\x00\x00\xff\x00\x00\xff\x80\x00\xff\x00\x00", 12)});
  std::string path = (std::filesystem::temp_directory_path() / "mvkgfx-alpha.PNG").string();
  std::ofstream(path, std::ios::binary) << png;
  Bitmap image;
  ASSERT_TRUE(image.LoadFile(path));
  std::filesystem::remove(path);
  auto dc = DC::CreateImage(3, 1, RGB(255, 255, 255));
  ASSERT_TRUE(dc->DrawBitmap(image, {0, 0, 3, 1}));
  EXPECT_EQ(dc->GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_TRUE(Near(dc->GetPixel(1, 0), RGB(127, 127, 255), 2)) << std::hex << dc->GetPixel(1, 0);
  EXPECT_EQ(dc->GetPixel(2, 0), RGB(255, 255, 255));
}

TEST(ImageLoader, RefusesWhatItCannotRead) {
  std::string bmp = MakeBmp(2, 2, 8, {0}, std::string(8, '\0'));
  std::string huge = bmp;
  huge[18] = '\xff';  // width 0x...FF: far beyond any limit
  huge[19] = '\xff';
  huge[20] = '\x7f';
  std::string rle4 = MakeBmp(2, 2, 4, {0}, std::string(8, '\0'), 1);
  std::string pngHuge = MakePng(1, 1, 0, {std::string("\x00", 1)});
  pngHuge[16] = '\x7f';  // IHDR width beyond the limit (CRC no longer matches either)
  struct Bad {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty", ""},
               {"unknown", "GIF89a......"},
               {"bmp short header", bmp.substr(0, 40)},
               {"bmp huge width", huge},
               {"bmp 4-bit run-length", rle4},
               {"png huge", pngHuge},
               {"png only signature", std::string("\x89PNG\r\n\x1a\n", 8)},
               {"jpeg only start", std::string("\xff\xd8", 2)}};
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap image(1, 1);
    EXPECT_FALSE(LoadImageBytes(c.bytes, image));
    EXPECT_TRUE(image.IsEmpty());
  }
}

TEST(ImageLoader, EveryCutOfEveryFixtureStaysInsideItsBuffers) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    for (size_t cut = 0; cut < c.bytes.size(); ++cut) {
      // A heap copy of exactly the cut length, so the sanitizer sees any read past it.
      std::vector<char> copy(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      Bitmap image;
      if (LoadImageBytes(std::string_view(copy.data(), copy.size()), image)) {
        EXPECT_EQ(image.Width(), c.width);
      }
    }
  }
}

TEST(Dib, StretchDIBitsDrawsBottomUpRowsUpright) {
  BITMAPINFOHEADER h;
  h.biWidth = 2;
  h.biHeight = 2;
  h.biBitCount = 8;
  RGBQUAD colors[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // red, blue
  const uint8_t bits[8] = {0, 0, 0, 0, 1, 1, 0, 0};      // bottom row red, top row blue
  auto dc = DC::CreateImage(4, 4);
  EXPECT_EQ(StretchDIBits(*dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, sizeof bits, h, colors, 2), 2);
  EXPECT_EQ(dc->GetPixel(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dc->GetPixel(3, 1), RGB(0, 0, 255));
  EXPECT_EQ(dc->GetPixel(0, 2), RGB(255, 0, 0));
  EXPECT_EQ(dc->GetPixel(3, 3), RGB(255, 0, 0));
  // Data shorter than the rows: what is missing is not read.
  auto dc2 = DC::CreateImage(2, 2);
  EXPECT_EQ(StretchDIBits(*dc2, 0, 0, 2, 2, 0, 0, 2, 2, bits, 3, h, colors, 2), 2);
  EXPECT_EQ(dc2->GetPixel(0, 1), RGB(255, 0, 0));
}

TEST(Dib, TransparentBltLeavesOutTheKeyColour) {
  Bitmap picture(2, 1, RGB(0, 255, 0));
  auto source = DC::CreateCompatibleDC();
  source->SelectObject(&picture);
  source->SetPixel(1, 0, RGB(255, 0, 255));
  auto dc = DC::CreateImage(4, 2, RGB(10, 20, 30));
  ASSERT_TRUE(TransparentBlt(*dc, 0, 0, 4, 2, *source, 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(dc->GetPixel(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(dc->GetPixel(1, 1), RGB(0, 255, 0));
  EXPECT_EQ(dc->GetPixel(2, 0), RGB(10, 20, 30));
  EXPECT_EQ(dc->GetPixel(3, 1), RGB(10, 20, 30));
}

}  // namespace
