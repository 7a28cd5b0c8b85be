/*
 * Holds a segment's two end points in memory and copies them to and from lines and lightweight
 * polylines of the drawing. A successful read or a draw also stores the entity's id, on which
 * GetLayerId and the header's update calls depend, so one of these comes first. Reverse and
 * SetPoint change the copy in memory; the drawing follows with the next write. The free functions
 * are comparison helpers, apart from one that turns a stored line round by reading, reversing and
 * writing it.
 */
#include "LineSeg.h"

#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cmath>
#include <memory>

const cad::Point3d& CLineSeg::GetPoint(int index) const {
  // Static, so that the reference returned for any other index stays valid after the call.
  static const cad::Point3d origin;
  return index == 0 ? start_ : index == 1 ? end_ : origin;
}

const cad::Point3d& CLineSeg::GetPointAlt(int index) const {
  static const cad::Point3d origin;
  return index == 0 ? start_ : index == 1 ? end_ : origin;
}

void CLineSeg::SetPoint(int index, const cad::Point3d& p) {
  if (index == 0) start_ = p;
  if (index == 1) end_ = p;
}

void CLineSeg::Reverse() {
  std::swap(start_, end_);
}

int CLineSeg::EndAt(const cad::Point3d& p, double tolerance) const {
  cad::Tolerance tol{tolerance, tolerance};
  // The start is tested first, so 0 comes back when both ends lie within the tolerance.
  if (p.isEqualTo(start_, tol)) return 0;
  if (p.isEqualTo(end_, tol)) return 1;
  return -1;
}

cad::Vector3d CLineSeg::GetDirection() const {
  return (end_ - start_).normal();
}

cad::ObjectId CLineSeg::Draw(cad::ObjectId layerId) {
  if (start_.isEqualTo(end_)) return {};
  std::unique_ptr<cad::Entity> line = std::make_unique<cad::Line>(start_, end_);
  line->setLayer(layerId);
  id_ = ObjektEinfuegen(line, 0);
  return id_;
}

bool CLineSeg::WriteToLine(cad::ObjectId id) const {
  cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForWrite);
  if (!line) return false;
  line->setStartPoint(start_);
  line->setEndPoint(end_);
  return true;
}

bool CLineSeg::WriteToEntity(cad::ObjectId id) const {
  if (WriteToLine(id)) return true;
  cad::ObjectPointer<cad::Polyline> polyline(id, cad::OpenMode::kForWrite);
  if (!polyline || polyline->numVerts() == 0) return false;
  // Vertices between the two ends stay as they are. With a single vertex both calls hit index 0
  // and the end point wins.
  polyline->setPointAt(0, {start_.x, start_.y});
  polyline->setPointAt(polyline->numVerts() - 1, {end_.x, end_.y});
  return true;
}

bool CLineSeg::ReadFromLine(cad::ObjectId id) {
  cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
  if (!line) {
    start_ = end_ = cad::Point3d();
    id_ = cad::ObjectId();
    return false;
  }
  start_ = line->startPoint();
  end_ = line->endPoint();
  id_ = id;
  return true;
}

bool CLineSeg::ReadFromEntity(cad::ObjectId id) {
  {
    cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
    if (line) {
      start_ = line->startPoint();
      end_ = line->endPoint();
      id_ = id;
      return true;
    }
  }
  cad::ObjectPointer<cad::Polyline> polyline(id, cad::OpenMode::kForRead);
  // Read into locals first, so that a failure at the last vertex leaves the segment unchanged.
  cad::Point3d first, last;
  if (!polyline || polyline->numVerts() == 0 || polyline->getPointAt(0u, first) != cad::eOk ||
      polyline->getPointAt(polyline->numVerts() - 1, last) != cad::eOk)
    return false;
  start_ = first;
  end_ = last;
  id_ = id;
  return true;
}

cad::ObjectId CLineSeg::GetLayerId() const {
  cad::ObjectPointer<cad::Entity> entity(id_, cad::OpenMode::kForRead);
  return entity ? entity->layerId() : cad::ObjectId();
}

bool IsNearlyZero(double value, double tolerance) {
  return std::fabs(value) <= tolerance;
}

bool IsBetweenTol(double low, double high, double value, double tolerance) {
  return low - tolerance < value && value < high + tolerance;
}

void orderRect(SchemeRect& rect) {
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
}

int compareInts(int a, int b) {
  // Compared rather than subtracted, since a difference of two ints can overflow.
  return a < b ? -1 : a > b ? 1 : 0;
}

int compareDoublesAscending(double a, double b) {
  return a > b ? 1 : -1;
}

bool IsWithinXSpan(double x, const CLineSeg& line) {
  const double a = std::min(line.GetPoint(0).x, line.GetPoint(1).x);
  const double b = std::max(line.GetPoint(0).x, line.GetPoint(1).x);
  return x >= a - 1e-10 && x <= b + 1e-10;
}

void OrientLineLeftToRight(cad::ObjectId id) {
  CLineSeg line;
  // A vertical line has equal x values and is left as drawn, without a write.
  if (!line.ReadFromLine(id) || line.GetPoint(0).x <= line.GetPoint(1).x) return;
  line.Reverse();
  line.WriteToLine(id);
}
