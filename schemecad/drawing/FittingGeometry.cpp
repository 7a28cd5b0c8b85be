/*
 * Supplies the stateless point, segment and angle tests on which the network and junction steps
 * base their decisions. The segment tests build on one another: segmentsMeet takes the nearest
 * points of the two infinite lines from closestPoints, then checks them against the real segments
 * with distanceToSegment. Degenerate input is answered with a plain result instead of a division
 * by zero.
 */
#include "FittingGeometry.h"

#include <algorithm>
#include <cmath>

namespace fitgeo {

namespace {
// Projects p on the line and clamps the parameter to the segment. For s (0,0), e (10,0) and p
// (13,4), t is 1.3, held at 1, so the distance is 5.
double distanceToSegment(const cad::Point3d& p, const cad::Point3d& s, const cad::Point3d& e) {
  const cad::Vector3d d = e - s;
  const double len2 = d.dotProduct(d);
  if (len2 == 0) return p.distanceTo(s);
  double t = (p - s).dotProduct(d) / len2;
  t = std::clamp(t, 0.0, 1.0);
  return p.distanceTo(s + d * t);
}
}  // namespace

int pointOnSegment(const cad::Point3d& p, const cad::Point3d& s, const cad::Point3d& e, double t) {
  const double distance = distanceToSegment(p, s, e);
  if (distance > t) return 0;
  // On a segment shorter than t, points well off it would still count as near an end, so here p
  // must practically touch it.
  if (s.distanceTo(e) < t && distance > cad::globalTolerance().equalPoint) return 0;
  if (p.distanceTo(s) < t) return 2;
  if (p.distanceTo(e) < t) return 3;
  return 1;
}

int endOnCircle(const cad::Point3d& centre, double radius, const cad::Point3d& start,
                const cad::Point3d& end) {
  auto on = [&](const cad::Point3d& p) {
    const double d = p.distanceTo(centre);
    return d >= 0.9 * radius && d <= 1.1 * radius;
  };
  if (on(start)) return 1;
  if (on(end)) return 2;
  return 0;
}

double angleBetween(const cad::Vector3d& a, const cad::Vector3d& b) {
  return std::atan2(a.crossProduct(b).length(), a.dotProduct(b));
}

bool legAngle(const cad::Point3d& p, const cad::Point3d& p1, const cad::Point3d& p2, double& angle) {
  const cad::Vector3d v1 = p1 - p, v2 = p2 - p;
  if (v1.length() < 1e-10 || v2.length() < 1e-10) return false;
  angle = angleBetween(v1, v2);
  return true;
}

bool parallel(const cad::Vector3d& a, const cad::Vector3d& b) {
  const double la = a.length(), lb = b.length();
  // A direction without length counts as parallel, so closestPoints turns it away before dividing.
  if (la < 1e-10 || lb < 1e-10) return true;
  return a.crossProduct(b).length() / (la * lb) < 1e-10;
}

bool closestPoints(const cad::Point3d& s1, const cad::Point3d& e1, const cad::Point3d& s2,
                   const cad::Point3d& e2, cad::Point3d& on1, cad::Point3d& on2) {
  const cad::Vector3d d1 = e1 - s1, d2 = e2 - s2, r = s1 - s2;
  if (parallel(d1, d2)) return false;
  const double a = d1.dotProduct(d1), b = d1.dotProduct(d2), c = d2.dotProduct(d2);
  const double d = d1.dotProduct(r), f = d2.dotProduct(r);
  const double denominator = a * c - b * b;
  if (denominator <= 0) return false;
  // For (0,0)-(10,0) and (4,-5)-(4,5): a and c are 100, b is 0, d is -40, f is 50, giving t1 0.4
  // and t2 0.5, both at (4,0).
  const double t1 = (b * f - c * d) / denominator;
  const double t2 = (a * f - b * d) / denominator;
  on1 = s1 + d1 * t1;
  on2 = s2 + d2 * t2;
  return true;
}

bool segmentsMeet(const cad::Point3d& s1, const cad::Point3d& e1, const cad::Point3d& s2,
                  const cad::Point3d& e2, double tolerance, cad::Point3d& at) {
  cad::Point3d on1, on2;
  if (!closestPoints(s1, e1, s2, e2, on1, on2)) return false;
  if (on1.distanceTo(on2) > tolerance) return false;
  if (distanceToSegment(on1, s1, e1) > tolerance || distanceToSegment(on2, s2, e2) > tolerance) return false;
  at = on1 + (on2 - on1) * 0.5;
  return true;
}

bool farthestPair(cad::Point3d& s1, cad::Point3d& e1, const cad::Point3d& s2, const cad::Point3d& e2) {
  // The table holds copies, so s1 and e1 can be overwritten from it below.
  const cad::Point3d pairs[6][2] = {{s1, e1}, {s1, s2}, {s1, e2}, {e1, s2}, {e1, e2}, {s2, e2}};
  int best = 0;
  double longest = s1.distanceTo(e1);
  for (int i = 1; i < 6; ++i) {
    const double d = pairs[i][0].distanceTo(pairs[i][1]);
    if (d > longest) {
      longest = d;
      best = i;
    }
  }
  if (best == 0) return false;
  s1 = pairs[best][0];
  e1 = pairs[best][1];
  return true;
}

long long cellIndex(double value, double cell) {
  const double index = std::floor(value / cell);
  // NaN is the one value unequal to itself. The clamp must come before the cast, since converting
  // an out-of-range double to an integer is undefined.
  if (!(index == index)) return 0;
  return static_cast<long long>(std::clamp(index, -1e15, 1e15));
}

cad::Vector3d rotated(const cad::Vector3d& v, double angle, const cad::Vector3d& axis) {
  return cad::Matrix3d::rotation(angle, axis).transform(v);
}

}  // namespace fitgeo
