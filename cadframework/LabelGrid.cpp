#include "LabelGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int labelGridClampToInt(double value) {
  if (std::isnan(value)) return 0;
  if (!(value > -2e9)) return -2000000000;
  if (value > 2e9) return 2000000000;
  return static_cast<int>(value);
}

}  // namespace

bool LabelGrid::build(const std::vector<mvkBaseExtents>& obstacles, double unit,
                      const std::vector<LINESEG>& pieces, int rectColumns, int rectRows) {
  cells_.clear();
  mvkBaseExtents total;
  for (const mvkBaseExtents& box : obstacles) total.addExtents(box);
  if (total.minPoint().x > total.maxPoint().x)
    for (const LINESEG& piece : pieces) {
      total.addPoint(piece.start);
      total.addPoint(piece.end);
    }
  if (total.minPoint().x > total.maxPoint().x) total.set({0, 0, 0}, {0, 0, 0});
  const double grow = 1700 * unit;
  cellSize = 50 * unit;
  if (!(cellSize > 0) || !std::isfinite(cellSize)) return false;
  origin = {total.minPoint().x - grow, total.minPoint().y - grow, 0};
  const double width = total.maxPoint().x - total.minPoint().x + 2 * grow;
  const double height = total.maxPoint().y - total.minPoint().y + 2 * grow;
  columns = std::max(labelGridClampToInt(std::ceil(width / cellSize)), 2);
  rows = std::max(labelGridClampToInt(std::ceil(height / cellSize)), 2);

  // The window: every piece's cells grown by what a search from it can reach.
  // In 64 bits: a piece's rise may be as many rows as the grid has.
  long long left = std::numeric_limits<long long>::max(), bottom = left;
  long long right = std::numeric_limits<long long>::min(), top = right;
  const long long margin = kReach + std::max(rectColumns, rectRows) + 2;
  for (const LINESEG& piece : pieces) {
    int c0, r0, c1, r1;
    cellOf(piece.start, c0, r0);
    cellOf(piece.end, c1, r1);
    const long long rise = std::llabs(static_cast<long long>(r1) - r0);
    left = std::min(left, std::min(c0, c1) - margin);
    right = std::max(right, std::max(c0, c1) + margin);
    bottom = std::min(bottom, std::min(r0, r1) - margin - rise);
    top = std::max(top, std::max(r0, r1) + margin + rise);
  }
  if (pieces.empty()) left = bottom = 0, right = top = -1;  // nothing to search from: no window
  windowColumn_ = static_cast<int>(std::max(left, 0LL));
  windowRow_ = static_cast<int>(std::max(bottom, 0LL));
  windowColumns_ = static_cast<int>(std::max(std::min(right, columns - 1LL) - windowColumn_ + 1, 0LL));
  windowRows_ = static_cast<int>(std::max(std::min(top, rows - 1LL) - windowRow_ + 1, 0LL));
  const size_t bytes = static_cast<size_t>(windowColumns_) * static_cast<size_t>(windowRows_);
  if (bytes > kMaxBytes) return false;
  cells_.assign(bytes, 1);

  for (const mvkBaseExtents& box : obstacles) {
    // The drawing frame: a box on the ungrown total extents.
    const mvkBaseExtents& b = box;
    if (std::fabs(b.minPoint().x - total.minPoint().x) <= unit &&
        std::fabs(b.minPoint().y - total.minPoint().y) <= unit &&
        std::fabs(b.maxPoint().x - total.maxPoint().x) <= unit &&
        std::fabs(b.maxPoint().y - total.maxPoint().y) <= unit)
      continue;
    mark(box);
  }
  return true;
}

void LabelGrid::mark(const mvkBaseExtents& box) {
  const int c0 = std::max(labelGridClampToInt(std::floor(std::fabs(box.minPoint().x - origin.x) / cellSize)),
                          windowColumn_);
  const int c1 = std::min(labelGridClampToInt(std::ceil(std::fabs(box.maxPoint().x - origin.x) / cellSize)),
                          std::min(columns - 1, windowColumn_ + windowColumns_ - 1));
  const int r0 = std::max(labelGridClampToInt(std::floor(std::fabs(box.minPoint().y - origin.y) / cellSize)),
                          windowRow_);
  const int r1 = std::min(labelGridClampToInt(std::ceil(std::fabs(box.maxPoint().y - origin.y) / cellSize)),
                          std::min(rows - 1, windowRow_ + windowRows_ - 1));
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) *cell(c, r) = 0;
}

bool LabelGrid::cellOf(const mvkBasePoint3d& p, int& column, int& row) const {
  const double x = std::round((p.x - origin.x) / cellSize), y = std::round((p.y - origin.y) / cellSize);
  column = labelGridClampToInt(std::clamp(x, 0.0, static_cast<double>(columns - 1)));
  row = labelGridClampToInt(std::clamp(y, 0.0, static_cast<double>(rows - 1)));
  return x >= 0 && y >= 0 && x <= columns - 1 && y <= rows - 1;
}

mvkBasePoint3d LabelGrid::centreOf(const LabelCellRect& rect) const {
  return {origin.x + (rect.column + (rect.columns - 1) / 2.0) * cellSize,
          origin.y + (rect.row + (rect.rows - 1) / 2.0) * cellSize, 0};
}

uint8_t* LabelGrid::cell(int column, int row) {
  return &cells_[static_cast<size_t>(row - windowRow_) * windowColumns_ + (column - windowColumn_)];
}

uint8_t LabelGrid::at(int column, int row) const {
  if (!inGrid(column, row)) return 1;
  if (column < windowColumn_ || row < windowRow_ || column >= windowColumn_ + windowColumns_ ||
      row >= windowRow_ + windowRows_)
    return 0;  // beyond every search: never offered
  return cells_[static_cast<size_t>(row - windowRow_) * windowColumns_ + (column - windowColumn_)];
}

bool LabelGrid::fits(int row, int column, int mode, int rectColumns, int rectRows,
                     LabelCellRect& rect) const {
  if (inGrid(column, row) && at(column, row) != 1) return false;
  // Half a rectangle in whole cells: a one-cell rectangle starts at the cell itself.
  rect.row = row - rectRows / 2;
  rect.column = mode == 1 ? column : mode == 2 ? column - rectColumns : column - rectColumns / 2;
  rect.columns = rectColumns;
  rect.rows = rectRows;
  for (int r = rect.row; r < rect.row + rect.rows; ++r)
    for (int c = rect.column; c < rect.column + rect.columns; ++c)
      if (at(c, r) != 1) return false;
  return true;
}

void LabelGrid::take(const LabelCellRect& rect) {
  for (int r = rect.row; r < rect.row + rect.rows; ++r)
    for (int c = rect.column; c < rect.column + rect.columns; ++c)
      if (inGrid(c, r) && at(c, r) != 0 && c >= windowColumn_ && r >= windowRow_ &&
          c < windowColumn_ + windowColumns_ && r < windowRow_ + windowRows_)
        *cell(c, r) = 2;
}

namespace {

bool labelGridSteep(const LINESEG& piece) {
  const double dx = std::fabs(piece.end.x - piece.start.x), dy = std::fabs(piece.end.y - piece.start.y);
  return dy > 1e-10 && dx / dy < 1;
}

mvkBasePoint3d labelGridAt(const LINESEG& piece, double t) {
  return {piece.start.x + t * (piece.end.x - piece.start.x),
          piece.start.y + t * (piece.end.y - piece.start.y),
          piece.start.z + t * (piece.end.z - piece.start.z)};
}

struct LabelGridTry {
  int row, column, mode;
  bool right;
};

template <size_t N>
bool labelGridFirstFit(const LabelGrid& grid, const LabelGridTry (&tries)[N], int rectColumns, int rectRows,
                       LabelCellRect& rect, bool& right) {
  for (const LabelGridTry& t : tries)
    if (grid.fits(t.row, t.column, t.mode, rectColumns, rectRows, rect)) {
      right = t.right;
      return true;
    }
  return false;
}

}  // namespace

bool searchNearMiddle(const LabelGrid& grid, const LINESEG& piece, int rectColumns, int rectRows,
                      LabelCellRect& rect, bool& right) {
  const bool steep = labelGridSteep(piece);
  long long n = static_cast<long long>(std::ceil(piece.length() / grid.cellSize)) + 1;
  n = std::max(n, 2LL);
  if (n % 2 == 0) ++n;
  const long long m = (n - 1) / 2;
  int refColumn, refRow, lastColumn, lastRow;
  grid.cellOf(labelGridAt(piece, 0.5), refColumn, refRow);
  grid.cellOf(piece.end, lastColumn, lastRow);  // the last sample lies on the end
  for (int d = 0;
       steep ? refColumn + d < lastColumn + LabelGrid::kReach : refRow + d < lastRow + LabelGrid::kReach;
       ++d) {
    for (long long k = 0; k <= m; ++k) {
      int c1, r1, c2, r2;
      grid.cellOf(labelGridAt(piece, static_cast<double>(m - k + 1) / n), c1, r1);
      grid.cellOf(labelGridAt(piece, static_cast<double>(m + k + 1) / n), c2, r2);
      if (!steep) {
        const LabelGridTry tries[] = {{refRow + d, c2, 1, true},
                                      {refRow - d, c2, 1, true},
                                      {refRow + d, c1, 2, false},
                                      {refRow - d, c1, 2, false}};
        if (labelGridFirstFit(grid, tries, rectColumns, rectRows, rect, right)) return true;
      } else {
        const LabelGridTry tries[] = {{r2, refColumn + d, 1, true},
                                      {r2, refColumn - d, 1, false},
                                      {r1, refColumn + d, 2, true},
                                      {r1, refColumn - d, 2, false}};
        if (labelGridFirstFit(grid, tries, rectColumns, rectRows, rect, right)) return true;
      }
    }
  }
  return false;
}

bool searchBeyondEnds(const LabelGrid& grid, const LINESEG& piece, int rectColumns, int rectRows,
                      LabelCellRect& rect, bool& right) {
  const bool steep = labelGridSteep(piece);
  constexpr int reach = LabelGrid::kReach;
  if (!steep) {
    const mvkBasePoint3d& leftEnd = piece.start.x < piece.end.x ? piece.start : piece.end;
    const mvkBasePoint3d& rightEnd = piece.start.x > piece.end.x ? piece.start : piece.end;
    int lc, lr, rc, rr;
    grid.cellOf(leftEnd, lc, lr);
    grid.cellOf(rightEnd, rc, rr);
    for (int i = 0; i < reach; ++i)
      for (int j = 0; lr + j < rr + reach; ++j) {
        const LabelGridTry tries[] = {{rr + j, rc + i, 1, true},
                                      {rr - j, rc + i, 1, true},
                                      {lr + j, lc - i, 2, false},
                                      {lr - j, lc - i, 2, false}};
        if (labelGridFirstFit(grid, tries, rectColumns, rectRows, rect, right)) return true;
      }
    return false;
  }
  const mvkBasePoint3d& topEnd = piece.start.y > piece.end.y ? piece.start : piece.end;
  const mvkBasePoint3d& bottomEnd = piece.start.y < piece.end.y ? piece.start : piece.end;
  int tc, tr, bc, br;
  grid.cellOf(topEnd, tc, tr);
  grid.cellOf(bottomEnd, bc, br);
  for (int i = 0; i < reach; ++i)
    for (int j = 0; j < reach; ++j) {
      const LabelGridTry tries[] = {{tr + i, tc + j, 1, true},
                                    {tr + i, tc - j, 2, false},
                                    {br - i, bc + j, 1, true},
                                    {br - i, bc - j, 2, false}};
      if (labelGridFirstFit(grid, tries, rectColumns, rectRows, rect, right)) return true;
    }
  return false;
}

mvkBasePoint3d leaderPoint(const LINESEG& piece, const mvkBasePoint3d& label, double unit) {
  const mvkBasePoint3d d = piece.end.subtract(piece.start);
  const double length = d.length();
  if (length <= unit) return piece.start;
  const double a = unit * length > 1000 ? 100 / (unit * length) : 0.1;
  const double t = label.subtract(piece.start).dot(d) / (length * length);
  return labelGridAt(piece, std::clamp(t, a, 1 - a));
}
