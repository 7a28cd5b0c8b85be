#pragma once
// The geometric tests the fitting inserter's steps share.

#include "cad/Geometry.h"

namespace fitgeo {

// 0 off the segment (within t); 2 near its start, 3 near its end, 1 inside. A segment shorter than t
// takes only points on it within the global tolerance.
int pointOnSegment(const cad::Point3d& p, const cad::Point3d& s, const cad::Point3d& e, double t);
// 1 when the start lies 0.9 to 1.1 radii from the centre, else 2 for the end, else 0.
int endOnCircle(const cad::Point3d& centre, double radius, const cad::Point3d& start,
                const cad::Point3d& end);
// The angle (0 to pi) at p between p1 and p2; false when either leg is shorter than 1e-10.
bool legAngle(const cad::Point3d& p, const cad::Point3d& p1, const cad::Point3d& p2, double& angle);
// The angle between two directions (0 to pi), exact near 0 and pi.
double angleBetween(const cad::Vector3d& a, const cad::Vector3d& b);
bool parallel(const cad::Vector3d& a, const cad::Vector3d& b);
// The closest points of the infinite lines; false for parallel or degenerate lines.
bool closestPoints(const cad::Point3d& s1, const cad::Point3d& e1, const cad::Point3d& s2,
                   const cad::Point3d& e2, cad::Point3d& on1, cad::Point3d& on2);
// The meeting point of two segments within the tolerance; false when they do not meet.
bool segmentsMeet(const cad::Point3d& s1, const cad::Point3d& e1, const cad::Point3d& s2,
                  const cad::Point3d& e2, double tolerance, cad::Point3d& at);
// Replaces segment 1 by the farthest pair of the four ends (a later pair only when strictly longer);
// whether it changed.
bool farthestPair(cad::Point3d& s1, cad::Point3d& e1, const cad::Point3d& s2, const cad::Point3d& e2);
// The grid cell of a coordinate; held within a range a cell number can take (a damaged coordinate
// that is not a number falls in cell 0).
long long cellIndex(double value, double cell);
// The vector turned by the angle about the axis.
cad::Vector3d rotated(const cad::Vector3d& v, double angle, const cad::Vector3d& axis);

}  // namespace fitgeo
