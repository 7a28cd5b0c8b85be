#include "LinearInterpolation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

const CLinearInterpolation::xyValues& CLinearInterpolation::at(int index) const {
  if (index < 0 || index >= GetSize())
    throw std::invalid_argument("CLinearInterpolation: index out of range");
  return points[static_cast<size_t>(index)];
}

void CLinearInterpolation::AddValue(double x, double y) {
  points.push_back(xyValues{x, y});
  monotonyKnown = false;
}

void CLinearInterpolation::SetX(int index, double value) {
  if (index < 0) throw std::invalid_argument("CLinearInterpolation::SetX: negative index");
  if (index >= GetSize())
    AddValue(value, 0);
  else
    points[static_cast<size_t>(index)].x = value;
  monotonyKnown = false;
}

void CLinearInterpolation::SetY(int index, double value) {
  if (index < 0) throw std::invalid_argument("CLinearInterpolation::SetY: negative index");
  if (index >= GetSize())
    AddValue(0, value);
  else
    points[static_cast<size_t>(index)].y = value;
  monotonyKnown = false;
}

void CLinearInterpolation::RemoveAll() {
  points.clear();
  monotonyKnown = false;
}

void CLinearInterpolation::SortAndRemoveDuplicates(double tolerance) {
  std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
  for (size_t i = 0; i + 1 < points.size();) {
    if (std::fabs(points[i + 1].x - points[i].x) < tolerance)
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  monotonyKnown = false;
}

bool CLinearInterpolation::CheckMonotony() {
  if (points.size() < 2) return false;
  ascending = points[1].x > points[0].x;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const double here = points[i].x, next = points[i + 1].x;
    if (ascending ? !(here < next) : !(here > next)) return false;
  }
  return true;
}

// The direction found by the last check; before any, the first two points tell.
bool CLinearInterpolation::rising() const {
  if (monotonyKnown) return ascending;
  return points.size() >= 2 && points[1].x > points[0].x;
}

bool CLinearInterpolation::IsInRange(double x) const {
  if (points.empty()) return false;
  const double low = std::min(GetFirstX(), GetLastX()), high = std::max(GetFirstX(), GetLastX());
  return x >= low && x <= high;
}

void CLinearInterpolation::ClampToRange(double& x) const {
  if (points.empty() || IsInRange(x)) return;
  const double low = std::min(GetFirstX(), GetLastX()), high = std::max(GetFirstX(), GetLastX());
  x = x < low ? low : high;
}

int CLinearInterpolation::FindUpperIndex(double x) const {
  const bool up = rising();
  for (int i = 0; i < GetSize(); ++i) {
    const double xi = points[static_cast<size_t>(i)].x;
    if (up ? xi >= x : xi <= x) return i == 0 ? 1 : i;
  }
  return 1;
}

double CLinearInterpolation::Interpolate(double x, bool extrapolate) {
  if (!monotonyKnown) {
    monotonyKnown = CheckMonotony();
    if (!monotonyKnown) return DBL_MAX;
  }
  double clamped = x;
  ClampToRange(clamped);
  if (!extrapolate) x = clamped;
  const int upper = FindUpperIndex(IsInRange(x) ? x : clamped), lower = upper - 1;
  const xyValues& a = points[static_cast<size_t>(lower)];
  const xyValues& b = points[static_cast<size_t>(upper)];
  const double t = (x - a.x) / (b.x - a.x);
  return a.y * (1 - t) + b.y * t;
}
