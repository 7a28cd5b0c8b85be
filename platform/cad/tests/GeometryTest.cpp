#include "cad/Geometry.h"
#include "cad/Status.h"
#include "cad/WcMatch.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(WcMatch, PatternTable) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"REPORT", "REPORT*", true},
      {"REPORT2", "REPORT*", true},
      {"XREPORT", "REPORT*", false},
      {"A1", "@#", true},
      {"1A", "@#", false},
      {"A-B", "A.B", true},
      {"AXB", "A.B", false},
      {"ABC", "A?C", true},
      {"AC", "A?C", false},
      {"ABC", "~ABC", false},
      {"ABD", "~ABC", true},
      {"B", "[ABC]", true},
      {"D", "[ABC]", false},
      {"D", "[~ABC]", true},
      {"E", "[A-F]", true},
      {"*X", "`*X", true},
      {"AX", "`*X", false},
      {"B", "A,B", true},
      {"C", "A,B", false},
      {"abc", "ABC", false},
      {"", "*", true},
      {"P12", "P*", true},
      {"a,b", "a`,b", true},
      {"aaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*b", true},
      // By character, not by byte.
      {"GRÜN", "GR?N", true},
      {"GRÜN", "GR??N", false},
      {"GRÜN2", "GRÜN*", true},
      {"Grün", "GRÜN*", false},
      {"Ü1", "@#", true},
      {"Ж", "@", true},
      {"–", ".", true},
      {"Ä", "[Ä-Ö]", true},
      {"Ü", "[Ä-Ö]", false},
      {"ß", "[~Ä]", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cad::wcMatch(c.text, c.pattern) == cad::RTNORM, c.match) << c.text << " ~ " << c.pattern;
}

TEST(Geometry, TransformsAndExtents) {
  using namespace cad;
  Matrix3d m = Matrix3d::translation({1, 2, 3}) * Matrix3d::rotation(std::numbers::pi / 2, Vector3d::kZAxis);
  Point3d p = m.transform(Point3d(1, 0, 0));
  EXPECT_TRUE(p.isEqualTo(Point3d(1, 3, 3)));
  Point3d q = Matrix3d::scaling({2, 3, 4}, Point3d(1, 1, 1)).transform(Point3d(2, 2, 2));
  EXPECT_TRUE(q.isEqualTo(Point3d(3, 4, 5)));
  Matrix3d ocs = Matrix3d::planeToWorld(Vector3d::kZAxis);
  EXPECT_TRUE(ocs.isEqualTo(Matrix3d()));

  Extents3d e;
  EXPECT_TRUE(e.isEmpty());
  e.addPoint({1, 2, 3});
  e.addPoint({-1, 5, 0});
  EXPECT_EQ(e.minPoint(), Point3d(-1, 2, 0));
  EXPECT_EQ(e.maxPoint(), Point3d(1, 5, 3));
  e.addExt(Extents3d());
  EXPECT_EQ(e.minPoint(), Point3d(-1, 2, 0));
  EXPECT_TRUE(e.contains({0, 3, 1}));
  EXPECT_FALSE(e.contains({0, 6, 1}));
}

}  // namespace
