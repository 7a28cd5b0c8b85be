#include "Netpbm.h"
#include "PictureFixtures.h"
#include "Slide.h"
#include "TestUtil.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

namespace {

using namespace picturefixtures;
using gfx::RGB;

constexpr gfx::COLORREF kSlideWhite = RGB(255, 255, 255);
constexpr gfx::COLORREF kSlideRed = RGB(255, 0, 0);

class SlideTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    testutil::WriteBytes(dir / name, bytes);
    return dir / name;
  }
  testutil::TempDir dir;
};

// A square outline in red, a green diagonal drawn with offset and common-endpoint vectors, a blue
// filled triangle.
SlideBuilder Picture(bool swapped) {
  SlideBuilder s(100, 100, swapped);
  s.Color(1).Vector(10, 10, 90, 10).Vector(90, 10, 90, 90).Vector(90, 90, 10, 90).Vector(10, 90, 10, 10);
  s.Color(3).Vector(20, 20, 30, 30);
  s.Word(0xFB05).Byte(5).Byte(15).Byte(15);  // from (25, 25) to (35, 35)
  s.Word(0xFE05).Byte(5);                    // on to (40, 40)
  s.Color(5).Fill(3, -1).Fill(60, 60).Fill(80, 60).Fill(70, 80).Fill(0, -1);
  return s;
}

TEST_F(SlideTest, ReadsVectorsIntoMovesAndLines) {
  struct Case {
    const char* name;
    SlideBuilder slide;
    std::vector<SlidePoint> points;
  } cases[] = {
      {"touching vectors",
       SlideBuilder(10, 10, false).Color(1).Vector(1, 1, 2, 2).Vector(2, 2, 3, 1),
       {{1, 1, 0}, {2, 2, 1}, {3, 1, 1}}},
      {"solid fill between",
       SlideBuilder(10, 10, false).Vector(1, 1, 2, 2).Fill(5, 5).Vector(2, 2, 3, 1),
       {{1, 1, 0}, {2, 2, 7}, {2, 2, 0}, {3, 1, 7}}},
      {"apart",
       SlideBuilder(10, 10, false).Color(2).Vector(1, 1, 2, 2).Vector(4, 4, 5, 5),
       {{1, 1, 0}, {2, 2, 2}, {4, 4, 0}, {5, 5, 2}}},
      {"offset and common endpoint",
       SlideBuilder(10, 10, false)
           .Vector(10, 10, 20, 20)
           .Word(0xFBFE)
           .Byte(3)
           .Byte(-1)
           .Byte(0)
           .Word(0xFE02)
           .Byte(2),
       {{10, 10, 0}, {20, 20, 7}, {8, 13, 0}, {9, 10, 7}, {8, 13, 0}, {10, 15, 7}}},
      {"coordinates wrap",
       SlideBuilder(10, 10, false).Vector(0, 0, 0, 0).Word(0xFEFF).Byte(-1),
       {{0, 0, 0}, {0, 0, 7}, {65535, 65535, 7}}},
      {"other records ignored",
       SlideBuilder(10, 10, false).Word(0x8000).Word(0xFA12).Vector(1, 1, 2, 2),
       {{1, 1, 0}, {2, 2, 7}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSlide slide;
    ASSERT_TRUE(slide.ReadSlide("", Write("s.sld", c.slide.End().bytes)));
    EXPECT_EQ(slide.Points(), c.points);
    EXPECT_TRUE(slide.IsLoaded());
  }
}

TEST_F(SlideTest, ByteSwappedSlideDrawsTheSamePicture) {
  CSlide plain, swapped;
  ASSERT_TRUE(plain.ReadSlide("", Write("plain.sld", Picture(false).End().bytes)));
  ASSERT_TRUE(swapped.ReadSlide("", Write("swapped.sld", Picture(true).End().bytes)));
  EXPECT_EQ(swapped.ScreenWidth(), 100u);
  EXPECT_EQ(plain.Points(), swapped.Points());
  auto a = gfx::DC::CreateImage(101, 101), b = gfx::DC::CreateImage(101, 101);  // one pixel a dot
  ASSERT_TRUE(plain.Draw(*a, {0, 0, 101, 101}, true));
  ASSERT_TRUE(swapped.Draw(*b, {0, 0, 101, 101}, true));
  int drawn = 0;
  for (int y = 0; y < 101; ++y) {
    for (int x = 0; x < 101; ++x) {
      ASSERT_EQ(a->GetPixel(x, y), b->GetPixel(x, y)) << x << "," << y;
      drawn += a->GetPixel(x, y) != kSlideWhite;
    }
  }
  EXPECT_GT(drawn, 300);
  EXPECT_EQ(a->GetPixel(50, 90), kSlideRed);  // slide y 10 is near the bottom
  EXPECT_EQ(a->GetPixel(30, 70), RGB(0, 255, 0));
  EXPECT_EQ(a->GetPixel(70, 35), RGB(0, 0, 255));
}

TEST_F(SlideTest, KeepsTheAspectRatioAndCentres) {
  SlideBuilder s(1000, 500, false);
  s.Color(1).Vector(0, 0, 1000, 0).Vector(1000, 500, 0, 500);
  CSlide slide;
  ASSERT_TRUE(slide.ReadSlide("", Write("wide.sld", s.End().bytes)));
  auto dc = gfx::DC::CreateImage(200, 200);
  ASSERT_TRUE(slide.Draw(*dc, {0, 0, 200, 200}, false));
  // 1001 x 501 dots at 200 / 1001: 200 x 100 pixels, 50 from the top; the dots of slide y 0 end
  // on row 150.
  EXPECT_EQ(dc->GetPixel(100, 150), kSlideRed);  // slide y 0
  EXPECT_EQ(dc->GetPixel(100, 50), kSlideRed);   // slide y 500
  for (int y : {40, 49, 51, 100, 149, 151, 160}) EXPECT_EQ(dc->GetPixel(100, y), kSlideWhite) << y;
  // Stretched, the same slide fills the height.
  auto stretched = gfx::DC::CreateImage(200, 200);
  ASSERT_TRUE(slide.Draw(*stretched, {0, 0, 200, 200}, true));
  EXPECT_EQ(stretched->GetPixel(100, 0), kSlideRed);
  EXPECT_EQ(stretched->GetPixel(100, 50), kSlideWhite);
}

TEST_F(SlideTest, ColourSevenIsWhite) {
  CSlide slide;
  ASSERT_TRUE(
      slide.ReadSlide("", Write("seven.sld", SlideBuilder(10, 10, false).Vector(0, 5, 10, 5).End().bytes)));
  auto dc = gfx::DC::CreateImage(10, 11);
  ASSERT_TRUE(slide.Draw(*dc, {0, 0, 10, 10}, true));
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(dc->GetPixel(x, y), kSlideWhite);
}

TEST_F(SlideTest, FindsSlidesInALibraryWithoutRegardToCase) {
  std::string a = SlideBuilder(10, 10, false).Vector(1, 1, 2, 2).End().bytes;
  std::string b = SlideBuilder(10, 10, true).Color(5).Vector(3, 3, 4, 4).End().bytes;
  Write("Symbole.slb", MakeLibrary({{"PUMPE", a}, {"Ventil", b}}));
  struct Case {
    const char* library;
    const char* name;
    bool found;
    int firstX;
  } cases[] = {{"Symbole.slb", "pumpe", true, 1},
               {"symbole", "VENTIL", true, 3},
               {"Symbole.slb", "Mischer", false, 0},
               {"Fehlt.slb", "pumpe", false, 0},
               {"Symbole.slb", "", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSlide slide;
    EXPECT_EQ(slide.ReadSlide(dir / c.library, c.name), c.found);
    if (c.found) {
      ASSERT_FALSE(slide.Points().empty());
      EXPECT_EQ(slide.Points()[0].x, c.firstX);
    } else {
      EXPECT_TRUE(slide.Points().empty());
    }
  }
  Write("Falsch.slb", "AutoCAD Slide Librarx" + std::string(100, '\0'));
  CSlide slide;
  EXPECT_FALSE(slide.ReadSlide(dir / "Falsch.slb", "pumpe"));
}

TEST_F(SlideTest, AppendsTheExtension) {
  Write("plan.sld", SlideBuilder(10, 10, false).Vector(1, 1, 2, 2).End().bytes);
  CSlide slide;
  EXPECT_TRUE(slide.ReadSlide("", dir / "plan"));  // "plan.SLD", found without regard to case
}

TEST_F(SlideTest, EndMarkerWithALowByteIsReportedAndReadingGoesOn) {
  os::RecordingMessageBoxHost host;
  CSlide slide;
  ASSERT_TRUE(slide.ReadSlide(
      "", Write("m.sld", SlideBuilder(10, 10, false).Word(0xFC01).Vector(1, 1, 2, 2).End().bytes)));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "ENDOFSLD erreicht...");
  EXPECT_EQ(host.boxes[0].caption, "");
  EXPECT_EQ(host.boxes[0].Icon(), static_cast<unsigned>(os::MB_ICONERROR));
  EXPECT_EQ(slide.Points().size(), 2u);
}

TEST_F(SlideTest, IncompleteOrDamagedSlidesDrawNothing) {
  std::string whole = Picture(false).End().bytes;
  std::string wrongId = whole;
  wrongId[8] = 'X';
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"no end record", Picture(false).bytes},
               {"wrong identification", wrongId},
               {"header only", whole.substr(0, 20)},
               {"no screen size", SlideBuilder(0, 0, false).Vector(1, 1, 2, 2).End().bytes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSlide slide;
    slide.ReadSlide("", Write("bad.sld", c.bytes));
    auto dc = gfx::DC::CreateImage(20, 20);
    EXPECT_FALSE(slide.Draw(*dc, {0, 0, 20, 20}, false));
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(dc->GetPixel(x, y), kSlideWhite);
  }
  // Every cut of a slide and of a library: never complete, never outside the file.
  std::string library = MakeLibrary({{"A", whole}});
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    CSlide slide;
    EXPECT_FALSE(slide.ReadSlide("", Write("cut.sld", whole.substr(0, cut))));
    EXPECT_TRUE(slide.Points().empty());
  }
  for (size_t cut = 0; cut < library.size(); ++cut) {
    CSlide slide;
    EXPECT_FALSE(slide.ReadSlide(Write("cut.slb", library.substr(0, cut)), "a"));
  }
}

TEST_F(SlideTest, ReadsSolidFillsIntoPolygons) {
  SlideBuilder s(100, 100, false);
  s.Color(2).Vector(1, 1, 2, 2);
  s.Color(5).Fill(3, -1).Fill(10, 10).Fill(50, 10).Fill(30, 40).Fill(0, -1);  // a triangle
  s.Fill(2, -1).Fill(1, 1).Fill(2, 2).Fill(0, -1);                            // two corners: no polygon
  s.Vector(5, 5, 6, 6);
  s.Fill(3, -1).Fill(1, 1).Fill(2, 2).Fill(3, 1);  // never closed
  CSlide slide;
  ASSERT_TRUE(slide.ReadSlide("", Write("fill.sld", s.End().bytes)));
  ASSERT_EQ(slide.Fills().size(), 1u);
  EXPECT_EQ(slide.Fills()[0], (SlideFill{2, 5, {{10, 10}, {50, 10}, {30, 40}}}));
  // The vectors around the fills start new lines.
  EXPECT_EQ(slide.Points(), (std::vector<SlidePoint>{{1, 1, 0}, {2, 2, 2}, {5, 5, 0}, {6, 6, 5}}));
  // Drawn: filled inside, in its colour.
  auto dc = gfx::DC::CreateImage(101, 101);
  ASSERT_TRUE(slide.Draw(*dc, {0, 0, 101, 101}, true));
  EXPECT_EQ(dc->GetPixel(30, 100 - 20), RGB(0, 0, 255));
  EXPECT_EQ(dc->GetPixel(12, 100 - 35), kWhite);
}

TEST_F(SlideTest, LastColumnAndRowStayInsideAtEveryScale) {
  // Vectors along the right and bottom edges of a 1000 x 500 dot slide, and a single dot.
  SlideBuilder s(999, 499, false);
  s.Color(1).Vector(999, 499, 999, 0).Vector(999, 0, 0, 0).Color(5).Vector(500, 250, 500, 250);
  CSlide slide;
  ASSERT_TRUE(slide.ReadSlide("", Write("edges.sld", s.End().bytes)));
  for (gfx::SIZE size : {gfx::SIZE{200, 100}, gfx::SIZE{1000, 500}, gfx::SIZE{2500, 1250}}) {
    SCOPED_TRACE(size.cx);
    auto dc = gfx::DC::CreateImage(size.cx + 1, size.cy + 1);
    ASSERT_TRUE(slide.Draw(*dc, {0, 0, size.cx, size.cy}, true));
    // The edges lie on the pixels of the last dots, inside the picture.
    double scale = size.cx / 1000.0;
    auto inLastDot = [&](int from, int to, bool column) {
      for (int i = from; i < to; ++i)
        if (dc->GetPixel(column ? i : size.cx / 3, column ? size.cy / 3 : i) == kSlideRed) return true;
      return false;
    };
    EXPECT_TRUE(inLastDot(static_cast<int>(999 * scale), size.cx, true));
    EXPECT_TRUE(inLastDot(static_cast<int>(499 * scale), size.cy, false));
    for (int i = 0; i <= size.cx; ++i) ASSERT_EQ(dc->GetPixel(i, size.cy), kWhite) << i;
    for (int i = 0; i <= size.cy; ++i) ASSERT_EQ(dc->GetPixel(size.cx, i), kWhite) << i;
    int dot = 0;
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) dot += dc->GetPixel(x, y) == RGB(0, 0, 255);
    EXPECT_EQ(dot, 1);
  }
}

TEST_F(SlideTest, ColoursFillsAndEdgesAsNetpbmDrawsThem) {
  // Colour c in column c from the bottom row up, a filled and outlined triangle, a white frame along
  // the top row and the first column: 256 x 41 dots.
  const int sw = 255, sh = 40;
  SlideBuilder s(sw, sh, false);
  for (int c = 1; c <= 255; ++c) s.Color(c).Vector(c, 0, c, 10);
  s.Color(3).Fill(3, -1).Fill(20, 15).Fill(60, 15).Fill(40, 35).Fill(0, -1);
  s.Vector(20, 15, 60, 15).Vector(60, 15, 40, 35).Vector(40, 35, 20, 15);
  s.Color(7).Vector(0, sh, sw, sh).Vector(0, sh, 0, 12);
  std::string path = Write("colours.sld", s.End().bytes);
  CSlide slide;
  ASSERT_TRUE(slide.ReadSlide("", path));
  auto dc = gfx::DC::CreateImage(sw + 1, sh + 1, RGB(0, 0, 0));
  ASSERT_TRUE(slide.Draw(*dc, {0, 0, sw + 1, sh + 1}, true));
  // The standard colours: the first nine, a hue in its brightness steps, the greys.
  struct Spot {
    int x, y;
    gfx::COLORREF color;
  } spots[] = {{1, sh, kSlideRed},
               {7, sh - 10, kWhite},
               {8, sh, RGB(128, 128, 128)},
               {9, sh, RGB(192, 192, 192)},
               {10, sh, RGB(255, 0, 0)},
               {11, sh, RGB(255, 127, 127)},
               {12, sh, RGB(165, 0, 0)},
               {13, sh, RGB(165, 82, 82)},
               {18, sh, RGB(38, 0, 0)},
               {21, sh, RGB(255, 159, 127)},
               {43, sh, RGB(165, 145, 82)},
               {50, sh, RGB(255, 255, 0)},
               {170, sh, RGB(0, 0, 255)},
               {250, sh, RGB(51, 51, 51)},
               {254, sh, RGB(190, 190, 190)},
               {255, sh, kWhite},  // the last column and row
               {255, sh - 10, kWhite},
               {255, 0, kWhite},
               {40, sh - 25, RGB(0, 255, 0)},  // inside the triangle
               {40, sh - 36, RGB(0, 0, 0)},
               {100, 20, RGB(0, 0, 0)}};
  for (const Spot& p : spots) EXPECT_EQ(dc->GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
  std::optional<netpbm::Picture> theirs = netpbm::Read("sldtoppm", path);
  if (!netpbm::Installed("sldtoppm")) return;
  ASSERT_TRUE(theirs.has_value());
  ASSERT_EQ(theirs->width, sw + 1);
  ASSERT_EQ(theirs->height, sh + 1);
  // netpbm paints 8 and 9 white and has lighter greys 250 to 254; every other pixel is the same.
  int differing = 0;
  for (int y = 0; y <= sh; ++y) {
    for (int x = 0; x <= sw; ++x) {
      if (x == 8 || x == 9 || (x >= 250 && x <= 254)) continue;
      differing += theirs->At(x, y) != dc->GetPixel(x, y);
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
