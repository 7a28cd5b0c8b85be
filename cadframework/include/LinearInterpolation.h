#pragma once
// A table of (x, y) points with straight-line interpolation between neighbours. The x values must
// rise or fall strictly; which of the two is found on first use and kept until the points change.

#include <vector>

class CLinearInterpolation {
 public:
  struct xyValues {
    double x = 0;
    double y = 0;
  };

  CLinearInterpolation() = default;
  CLinearInterpolation(const CLinearInterpolation& other) = default;
  CLinearInterpolation& operator=(const CLinearInterpolation& other) = default;
  ~CLinearInterpolation() = default;

  int GetSize() const { return static_cast<int>(points.size()); }
  // An index outside the table throws std::invalid_argument.
  double GetX(int index) const { return at(index).x; }
  double GetY(int index) const { return at(index).y; }
  // 0 for an empty table.
  double GetFirstX() const { return points.empty() ? 0 : points.front().x; }
  double GetLastX() const { return points.empty() ? 0 : points.back().x; }
  double GetFirstY() const { return points.empty() ? 0 : points.front().y; }
  double GetLastY() const { return points.empty() ? 0 : points.back().y; }
  // Asks the processor to fetch both ends of the table, where every search starts; changes nothing.
  void PrefetchEnds() const {
    if (points.empty()) return;
    __builtin_prefetch(points.data());
    __builtin_prefetch(&points.back());
  }

  void AddValue(double x, double y);
  void AddValue(const xyValues& point) { AddValue(point.x, point.y); }
  // An index at or beyond the end appends (value, 0) or (0, value); a negative one throws.
  void SetX(int index, double value);
  void SetY(int index, double value);
  void RemoveAll();

  // Sorts by rising x and, of neighbours closer than the tolerance in x, keeps the later one.
  void SortAndRemoveDuplicates(double tolerance);
  // True when the x values rise or fall strictly (at least two points); sets the direction.
  bool CheckMonotony();
  bool IsInRange(double x) const;
  // Sets x to the nearer end of the table's range when it lies outside.
  void ClampToRange(double& x) const;
  // The first index whose x is at or beyond x in the table's direction; 1 when that is 0 or none.
  int FindUpperIndex(double x) const;
  int FindLowerIndex(double x) const { return FindUpperIndex(x) - 1; }
  // The interpolated y; the largest double when the x values are not strictly monotonic. Without
  // extrapolation x outside the range gives the y of the nearer end; with it the end segment goes on.
  double Interpolate(double x, bool extrapolate);

 private:
  const xyValues& at(int index) const;
  bool rising() const;

  // By value: the searches walk the points in order.
  std::vector<xyValues> points;
  bool ascending = false;
  bool monotonyKnown = false;
};
