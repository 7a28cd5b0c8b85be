#pragma once
// The occupancy raster of the label layout: cells of 1 free, 0 covered by a drawn entity, 2 taken by a
// label. The grid has its origin, cell size and bounds from all entities of the drawing, but only the
// window the searches can reach is kept in memory; cells outside the grid count as free.

#include "BasePoint.h"

#include <cmath>
#include <cstdint>
#include <vector>

struct LabelCellRect {
  int column = 0, row = 0, columns = 0, rows = 0;
};

// One straight piece of a pipe.
struct LINESEG {
  mvkBasePoint3d start, end;
  double length() const { return std::hypot(end.x - start.x, end.y - start.y); }
};

class LabelGrid {
 public:
  static constexpr int kReach = 34;  // cells the searches go
  static constexpr size_t kMaxBytes = size_t(256) << 20;

  // Total extents of the obstacles, the drawing unit and the pieces the searches start from; the
  // larger label rectangle (in cells) sizes the window. False when the kept window exceeds kMaxBytes.
  bool build(const std::vector<mvkBaseExtents>& obstacles, double unit, const std::vector<LINESEG>& pieces,
             int rectColumns, int rectRows);

  // The cell of a world point; false when it lies outside (the cell then is the nearest border cell).
  bool cellOf(const mvkBasePoint3d& p, int& column, int& row) const;
  mvkBasePoint3d centreOf(const LabelCellRect& rect) const;
  // 1, 0, 2; 1 for cells outside the grid.
  uint8_t at(int column, int row) const;
  bool inGrid(int column, int row) const { return column >= 0 && row >= 0 && column < columns && row < rows; }
  // Mode 1 extends the rectangle to the right of the column, mode 2 to its left, else centred.
  bool fits(int row, int column, int mode, int rectColumns, int rectRows, LabelCellRect& rect) const;
  void take(const LabelCellRect& rect);
  size_t keptBytes() const { return cells_.size(); }

  int columns = 0, rows = 0;
  mvkBasePoint3d origin;
  double cellSize = 0;

 private:
  uint8_t* cell(int column, int row);
  void mark(const mvkBaseExtents& box);

  std::vector<uint8_t> cells_;  // the window's cells, row by row
  int windowColumn_ = 0, windowRow_ = 0, windowColumns_ = 0, windowRows_ = 0;
};

// The searches for one piece: a rectangle and the side (true: right block).
bool searchNearMiddle(const LabelGrid& grid, const LINESEG& piece, int rectColumns, int rectRows,
                      LabelCellRect& rect, bool& right);
bool searchBeyondEnds(const LabelGrid& grid, const LINESEG& piece, int rectColumns, int rectRows,
                      LabelCellRect& rect, bool& right);
// The end of a leader from a label point to a piece, kept away from the piece's ends.
mvkBasePoint3d leaderPoint(const LINESEG& piece, const mvkBasePoint3d& label, double unit);
