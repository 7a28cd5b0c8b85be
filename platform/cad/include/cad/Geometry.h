/*
 * Double-precision value types for 3D geometry, with the transformations and bounds built on them.
 * Points and vectors are separate types so that the operators keep positions and displacements
 * apart: subtracting two points gives a vector, and adding a vector to a point gives a point.
 * Equality comes in two strengths, an exact operator== and an isEqualTo that takes a tolerance.
 */
#pragma once

#include "cad/Api.h"

#include <array>
#include <cmath>

namespace cad {

// Global tolerance of geometric comparisons, as the platform's default.
struct Tolerance {
  double equalPoint = 1e-10;
  double equalVector = 1e-12;
};
CAD_API const Tolerance& globalTolerance();

struct CAD_API Vector3d {
  double x = 0, y = 0, z = 0;
  constexpr Vector3d() = default;
  constexpr Vector3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  static const Vector3d kXAxis, kYAxis, kZAxis;
  double length() const { return std::sqrt(x * x + y * y + z * z); }
  double dotProduct(const Vector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  Vector3d crossProduct(const Vector3d& v) const {
    // Right-handed and dependent on order: (1,0,0) with (0,1,0) gives (0,0,1), and swapping the
    // operands flips the sign.
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  Vector3d normal() const;
  // The default argument is evaluated at each call that omits it, so globalTolerance() is
  // consulted every time.
  bool isEqualTo(const Vector3d& v, const Tolerance& tol = globalTolerance()) const;
  Vector3d operator+(const Vector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  Vector3d operator-(const Vector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  Vector3d operator*(double f) const { return {x * f, y * f, z * f}; }
  // Compares the doubles exactly: a component computed as 0.1 + 0.2 does not equal 0.3, and a NaN
  // component makes a vector unequal to itself.
  bool operator==(const Vector3d&) const = default;
};

struct CAD_API Point3d {
  double x = 0, y = 0, z = 0;
  constexpr Point3d() = default;
  constexpr Point3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  static const Point3d kOrigin;
  double distanceTo(const Point3d& p) const { return (*this - p).length(); }
  bool isEqualTo(const Point3d& p, const Tolerance& tol = globalTolerance()) const;
  Vector3d operator-(const Point3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  Point3d operator+(const Vector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  Point3d operator-(const Vector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  // 0 is x and 1 is y; every other index yields z.
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  // Refers into this point, so the reference must not outlive it.
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  bool operator==(const Point3d&) const = default;
};

struct CAD_API Point2d {
  double x = 0, y = 0;
  bool operator==(const Point2d&) const = default;
};

// A 4x4 transformation of homogeneous coordinates, row major.
class CAD_API Matrix3d {
 public:
  Matrix3d();  // identity
  static Matrix3d translation(const Vector3d& v);
  static Matrix3d rotation(double angle, const Vector3d& axis, const Point3d& center = Point3d::kOrigin);
  static Matrix3d scaling(const Vector3d& factors, const Point3d& center = Point3d::kOrigin);
  // The platform's arbitrary-axis algorithm: the plane coordinate system of a normal.
  static Matrix3d planeToWorld(const Vector3d& normal);
  Matrix3d operator*(const Matrix3d& m) const;
  Point3d transform(const Point3d& p) const;
  Vector3d transform(const Vector3d& v) const;
  // Both indices count from 0 to 3 and are not range-checked.
  double operator()(int row, int col) const { return m_[row][col]; }
  double& operator()(int row, int col) { return m_[row][col]; }
  bool isEqualTo(const Matrix3d& m, const Tolerance& tol = globalTolerance()) const;

 private:
  // Has no initializer, so the constructor must fill all sixteen elements.
  std::array<std::array<double, 4>, 4> m_;
};

// A world point in the plane coordinates of a normal (DXF's object coordinates) and back; the
// identity for the world Z axis.
CAD_API Point3d worldToPlane(const Point3d& world, const Vector3d& normal);
CAD_API Point3d planeToWorld(const Point3d& plane, const Vector3d& normal);

// Axis-aligned box; empty until the first point is added.
class CAD_API Extents3d {
 public:
  Extents3d() = default;
  // Takes the corners as given, without sorting them; a min above max on one axis makes the box
  // count as empty.
  Extents3d(const Point3d& min, const Point3d& max) : min_(min), max_(max) {}
  // One inverted axis is enough. A box of a single point has min equal to max and is not empty.
  bool isEmpty() const { return min_.x > max_.x || min_.y > max_.y || min_.z > max_.z; }
  void addPoint(const Point3d& p);
  void addExt(const Extents3d& e);
  // Check isEmpty() first: a default-constructed box returns 1e300 for each coordinate here.
  const Point3d& minPoint() const { return min_; }
  const Point3d& maxPoint() const { return max_; }
  bool contains(const Point3d& p) const;

 private:
  // The corners start inverted, so the box is empty and any ordinary coordinate replaces both
  // limits: for 5, min(1e300, 5) and max(-1e300, 5) are both 5.
  Point3d min_{1e300, 1e300, 1e300};
  Point3d max_{-1e300, -1e300, -1e300};
};

}  // namespace cad
