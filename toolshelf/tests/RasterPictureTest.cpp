/*
 * Tests CRasterPicture by building picture files in memory, writing them to a temporary directory
 * and loading them by path. The result is then judged by its error code, its header and bits, and
 * the pixels that Draw leaves on an image surface. Small encoders turn rows of indexes or samples
 * into PCX, BMP, TIFF, JPEG and drawing-preview bytes; a computed pattern gives the expected
 * colour of a pixel independently of the decoder. Damaged inputs are made by cutting valid bytes
 * or overwriting header fields at fixed offsets. Load comes before Draw, and the drawn rectangle
 * and hot-spot hits are checked after a Draw because they are in surface coordinates.
 */
#include "../../platform/gfx/tests/ImageFixtures.h"
#include "Netpbm.h"
#include "PictureFixtures.h"
#include "RasterPicture.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

// Fixture specs name only the fields a case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace picturefixtures;
using gfx::RGB;

constexpr gfx::COLORREF kButtonFace = RGB(240, 240, 240);
constexpr gfx::COLORREF kWhite = RGB(255, 255, 255);
// Handed to the constructor by Load; the rectangle that decides placement in these tests is the
// one given to Draw, often 100 x 100 or the picture's own size.
const gfx::RECT kClient{0, 0, 200, 200};

// With the defaults, `from` equals `to`, so the colour replacement changes nothing. A case that
// compares exact pixels passes stretch 0, which draws at the picture's own size.
std::unique_ptr<CRasterPicture> Load(const std::string& path, uint16_t stretch = 1,
                                     gfx::COLORREF from = kButtonFace, gfx::COLORREF to = kButtonFace) {
  return std::make_unique<CRasterPicture>(path, kClient, from, to, kWhite, stretch, 0);
}

// An 8-bit PCX, top-down rows of indexes.
std::string Pcx8(int width, int height, const std::string& rows, const std::string& palette = Palette()) {
  // Rows are encoded one at a time, so no run crosses a row end. `rows` must hold width * height
  // bytes. The bytes per line equal the width, so an odd width gets no padding: 3 x 2 pixels are
  // two lines of 3 bytes.
  std::string body;
  for (int y = 0; y < height; ++y) body += PcxEncode(rows.substr(static_cast<size_t>(y) * width, width));
  return MakePcx(width, height, 1, width, body, palette);
}

// A grey colour table of 256 entries.
std::vector<uint32_t> GreyColors() {
  std::vector<uint32_t> colors;
  // The multiplication copies i into three bytes, so 5 becomes 0x050505 and the channel order does
  // not matter.
  for (uint32_t i = 0; i < 256; ++i) colors.push_back(i * 0x010101);
  return colors;
}

// The table handed over has 256 entries whatever `colorsUsed` claims, so a case can vary the
// claimed count alone. `bits` must already be padded to 4 bytes per row.
std::string Bmp(int width, int height, int bitCount, uint32_t colorsUsed, const std::string& bits) {
  return imagefixtures::MakeBmp(width, height, bitCount,
                                bitCount == 8 ? GreyColors() : std::vector<uint32_t>{}, bits, 0, colorsUsed);
}

// A JPEG with an APP0 segment inserted after its start marker.
std::string WithApp0(const std::string& jpeg, const std::string& payload) {
  // The segment length is stored high byte first and counts its own two bytes but not the marker.
  // A payload of 57614 bytes gives 57616, stored as e1 10. The payload may therefore be at most
  // 65533 bytes.
  std::string seg = "\xff\xe0";
  seg += static_cast<char>((payload.size() + 2) >> 8);
  seg += static_cast<char>((payload.size() + 2) & 0xFF);
  return jpeg.substr(0, 2) + seg + payload + jpeg.substr(2);
}

// Four bytes per entry, blue, green, red and a zero, so entry i starts at 4 * i and the table is
// 1024 bytes long. Being grey it reads the same in either channel order until a test overwrites
// entries.
std::string Grey256Table() {
  std::string t;
  for (int i = 0; i < 256; ++i) t += std::string(3, static_cast<char>(i)) + '\0';
  return t;
}

// The test pattern: colour of pixel (x, y), and for 8-bit pictures its index and the colour table.
gfx::COLORREF PatternColor(int x, int y) {
  // Each channel steps differently in x and y: (1, 0) is 7, 0, 1 and (0, 1) is 1, 5, 3. Swapped
  // channels, a flipped picture or a wrong row stride therefore change the colours.
  return RGB((x * 7 + y) % 256, (y * 5) % 256, (x + y * 3) % 256);
}
int PatternIndex(int x, int y) {
  // One step right adds 3 and one step down adds 11, modulo 256: pixel (36, 22) is 108 + 242 =
  // 350, index 94.
  return (x * 3 + y * 11) % 256;
}
gfx::COLORREF TableColor(int i) {
  // Red alone already differs for each index, so a wrong index always gives a wrong colour. Index
  // 10 is 10, 245, 114.
  return RGB(i, 255 - i, (i * 37) % 256);
}
gfx::COLORREF PatternTableColor(int x, int y) {
  return TableColor(PatternIndex(x, y));
}
std::vector<uint32_t> PatternTable() {
  std::vector<uint32_t> t;
  for (int i = 0; i < 256; ++i) {
    gfx::COLORREF c = TableColor(i);
    // A COLORREF has red in its low byte, while a BMP colour table entry has blue there, so the
    // channels are repacked. Index 10 becomes 0x0AF572.
    t.push_back((gfx::GetRValue(c) << 16) | (gfx::GetGValue(c) << 8) | gfx::GetBValue(c));
  }
  return t;
}

// The pattern's rows as a file stores them: 8 bits (indexes) or samples in the order given, padded
// to `align` bytes, top-down or bottom-up.
std::string PatternRows(int width, int height, int bitCount, bool topDown, const char* order = "bgr",
                        int align = 4) {
  std::string rows;
  for (int r = 0; r < height; ++r) {
    // Stored row r is picture row y: in a bottom-up file of 23 rows the first stored row is y =
    // 22. The pattern is computed from y, so both orders describe the same picture.
    int y = topDown ? r : height - 1 - r;
    std::string row;
    for (int x = 0; x < width; ++x) {
      if (bitCount == 8) {
        // An index is one byte per pixel, so `order` has no effect here.
        row += static_cast<char>(PatternIndex(x, y));
        continue;
      }
      gfx::COLORREF c = PatternColor(x, y);
      // One byte is added per letter of `order`; a letter other than r or g gives blue.
      for (const char* o = order; *o; ++o)
        row += static_cast<char>(*o == 'r'   ? gfx::GetRValue(c)
                                 : *o == 'g' ? gfx::GetGValue(c)
                                             : gfx::GetBValue(c));
    }
    // Rounds the row up to a multiple of `align`: 37 pixels of 24 bits are 111 bytes and become
    // 112, 37 indexes become 40. With align 1 the row keeps its length, as TIFF strips and PPM
    // need.
    row.resize((row.size() + align - 1) / align * align, '\0');
    rows += row;
  }
  return rows;
}

// Pixels of a picture drawn unscaled, rows top-down.
std::vector<gfx::COLORREF> Drawn(CRasterPicture& picture) {
  // The result is indexed y * w + x. The picture must be loaded with stretch 0 and report a
  // positive biHeight, also for a file stored top-down, since h sizes both the surface and the
  // loops.
  int w = picture.GetInfoHeader().biWidth, h = picture.GetInfoHeader().biHeight;
  // The fill colour is one that pixels left undrawn keep, so a gap in the drawing shows up in the
  // comparison.
  auto dc = gfx::DC::CreateImage(w, h, RGB(1, 2, 3));
  EXPECT_TRUE(picture.Draw(*dc, 0, 0, w, h, PLACE_TOP | PLACE_LEFT, kWhite));
  std::vector<gfx::COLORREF> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(dc->GetPixel(x, y));
  return pixels;
}

// Growth of the process's peak resident memory while `work` runs, in kB; -1 where the system cannot
// reset the peak.
long PeakGrowthKb(const std::function<void()>& work) {
  // Finds the line starting with the field name and returns its number; atol skips the blanks
  // before it and stops at the unit. Gives -1 if the file cannot be read or has no such line.
  auto status = [](const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1L;
  };
  {
    // Writing 5 to this Linux file sets the peak resident size back to the current one; without it
    // an earlier, larger peak would hide the growth. The flush inside the test makes a refused
    // write visible at once.
    std::ofstream reset("/proc/self/clear_refs");
    if (!(reset << "5" << std::flush)) return -1;
  }
  // Taken after the reset and before the work, so the difference from the later peak also counts
  // memory that `work` has already released.
  long before = status("VmRSS:");
  work();
  long peak = status("VmHWM:");
  return before < 0 || peak < 0 ? -1 : peak - before;
}

// GoogleTest builds a new fixture object for each test, so each has its own `dir` and files
// written by one are not found by another. The fallback test depends on this: it starts without a
// default picture.
class RasterPictureTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    testutil::WriteBytes(dir / name, bytes);
    return dir / name;
  }
  testutil::TempDir dir;
};

TEST_F(RasterPictureTest, RecognisesTheContentNotTheName) {
  // The lengths are given explicitly because the data holds zero bytes, at which a plain string
  // literal would be cut off.
  std::string tiffGrey =
      MakeTiff({.width = 2, .height = 2, .photometric = 1, .pixels = std::string("\x00\x01\x02\x03", 4)});
  // The extra entry sets tag 259, compression, to 5, which is LZW in TIFF. The pixels need not be
  // compressed, as the tag alone is refused.
  std::string tiffLzw = MakeTiff(
      {.width = 2, .height = 2, .photometric = 1, .pixels = std::string(4, '\0'), .extra = {{259, 3, 1, 5}}});
  // The last argument leaves out the marker in front of the 256-colour palette, so the palette
  // bytes are there but cannot be recognised.
  std::string pcxNoMarker = MakePcx(2, 1, 1, 2, PcxEncode("\x01\x02"), Palette(), false);
  std::string bmp8 = Bmp(2, 1, 8, 0, std::string("\x01\x02\x00\x00", 4));
  // A type of -1 means that the content type is not checked. The first case is a PCX named .bmp. A
  // claimed colour count of 0 or 255 is accepted for 8 bits, while 100 gives IMG_COLORCOUNT
  // although the table handed to the builder is the same.
  struct Case {
    const char* name;
    std::string bytes;
    int error;
    int type;
  } cases[] = {
      {"x.bmp", Pcx8(2, 1, "\x01\x02"), IMG_OK, CONTENT_PCX8},
      {"a.pcx", MakePcx(1, 1, 3, 1, PcxEncode("\x10\x20\x30")), IMG_OK, CONTENT_PCX24},
      {"a.bmp", bmp8, IMG_OK, CONTENT_BMP8},
      {"b.bmp", Bmp(1, 1, 8, 255, std::string("\x01\x00\x00\x00", 4)), IMG_OK, CONTENT_BMP8},
      {"c.bmp", Bmp(1, 1, 24, 0, std::string("\x01\x02\x03\x00", 4)), IMG_OK, CONTENT_BMP24},
      {"a.tif", tiffGrey, IMG_OK, CONTENT_TIFF_GREY},
      {"dwg.dwg", "AC1024" + std::string(40, '\0'), IMG_UNKNOWN, -1},
      {"mm.tif", std::string("MM\x2a\x00\x00\x00\x00\x08", 8), IMG_MOTOROLA, -1},
      {"mm2.tif", std::string("MM\x00\x2a\x00\x00\x00\x08", 8), IMG_UNKNOWN, -1},
      {"lzw.tif", tiffLzw, IMG_COMPRESSED, -1},
      {"100.bmp", Bmp(2, 1, 8, 100, std::string("\x01\x02\x00\x00", 4)), IMG_COLORCOUNT, -1},
      {"16.bmp", Bmp(2, 1, 16, 0, std::string(4, '\0')), IMG_BITDEPTH, -1},
      {"nomarker.pcx", pcxNoMarker, IMG_NOPALETTE, -1},
      {"text.pcx", "hello", IMG_UNKNOWN, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = Load(Write(c.name, c.bytes));
    EXPECT_EQ(picture->GetError(), c.error);
    EXPECT_EQ(picture->IsLoaded(), c.error == IMG_OK);
    if (c.type >= 0) {
      EXPECT_EQ(picture->GetContentType(), c.type);
    }
    // A refused file must leave the surface alone, so the fill colour is still there after Draw
    // returns false.
    if (c.error != IMG_OK) {
      auto dc = gfx::DC::CreateImage(20, 20, RGB(1, 2, 3));
      EXPECT_FALSE(picture->Draw(*dc, 0, 0, 20, 20, 0, kWhite));
      EXPECT_EQ(dc->GetPixel(10, 10), RGB(1, 2, 3));
    }
  }
}

TEST_F(RasterPictureTest, KeepsWidthAndPadsRows) {
  std::string rows;
  // 7 pixels of 3 bytes are 21, padded to a stride of 24, and two rows make 48. BMP rows are
  // stored bottom-up, so the first row, all zeros, is the bottom one and gives the black
  // bottom-left colour; mixing up the rows would give grey 100.
  for (int y = 0; y < 2; ++y) rows += std::string(21, static_cast<char>(y * 100)) + std::string(3, '\0');
  auto picture = Load(Write("w7.bmp", Bmp(7, 2, 24, 0, rows)));
  ASSERT_EQ(picture->GetError(), IMG_OK);
  EXPECT_EQ(picture->GetInfoHeader().biWidth, 7);
  EXPECT_EQ(picture->GetRowStride(), 24u);
  EXPECT_EQ(picture->GetBits().size(), 48u);
  EXPECT_EQ(picture->GetBottomLeftColor(), RGB(0, 0, 0));
}

TEST_F(RasterPictureTest, DecodesEveryLayoutUpright) {
  // Three rows, top to bottom: red, green, blue (24 bits), or indexes 1, 2, 3.
  std::string rgbRows = std::string("\xff\x00\x00\xff\x00\x00", 6) +
                        std::string("\x00\xff\x00\x00\xff\x00", 6) +
                        std::string("\x00\x00\xff\x00\x00\xff", 6);
  // A TIFF colour map holds 256 reds, then the greens, then the blues, as 16-bit values: 3 * 512 =
  // 1536 bytes. The 8-bit value goes into the high byte, the second in little-endian order, so the
  // green of index 2 is at 512 + 5 = 517.
  std::string map(1536, '\0');
  auto setMap = [&](int i, int r, int g, int b) {
    map[2 * i + 1] = static_cast<char>(r);
    map[512 + 2 * i + 1] = static_cast<char>(g);
    map[1024 + 2 * i + 1] = static_cast<char>(b);
  };
  setMap(1, 255, 0, 0);
  setMap(2, 0, 255, 0);
  setMap(3, 0, 0, 255);
  std::string indexRows = std::string("\x01\x01\x02\x02\x03\x03", 6);
  std::string palette = Palette();
  // Palette entries are 3 bytes, so offset 3 is index 1 and the 9 bytes set indexes 1 to 3 to red,
  // green and blue.
  palette.replace(3, 9, std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff", 9));
  std::string pcx24Body;
  for (int y = 0; y < 3; ++y) {
    std::string row;
    for (int plane = 0; plane < 3; ++plane) row += std::string(2, plane == y ? '\xff' : '\0');
    pcx24Body += PcxEncode(row);
  }
  std::string table = Grey256Table();
  // Entries are 4 bytes with blue first, so offset 4 is index 1 and its bytes 00 00 ff 00 are red.
  // Green and blue follow as indexes 2 and 3.
  table.replace(4, 12, std::string("\x00\x00\xff\x00\x00\xff\x00\x00\xff\x00\x00\x00", 12));
  // The preview is stored bottom-up like a BMP, so the blue row, index 3, comes first. Each row of
  // 2 bytes is padded to 4.
  std::string previewRows = std::string("\x03\x03\x00\x00\x02\x02\x00\x00\x01\x01\x00\x00", 12);
  struct Case {
    const char* name;
    std::string bytes;
    int type;
  } cases[] = {
      {"tiff rgb two strips",
       MakeTiff(
           {.width = 2, .height = 3, .photometric = 2, .samples = 3, .pixels = rgbRows, .rowsPerStrip = 2}),
       CONTENT_TIFF_RGB},
      {"tiff rgb three strips",
       MakeTiff(
           {.width = 2, .height = 3, .photometric = 2, .samples = 3, .pixels = rgbRows, .rowsPerStrip = 1}),
       CONTENT_TIFF_RGB},
      {"tiff colour map",
       MakeTiff({.width = 2, .height = 3, .photometric = 3, .pixels = indexRows, .colorMap = map}),
       CONTENT_TIFF_MAP},
      {"pcx 8", MakePcx(2, 3, 1, 2, PcxEncode(indexRows), palette), CONTENT_PCX8},
      {"pcx 24", MakePcx(2, 3, 3, 2, pcx24Body), CONTENT_PCX24},
      {"preview AC1015", MakeDrawing("AC1015", 2, 3, table, previewRows), CONTENT_PREVIEW},
      {"tool tiff", testutil::ReadBytes(testutil::DataFile("pictures/tool24.tif")), CONTENT_TIFF_RGB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same neutral file name serves all cases, so the format has to be found from the bytes.
    // Stretch 0 and the top-left placement make surface and picture coordinates equal.
    auto picture = Load(Write("p.bin", c.bytes), 0);
    ASSERT_EQ(picture->GetError(), IMG_OK);
    EXPECT_EQ(picture->GetContentType(), c.type);
    auto dc = gfx::DC::CreateImage(10, 10, kWhite);
    ASSERT_TRUE(picture->Draw(*dc, 0, 0, 10, 10, PLACE_TOP | PLACE_LEFT, kWhite));
    if (std::string(c.name) == "tool tiff") {
      // Colour of pixel (x, y) is colour (x + y) % 5 of red, green, blue, yellow, white.
      const gfx::COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                                      kWhite};
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(dc->GetPixel(x, y), colors[(x + y) % 5]) << x << "," << y;
      continue;
    }
    // One pixel from each row is enough to catch an upside-down picture, swapped channels or a
    // strip put in the wrong place.
    EXPECT_EQ(dc->GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dc->GetPixel(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(dc->GetPixel(1, 2), RGB(0, 0, 255));
    EXPECT_EQ(picture->GetBottomLeftColor(), RGB(0, 0, 255));
  }
}

TEST_F(RasterPictureTest, ToolMadeFilesDecode) {
  const gfx::COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), kWhite};
  // The expected colours are the same for all four files, so the palette and 24-bit variants must
  // agree. The surface is exactly 5 x 4, so placement 0, which centres, leaves no offset.
  for (const char* name : {"tool8.pcx", "tool24.pcx", "tool24.bmp", "tool8.bmp"}) {
    SCOPED_TRACE(name);
    auto picture = Load(testutil::DataFile(std::string("pictures/") + name), 0);
    ASSERT_EQ(picture->GetError(), IMG_OK);
    auto dc = gfx::DC::CreateImage(5, 4, RGB(1, 1, 1));
    ASSERT_TRUE(picture->Draw(*dc, 0, 0, 5, 4, 0, kWhite));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(dc->GetPixel(x, y), colors[(x + y) % 5]) << x << "," << y;
  }
}

TEST_F(RasterPictureTest, PcxRunsAreCutAtTheRowEndAndShortRowsFilledWhite) {
  // Row 1: a run of 63 ones for a row of 3; row 2 follows as 2, 3, 4 (bytes per line 3, width 4).
  std::string body = std::string("\xff\x01\x02\x03\x04", 5);
  auto picture = Load(Write("cut.pcx", MakePcx(4, 2, 1, 3, body, Palette())), 0);
  ASSERT_EQ(picture->GetError(), IMG_OK);
  const auto& bits = picture->GetBits();  // bottom-up, stride 4
  // The top row is the second group of four bytes, because the bits are kept bottom-up.
  EXPECT_EQ(std::vector<uint8_t>(bits.begin() + 4, bits.begin() + 8), (std::vector<uint8_t>{1, 1, 1, 255}));
  EXPECT_EQ(std::vector<uint8_t>(bits.begin(), bits.begin() + 4), (std::vector<uint8_t>{2, 3, 4, 255}));
}

TEST_F(RasterPictureTest, ShowsAJpegFromItsThumbnail) {
  std::string photo = testutil::ReadBytes(testutil::DataFile("pictures/photo.jpg"));
  std::string thumbJpeg = testutil::ReadBytes(testutil::DataFile("pictures/thumb.jpg"));
  ASSERT_FALSE(photo.empty());
  std::string rgb;
  for (int i = 0; i < 160 * 120; ++i) rgb += std::string("\x00\xc0\x00", 3);
  // The bytes a0 78 are the thumbnail size, 160 x 120, followed by 57600 bytes of RGB. The size is
  // a literal of its own, appended after the counted one.
  std::string jfif = std::string("JFIF\0\x01\x02\x00\x00\x01\x00\x01", 12) + "\xa0\x78" + rgb;
  // The byte after JFXX and its zero tells how the thumbnail is stored: 13 for RGB, 10 for an
  // embedded JPEG, 11 for a palette with indexes. The embedded JPEG carries its own size, so no a0
  // 78 precedes it.
  std::string jfxx13 = std::string("JFXX\0\x13", 6) + "\xa0\x78" + rgb;
  std::string jfxx10 = std::string("JFXX\0\x10", 6) + thumbJpeg;
  std::string indexes(160 * 120, '\x05');
  std::string pal(768, '\0');
  // Index 5 starts at byte 15 of the palette, and byte 16 is its green. All pixels have index 5,
  // so this variant shows the same green, c0 or 192, as the RGB ones.
  pal[5 * 3 + 1] = '\xc0';
  std::string jfxx11 = std::string("JFXX\0\x11", 6) + "\xa0\x78" + pal + indexes;
  for (const auto& [name, payload] : std::vector<std::pair<std::string, std::string>>{
           {"jfif", jfif}, {"jfxx rgb", jfxx13}, {"jfxx jpeg", jfxx10}, {"jfxx palette", jfxx11}}) {
    SCOPED_TRACE(name);
    auto picture = Load(Write("t.jpg", WithApp0(photo, payload)), 0);
    ASSERT_EQ(picture->GetError(), IMG_OK);
    EXPECT_EQ(picture->GetContentType(), CONTENT_JPEG);
    // The photo itself is 64 x 48, so a width of 160 proves that the thumbnail was used. The
    // palette variant is expected as 24 bits too.
    EXPECT_EQ(picture->GetInfoHeader().biWidth, 160);
    EXPECT_EQ(picture->GetInfoHeader().biHeight, 120);
    EXPECT_EQ(picture->GetInfoHeader().biBitCount, 24);
    gfx::COLORREF c = picture->GetBottomLeftColor();
    // Ranges rather than exact values, since JPEG is lossy; 192 lies above the limit of 176.
    EXPECT_LT(gfx::GetRValue(c), 16);
    EXPECT_GT(gfx::GetGValue(c), 176);
  }
  // Without a thumbnail: the whole picture, red left and blue right.
  auto whole = Load(Write("w.jpg", photo), 0);
  ASSERT_EQ(whole->GetError(), IMG_OK);
  EXPECT_EQ(whole->GetInfoHeader().biWidth, 64);
  EXPECT_EQ(whole->GetInfoHeader().biHeight, 48);
  auto dc = gfx::DC::CreateImage(64, 48);
  whole->Draw(*dc, 0, 0, 64, 48, 0, kWhite);
  // Sampled well inside the two halves, away from the edge where red and blue may blend.
  EXPECT_GT(gfx::GetRValue(dc->GetPixel(4, 4)), 160);
  EXPECT_GT(gfx::GetBValue(dc->GetPixel(60, 40)), 160);
  // A JPEG the decoder cannot read.
  EXPECT_EQ(Load(Write("bad.jpg", std::string("\xff\xd8\xff\xd9", 4)))->GetError(), IMG_SHORTREAD);
}

TEST_F(RasterPictureTest, MapsColourTablesOnly) {
  // Here white is to be replaced by the button colour. The PCX holds index 255, whose palette
  // entry is white, and the 24-bit BMP holds a white pixel directly; the first must change and the
  // second must not.
  auto pcx = Load(Write("w.pcx", Pcx8(2, 1, "\xff\xff")), 0, kWhite, kButtonFace);
  auto bmp24 =
      Load(Write("w.bmp", Bmp(1, 1, 24, 0, std::string("\xff\xff\xff\x00", 4))), 0, kWhite, kButtonFace);
  // Both pictures go onto one surface: the PCX covers x 0 and 1, the BMP x 2.
  auto dc = gfx::DC::CreateImage(4, 1);
  ASSERT_TRUE(pcx->Draw(*dc, 0, 0, 2, 1, PLACE_LEFT | PLACE_TOP, kWhite));
  ASSERT_TRUE(bmp24->Draw(*dc, 2, 0, 1, 1, PLACE_LEFT | PLACE_TOP, kWhite));
  EXPECT_EQ(dc->GetPixel(0, 0), kButtonFace);
  EXPECT_EQ(pcx->GetBottomLeftColor(), kButtonFace);
  EXPECT_EQ(dc->GetPixel(2, 0), kWhite);
}

TEST_F(RasterPictureTest, PlacesAndScales) {
  // A 10 x 40 picture (tall) and a 40 x 10 one (wide), both red with a blue bottom-left pixel.
  auto picture = [&](int w, int h) {
    // The rows are top-down, so y == h - 1 is the bottom row. The single blue pixel there reveals
    // a mirrored or upside-down result.
    std::string rows;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) rows += (x == 0 && y == h - 1) ? '\x02' : '\x01';
    std::string pal = Palette();
    // Offset 6 is palette entry 2, which becomes blue.
    pal.replace(6, 3, std::string("\x00\x00\xff", 3));
    return Write(std::to_string(w) + "x" + std::to_string(h) + ".pcx", Pcx8(w, h, rows, pal));
  };
  std::string tall = picture(10, 40), wide = picture(40, 10);
  // Fitting 10 x 40 into 100 x 100 scales by 2.5 to 25 x 100, so placed right it starts at 75. The
  // centred half of 37.5 is 38 across but 37 down. 0x30 fills both directions; 0x10 or 0x20 alone
  // stretches one and starts the other at 0. With 0x0C the smaller picture keeps its size and is
  // centred in spite of PLACE_RIGHT.
  struct Case {
    const char* name;
    std::string path;
    uint16_t stretch;
    int placement;
    gfx::RECT drawn;
  } cases[] = {
      {"fit tall right", tall, 4, PLACE_RIGHT, {75, 0, 100, 100}},
      {"fit tall left", tall, 4, PLACE_LEFT, {0, 0, 25, 100}},
      {"fit tall centred", tall, 4, 0, {38, 0, 63, 100}},
      {"fit wide bottom", wide, 4, PLACE_BOTTOM, {0, 75, 100, 100}},
      {"fit wide centred", wide, 4, 0, {0, 37, 100, 62}},
      {"fill", wide, 0x30, 0, {0, 0, 100, 100}},
      {"width", wide, 0x10, 0, {0, 0, 100, 10}},
      {"height", wide, 0x20, 0, {0, 0, 40, 100}},
      {"unscaled centred", wide, 0, 0, {30, 45, 70, 55}},
      {"unscaled bottom right", wide, 0, PLACE_BOTTOM | PLACE_RIGHT, {60, 90, 100, 100}},
      {"no enlarge", wide, 0x0C, PLACE_RIGHT, {30, 45, 70, 55}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = Load(c.path, c.stretch);
    ASSERT_EQ(p->GetError(), IMG_OK);
    auto dc = gfx::DC::CreateImage(100, 100, kWhite);
    ASSERT_TRUE(p->Draw(*dc, 0, 0, 100, 100, c.placement, kWhite));
    // Right and bottom are exclusive, so the last drawn pixel is at right - 1 and bottom - 1.
    EXPECT_EQ(p->GetDrawnRect(), c.drawn);
    EXPECT_EQ(dc->GetPixel(c.drawn.left + 1, c.drawn.top), RGB(255, 0, 0));
    EXPECT_EQ(dc->GetPixel(c.drawn.left, c.drawn.bottom - 1), RGB(0, 0, 255));
    EXPECT_EQ(dc->GetPixel(c.drawn.right - 1, c.drawn.bottom - 1), RGB(255, 0, 0));
    // A rectangle ending at 100 has no pixel beyond it on the surface, so the background is
    // checked just where there is room.
    if (c.drawn.right < 100) {
      EXPECT_EQ(dc->GetPixel(c.drawn.right, c.drawn.top), kWhite);
    }
    if (c.drawn.left > 0) {
      EXPECT_EQ(dc->GetPixel(c.drawn.left - 1, c.drawn.top), kWhite);
    }
  }
}

TEST_F(RasterPictureTest, TransparentFitLeavesTheKeyColourOut) {
  // Left half index 1 (red), right half index 255 (white, the bottom-left is red).
  std::string rows;
  // Four pixels become 40, so red covers x 0 to 19 and white x 20 to 39.
  for (int y = 0; y < 4; ++y) rows += std::string("\x01\x01\xff\xff", 4);
  auto p = Load(Write("k.pcx", Pcx8(4, 4, rows)), 0x44);
  ASSERT_EQ(p->GetError(), IMG_OK);
  ASSERT_EQ(p->GetBottomLeftColor(), RGB(255, 0, 0));
  auto dc = gfx::DC::CreateImage(40, 40, RGB(9, 9, 9));
  // The key colour comes from the picture's bottom-left pixel, red. White is then an ordinary
  // colour and must be drawn.
  ASSERT_TRUE(p->Draw(*dc, 0, 0, 40, 40, 0, p->GetBottomLeftColor()));
  EXPECT_EQ(dc->GetPixel(5, 20), RGB(9, 9, 9));  // key colour left out
  EXPECT_EQ(dc->GetPixel(35, 20), kWhite);
  EXPECT_EQ(p->GetDrawnRect(), (gfx::RECT{0, 0, 40, 40}));
}

TEST_F(RasterPictureTest, HotSpotsHitTheInnerOneAndHighlight) {
  TiffSpec t{.width = 20, .height = 20, .photometric = 1, .pixels = std::string(400, '\0')};
  // The numbers are left, right, top, bottom, unlike the left, top, right, bottom of a RECT. The
  // second spot lies inside the first, and so does the third, along the right edge.
  t.hotspots = {{"Aussen", {0, 20, 0, 20}}, {"Innen", {5, 10, 5, 10}}, {"Rechts", {15, 20, 0, 20}}};
  auto p = Load(Write("h.tif", MakeTiff(t)), 0x30);
  ASSERT_EQ(p->GetError(), IMG_OK);
  ASSERT_EQ(p->GetHotspots().size(), 3u);
  EXPECT_EQ(p->GetHotspots()[1].name, "Innen");
  auto dc = gfx::DC::CreateImage(40, 40, kWhite);
  ASSERT_TRUE(p->Draw(*dc, 0, 0, 40, 40, 0, kWhite));  // doubled
  // `current` is the spot in surface coordinates: drawn at twice its size, 5 to 10 becomes 10 to
  // 20. The hits below use these coordinates, so the Draw has to come first.
  EXPECT_EQ(p->GetHotspots()[1].current, (gfx::RECT{10, 10, 20, 20}));
  EXPECT_EQ(p->HitTest(12, 12), 1);
  EXPECT_EQ(p->HitTest(2, 2), 0);
  // The point lies in spot 0, 40 x 40 on the surface, and in spot 2, 10 x 40; a point outside both
  // gives -1.
  EXPECT_EQ(p->HitTest(35, 5), 2);  // the smaller of two
  EXPECT_EQ(p->HitTest(50, 50), -1);
  // Selecting sets the highlight bit in the stretch mode; the frame is looked for after another
  // Draw.
  p->SelectHotspot(1);
  EXPECT_TRUE(p->GetStretchMode() & STRETCH_HIGHLIGHT);
  ASSERT_TRUE(p->Draw(*dc, 0, 0, 40, 40, 0, kWhite));
  const gfx::COLORREF green = RGB(0, 255, 0);
  // The frame is 3 pixels thick and lies inside the spot: x 10 to 12 at the left edge, y 17 to 19
  // at the bottom one. The pixels at x 9 and 13 keep the picture's black.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dc->GetPixel(10 + i, 15), green);
    EXPECT_EQ(dc->GetPixel(15, 19 - i), green);
  }
  EXPECT_EQ(dc->GetPixel(13, 15), RGB(0, 0, 0));
  EXPECT_EQ(dc->GetPixel(9, 15), RGB(0, 0, 0));
  p->ClearHotspot();
  EXPECT_EQ(p->GetSelectedHotspot(), -1);
  EXPECT_FALSE(p->GetStretchMode() & STRETCH_HIGHLIGHT);
}

TEST_F(RasterPictureTest, FallsBackToDefaultThenToTheBuiltInPicture) {
  // Has to run before Default.PCX is written, because the directory must hold no default picture
  // for the built-in one to be used. Both substitutes count as loaded although their error is not
  // IMG_OK, so the two must not be treated as the same question.
  auto builtIn = Load(dir / "missing.pcx");
  EXPECT_EQ(builtIn->GetError(), IMG_BUILTIN);
  EXPECT_TRUE(builtIn->IsLoaded());
  EXPECT_TRUE(builtIn->IsBuiltIn());
  EXPECT_EQ(builtIn->GetInfoHeader().biWidth, 158);
  EXPECT_EQ(builtIn->GetInfoHeader().biHeight, 52);
  Write("Default.PCX", Pcx8(2, 1, "\x01\x01"));
  auto fallback = Load(dir / "missing.pcx");
  EXPECT_EQ(fallback->GetError(), IMG_DEFAULT);
  EXPECT_TRUE(fallback->IsLoaded());
  EXPECT_EQ(fallback->GetInfoHeader().biWidth, 2);
  // The in-use picture is kept, 157 x 72.
  auto inUse = Load(Write("inuse.pcx", BuiltInPicturePcx(BuiltInPicture::InUse)));
  EXPECT_EQ(inUse->GetError(), IMG_OK);
  EXPECT_EQ(inUse->GetInfoHeader().biWidth, 157);
  EXPECT_EQ(inUse->GetInfoHeader().biHeight, 72);
}

TEST_F(RasterPictureTest, CorruptionsGiveTheirErrorAndDrawNothing) {
  std::string map(1536, '\0');
  std::string tiff = MakeTiff({.width = 2,
                               .height = 2,
                               .photometric = 3,
                               .pixels = std::string(4, '\x01'),
                               .colorMap = map,
                               .hotspots = {{"a", {0, 1, 0, 1}}}});
  // Makes the same valid picture with one directory entry set to `value`, as a single 32-bit
  // number, so that a refusal can be traced to that tag.
  auto tiffWith = [&](uint16_t tag, uint32_t value) {
    return MakeTiff({.width = 2,
                     .height = 2,
                     .photometric = 3,
                     .pixels = std::string(4, '\x01'),
                     .colorMap = map,
                     .hotspots = {{"a", {0, 1, 0, 1}}},
                     .extra = {{tag, 4, 1, value}}});
  };
  std::string twoStrips = MakeTiff(
      {.width = 2, .height = 2, .photometric = 1, .pixels = std::string(4, '\x01'), .rowsPerStrip = 1});
  std::string table = Grey256Table();
  std::string preview = MakeDrawing("AC1018", 2, 2, table, std::string(8, '\0'));
  std::string noSection = preview;
  // Offset 13 of a drawing holds the file position of its preview section, here 0x40, and offset
  // 31 of the section holds that of the bitmap header. Zero in either place means there is no
  // preview.
  Set32(noSection, 13, 0);
  std::string noHeader = preview;
  Set32(noHeader, 0x40 + 31, 0);
  std::string farHeader = preview;
  // A header position out of reach is a short read, while a section position past the end, set
  // below, counts as no preview.
  Set32(farHeader, 0x40 + 31, 0x40 + 3000);
  std::string sectionPastEnd = preview;
  Set32(sectionPastEnd, 13, 100000);
  // A section of 36 bytes: too short for a header wherever it says the header is.
  std::string shortSection = preview;
  // The position field takes bytes 31 to 34 of the section, so it still fits into the last 36
  // bytes of the file.
  const uint32_t shortAt = static_cast<uint32_t>(preview.size()) - 36;
  Set32(shortSection, 13, shortAt);
  Set32(shortSection, shortAt + 31, shortAt + 100000);
  std::string hugePcx = Pcx8(2, 1, "\x01\x01");
  // These bytes are the largest x and y, 16 bits each and inclusive: 65535 - 0 + 1 = 65536.
  hugePcx[8] = hugePcx[9] = hugePcx[10] = hugePcx[11] = '\xff';  // 65536 x 65536
  std::string hugeBmp = Bmp(1, 1, 24, 0, std::string(4, '\0'));
  // Offset 18 is the BMP width. Three bytes per pixel of this width do not fit into 32 bits, so
  // the size has to be refused and not wrap round to a small one.
  Set32(hugeBmp, 18, 0x7fffffff);
  // The height of -1 marks a top-down picture and the last argument selects run-length coding. The
  // data are valid, a run of two pixels and the end mark, so it is the combination that is
  // refused.
  std::string negativeRle =
      imagefixtures::MakeBmp(2, -1, 8, GreyColors(), std::string("\x02\x01\x00\x01", 4), 1);
  std::string coreHeader = Bmp(1, 1, 24, 0, std::string(4, '\0'));
  // Offset 14 is the size of the info header; 12 is the old core header, whose fields lie
  // elsewhere.
  Set32(coreHeader, 14, 12);
  std::string noBytesPerLine = MakePcx(2, 1, 1, 0, PcxEncode("\x01\x02"), Palette());
  // One line of 6 bytes is there where the height of 3 needs three.
  std::string pcx24Short = MakePcx(2, 3, 3, 2, PcxEncode(std::string(6, '\x10')));
  // IMG_NOMEMORY covers headers too short to read as well as sizes that are too large, and
  // IMG_SHORTREAD data missing behind a readable header. In the colour table case byte 28, the bit
  // depth, turns a 24-bit header into an 8-bit one with nothing after it. The colour map case
  // starts the 1536-byte map 100 bytes before the end.
  struct Case {
    const char* name;
    std::string bytes;
    int error;
  } cases[] = {
      {"bmp short header", Bmp(1, 1, 24, 0, "").substr(0, 30), IMG_NOMEMORY},
      {"bmp huge", hugeBmp, IMG_NOMEMORY},
      {"bmp top-down run-length", negativeRle, IMG_BITDEPTH},
      {"bmp core header", coreHeader, IMG_BITDEPTH},
      {"pcx 0 bytes per line", noBytesPerLine, IMG_NOMEMORY},
      {"bmp pixels missing", Bmp(4, 4, 24, 0, std::string(20, '\0')), IMG_SHORTREAD},
      {"bmp colour table missing", Bmp(1, 1, 24, 0, "").substr(0, 54).replace(28, 1, "\x08"), IMG_SHORTREAD},
      {"pcx short header", Pcx8(2, 1, "\x01\x01").substr(0, 100), IMG_NOMEMORY},
      {"pcx huge", hugePcx, IMG_NOMEMORY},
      {"pcx 24 rows missing", pcx24Short, IMG_SHORTREAD},
      {"pcx 4 bits", std::string(1, '\x0a') + std::string("\x05\x01\x04", 3) + std::string(124, '\0'),
       IMG_BITDEPTH},
      {"tiff directory outside", std::string("II*\0\xff\xff\x00\x00", 8), IMG_SHORTREAD},
      {"tiff entries cut", tiff.substr(0, 40), IMG_SHORTREAD},
      {"tiff strip outside", tiffWith(273, 100000), IMG_SHORTREAD},
      {"tiff strip count too long", tiffWith(279, 100000), IMG_SHORTREAD},
      {"tiff colour map outside", tiffWith(320, static_cast<uint32_t>(tiff.size()) - 100), IMG_SHORTREAD},
      {"tiff hot spots outside", tiffWith(65494, static_cast<uint32_t>(tiff.size())), IMG_SHORTREAD},
      {"tiff strip array outside", twoStrips.substr(0, twoStrips.size() - 4), IMG_SHORTREAD},
      {"tiff photometric 5", tiffWith(262, 5), IMG_BITDEPTH},
      {"tiff huge", tiffWith(256, 0x7fffffff), IMG_NOMEMORY},
      {"preview section 0", noSection, IMG_NOPREVIEW},
      {"preview header 0", noHeader, IMG_NOPREVIEW},
      {"preview section past end", sectionPastEnd, IMG_NOPREVIEW},
      {"preview header beyond what was read", farHeader, IMG_SHORTREAD},
      {"preview section shorter than a header", shortSection, IMG_SHORTREAD},
      {"preview pixels cut", preview.substr(0, preview.size() - 1), IMG_SHORTREAD},
      {"preview short header", std::string("AC1015\0\0", 8), IMG_NOMEMORY},
      {"empty", "", IMG_UNKNOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = Load(Write("bad.bin", c.bytes));
    EXPECT_EQ(p->GetError(), c.error);
    // Unlike a missing file, a damaged one is not replaced by the default or built-in picture.
    EXPECT_FALSE(p->IsLoaded());
    auto dc = gfx::DC::CreateImage(10, 10, RGB(1, 2, 3));
    EXPECT_FALSE(p->Draw(*dc, 0, 0, 10, 10, 0, kWhite));
    EXPECT_EQ(dc->GetPixel(5, 5), RGB(1, 2, 3));
  }
}

TEST_F(RasterPictureTest, EveryCutOfEveryFixtureStaysInsideItsBuffers) {
  std::string map(1536, '\x40');
  std::string photo = testutil::ReadBytes(testutil::DataFile("pictures/photo.jpg"));
  std::string thumb = testutil::ReadBytes(testutil::DataFile("pictures/thumb.jpg"));
  // Covers the different layouts, strip arrays and header sizes, so that a cut can fall within
  // each structure. The pictures are mostly tiny because each byte of a fixture costs a file and a
  // load.
  std::vector<std::string> fixtures = {
      Pcx8(3, 2, "\x01\x02\x03\x04\x05\x06"),
      MakePcx(2, 2, 3, 2, PcxEncode(std::string(6, 0x33)) + PcxEncode(std::string(6, 0x33))),
      Bmp(3, 2, 8, 0, std::string(8, '\x01')),
      Bmp(3, 2, 24, 0, std::string(24, '\x01')),
      MakeTiff({.width = 2,
                .height = 3,
                .photometric = 3,
                .pixels = std::string(6, '\x01'),
                .rowsPerStrip = 1,
                .colorMap = map,
                .hotspots = {{"ab", {0, 1, 0, 1}}}}),
      MakeTiff({.width = 2,
                .height = 2,
                .photometric = 2,
                .samples = 3,
                .pixels = std::string(12, '\x07'),
                .rowsPerStrip = 1}),
      MakeDrawing("AC1015", 2, 2, Grey256Table(), std::string(8, '\x02')),
      photo,
      WithApp0(photo, std::string("JFXX\0\x10", 6) + thumb),
      testutil::ReadBytes(testutil::DataFile("pictures/tool8.pcx")),
      testutil::ReadBytes(testutil::DataFile("pictures/tool24.tif")),
      imagefixtures::MakeBmp(5, -3, 8, PatternTable(), PatternRows(5, 3, 8, true), 0, 0, 124),
      MakeTiff({.width = 3,
                .height = 3,
                .photometric = 1,
                .offsetType = 3,
                .countType = 3,
                .pixels = std::string(9, '\x05'),
                .rowsPerStrip = 1}),
  };
  for (size_t f = 0; f < fixtures.size(); ++f) {
    SCOPED_TRACE(f);
    const std::string& bytes = fixtures[f];
    // The whole file has to load first; otherwise its cuts could all end at the same early refusal
    // and exercise little.
    ASSERT_EQ(Load(Write("full.bin", bytes))->GetError(), IMG_OK);
    // Starts with the empty file and stops one byte short of the whole. No particular error is
    // demanded, just that IsLoaded and the error agree. Draw is called even on a refused picture,
    // and an access outside a buffer would show as a crash or under a memory checker.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      auto p = Load(Write("cut.bin", bytes.substr(0, cut)));
      EXPECT_EQ(p->IsLoaded(), p->GetError() == IMG_OK);
      auto dc = gfx::DC::CreateImage(8, 8);
      p->Draw(*dc, 0, 0, 8, 8, 0, kWhite);
    }
  }
}

TEST_F(RasterPictureTest, PicturesOtherProgramsWriteDecodeAsNetpbmReadsThem) {
  // Eleven strips take 143 rows and the last has 7. An RGB strip is 13 * 600 = 7800 bytes, so its
  // count fits into 16 bits, but the 90000 bytes in all need 32-bit offsets. The grey picture has
  // 30000 bytes, so its offsets fit into 16 bits too.
  const int w = 200, h = 150;  // 12 strips of 13 rows; the RGB strips end past 64 KB
  std::string grey(static_cast<size_t>(w) * h, '\0');
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) grey[static_cast<size_t>(y) * w + x] = static_cast<char>(PatternIndex(x, y));
  auto greyColor = [](int x, int y) {
    return RGB(PatternIndex(x, y), PatternIndex(x, y), PatternIndex(x, y));
  };
  struct Case {
    std::string name;
    std::string bytes;
    const char* reader;  // netpbm's converter
    // Takes coordinates with y downwards, whichever way the file stores its rows.
    std::function<gfx::COLORREF(int, int)> color;
  };
  std::vector<Case> cases = {
      {"tiff rgb, short byte counts stored past 64 KB",
       MakeTiff({.width = w,
                 .height = h,
                 .photometric = 2,
                 .samples = 3,
                 .countType = 3,
                 .pixels = PatternRows(w, h, 24, true, "rgb", 1),
                 .rowsPerStrip = 13}),
       "tifftopnm", PatternColor},
      {"tiff grey, short offsets and byte counts",
       MakeTiff({.width = w,
                 .height = h,
                 .photometric = 1,
                 .offsetType = 3,
                 .countType = 3,
                 .pixels = grey,
                 .rowsPerStrip = 13}),
       "tifftopnm", greyColor},
      {"bmp 8 bits, 124-byte header",
       imagefixtures::MakeBmp(37, 23, 8, PatternTable(), PatternRows(37, 23, 8, false), 0, 0, 124),
       "bmptopnm", PatternTableColor},
      {"bmp 8 bits, 108-byte header, top-down",
       imagefixtures::MakeBmp(37, -23, 8, PatternTable(), PatternRows(37, 23, 8, true), 0, 0, 108),
       "bmptopnm", PatternTableColor},
      {"bmp 24 bits, top-down", imagefixtures::MakeBmp(37, -23, 24, {}, PatternRows(37, 23, 24, true)),
       "bmptopnm", PatternColor},
      {"bmp 24 bits, 124-byte header",
       imagefixtures::MakeBmp(37, 23, 24, {}, PatternRows(37, 23, 24, false), 0, 0, 124), "bmptopnm",
       PatternColor},
  };
  // The same RGB picture as libtiff writes it (LONG offsets, SHORT byte counts after the strips).
  if (netpbm::Installed("pamtotiff")) {
    // A P6 file is a short text header followed by unpadded RGB rows, top-down, which is why the
    // align is 1.
    std::string ppm = "P6 " + std::to_string(w) + " " + std::to_string(h) + " 255\n" +
                      PatternRows(w, h, 24, true, "rgb", 1);
    std::string in = Write("pattern.ppm", ppm), out = dir / "pamtotiff.tif";
    ASSERT_EQ(std::system(("pamtotiff -rowsperstrip=13 '" + in + "' > '" + out + "' 2>/dev/null").c_str()),
              0);
    cases.push_back({"tiff made by pamtotiff", testutil::ReadBytes(out), "tifftopnm", PatternColor});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Write("picture.bin", c.bytes);
    auto picture = Load(path, 0);
    ASSERT_EQ(picture->GetError(), IMG_OK);
    std::vector<gfx::COLORREF> ours = Drawn(*picture);
    int pw = picture->GetInfoHeader().biWidth, ph = picture->GetInfoHeader().biHeight;
    ASSERT_EQ(static_cast<int>(ours.size()), pw * ph);
    // Counts the wrong pixels so that a bad decode gives one failure instead of up to 30000.
    int wrong = 0;
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) wrong += ours[static_cast<size_t>(y) * pw + x] != c.color(x, y);
    EXPECT_EQ(wrong, 0);
    std::optional<netpbm::Picture> theirs = netpbm::Read(c.reader, path);
    // Without the converter the case ends here, having been checked against the pattern alone.
    if (!netpbm::Installed(c.reader)) continue;
    ASSERT_TRUE(theirs.has_value()) << c.reader << " refused the file";
    ASSERT_EQ(theirs->width, pw);
    ASSERT_EQ(theirs->height, ph);
    // Both lists run row by row from the top, so the comparison is exact, pixel by pixel.
    EXPECT_EQ(theirs->pixels, ours);
  }
}

TEST_F(RasterPictureTest, ClaimedSizesAreRefusedBeforeTheirPixelsAreAllocated) {
  // Files of a few bytes whose headers claim pictures of hundreds of megabytes.
  auto claim = [](int width, int height, int bitCount) {
    std::string bmp = imagefixtures::MakeBmp(1, 1, bitCount, {}, "");
    // Offsets 18 and 22 are the width and height. A negative height, for a top-down file, keeps
    // its bit pattern through the cast.
    Set32(bmp, 18, static_cast<uint32_t>(width));
    Set32(bmp, 22, static_cast<uint32_t>(height));
    return bmp;
  };
  std::string tiff = MakeTiff({.width = 1, .height = 1, .photometric = 2, .samples = 3, .pixels = "abc"});
  // Tags 256 and 257 are the width and height; three bytes of pixels stand against the 108,000,000
  // claimed.
  std::string tiffHuge = MakeTiff({.width = 1,
                                   .height = 1,
                                   .photometric = 2,
                                   .samples = 3,
                                   .pixels = "abc",
                                   .extra = {{256, 4, 1, 6000}, {257, 4, 1, 6000}}});
  std::string pcx = Pcx8(2, 1, "\x01\x01");
  // The largest x and y become 0x176f = 5999, one less than the size.
  pcx[8] = pcx[10] = '\x6f';  // 6000 x 6000
  pcx[9] = pcx[11] = '\x17';
  std::string preview = MakeDrawing("AC1018", 6000, 6000, Grey256Table(), "");
  // 9000 x 9000 is refused for its size at either depth. 6000 x 6000 gets past that check and
  // fails because the file is too short for the pixels, which has to be noticed before a buffer is
  // made for them.
  struct Case {
    const char* name;
    std::string bytes;
    int error;
  } cases[] = {
      {"bmp 9000 x 9000, 8 bits", claim(9000, 9000, 8), IMG_NOMEMORY},
      {"bmp 9000 x 9000, 24 bits", claim(9000, 9000, 24), IMG_NOMEMORY},
      {"bmp 6000 x 6000 top-down", claim(6000, -6000, 24), IMG_SHORTREAD},
      {"tiff 6000 x 6000", tiffHuge, IMG_SHORTREAD},
      {"pcx 6000 x 6000", pcx, IMG_SHORTREAD},
      {"preview 6000 x 6000", preview, IMG_SHORTREAD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Write("claim.bin", c.bytes);
    // Both start with values the checks below reject, so they pass only if the work has really set
    // them.
    int error = IMG_OK;
    bool general = true;
    // The picture class and the general image loader run within one measurement, so the limit
    // applies to both together.
    long growth = PeakGrowthKb([&] {
      error = Load(path)->GetError();
      gfx::Bitmap bitmap;
      general = gfx::LoadImageBytes(c.bytes, bitmap);
    });
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(general);
    // Stands after the two result checks because GTEST_SKIP leaves the test at once.
    if (growth < 0) GTEST_SKIP() << "the peak memory cannot be measured here";
    // The smallest claim, 6000 x 6000 at one byte per pixel, is 36,000,000 bytes, so a buffer
    // filled for it would exceed this limit of 20 MB.
    EXPECT_LT(growth, 20 * 1024) << "kB";
  }
}

}  // namespace
