/*
 * Formats integers and moves or turns points by changing their coordinates. translatePoints copies
 * each point and shifts the copy through addToPoint, while rotatePointInPlane reaches two of the
 * three coordinates by axis number and leaves the third alone.
 */
#include "PointUtil.h"

#include <cmath>
#include <cstdio>
#include <numbers>

std::string IntToString(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  return text;
}

void addToPoint(cad::Point3d& point, const cad::Vector3d& vector) {
  point.x += vector.x;
  point.y += vector.y;
  point.z += vector.z;
}

void translatePoints(const cad::Point3d* source, int count, const cad::Vector3d& vector,
                     cad::Point3d* destination) {
  if (count < 1 || !source || !destination) return;
  // Source and destination may be the same array, as each point is read before its own slot is
  // written.
  for (int i = 0; i < count; ++i) {
    destination[i] = source[i];
    addToPoint(destination[i], vector);
  }
}

namespace {
double& Coordinate(cad::Point3d& p, int axis) {
  return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}
double Coordinate(const cad::Point3d& p, int axis) {
  return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}
}  // namespace

void rotatePointInPlane(cad::Point3d& point, const cad::Point3d& centre, double angle, int plane) {
  static constexpr int kAxes[3][2] = {{2, 1}, {0, 2}, {0, 1}};
  if (plane < 0 || plane > 2) return;
  if (angle < 0) angle += 360;
  const int i = kAxes[plane][0], j = kAxes[plane][1];
  const double r = angle * std::numbers::pi / 180;
  const double a = Coordinate(point, i) - Coordinate(centre, i);
  const double b = Coordinate(point, j) - Coordinate(centre, j);
  // Both results are computed before either is stored, since each needs both old coordinates. With
  // selector 2, 90 degrees about the origin takes (1, 0) to (0, 1), up to rounding.
  double pi = a * std::cos(r) - b * std::sin(r) + Coordinate(centre, i);
  double pj = a * std::sin(r) + b * std::cos(r) + Coordinate(centre, j);
  // No negative zero in stored coordinates.
  Coordinate(point, i) = pi == 0 ? 0.0 : pi;
  Coordinate(point, j) = pj == 0 ? 0.0 : pj;
}
