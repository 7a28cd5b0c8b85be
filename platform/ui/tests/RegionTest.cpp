#include "gfx/DC.h"
#include "ui/Gdi.h"
#include "ui/Region.h"
#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

// The region's pixels in a w x h box as rows of '#' and '.'.
std::string RegionPixels(HRGN r, int w, int h) {
  std::string out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out += PtInRegion(r, x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(Region, ShapesHoldThePixelsWhoseCentresTheyCover) {
  const POINT triangle[] = {{0, 0}, {6, 0}, {0, 6}};
  struct Case {
    const char* name;
    HRGN region;
    int w, h;
    const char* pixels;
  } cases[] = {
      {"rectangle", CreateRectRgn(1, 1, 4, 3), 5, 4, ".....\n.###.\n.###.\n.....\n"},
      {"round rectangle", CreateRoundRectRgn(0, 0, 6, 5, 4, 4), 6, 5,
       ".####.\n######\n######\n######\n.####.\n"},
      {"triangle", CreatePolygonRgn(triangle, 3, ALTERNATE), 6, 6,
       "#####.\n####..\n###...\n##....\n#.....\n......\n"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.region, nullptr) << c.name;
    EXPECT_EQ(RegionPixels(c.region, c.w, c.h), c.pixels) << c.name;
    DeleteObject(c.region);
  }
}

TEST(Region, AStarsMiddleIsInsideByWindingOnly) {
  // A five-pointed star drawn in one stroke.
  const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  CRgn alternate, winding;
  ASSERT_TRUE(alternate.CreatePolygonRgn(star, 5, ALTERNATE));
  ASSERT_TRUE(winding.CreatePolygonRgn(star, 5, WINDING));
  struct Probe {
    int x, y;
    bool alternate, winding;
  } probes[] = {
      {10, 11, false, true},   // the middle
      {10, 3, true, true},     // the top point
      {2, 7, true, true},      // the left point
      {10, 18, false, false},  // between the lower points
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(alternate.PtInRegion(p.x, p.y) != FALSE, p.alternate) << p.x << "," << p.y;
    EXPECT_EQ(winding.PtInRegion(p.x, p.y) != FALSE, p.winding) << p.x << "," << p.y;
  }
}

TEST(Region, CombinationsAreSetOperationsAndEqualSetsCompareEqual) {
  HRGN a = CreateRectRgn(0, 0, 4, 2);
  HRGN b = CreateRectRgn(2, 1, 6, 3);
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    int kind;
    const char* pixels;
  } cases[] = {
      {RGN_OR, COMPLEXREGION, "####..\n######\n..####\n"},
      {RGN_AND, SIMPLEREGION, "......\n..##..\n......\n"},
      {RGN_XOR, COMPLEXREGION, "####..\n##..##\n..####\n"},
      {RGN_DIFF, COMPLEXREGION, "####..\n##....\n......\n"},
      {RGN_COPY, SIMPLEREGION, "####..\n####..\n......\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
    EXPECT_EQ(RegionPixels(out, 6, 3), c.pixels) << c.mode;
  }
  // The same set made another way: two rectangles side by side are one rectangle.
  HRGN left = CreateRectRgn(0, 0, 2, 2), right = CreateRectRgn(2, 0, 4, 2),
       joined = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(joined, right, left, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(joined, a));
  EXPECT_FALSE(EqualRgn(joined, b));
  // Moving and the box.
  EXPECT_EQ(OffsetRgn(joined, 10, 20), SIMPLEREGION);
  RECT box;
  EXPECT_EQ(GetRgnBox(joined, box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{10, 20, 14, 22}));
  std::vector<RECT> rects;
  CombineRgn(out, a, b, RGN_OR);
  EXPECT_EQ(GetRegionData(out, rects), COMPLEXREGION);
  EXPECT_EQ(rects, (std::vector<RECT>{{0, 0, 4, 1}, {0, 1, 6, 2}, {2, 2, 6, 3}}));
  for (HRGN r : {a, b, out, left, right, joined}) EXPECT_TRUE(DeleteObject(r));
}

TEST(Region, BadHandlesAndShapesAreRefused) {
  HRGN r = CreateRectRgn(0, 0, 5, 5);
  EXPECT_TRUE(DeleteObject(r));
  EXPECT_FALSE(DeleteObject(r));  // freed once only
  HRGN other = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(CombineRgn(other, r, other, RGN_OR), RGN_ERROR);
  EXPECT_FALSE(PtInRegion(r, 1, 1));
  const POINT two[] = {{0, 0}, {5, 5}};
  EXPECT_EQ(CreatePolygonRgn(two, 2, ALTERNATE), nullptr);
  // Coordinates far out are clamped rather than filling memory.
  HRGN huge = CreateRoundRectRgn(-2000000000, -2000000000, 2000000000, 2000000000, 8, 8);
  RECT box;
  EXPECT_EQ(GetRgnBox(huge, box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{-32768, -32768, 32768, 32768}));
  DeleteObject(huge);
  // A region object frees what it holds, and only that.
  {
    CRgn held;
    EXPECT_TRUE(held.CreateRectRgn(0, 0, 3, 3));
    EXPECT_FALSE(held.CreateRectRgn(0, 0, 3, 3));
    EXPECT_EQ(held.OffsetRgn(1, 1), SIMPLEREGION);
    EXPECT_TRUE(held.PtInRegion(3, 3));
  }
  DeleteObject(other);
}

TEST(Region, FrameDrawsTheEdgeOnly) {
  auto image = gfx::DC::CreateImage(8, 8, RGB(255, 255, 255));
  CDC dc(image.get());
  CRgn r;
  r.CreateRectRgn(1, 1, 7, 7);
  ASSERT_TRUE(FrameRgn(&dc, r, RGB(255, 0, 0), 2, 1));
  std::string drawn;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) drawn += image->GetPixel(x, y) == RGB(255, 0, 0) ? '#' : '.';
    drawn += '\n';
  }
  EXPECT_EQ(drawn, "........\n.######.\n.##..##.\n.##..##.\n.##..##.\n.##..##.\n.######.\n........\n");
}

TEST(Region, AWindowTakesItsShapeAndTheMouseOnlyThere) {
  HWND w = CreateWindowEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, nullptr, 0);
  HRGN shape = CreateRectRgn(10, 10, 40, 40);
  ASSERT_TRUE(SetWindowRgn(w, shape, TRUE));
  EXPECT_FALSE(DeleteObject(shape));  // the window owns it now
  EXPECT_EQ(WindowFromPoint(POINT{105, 105}), nullptr);
  EXPECT_EQ(WindowFromPoint(POINT{115, 115}), w);
  CRgn copy;
  copy.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(w, copy), SIMPLEREGION);
  EXPECT_TRUE(copy.PtInRegion(10, 10));
  EXPECT_TRUE(SetWindowRgn(w, nullptr, FALSE));
  EXPECT_EQ(GetWindowRgn(w, copy), RGN_ERROR);
  EXPECT_EQ(WindowFromPoint(POINT{105, 105}), w);
  DestroyWindow(w);
}

// The desktop window, made after a window when first asked for, stays beneath it.
TEST(Region, TheDesktopLiesBeneathWindowsMadeBeforeIt) {
  HWND w = CreateWindowEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, nullptr, 0);
  HWND desktop = GetDesktopWindow();
  EXPECT_EQ(WindowFromPoint(POINT{120, 120}), w);
  EXPECT_EQ(WindowFromPoint(POINT{300, 300}), desktop);
  DestroyWindow(w);
  DestroyWindow(desktop);  // made again when next asked for
}

}  // namespace
}  // namespace ui
