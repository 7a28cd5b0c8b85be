#include "PictureFixtures.h"
#include "Slide.h"
#include "TestUtil.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

namespace {

using namespace picturefixtures;
using gfx::RGB;

constexpr gfx::COLORREF kSlideWhite = RGB(255, 255, 255);
constexpr gfx::COLORREF kRed = RGB(255, 0, 0);

class SlideTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    testutil::WriteBytes(dir / name, bytes);
    return dir / name;
  }
  testutil::TempDir dir;
};

// A square outline in red, a green diagonal drawn with offset and common-endpoint vectors.
SlideBuilder Picture(bool swapped) {
  SlideBuilder s(100, 100, swapped);
  s.Color(1).Vector(10, 10, 90, 10).Vector(90, 10, 90, 90).Vector(90, 90, 10, 90).Vector(10, 90, 10, 10);
  s.Color(3).Vector(20, 20, 30, 30);
  s.Word(0xFB05).Byte(5).Byte(15).Byte(15);  // from (25, 25) to (35, 35)
  s.Word(0xFE05).Byte(5);                    // on to (40, 40)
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
  auto a = gfx::DC::CreateImage(100, 100), b = gfx::DC::CreateImage(100, 100);
  ASSERT_TRUE(plain.Draw(*a, {0, 0, 100, 100}, true));
  ASSERT_TRUE(swapped.Draw(*b, {0, 0, 100, 100}, true));
  int drawn = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      ASSERT_EQ(a->GetPixel(x, y), b->GetPixel(x, y)) << x << "," << y;
      drawn += a->GetPixel(x, y) != kSlideWhite;
    }
  }
  EXPECT_GT(drawn, 300);
  EXPECT_EQ(a->GetPixel(50, 90), kRed);  // slide y 10 is near the bottom
  EXPECT_EQ(a->GetPixel(30, 70), RGB(0, 255, 0));
}

TEST_F(SlideTest, KeepsTheAspectRatioAndCentres) {
  SlideBuilder s(1000, 500, false);
  s.Color(1).Vector(0, 0, 1000, 0).Vector(1000, 500, 0, 500);
  CSlide slide;
  ASSERT_TRUE(slide.ReadSlide("", Write("wide.sld", s.End().bytes)));
  auto dc = gfx::DC::CreateImage(200, 200);
  ASSERT_TRUE(slide.Draw(*dc, {0, 0, 200, 200}, false));
  EXPECT_EQ(dc->GetPixel(100, 150), kRed);  // slide y 0
  EXPECT_EQ(dc->GetPixel(100, 50), kRed);   // slide y 500
  for (int y : {40, 49, 51, 100, 149, 151, 160}) EXPECT_EQ(dc->GetPixel(100, y), kSlideWhite) << y;
  // Stretched, the same slide fills the height.
  auto stretched = gfx::DC::CreateImage(200, 200);
  ASSERT_TRUE(slide.Draw(*stretched, {0, 0, 200, 200}, true));
  EXPECT_EQ(stretched->GetPixel(100, 0), kRed);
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

}  // namespace
