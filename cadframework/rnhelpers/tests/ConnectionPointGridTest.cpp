#include "ConnectionPointGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(ConnectionPointGrid, PointsCloserThanTheRadiusAreNear) {
  ConnectionPointGrid grid(1.0);
  grid.add(0, 0, 0, 0);
  grid.add(1, 1.99, 0, 0);    // within two bucket widths: found, the caller measures
  grid.add(2, -0.999, 0, 0);  // across the bucket border at 0
  grid.add(3, 10, 10, 10);    // far
  grid.add(4, std::nan(""), 0, 0);
  grid.add(5, 1e300, 0, 0);    // far away, in the outermost bucket
  grid.add(2, 0.1, 0.1, 0.1);  // a second point of the same member
  std::vector<uint32_t> near;
  grid.collectNear(0.5, 0, 0, near);
  ConnectionPointGrid::sortUnique(near);
  EXPECT_EQ(near, (std::vector<uint32_t>{0, 1, 2}));
  near.clear();
  grid.collectNear(2e300, 0, 0, near);
  EXPECT_EQ(near, std::vector<uint32_t>{5});
  near.clear();
  grid.collectNear(std::numeric_limits<double>::infinity(), 0, 0, near);
  EXPECT_TRUE(near.empty());
}

}  // namespace
