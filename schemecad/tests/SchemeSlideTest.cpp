/*
 * Checks how CSlide reads slide files and slide libraries and how it draws them. Small slides are
 * put together record by record with SlideBuilder, written to a temporary directory and read back,
 * and their points, pixels or result codes are compared with worked values. Two tests use the real
 * symbol library instead: one compares drawn symbols with the picture sldtoppm gives, the other
 * cuts and alters the file's bytes and reads what is left. The fixture supplies the directory and
 * a recording message box host, so messages raised while reading can be counted.
 */
#include "../../toolshelf/tests/Netpbm.h"
#include "../../toolshelf/tests/PictureFixtures.h"
#include "SchemeSlide.h"
#include "gfx/DC.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>

namespace {

using picturefixtures::MakeLibrary;
using picturefixtures::SlideBuilder;
using schemecad::CSlide;
using schemecad::SlidePoint;

constexpr gfx::COLORREF kSchemeSlideWhite = gfx::RGB(255, 255, 255);

// The library is found from this source file's path as the compiler saw it, so the tests need the
// source tree with its data directory at run time.
std::string SchemeSymbolLibrary() {
  return (std::filesystem::path(__FILE__).parent_path() / "../../data/Common Files/Marvek/Symbole/Schema.slb")
      .lexically_normal()
      .string();
}

class SchemeSlideTest : public ::testing::Test {
 protected:
  // Gives back the path for CSlide::Read. A name used twice overwrites the earlier file, which the
  // loops over cases and damaged bytes rely on.
  std::string Write(const std::string& name, const std::string& bytes) {
    testutil::WriteBytes(dir / name, bytes);
    return dir / name;
  }
  testutil::TempDir dir{"schemeslide"};
  os::RecordingMessageBoxHost boxes;
};

TEST_F(SchemeSlideTest, ReadsRecordsIntoMovesAndLines) {
  struct Case {
    const char* name;
    SlideBuilder slide;
    // x, y and a pen value: 0 moves to the point, otherwise a line is drawn to it in that colour,
    // 7 if no colour record came first. A vector starting where the last one ended adds no move,
    // so touching vectors give three points; a fill vertex in between breaks the chain and the
    // move to 2,2 appears again.
    std::vector<SlidePoint> points;
  } cases[] = {
      {"header and end record", SlideBuilder(10, 10, false).End(), {}},
      {"touching vectors",
       SlideBuilder(10, 10, false).Color(1).Vector(1, 1, 2, 2).Vector(2, 2, 3, 1).End(),
       {{1, 1, 0}, {2, 2, 1}, {3, 1, 1}}},
      {"solid-fill vertex between",
       SlideBuilder(10, 10, false).Vector(1, 1, 2, 2).Fill(5, 5).Vector(2, 2, 3, 1).End(),
       {{1, 1, 0}, {2, 2, 7}, {2, 2, 0}, {3, 1, 7}}},
      {"offset and common endpoint from the last from-point",
       SlideBuilder(10, 10, false)
           .Vector(10, 10, 20, 20)
           .Word(0xFBFE)
           .Byte(3)
           .Byte(-1)
           .Byte(0)
           .Word(0xFE02)
           .Byte(2)
           .End(),
       {{10, 10, 0}, {20, 20, 7}, {8, 13, 0}, {9, 10, 7}, {8, 13, 0}, {10, 15, 7}}},
      {"other words skipped",
       SlideBuilder(10, 10, false).Word(0x8000).Word(0xFA12).Vector(1, 1, 2, 2).End(),
       {{1, 1, 0}, {2, 2, 7}}},
      // Without an end record the slide ends with the file.
      {"no end record", SlideBuilder(10, 10, false).Color(2).Vector(1, 1, 2, 2), {{1, 1, 0}, {2, 2, 2}}},
      {"cut inside a vector",
       SlideBuilder(10, 10, false).Vector(1, 1, 2, 2).Word(4).Word(4),
       {{1, 1, 0}, {2, 2, 7}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSlide slide;
    ASSERT_EQ(slide.Read(nullptr, Write("s.sld", c.slide.bytes).c_str()), 1);
    EXPECT_EQ(slide.Points(), c.points);
    EXPECT_TRUE(slide.IsLoaded());
    EXPECT_EQ(slide.Width(), 10);
  }
  // An absent end record and a vector cut short are accepted without a message; the half-read
  // vector adds no points.
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SchemeSlideTest, ByteSwappedSlideGivesTheSamePoints) {
  // 300 and 290 need both bytes of a word: a reader that missed the swap would take 300 (0x012C)
  // for 0x2C01 = 11265.
  auto picture = [](bool swapped) {
    return SlideBuilder(300, 200, swapped)
        .Color(1)
        .Vector(10, 10, 290, 10)
        .Word(0xFE05)
        .Byte(100)
        .Color(3)
        .Vector(5, 5, 6, 6)
        .End()
        .bytes;
  };
  CSlide plain, swapped;
  ASSERT_EQ(plain.Read("", Write("plain.sld", picture(false)).c_str()), 1);
  ASSERT_EQ(swapped.Read("", Write("swapped.sld", picture(true)).c_str()), 1);
  EXPECT_EQ(swapped.Width(), 300);
  EXPECT_EQ(swapped.Height(), 200);
  // Three strokes, none starting where the last one ended, so each brings a move and a line.
  EXPECT_EQ(plain.Points().size(), 6u);
  EXPECT_EQ(plain.Points(), swapped.Points());
}

TEST_F(SchemeSlideTest, OpensFilesAndLibrarySlidesByName) {
  std::string a = SlideBuilder(10, 10, false).Vector(1, 1, 2, 2).End().bytes;
  std::string b = SlideBuilder(10, 10, true).Vector(3, 3, 4, 4).End().bytes;
  // The extension may be left out and case does not matter: sym finds sym.SLD, and pumpe and
  // VENTIL match the entries PUMPE and Ventil.
  Write("sym.SLD", a);
  Write("plan.sld", b);
  Write("Symbole.slb", MakeLibrary({{"PUMPE", a}, {"Ventil", b}}));
  // One wrong letter in the header is enough for the library to be refused.
  Write("Kein.slb", "AutoCAD Slide Librarx" + std::string(100, '\0'));
  std::string lib = dir / "Symbole.slb";
  struct Case {
    std::string library, name;
    int result;
    // Tells which slide was opened: 1 for a, 3 for b. Unused when the result is 0.
    int firstX;
  } cases[] = {{"", dir / "sym", 1, 1},
               {"", dir / "plan.sld", 1, 3},
               {lib, "pumpe", 1, 1},
               {dir / "Symbole", "VENTIL", 1, 3},
               {lib, "Mischer", 0, 0},
               {lib, "", 0, 0},
               {dir / "Fehlt.slb", "pumpe", 0, 0},
               {dir / "Kein.slb", "pumpe", 0, 0},
               {"", dir / "fehlt", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library + " " + c.name);
    CSlide slide;
    EXPECT_EQ(slide.Read(c.library.c_str(), c.name.c_str()), c.result);
    EXPECT_EQ(slide.IsLoaded(), c.result == 1);
    if (c.result) {
      EXPECT_EQ(slide.Points().at(0).x, c.firstX);
    }
  }
  CSlide slide;
  EXPECT_EQ(slide.Read(lib.c_str(), nullptr), 0);
}

TEST_F(SchemeSlideTest, EveryMalformedEndMarkerIsReported) {
  CSlide slide;
  // Both markers carry a nonzero low byte, 01 and 7F. Each raises its own box and reading goes on,
  // so the vector between them is still kept.
  std::string path =
      Write("m.sld", SlideBuilder(10, 10, false).Word(0xFC01).Vector(1, 1, 2, 2).Word(0xFC7F).End().bytes);
  ASSERT_EQ(slide.Read(nullptr, path.c_str()), 1);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  for (const auto& box : boxes.boxes) {
    EXPECT_EQ(box.text, "ENDOFSLD erreicht...");
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.Icon(), static_cast<unsigned>(os::MB_ICONERROR));
  }
  EXPECT_EQ(slide.Points().size(), 2u);
}

TEST_F(SchemeSlideTest, DrawsAtTheSmallerScaleCentredOrStretched) {
  CSlide slide;
  std::string path = Write("wide.sld", SlideBuilder(100, 50, false)
                                           .Color(1)
                                           .Vector(0, 0, 100, 0)
                                           .Color(8)
                                           .Vector(0, 50, 100, 50)
                                           .Color(7)
                                           .Vector(50, 10, 50, 40)
                                           .End()
                                           .bytes);
  ASSERT_EQ(slide.Read(nullptr, path.c_str()), 1);
  // Colour 7 takes this colour, while 1 and 8 keep their own.
  slide.SetForegroundColor(gfx::RGB(0, 0, 255));
  auto dc = gfx::DC::CreateImage(201, 201);
  // The smaller of 200/100 and 200/50 is used for both axes. Slide y counts upwards, so y 0 lands
  // on row 150 and y 50 on row 50; the upright line covers rows 130 to 70 and so passes through
  // 100,100.
  EXPECT_EQ(slide.Draw(*dc, {0, 0, 200, 200}, false), 1);
  // Scale 2: 200 x 100, 50 down from the top.
  EXPECT_EQ(dc->GetPixel(40, 150), gfx::RGB(255, 0, 0));   // slide y 0, colour 1
  EXPECT_EQ(dc->GetPixel(40, 50), gfx::RGB(0, 0, 0));      // slide y 50, colour 8
  EXPECT_EQ(dc->GetPixel(100, 100), gfx::RGB(0, 0, 255));  // colour 7, the foreground
  // The rows beside the lines show them to be one pixel thick; rows 0 and 200 show that nothing
  // was stretched.
  for (int y : {0, 49, 51, 149, 151, 200}) EXPECT_EQ(dc->GetPixel(40, y), kSchemeSlideWhite) << y;
  auto stretched = gfx::DC::CreateImage(201, 201);
  // Each axis now has its own scale, 2 across and 4 down, so the slide's height of 50 spans rows
  // 200 to 0. Row 200 is why the image has 201 rows.
  slide.Draw(*stretched, {0, 0, 200, 200}, true);
  EXPECT_EQ(stretched->GetPixel(40, 200), gfx::RGB(255, 0, 0));  // y 0 on the rectangle's bottom edge
  EXPECT_EQ(stretched->GetPixel(40, 0), gfx::RGB(0, 0, 0));
  EXPECT_EQ(stretched->GetPixel(100, 100), gfx::RGB(0, 0, 255));
  EXPECT_EQ(slide.MapColor(255), kSchemeSlideWhite);
  EXPECT_EQ(slide.MapColor(8), gfx::RGB(0, 0, 0));
  EXPECT_EQ(slide.MapColor(-3), gfx::RGB(0, 0, 0));
}

// The symbol library as netpbm's own renderer draws it: at scale 1 the lines take the same pixels.
// Its lines include their last pixel, a device context's do not.
TEST_F(SchemeSlideTest, SymbolsDrawLikeNetpbm) {
  // A missing sldtoppm fails the test; it is not skipped.
  ASSERT_TRUE(netpbm::Installed("sldtoppm"))
      << "netpbm's sldtoppm is part of the build machine (setup-debian.sh)";
  for (const char* name : {"PUMPE", "VENTIL", "HEIZKOERPER", "KESSEL", "MISCHER"}) {
    SCOPED_TRACE(name);
    CSlide slide;
    ASSERT_EQ(slide.Read(SchemeSymbolLibrary().c_str(), name), 1);
    // Black keeps lines of colour 7 apart from the white that mineAt takes for background.
    slide.SetForegroundColor(gfx::RGB(0, 0, 0));
    ASSERT_FALSE(slide.Points().empty());
    std::string copy = Write(std::string(name) + ".slb", testutil::ReadBytes(SchemeSymbolLibrary()));
    // sldtoppm 11.01 compares the asked name with a buffer it leaves partly uninitialised, so it misses a
    // slide now and then (HEIZKOERPER about one run in four): ask it again.
    std::optional<netpbm::Picture> theirs;
    for (int attempt = 0; attempt < 12 && !theirs; ++attempt)
      theirs = netpbm::Read("sldtoppm", copy, std::string("-lib ") + name);
    ASSERT_TRUE(theirs.has_value());
    const int w = slide.Width(), h = slide.Height();
    ASSERT_EQ(theirs->width, w + 1);
    ASSERT_EQ(theirs->height, h + 1);
    auto dc = gfx::DC::CreateImage(w + 1, h + 1);
    // The rectangle has the slide's own size, so even stretched the scale is 1 on both axes.
    slide.Draw(*dc, {0, 0, w, h}, true);
    // Pixel positions of the slide's points, with y turned over to count from the top. A line's
    // last pixel may be set in netpbm's picture alone, so onlyTheirs leaves these out.
    std::set<std::pair<int, int>> ends;
    for (const SlidePoint& p : slide.Points()) ends.insert({p.x, h - p.y});
    // Outside the picture both lookups answer false, so near can probe past an edge.
    auto mineAt = [&](int x, int y) {
      return x >= 0 && y >= 0 && x <= w && y <= h && dc->GetPixel(x, y) != kSchemeSlideWhite;
    };
    // The background is black in sldtoppm's picture and white in ours.
    auto theirsAt = [&](int x, int y) {
      return x >= 0 && y >= 0 && x <= w && y <= h && theirs->At(x, y) != gfx::RGB(0, 0, 0);
    };
    // Where two line algorithms round a slanted step differently the pixel moves by one.
    auto near = [](auto at, int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (at(x + dx, y + dy)) return true;
      return false;
    };
    // onlyOurs and onlyTheirs count pixels with no counterpart in the 3 x 3 square around them, so
    // a shift by one is tolerated there but not in same.
    int ours = 0, same = 0, onlyTheirs = 0, onlyOurs = 0;
    for (int y = 0; y <= h; ++y) {
      for (int x = 0; x <= w; ++x) {
        bool mine = mineAt(x, y), their = theirsAt(x, y);
        ours += mine;
        same += mine && their;
        onlyOurs += mine && !near(theirsAt, x, y);
        onlyTheirs += their && !near(mineAt, x, y) && !ends.count({x, y});
      }
    }
    // A blank drawing would leave onlyOurs at 0; this keeps it from passing.
    EXPECT_GT(ours, 300);
    // With 301 pixels of our own at least 201 must match, as 201 * 3 = 603 exceeds 602 and 200 * 3
    // does not.
    EXPECT_GT(same * 3, ours * 2);  // most pixels exactly the same
    EXPECT_EQ(onlyOurs, 0);
    EXPECT_EQ(onlyTheirs, 0);
  }
}

// Cut and damaged slides and libraries: read or refused, never outside the file.
TEST_F(SchemeSlideTest, DamagedFilesAreReadOrRefused) {
  // Despite the name these are the bytes of the whole library; single is the lone slide.
  std::string slideBytes = testutil::ReadBytes(SchemeSymbolLibrary());
  ASSERT_GT(slideBytes.size(), 300u);
  std::string single = SlideBuilder(50, 50, false)
                           .Color(2)
                           .Vector(1, 1, 20, 20)
                           .Word(0xFB01)
                           .Byte(2)
                           .Byte(3)
                           .Byte(4)
                           .Word(0xFE7F)
                           .Byte(-128)
                           .Fill(3, 3)
                           .Word(0xFC05)
                           .End()
                           .bytes;
  // Both slides are drawn whatever Read returned, so Draw also has to cope with a slide that was
  // refused or read in part. The sum counts the successful reads.
  auto tryBoth = [&](const std::string& library, const std::string& slide) {
    CSlide a, b;
    int ra = a.Read(Write("m.slb", library).c_str(), "PUMPE");
    int rb = b.Read(nullptr, Write("m.sld", slide).c_str());
    auto dc = gfx::DC::CreateImage(40, 40);
    for (CSlide* s : {&a, &b}) s->Draw(*dc, {0, 0, 40, 40}, false);
    return ra + rb;
  };
  int read = 0;
  // Cut 0 gives two empty files. The lone slide is much shorter than the library, so its cut
  // length wraps round.
  for (size_t cut = 0; cut < slideBytes.size(); cut += 7)
    read += tryBoth(slideBytes.substr(0, cut), single.substr(0, cut % single.size()));
  // Each round damages one byte of fresh copies: 0xA5 turns over four of its bits, 0xFF all eight.
  for (size_t at = 0; at < slideBytes.size(); ++at) {
    std::string lib = slideBytes, one = single;
    lib[at] = static_cast<char>(lib[at] ^ 0xA5);
    one[at % one.size()] = static_cast<char>(one[at % one.size()] ^ 0xFF);
    read += tryBoth(lib, one);
  }
  // Which damaged files remain readable is left open; some must, or the loops would only have
  // tried refusals.
  EXPECT_GT(read, 0);
  CSlide offsetPastEnd;
  std::string far = MakeLibrary({{"PUMPE", single}});
  // After a 32-byte header an entry holds a 32-byte name and a 4-byte address, lowest byte first.
  // 32 + 35 is the top byte of PUMPE's address, which becomes at least 0x7F000000, far past the
  // end of the file.
  far[32 + 35] = '\x7F';
  EXPECT_EQ(offsetPastEnd.Read(Write("far.slb", far).c_str(), "pumpe"), 0);
}

}  // namespace
