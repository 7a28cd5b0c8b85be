/*
 * Vector, point, 4x4 matrix and bounding box arithmetic for the drawing classes. Matrices act on
 * column vectors: translation sits in the fourth column, and in a product the right-hand factor
 * applies first. Rotation and scaling about a centre are a plain matrix between two translations,
 * while the mapping between a plane and the world is built from the plane's normal alone.
 * Comparisons take a tolerance, with separate limits for points and vectors.
 */
#include "cad/Geometry.h"

#include <algorithm>

namespace cad {

const Tolerance& globalTolerance() {
  static const Tolerance tol;
  return tol;
}

const Vector3d Vector3d::kXAxis{1, 0, 0};
const Vector3d Vector3d::kYAxis{0, 1, 0};
const Vector3d Vector3d::kZAxis{0, 0, 1};
const Point3d Point3d::kOrigin{0, 0, 0};

Vector3d Vector3d::normal() const {
  double len = length();
  // A vector shorter than the tolerance comes back unscaled, which avoids dividing by zero;
  // callers can't assume unit length for such input.
  if (len < globalTolerance().equalVector) return *this;
  return {x / len, y / len, z / len};
}

bool Vector3d::isEqualTo(const Vector3d& v, const Tolerance& tol) const {
  return (*this - v).length() <= tol.equalVector;
}

bool Point3d::isEqualTo(const Point3d& p, const Tolerance& tol) const {
  return distanceTo(p) <= tol.equalPoint;
}

Matrix3d::Matrix3d() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m_[r][c] = r == c ? 1.0 : 0.0;
}

Matrix3d Matrix3d::translation(const Vector3d& v) {
  Matrix3d m;
  m.m_[0][3] = v.x, m.m_[1][3] = v.y, m.m_[2][3] = v.z;
  return m;
}

Matrix3d Matrix3d::rotation(double angle, const Vector3d& axis, const Point3d& center) {
  Vector3d a = axis.normal();
  double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  Matrix3d r;
  r.m_[0] = {t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y, 0};
  r.m_[1] = {t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x, 0};
  r.m_[2] = {t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c, 0};
  Vector3d cv(center.x, center.y, center.z);
  // Read from the right: move the centre to the origin, rotate, move back. A quarter turn about Z
  // with centre (1,0,0) takes (2,0,0) to (1,0,0), then (0,1,0), then (1,1,0).
  return translation(cv) * r * translation(cv * -1);
}

Matrix3d Matrix3d::scaling(const Vector3d& f, const Point3d& center) {
  Matrix3d s;
  s.m_[0][0] = f.x, s.m_[1][1] = f.y, s.m_[2][2] = f.z;
  Vector3d cv(center.x, center.y, center.z);
  return translation(cv) * s * translation(cv * -1);
}

Matrix3d Matrix3d::planeToWorld(const Vector3d& normal) {
  Vector3d n = normal.normal();
  // Z crossed with a normal close to Z is almost zero and gives no usable direction, so Y takes
  // over there. For normal (0,0,-1) this yields x axis (-1,0,0) and y axis (0,1,0).
  Vector3d ax = (std::abs(n.x) < 1.0 / 64 && std::abs(n.y) < 1.0 / 64) ? Vector3d::kYAxis.crossProduct(n)
                                                                       : Vector3d::kZAxis.crossProduct(n);
  ax = ax.normal();
  Vector3d ay = n.crossProduct(ax).normal();
  Matrix3d m;
  for (int r = 0; r < 3; ++r) {
    m.m_[r][0] = r == 0 ? ax.x : (r == 1 ? ax.y : ax.z);
    m.m_[r][1] = r == 0 ? ay.x : (r == 1 ? ay.y : ay.z);
    m.m_[r][2] = r == 0 ? n.x : (r == 1 ? n.y : n.z);
  }
  return m;
}

Point3d worldToPlane(const Point3d& world, const Vector3d& normal) {
  // For this normal planeToWorld builds the identity, so the shortcut changes no result.
  if (normal == Vector3d::kZAxis) return world;
  const Matrix3d plane = Matrix3d::planeToWorld(normal);
  const Vector3d v = world - Point3d::kOrigin;
  // The plane's axes are orthonormal: the inverse is the transpose.
  return {v.x * plane(0, 0) + v.y * plane(1, 0) + v.z * plane(2, 0),
          v.x * plane(0, 1) + v.y * plane(1, 1) + v.z * plane(2, 1),
          v.x * plane(0, 2) + v.y * plane(1, 2) + v.z * plane(2, 2)};
}

Point3d planeToWorld(const Point3d& plane, const Vector3d& normal) {
  return normal == Vector3d::kZAxis ? plane : Matrix3d::planeToWorld(normal).transform(plane);
}

Matrix3d Matrix3d::operator*(const Matrix3d& o) const {
  Matrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double v = 0;
      for (int k = 0; k < 4; ++k) v += m_[i][k] * o.m_[k][j];
      r.m_[i][j] = v;
    }
  return r;
}

Point3d Matrix3d::transform(const Point3d& p) const {
  Point3d r;
  // The fourth row is not used, so there is no perspective divide.
  for (int i = 0; i < 3; ++i) r[i] = m_[i][0] * p.x + m_[i][1] * p.y + m_[i][2] * p.z + m_[i][3];
  return r;
}

Vector3d Matrix3d::transform(const Vector3d& v) const {
  // A direction has no position: the translation column is left out, unlike for points.
  return {m_[0][0] * v.x + m_[0][1] * v.y + m_[0][2] * v.z, m_[1][0] * v.x + m_[1][1] * v.y + m_[1][2] * v.z,
          m_[2][0] * v.x + m_[2][1] * v.y + m_[2][2] * v.z};
}

bool Matrix3d::isEqualTo(const Matrix3d& o, const Tolerance& tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::abs(m_[i][j] - o.m_[i][j]) > tol.equalPoint) return false;
  return true;
}

void Extents3d::addPoint(const Point3d& p) {
  for (int i = 0; i < 3; ++i) {
    min_[i] = std::min(min_[i], p[i]);
    max_[i] = std::max(max_[i], p[i]);
  }
}

void Extents3d::addExt(const Extents3d& e) {
  // The corners of an empty box are not real points and must not widen this one.
  if (e.isEmpty()) return;
  addPoint(e.min_);
  addPoint(e.max_);
}

bool Extents3d::contains(const Point3d& p) const {
  for (int i = 0; i < 3; ++i)
    if (p[i] < min_[i] || p[i] > max_[i]) return false;
  return true;
}

}  // namespace cad
