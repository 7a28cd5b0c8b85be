#include "LinearInterpolation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

CLinearInterpolation tableOf(const Points& points) {
  CLinearInterpolation table;
  for (const auto& [x, y] : points) table.AddValue(x, y);
  return table;
}

Points pointsOf(const CLinearInterpolation& table) {
  Points points;
  for (int i = 0; i < table.GetSize(); ++i) points.emplace_back(table.GetX(i), table.GetY(i));
  return points;
}

}  // namespace

TEST(LinearInterpolation, InterpolatesAndExtrapolates) {
  struct Case {
    Points points;
    double x;
    bool extrapolate;
    double y;
  };
  const Case cases[] = {
      {{{0, 0}, {10, 100}}, 5, false, 50},      {{{0, 0}, {10, 100}}, 15, false, 100},
      {{{0, 0}, {10, 100}}, 15, true, 150},     {{{0, 0}, {10, 100}}, -5, false, 0},
      {{{0, 0}, {10, 100}}, -5, true, -50},     {{{0, 0}, {10, 100}}, 10, false, 100},
      {{{10, 0}, {0, 100}}, 2.5, false, 75},    {{{10, 0}, {0, 100}}, 12, true, -20},
      {{{10, 0}, {0, 100}}, -1, false, 100},    {{{0, 0}, {1, 10}, {3, 0}}, 2, false, 5},
      {{{0, 0}, {1, 10}, {3, 0}}, 4, true, -5}, {{{5, 1}, {3, 2}, {1, 3}}, 2, false, 2.5},
  };
  for (const Case& c : cases) {
    CLinearInterpolation table = tableOf(c.points);
    EXPECT_DOUBLE_EQ(table.Interpolate(c.x, c.extrapolate), c.y) << c.x << " " << c.extrapolate;
  }
}

TEST(LinearInterpolation, TablesThatAreNotStrictlyMonotonicGiveTheLargestDouble) {
  const Points cases[] = {
      {}, {{1, 1}}, {{0, 0}, {0, 1}, {1, 2}}, {{0, 0}, {2, 2}, {1, 1}}, {{3, 0}, {2, 1}, {2, 5}}};
  for (const Points& points : cases) {
    CLinearInterpolation table = tableOf(points);
    EXPECT_EQ(table.Interpolate(0.5, false), 1.7976931348623157e308) << points.size();
    EXPECT_EQ(table.Interpolate(0.5, true), DBL_MAX);
  }
}

TEST(LinearInterpolation, SortingMakesATableUsable) {
  CLinearInterpolation table = tableOf({{0, 0}, {2, 2}, {1, 1}});
  EXPECT_FALSE(table.CheckMonotony());
  table.SortAndRemoveDuplicates(0.001);
  EXPECT_EQ(pointsOf(table), (Points{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_DOUBLE_EQ(table.Interpolate(1.5, false), 1.5);
  // A change after a successful check is checked again.
  table.SetX(1, 5);
  EXPECT_EQ(table.Interpolate(1.5, false), DBL_MAX);
}

TEST(LinearInterpolation, ThinningKeepsTheLastOfCloseNeighbours) {
  struct Case {
    Points points;
    double tolerance;
    Points thinned;
    bool equalX;  // the sort is unstable: which of two equal x comes last is open
  };
  const Case cases[] = {
      {{{1.0, 1}, {1.2, 2}, {1.4, 3}, {3.0, 4}}, 0.5, {{1.4, 3}, {3.0, 4}}, false},
      {{{3.0, 4}, {1.4, 3}, {1.0, 1}, {1.2, 2}}, 0.5, {{1.4, 3}, {3.0, 4}}, false},
      {{{1, 1}, {1, 2}}, 0.001, {{1, 2}}, true},
      {{{1, 1}, {2, 2}}, 0, {{1, 1}, {2, 2}}, false},
      {{}, 1, {}, false},
  };
  for (const Case& c : cases) {
    CLinearInterpolation table = tableOf(c.points);
    table.SortAndRemoveDuplicates(c.tolerance);
    Points got = pointsOf(table);
    ASSERT_EQ(got.size(), c.thinned.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_DOUBLE_EQ(got[i].first, c.thinned[i].first);
      if (!c.equalX) {
        EXPECT_DOUBLE_EQ(got[i].second, c.thinned[i].second);
      }
    }
  }
}

TEST(LinearInterpolation, SettersAppendBeyondTheEndAndRefuseNegativeIndices) {
  CLinearInterpolation table = tableOf({{0, 0}, {1, 1}});
  table.SetY(5, 7);
  table.SetX(9, 4);
  table.SetY(0, -1);
  EXPECT_EQ(pointsOf(table), (Points{{0, -1}, {1, 1}, {0, 7}, {4, 0}}));
  EXPECT_THROW(table.SetX(-1, 0), std::invalid_argument);
  EXPECT_THROW(table.SetY(-1, 0), std::invalid_argument);
  EXPECT_EQ(table.GetSize(), 4);
}

TEST(LinearInterpolation, EmptyTableAndIndices) {
  CLinearInterpolation table;
  EXPECT_EQ(table.GetFirstX(), 0);
  EXPECT_EQ(table.GetLastX(), 0);
  EXPECT_EQ(table.GetFirstY(), 0);
  EXPECT_EQ(table.GetLastY(), 0);
  EXPECT_THROW(table.GetX(0), std::invalid_argument);
  EXPECT_THROW(table.GetY(0), std::invalid_argument);
  table.AddValue({2, 3});
  EXPECT_EQ(table.GetX(0), 2);
  EXPECT_THROW(table.GetX(1), std::invalid_argument);
  EXPECT_THROW(table.GetY(-1), std::invalid_argument);
}

TEST(LinearInterpolation, RangeAndNeighbourIndices) {
  struct Case {
    Points points;
    double x;
    bool inRange;
    double clamped;
    int upper;
  };
  const Case cases[] = {
      {{{0, 0}, {10, 1}, {20, 2}}, 10, true, 10, 1},  {{{0, 0}, {10, 1}, {20, 2}}, 15, true, 15, 2},
      {{{0, 0}, {10, 1}, {20, 2}}, 0, true, 0, 1},    {{{0, 0}, {10, 1}, {20, 2}}, -3, false, 0, 1},
      {{{0, 0}, {10, 1}, {20, 2}}, 25, false, 20, 1}, {{{20, 0}, {10, 1}, {0, 2}}, 5, true, 5, 2},
      {{{20, 0}, {10, 1}, {0, 2}}, 30, false, 20, 1}, {{{20, 0}, {10, 1}, {0, 2}}, -1, false, 0, 1},
  };
  for (const Case& c : cases) {
    CLinearInterpolation table = tableOf(c.points);
    EXPECT_EQ(table.IsInRange(c.x), c.inRange) << c.x;
    double x = c.x;
    table.ClampToRange(x);
    EXPECT_EQ(x, c.clamped) << c.x;
    EXPECT_EQ(table.FindUpperIndex(c.x), c.upper) << c.x;
    EXPECT_EQ(table.FindLowerIndex(c.x), c.upper - 1) << c.x;
  }
}

TEST(LinearInterpolation, AssignmentCopiesThePoints) {
  CLinearInterpolation source = tableOf({{0, 0}, {1, 2}});
  CLinearInterpolation copy = tableOf({{5, 5}, {6, 6}, {7, 7}});
  copy = source;
  source.SetY(1, 9);
  EXPECT_EQ(pointsOf(copy), (Points{{0, 0}, {1, 2}}));
  copy = copy;
  EXPECT_EQ(copy.GetSize(), 2);
  EXPECT_DOUBLE_EQ(copy.Interpolate(0.5, false), 1);
}
