#include "../../platform/gfx/tests/ImageFixtures.h"
#include "ImageWnd.h"
#include "PictureFixtures.h"
#include "TestUtil.h"
#include "os/FileSystem.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using gfx::COLORREF;
using gfx::RGB;

constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// An 8-bit PCX whose every row is the given indexes; palette: 1 red, 2 green, 3 blue, 255 white.
std::string Pcx(int width, int height, const std::string& row) {
  std::string palette = picturefixtures::Palette();
  palette.replace(3, 9, std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff", 9));
  std::string body;
  for (int y = 0; y < height; ++y) body += picturefixtures::PcxEncode(row);
  return picturefixtures::MakePcx(width, height, 1, width, body, palette);
}

class PictureWindowTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    testutil::WriteBytes(dir / name, bytes);
    return dir / name;
  }
  template <typename Window>
  void Create(Window& wnd, int width, int height) {
    ASSERT_TRUE(wnd.CreateEx(0, "MvkPicture", "", ui::WS_POPUP | ui::WS_VISIBLE,
                             ui::RECT{0, 0, width, height}, nullptr, 0));
  }
  // The window as a PNG, read back.
  gfx::Bitmap Shot(ui::CWnd& wnd) {
    std::string png = dir / "shot.png";
    EXPECT_TRUE(ui::PaintWindowToPng(wnd.m_hWnd, png));
    gfx::Bitmap image;
    EXPECT_TRUE(image.LoadFile(png));
    return image;
  }
  testutil::TempDir dir;
};

TEST_F(PictureWindowTest, FindsPicturesByNameKindAndFolder) {
  Write("pump.PCX", Pcx(4, 4, "\x01\x01\x01\x01"));
  Write("pump.jpg", testutil::ReadBytes(testutil::DataFile("pictures/photo.jpg")));
  Write("default.pcx", Pcx(2, 2, "\x02\x02"));
  Write("valve.tif", picturefixtures::MakeTiff({.width = 1,
                                                .height = 1,
                                                .photometric = 1,
                                                .samples = 1,
                                                .pixels = std::string("\x10", 1),
                                                .rowsPerStrip = 0,
                                                .colorMap = {},
                                                .hotspots = {},
                                                .extra = {}}));
  Write("x.png", std::string("\x89PNG\r\n\x1a\n", 8));
  Write("Lib.slb",
        picturefixtures::MakeLibrary(
            {{"SLIDE", picturefixtures::SlideBuilder(10, 10, false).Vector(1, 1, 9, 9).End().bytes}}));
  CImageWnd wnd;
  Create(wnd, 100, 100);
  // Run in this order: each lookup starts from the kind the previous one showed.
  struct Step {
    std::string name;
    ImageErrors result;
    PictureKind kind;
    std::string path;  // relative to the folder; "" for the current folder's default.pcx
  } steps[] = {
      {"pump", IMG_BUILTIN, PICTURE_PCX, ""},  // no folder known yet
      {dir / "pump.jpg", IMG_OK, PICTURE_JPEG, "pump.jpg"},
      {"pump", IMG_OK, PICTURE_JPEG, "pump.JPG"},  // JPG tried before PCX after a JPEG
      {"pump.pcx", IMG_OK, PICTURE_PCX, "pump.pcx"},
      {"pump", IMG_OK, PICTURE_PCX, "pump.PCX"},
      {"valve", IMG_OK, PICTURE_TIFF, "valve.TIF"},
      {"x.png", IMG_DEFAULT, PICTURE_PCX, "default.pcx"},
      {"missing.pcx", IMG_DEFAULT, PICTURE_PCX, "default.pcx"},  // the raster picture's own stand-in
      {"missing", IMG_DEFAULT, PICTURE_PCX, "default.pcx"},
      {"missing.bmp", IMG_DEFAULT, PICTURE_PCX, "default.pcx"},
      {"Lib?Slide.sld", IMG_OK, PICTURE_SLIDE_LIBRARY, "Lib.slb"},
  };
  std::string folder = os::ResolvePath(dir.path());
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(wnd.ShowImageNow(s.name), s.result);
    EXPECT_EQ(wnd.GetKind(), s.kind);
    if (s.path.empty()) {
      EXPECT_EQ(wnd.GetPath(), "default.pcx");
    } else if (s.kind == PICTURE_PCX && s.result == IMG_DEFAULT && s.name.ends_with(".pcx")) {
      EXPECT_EQ(wnd.GetRasterPicture()->GetPath(), folder + "/default.pcx");
    } else {
      EXPECT_EQ(wnd.GetPath(), wnd.GetFolder() + "/" + s.path);
      EXPECT_TRUE(os::FileExists(wnd.GetPath()));
    }
  }
  ASSERT_NE(wnd.GetSlide(), nullptr);
  EXPECT_EQ(wnd.GetSlideName(), "Slide");
  EXPECT_TRUE(wnd.GetSlide()->IsLoaded());
  gfx::Bitmap shot = Shot(wnd);
  EXPECT_EQ(shot.GetPixel(49, 49), RGB(255, 255, 255));  // colour 7 on the background
  // Without default.pcx the built-in picture stands in.
  std::filesystem::remove(dir / "default.pcx");
  EXPECT_EQ(wnd.ShowImageNow("missing.pcx"), IMG_BUILTIN);
  EXPECT_TRUE(wnd.GetRasterPicture()->IsBuiltIn());
  wnd.DestroyWindow();
}

TEST_F(PictureWindowTest, PaintsPicturesWithBackgroundFrameAndTransparency) {
  // 20 x 10: red with a blue left column; the bottom-left pixel is blue.
  std::string row = "\x03" + std::string(19, '\x01');
  std::string path = Write("wide.pcx", Pcx(20, 10, row));
  struct Case {
    const char* name;
    uint16_t stretch;
    EraseMode erase;
    int frame;
    std::vector<std::pair<gfx::POINT, COLORREF>> probes;
  } cases[] = {
      {"unscaled centred on the background",
       1,
       ERASE_BACKGROUND,
       0,
       {{{40, 45}, kBlue}, {{45, 50}, kRed}, {{39, 45}, RGB(1, 2, 3)}, {{0, 0}, RGB(1, 2, 3)}}},
      {"fitted with a frame",
       4,
       ERASE_BACKGROUND,
       1,
       {{{1, 26}, kBlue},
        {{50, 50}, kRed},
        {{50, 20}, RGB(1, 2, 3)},
        {{0, 50}, RGB(0, 0, 0)},
        {{99, 50}, RGB(0, 0, 0)}}},
      {"button face", 4, ERASE_BUTTONFACE, 0, {{{50, 10}, kFace}}},
      {"bottom-left colour", 4, ERASE_BOTTOMLEFT, 0, {{{50, 10}, kBlue}}},
      // Fitted, the blue of the bottom-left pixel left out, and no background fill: the parent's shows.
      {"transparent", 0x44, ERASE_BACKGROUND, 0, {{{5, 50}, kFace}, {{50, 50}, kRed}, {{50, 10}, kFace}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CImageWnd wnd;
    Create(wnd, 100, 100);
    wnd.SetBackground(RGB(1, 2, 3));
    wnd.SetStretchMode(c.stretch);
    wnd.SetEraseMode(c.erase);
    wnd.SetFrameMode(c.frame);
    ASSERT_EQ(wnd.ShowImageNow(path), IMG_OK);
    gfx::Bitmap shot = Shot(wnd);
    for (const auto& [p, color] : c.probes) EXPECT_EQ(shot.GetPixel(p.x, p.y), color) << p.x << "," << p.y;
    wnd.DestroyWindow();
  }
}

TEST_F(PictureWindowTest, AlignmentPlacesThePicture) {
  std::string path = Write("small.pcx", Pcx(10, 10, std::string(10, '\x01')));
  struct Case {
    Alignment alignment;
    gfx::POINT topLeft;
  } cases[] = {{ALIGN_TOP, {45, 1}},          {ALIGN_TOPRIGHT, {89, 1}}, {ALIGN_RIGHT, {89, 45}},
               {ALIGN_BOTTOMRIGHT, {89, 89}}, {ALIGN_BOTTOM, {45, 89}},  {ALIGN_BOTTOMLEFT, {1, 89}},
               {ALIGN_LEFT, {1, 45}},         {ALIGN_TOPLEFT, {1, 1}},   {ALIGN_CENTER, {45, 45}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    CImageWnd wnd;
    Create(wnd, 100, 100);
    wnd.SetAlignment(c.alignment);
    wnd.SetFrameMode(0);
    ASSERT_EQ(wnd.ShowImageNow(path), IMG_OK);
    gfx::Bitmap shot = Shot(wnd);
    EXPECT_EQ(shot.GetPixel(c.topLeft.x, c.topLeft.y), kRed);
    EXPECT_EQ(shot.GetPixel(c.topLeft.x + 9, c.topLeft.y + 9), kRed);
    EXPECT_NE(shot.GetPixel(c.topLeft.x - 1, c.topLeft.y), kRed);
    EXPECT_NE(shot.GetPixel(c.topLeft.x + 10, c.topLeft.y + 10), kRed);
    wnd.DestroyWindow();
  }
}

TEST_F(PictureWindowTest, TextModeWrapsTheText) {
  CImageWnd wnd;
  Create(wnd, 120, 100);
  EXPECT_EQ(wnd.ShowText(nullptr, 100), IMG_OK);
  EXPECT_EQ(wnd.ShowText("Ein Text, der in diesem schmalen Fenster umbrochen wird", 100), IMG_OK);
  EXPECT_EQ(wnd.GetKind(), PICTURE_TEXT);
  gfx::Bitmap shot = Shot(wnd);
  std::vector<bool> inked(100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 120; ++x) inked[y] = inked[y] || gfx::GetRValue(shot.GetPixel(x, y)) < 100;
  int lines = 0;
  for (int y = 1; y < 100; ++y) lines += inked[y] && !inked[y - 1];
  EXPECT_GE(lines, 3);
  wnd.DestroyWindow();
}

TEST_F(PictureWindowTest, MouseOverAHotSpotHighlightsIt) {
  picturefixtures::TiffSpec t{.width = 20,
                              .height = 20,
                              .photometric = 1,
                              .samples = 1,
                              .pixels = std::string(400, '\x80'),
                              .rowsPerStrip = 0,
                              .colorMap = {},
                              .hotspots = {{"Pumpe", {5, 15, 5, 15}}},
                              .extra = {}};
  std::string path = Write("spots.tif", picturefixtures::MakeTiff(t));
  CImageWnd wnd;
  Create(wnd, 42, 42);
  wnd.SetStretchMode(0x30);
  wnd.SetFrameMode(0);
  ASSERT_EQ(wnd.ShowImageNow(path), IMG_OK);
  Shot(wnd);  // painted doubled: the hot spot is now at (11, 11)-(31, 31)
  wnd.SendMessage(0x0200, 0, ui::MAKELPARAM(20, 20));
  EXPECT_EQ(wnd.GetRasterPicture()->GetSelectedHotspot(), 0);
  gfx::Bitmap shot = Shot(wnd);
  EXPECT_EQ(shot.GetPixel(11, 20), kGreen);
  EXPECT_EQ(shot.GetPixel(13, 20), kGreen);
  EXPECT_EQ(shot.GetPixel(14, 20), RGB(128, 128, 128));
  wnd.SendMessage(0x0200, 0, ui::MAKELPARAM(2, 2));
  EXPECT_EQ(wnd.GetRasterPicture()->GetSelectedHotspot(), -1);
  EXPECT_EQ(Shot(wnd).GetPixel(11, 20), RGB(128, 128, 128));
  wnd.DestroyWindow();
}

TEST_F(PictureWindowTest, CommonPicturesScaleAndTile) {
  using imagefixtures::MakePng;
  // 400 x 100, all red: fitted into 202 x 202 it is 200 x 50 at (1, 76).
  std::string redRow;
  for (int x = 0; x < 400; ++x) redRow += std::string("\xff\x00\x00", 3);
  std::string wide = Write("wide.png", MakePng(400, 100, 2, std::vector<std::string>(100, redRow)));
  // 30 x 20: a red first column and first row, the rest green.
  std::vector<std::string> rows;
  for (int y = 0; y < 20; ++y) {
    std::string r;
    for (int x = 0; x < 30; ++x)
      r += (x == 0 || y == 0) ? std::string("\xff\x00\x00", 3) : std::string("\x00\xff\x00", 3);
    rows.push_back(r);
  }
  std::string tile = Write("tile.png", MakePng(30, 20, 2, rows));
  struct Case {
    const char* name;
    std::string path;
    uint16_t stretch;
    int width, height;
    std::vector<std::pair<gfx::POINT, COLORREF>> probes;
  } cases[] = {
      {"fit",
       wide,
       4,
       202,
       202,
       {{{1, 76}, kRed}, {{200, 125}, kRed}, {{1, 75}, kFace}, {{200, 126}, kFace}, {{0, 100}, kFace}}},
      {"unscaled centred",
       tile,
       0,
       100,
       50,
       {{{35, 15}, kRed}, {{35, 34}, kRed}, {{36, 16}, kGreen}, {{34, 16}, kFace}}},
      {"shrink only",
       wide,
       8,
       102,
       102,
       {{{1, 38}, kRed}, {{100, 62}, kRed}, {{1, 37}, kFace}, {{100, 63}, kFace}}},
      {"stretch to the picture area",
       tile,
       0x30,
       100,
       50,
       {{{1, 1}, kRed}, {{98, 48}, kGreen}, {{0, 0}, kFace}}},
      {"tiles across",
       tile,
       0x210,
       100,
       50,
       {{{0, 49}, kRed},
        {{30, 49}, kRed},
        {{60, 49}, kRed},
        {{29, 49}, kGreen},
        {{95, 49}, kGreen},
        {{99, 0}, kRed}}},
      {"tiles down",
       tile,
       0x120,
       100,
       50,
       {{{99, 0}, kRed}, {{99, 20}, kRed}, {{99, 40}, kRed}, {{99, 19}, kGreen}}},
      {"tiles both",
       tile,
       0x300,
       100,
       50,
       {{{30, 20}, kRed}, {{90, 40}, kRed}, {{31, 21}, kGreen}, {{99, 49}, kGreen}}},
      {"other modes draw nothing", tile, 0x40, 100, 50, {{{50, 25}, kFace}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmvkImageWnd wnd;
    Create(wnd, c.width, c.height);
    wnd.SetStretchMode(c.stretch);
    ASSERT_TRUE(wnd.Load(c.path));
    gfx::Bitmap shot = Shot(wnd);
    for (const auto& [p, color] : c.probes) EXPECT_EQ(shot.GetPixel(p.x, p.y), color) << p.x << "," << p.y;
    wnd.DestroyWindow();
  }
}

TEST_F(PictureWindowTest, CommonPicturesBlendAlphaAndRefuseWhatTheyCannotRead) {
  using imagefixtures::MakePng;
  std::string half = Write("half.png", MakePng(1, 1, 6, {std::string("\x00\x00\xff\x80", 4)}));
  CmvkImageWnd wnd;
  Create(wnd, 12, 12);
  wnd.SetEraseMode(ERASE_BACKGROUND);
  ASSERT_TRUE(wnd.Load(half));
  COLORREF blended = Shot(wnd).GetPixel(6, 6);
  EXPECT_NEAR(gfx::GetRValue(blended), 119, 2);
  EXPECT_NEAR(gfx::GetBValue(blended), 248, 2);
  for (const char* bad : {"missing.png", "text.png", "x.gif"}) {
    SCOPED_TRACE(bad);
    if (std::string(bad) != "missing.png")
      Write(bad, std::string(bad) == "x.gif" ? "GIF89a\x01\x00\x01\x00" : "hello");
    EXPECT_FALSE(wnd.Load(dir / bad));
    gfx::Bitmap shot = Shot(wnd);
    EXPECT_EQ(shot.GetPixel(6, 6), kFace);
    EXPECT_EQ(shot.GetPixel(0, 0), kFace);
  }
  wnd.DestroyWindow();
}

}  // namespace
