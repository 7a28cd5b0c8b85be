#include "BasePoint.h"

#include <gtest/gtest.h>

namespace {

TEST(mvkBasePoint3d, VectorOperations) {
  mvkBasePoint3d a(1, 2, 3), b(4, 6, 3);
  EXPECT_DOUBLE_EQ(a.distanceTo(b), 5);
  mvkBasePoint3d d = b.subtract(a);
  EXPECT_EQ(d.x, 3);
  EXPECT_EQ(d.y, 4);
  EXPECT_EQ(d.z, 0);
  EXPECT_DOUBLE_EQ(d.length(), 5);
  EXPECT_DOUBLE_EQ(a.dot(b), 4 + 12 + 9);
  mvkBasePoint3d c = mvkBasePoint3d::cross({1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(c.z, 1);
  a.setX(7), a.setY(8), a.setZ(9);
  mvkBasePoint3d copy;
  copy.assign(a);
  EXPECT_TRUE(copy.isEqualTo(mvkBasePoint3d(7, 8, 9), 1e-12));
}

TEST(mvkBasePoint3d, ComparisonTable) {
  struct Case {
    mvkBasePoint3d a, b;
    double tolerance;
    bool equal, parallel;
  } cases[] = {
      {{0, 0, 0}, {0.5, 0, 0}, 0.5, false, true},  // a difference equal to the tolerance is not equal
      {{0, 0, 0}, {0.4999, 0, 0}, 0.5, true, true},    {{1, 0, 0}, {-2, 0, 0}, 1e-9, false, true},
      {{1e-6, 0, 0}, {0, 1e-6, 0}, 1e-9, false, true},  // short vectors count as parallel
      {{1, 0, 0}, {0, 1, 0}, 1e-9, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.isEqualTo(c.b, c.tolerance), c.equal) << c.b.x;
    EXPECT_EQ(c.a.isParallelTo(c.b), c.parallel) << c.b.x;
  }
  EXPECT_TRUE(mvkBasePoint3d(1e-11, -1e-11, 0).isZero());
  EXPECT_FALSE(mvkBasePoint3d(1e-10, 0, 0).isZero());
}

TEST(mvkBaseExtents, GrowsFromEmpty) {
  mvkBaseExtents e;
  EXPECT_EQ(e.minPoint().x, 1.7e308);
  EXPECT_EQ(e.maxPoint().z, -1.7e308);
  e.addPoint({1, 2, 3});
  EXPECT_TRUE(e.minPoint().isEqualTo({1, 2, 3}, 1e-12));
  EXPECT_TRUE(e.maxPoint().isEqualTo({1, 2, 3}, 1e-12));
  e.addExtents(mvkBaseExtents());  // empty extents change nothing
  EXPECT_TRUE(e.minPoint().isEqualTo({1, 2, 3}, 1e-12));
  e.addExtents(mvkBaseExtents({-1, 5, 0}, {0, 6, 10}));
  EXPECT_TRUE(e.minPoint().isEqualTo({-1, 2, 0}, 1e-12));
  EXPECT_TRUE(e.maxPoint().isEqualTo({1, 6, 10}, 1e-12));
  mvkBaseExtents unordered({5, 5, 5}, {0, 0, 0});  // corners taken as given
  EXPECT_EQ(unordered.minPoint().x, 5);
  e.setEmpty();
  EXPECT_EQ(e.minPoint().y, 1.7e308);
}

}  // namespace
