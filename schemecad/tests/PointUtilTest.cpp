/*
 * Checks the small point helpers with tables of inputs and exact or nearly exact results. The
 * helpers change their target in place, so the tests work on copies and also check that sources
 * and out-of-range requests leave points alone.
 */
#include "PointUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using cad::Point3d;
using cad::Vector3d;

// The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
TEST(PointUtil, IntToString) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {
      {-5, "-5"}, {0, "0"}, {42, "42"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  for (const Case& c : cases) EXPECT_EQ(IntToString(c.value), c.text);
}

TEST(PointUtil, RotatePointInPlane) {
  struct Case {
    Point3d point, centre;
    double angle;
    int plane;
    Point3d expected;
  } cases[] = {
      {{1, 0, 0}, {0, 0, 0}, -90, 2, {0, -1, 0}}, {{1, 0, 0}, {0, 0, 0}, 270, 2, {0, -1, 0}},
      {{1, 0, 0}, {0, 0, 0}, 90, 2, {0, 1, 0}},   {{1, 0, 0}, {0, 0, 0}, 90, 1, {0, 0, 1}},  // (x, z)
      {{0, 0, 1}, {0, 0, 0}, 90, 0, {0, 1, 0}},                                              // (z, y)
      {{2, 1, 5}, {1, 1, 5}, 180, 2, {0, 1, 5}},                                             // about a centre
      {{1, 0, 0}, {0, 0, 0}, -90, 3, {1, 0, 0}},                                             // no such plane
      {{1, 0, 0}, {0, 0, 0}, -90, -1, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.angle) + " in plane " + std::to_string(c.plane));
    Point3d p = c.point;
    // The angle is in degrees, and the plane number picks the coordinate pair that turns; any
    // number outside 0 to 2 leaves the point unchanged. About (1, 1, 5), the point (2, 1, 5) has
    // offset (1, 0), which 180° turns to (-1, 0), giving (0, 1, 5).
    rotatePointInPlane(p, c.centre, c.angle, c.plane);
    EXPECT_NEAR(p.x, c.expected.x, 1e-12);
    EXPECT_NEAR(p.y, c.expected.y, 1e-12);
    EXPECT_NEAR(p.z, c.expected.z, 1e-12);
  }
}

TEST(PointUtil, RotationStoresNoNegativeZero) {
  Point3d p(0, -1, 0);
  rotatePointInPlane(p, Point3d(0, 0, 0), 0, 2);  // x: 0 * cos 0 - (-1) * sin 0 = -0 + 0
  EXPECT_FALSE(std::signbit(p.x));
  // Negative zero compares equal to zero, so only signbit can tell them apart.
  Point3d q(-0.0, 0, 0);
  rotatePointInPlane(q, Point3d(0, 0, 0), 0, 2);
  EXPECT_FALSE(std::signbit(q.x));
}

TEST(PointUtil, MovingPoints) {
  Point3d p(1, 2, 3);
  addToPoint(p, Vector3d(1, -2, 0.5));
  EXPECT_EQ(p, Point3d(2, 0, 3.5));

  const Point3d source[2] = {{0, 0, 0}, {1, 1, 1}};
  Point3d dest[2] = {{9, 9, 9}, {9, 9, 9}};
  // A count of 0 must not write to the destination at all.
  translatePoints(source, 0, Vector3d(1, 1, 1), dest);
  EXPECT_EQ(dest[0], Point3d(9, 9, 9));
  translatePoints(source, 2, Vector3d(1, 0, -1), dest);
  EXPECT_EQ(dest[0], Point3d(1, 0, -1));
  EXPECT_EQ(dest[1], Point3d(2, 1, 0));
  EXPECT_EQ(source[0], Point3d(0, 0, 0));
}
