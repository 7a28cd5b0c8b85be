#include "../LabelGrid.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

mvkBaseExtents LabelGridBox(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y1, 0}};
}

TEST(LabelGrid, AStrayEntityFarAwayNeitherMovesCellsNorGrowsTheRaster) {
  const std::vector<LINESEG> pieces = {{{0, 0, 0}, {1000, 0, 0}}, {{1000, 0, 0}, {1000, 800, 0}}};
  std::vector<mvkBaseExtents> obstacles = {LabelGridBox(0, 0, 1000, 0), LabelGridBox(1000, 0, 1000, 800),
                                           LabelGridBox(3000, 3000, 3010, 3000)};
  LabelGrid near;
  ASSERT_TRUE(near.build(obstacles, 1.0, pieces, 1, 1));
  obstacles.push_back(LabelGridBox(1e7, 1e7, 1e7 + 10, 1e7));  // 10 km away at u = 1 mm
  LabelGrid stray;
  ASSERT_TRUE(stray.build(obstacles, 1.0, pieces, 1, 1));
  EXPECT_GT(stray.columns, 100 * near.columns);  // the grid's bounds are the drawing's
  EXPECT_EQ(stray.keptBytes(), near.keptBytes());
  for (int row = 0; row < near.rows; ++row)
    for (int column = 0; column < near.columns; ++column)
      ASSERT_EQ(stray.at(column, row), near.at(column, row)) << column << "," << row;
}

TEST(LabelGrid, ARasterBeyondItsLimitFails) {
  const std::vector<LINESEG> pieces = {{{0, 0, 0}, {1e9, 1e9, 0}}};
  LabelGrid grid;
  EXPECT_FALSE(grid.build({LabelGridBox(0, 0, 1e9, 1e9)}, 1.0, pieces, 1, 1));
  EXPECT_EQ(grid.keptBytes(), 0u);
}

TEST(LabelGrid, WithoutPiecesNothingIsKept) {
  LabelGrid grid;
  ASSERT_TRUE(grid.build({LabelGridBox(0, 0, 1e6, 1e6)}, 1.0, {}, 1, 1));
  EXPECT_EQ(grid.keptBytes(), 0u);
  int column = -1, row = -1;
  EXPECT_FALSE(grid.cellOf({std::numeric_limits<double>::quiet_NaN(), 0, 0}, column, row));
  EXPECT_EQ(column, 0);
}

TEST(LabelGrid, CellsRoundHalfAwayFromZeroAndClampToTheBorder) {
  LabelGrid grid;
  // Alone, the box would be the drawing's frame and stay free.
  ASSERT_TRUE(grid.build({LabelGridBox(0, 0, 100, 100), LabelGridBox(500, 500, 510, 500)}, 1.0,
                         {{{0, 0, 0}, {100, 0, 0}}}, 1, 1));
  EXPECT_EQ(grid.origin.x, -1700);
  EXPECT_EQ(grid.columns, 79);  // ceil(3910 / 50)
  int column, row;
  EXPECT_TRUE(grid.cellOf({-1675, -1700, 0}, column, row));
  EXPECT_EQ(column, 1);  // 0.5 cells: away from zero
  EXPECT_FALSE(grid.cellOf({-5000, 1e6, 0}, column, row));
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, grid.rows - 1);
  LabelCellRect rect;
  EXPECT_TRUE(grid.fits(-5, -5, 1, 2, 2, rect));   // outside the grid counts as free
  EXPECT_FALSE(grid.fits(34, 34, 0, 1, 1, rect));  // the box's own cell
}

TEST(LabelGrid, WhereNothingIsFreeBesideAPieceTheSearchGoesBeyondItsEnds) {
  // A band covering the pipe's columns 40 cells up and down; free right of the pipe's end.
  const LINESEG pipe{{0, 0, 0}, {1000, 0, 0}};
  LabelGrid grid;
  ASSERT_TRUE(grid.build(
      {LabelGridBox(0, 0, 1000, 0), LabelGridBox(0, -2000, 1000, 2000), LabelGridBox(3000, 3000, 3010, 3000)},
      1.0, {pipe}, 1, 1));
  LabelCellRect rect;
  bool right = false;
  EXPECT_FALSE(searchNearMiddle(grid, pipe, 1, 1, rect, right));
  ASSERT_TRUE(searchBeyondEnds(grid, pipe, 1, 1, rect, right));
  EXPECT_TRUE(right);
  EXPECT_EQ(rect.column, 55);  // the first column right of the end's cell (54)
  EXPECT_EQ(rect.row, 74);     // the end's row
  grid.take(rect);
  EXPECT_EQ(grid.at(55, 74), 2);
  EXPECT_FALSE(grid.fits(74, 55, 1, 1, 1, rect));
}

TEST(LabelGrid, LeadersKeepAwayFromThePieceEnds) {
  struct Case {
    double length, unit, labelX;
    double endX;
  };
  const Case cases[] = {
      {2000, 1, -500, 100}, {2000, 1, 2600, 1900},  // long: 100 drawing units from each end
      {2000, 1, 700, 700},  {500, 1, -10, 50},      // short: a tenth of the piece
      {500, 1, 250, 250},   {0.5, 1, 300, 0},       // a piece shorter than the unit: its start
  };
  for (const Case& c : cases) {
    const LINESEG piece{{0, 0, 0}, {c.length, 0, 0}};
    const mvkBasePoint3d end = leaderPoint(piece, {c.labelX, 300, 0}, c.unit);
    EXPECT_NEAR(end.x, c.endX, 1e-9) << c.length << " " << c.labelX;
    EXPECT_NEAR(end.y, 0, 1e-12);
  }
}

}  // namespace
