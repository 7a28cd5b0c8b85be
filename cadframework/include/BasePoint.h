#pragma once

#include <cmath>

// Point (and vector) of the CAD modules' own geometry, independent of the drawing database.
struct mvkBasePoint3d {
  double x = 0, y = 0, z = 0;

  mvkBasePoint3d() = default;
  mvkBasePoint3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  void set(double ax, double ay, double az) { x = ax, y = ay, z = az; }
  void assign(const mvkBasePoint3d& other) { *this = other; }
  void setX(double v) { x = v; }
  void setY(double v) { y = v; }
  void setZ(double v) { z = v; }

  mvkBasePoint3d subtract(const mvkBasePoint3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
  double distanceTo(const mvkBasePoint3d& o) const { return subtract(o).length(); }
  double length() const { return std::sqrt(x * x + y * y + z * z); }
  double dot(const mvkBasePoint3d& o) const { return x * o.x + y * o.y + z * o.z; }
  static mvkBasePoint3d cross(const mvkBasePoint3d& a, const mvkBasePoint3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  bool isZero() const { return std::fabs(x) < 1e-10 && std::fabs(y) < 1e-10 && std::fabs(z) < 1e-10; }
  // Not normalised: short vectors count as parallel.
  bool isParallelTo(const mvkBasePoint3d& o) const { return cross(*this, o).isZero(); }
  bool isEqualTo(const mvkBasePoint3d& o, double tolerance) const {
    return std::fabs(x - o.x) < tolerance && std::fabs(y - o.y) < tolerance && std::fabs(z - o.z) < tolerance;
  }
};

// Axis-aligned box; the empty box has its corners on the far sides so the first point sets both.
class mvkBaseExtents {
 public:
  mvkBaseExtents() { setEmpty(); }
  mvkBaseExtents(const mvkBasePoint3d& min, const mvkBasePoint3d& max) : min_(min), max_(max) {}

  void set(const mvkBasePoint3d& min, const mvkBasePoint3d& max) { min_ = min, max_ = max; }
  void setEmpty() {
    min_.set(1.7e308, 1.7e308, 1.7e308);
    max_.set(-1.7e308, -1.7e308, -1.7e308);
  }
  mvkBasePoint3d minPoint() const { return min_; }
  mvkBasePoint3d maxPoint() const { return max_; }
  void addPoint(const mvkBasePoint3d& p) {
    if (p.x < min_.x) min_.x = p.x;
    if (p.y < min_.y) min_.y = p.y;
    if (p.z < min_.z) min_.z = p.z;
    if (p.x > max_.x) max_.x = p.x;
    if (p.y > max_.y) max_.y = p.y;
    if (p.z > max_.z) max_.z = p.z;
  }
  // Empty extents add nothing: as points their far-side corners would blow the box up.
  void addExtents(const mvkBaseExtents& other) {
    if (other.min_.x > other.max_.x || other.min_.y > other.max_.y || other.min_.z > other.max_.z) return;
    addPoint(other.min_);
    addPoint(other.max_);
  }

 private:
  mvkBasePoint3d min_, max_;
};
