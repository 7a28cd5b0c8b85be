// Preparation of the line network before junctions are searched.
#include "FittingGeometry.h"
#include "FittingInserter.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Two ends within jointTolerance normally meet. A line shorter than the tolerance would have both
// its ends near the same point, so such lines must have coinciding points instead.
bool FittingInserter::endsMeet(const FittingLine& l1, const cad::Point3d& p, const FittingLine& l2,
                               const cad::Point3d& q) const {
  if (p.distanceTo(q) > jointTolerance) return false;
  if (l1.length() < jointTolerance || l2.length() < jointTolerance) return p.isEqualTo(q);
  return true;
}

// Equal direction is already enough, without looking at sideways distance, so a caller must check
// the position itself, as MergeOverlaps does with pointOnSegment. Lines too short to have a
// direction are never aligned.
bool FittingInserter::linesAligned(const FittingLine& l1, const FittingLine& l2) const {
  const cad::Vector3d d1 = l1.end - l1.start, d2 = l2.end - l2.start;
  if (d1.length() < 1e-10 || d2.length() < 1e-10) return false;
  if (fitgeo::angleBetween(d1, d2) < 1e-10) return true;
  // Coincident infinite lines: both ends of the second on the first's line.
  const cad::Vector3d u = d1.normal();
  const double eps = cad::globalTolerance().equalPoint;
  auto offLine = [&](const cad::Point3d& p) {
    const cad::Vector3d r = p - l1.start;
    // Taking away the part of r along u leaves the perpendicular part, whose length is the
    // distance from the infinite line.
    return (r - u * r.dotProduct(u)).length();
  };
  return offLine(l2.start) <= eps && offLine(l2.end) <= eps;
}

bool FittingInserter::segmentsIntersect(const FittingLine& l1, const FittingLine& l2,
                                        cad::Point3d& at) const {
  return fitgeo::segmentsMeet(l1.start, l1.end, l2.start, l2.end, jointTolerance, at);
}

// Removes duplicates and degenerate lines before junctions are searched. Merging runs first, then
// the lines left without length go. Positions count as equal within a hundredth of jointTolerance:
// 0.01 for a tolerance of 1.
void FittingInserter::CleanUp() {
  const int merged = MergeOverlaps();
  const int zeroLength = RemoveZeroLengthLines();
  const double t = std::max(jointTolerance / 100, 1e-10);
  for (size_t i = 0; i < circles.size(); ++i) {
    if (circles[i].deleted) continue;
    // Comparing with lower indexes only keeps the first of several coinciding circles.
    for (size_t j = 0; j < i; ++j) {
      if (circles[j].deleted || circles[j].centre.distanceTo(circles[i].centre) >= t) continue;
      eraseEntity(circles[i].entity);
      circles[i].deleted = true;
      break;
    }
  }
  // Where a circle and a symbol point coincide the circle stays; this runs after the circle pass
  // so that just surviving circles count.
  for (FittingSymbolPoint& point : symbolPoints) {
    if (point.deleted) continue;
    for (const FittingCircle& circle : circles) {
      if (circle.deleted || circle.centre.distanceTo(point.position) >= t) continue;
      eraseEntity(point.entity);
      point.deleted = true;
      break;
    }
  }
  for (size_t i = 0; i < symbolPoints.size(); ++i) {
    if (symbolPoints[i].deleted) continue;
    for (size_t j = 0; j < i; ++j) {
      if (symbolPoints[j].deleted || symbolPoints[j].position.distanceTo(symbolPoints[i].position) >= t)
        continue;
      eraseEntity(symbolPoints[i].entity);
      symbolPoints[i].deleted = true;
      break;
    }
  }
  if (zeroLength) message("\n%ld Linien der Länge 0 wurden gelöscht.", zeroLength);
  if (merged) message("\n%ld sich überdeckende Linien wurden gelöscht.", merged);
}

// Lets each line absorb others of the same colour, linetype and compatible layer that lie on it or
// continue it. Returns the number of erased lines.
int FittingInserter::MergeOverlaps() {
  const double t = std::max(jointTolerance / 100, 1e-10);
  int erased = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = 0; j < lines.size(); ++j) {
      FittingLine& l1 = lines[i];
      FittingLine& l2 = lines[j];
      if (l1.deleted) break;
      if (j == i || l2.deleted || l1.colorIndex != l2.colorIndex || l1.linetype != l2.linetype) continue;
      if (!LayersCompatible(l1.layer, l2.layer, false) || !linesAligned(l1, l2)) continue;
      const bool startOn = fitgeo::pointOnSegment(l2.start, l1.start, l1.end, t) != 0;
      const bool endOn = fitgeo::pointOnSegment(l2.end, l1.start, l1.end, t) != 0;
      // A second line that covers the first completely has neither end on it and is passed over
      // here; the pair comes up again with the roles swapped.
      if (!startOn && !endOn) continue;
      bool eraseSecond = false;
      if (startOn && endOn) {
        eraseSecond = true;
      } else {
        const cad::Point3d& near = startOn ? l2.start : l2.end;
        const cad::Point3d& far = startOn ? l2.end : l2.start;
        // Touching end to end, the first line is stretched: 0 to 10 and 10 to 15 have near = 10
        // and far = 15, so the end moves to 15. A partial overlap such as 0 to 10 with 5 to 15
        // goes to farthestPair instead.
        if (near.distanceTo(l1.start) < t || near.distanceTo(l1.end) < t) {
          (far.distanceTo(l1.start) < far.distanceTo(l1.end) ? l1.start : l1.end) = far;
          writeBack(static_cast<int>(i));
          eraseSecond = true;
        } else if (fitgeo::farthestPair(l1.start, l1.end, l2.start, l2.end)) {
          writeBack(static_cast<int>(i));
          eraseSecond = true;
        }
      }
      if (eraseSecond) {
        eraseEntity(l2.entity);
        // The element is flagged, not removed, so the indexes used by the loops and by writeBack
        // stay valid.
        l2.deleted = true;
        ++erased;
      }
    }
  }
  return erased;
}

int FittingInserter::RemoveZeroLengthLines() {
  int erased = 0;
  for (FittingLine& line : lines) {
    if (line.deleted || line.start.distanceTo(line.end) >= drawingUnit * 0.0001) continue;
    eraseEntity(line.entity);
    line.deleted = true;
    ++erased;
  }
  return erased;
}

// Marks line ends as used where they run into a symbol, so that they no longer count as free. The
// end must lie on the circle of radius size around the symbol and the line must point at its
// centre.
void FittingInserter::MarkSymbolConnections() {
  for (const FittingSymbolPoint& symbol : symbolPoints) {
    const double s = symbol.size;
    for (FittingLine& line : lines) {
      if (!line.hasFreeEnd()) continue;
      const int which = fitgeo::endOnCircle(symbol.position, s, line.start, line.end);
      if (which == 0) continue;
      const cad::Point3d& at = line.point(which);
      const cad::Vector3d outward = at - line.farPoint(which);
      if (outward.length() < 1e-10) continue;
      // Going on by one radius should land near the centre. With s = 10 and the end at (10,0), a
      // line from (50,0) lands on the centre and passes; one from (10,50) lands at (10,-10), about
      // 14.1 away against a limit of 3.
      const cad::Point3d beyond = at + outward.normal() * s;
      if (beyond.distanceTo(symbol.position) < 0.3 * s) (which == 1 ? line.startUsed : line.endUsed) = true;
    }
  }
}

// Splits crossing lines at their common point. The list grows meanwhile, but size() is read again
// on each step, so new tails are checked too.
void FittingInserter::SplitAtCrossings() {
  const double eps = cad::globalTolerance().equalPoint;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = 0; j < lines.size(); ++j) {
      if (!lines[i].hasFreeEnd()) break;
      if (j == i || lines[j].deleted) continue;
      const FittingLine& l1 = lines[i];
      const FittingLine& l2 = lines[j];
      if (!LayersCompatible(l1.layer, l2.layer, false)) continue;
      if (fitgeo::parallel(l1.end - l1.start, l2.end - l2.start)) continue;
      cad::Point3d at;
      if (!fitgeo::segmentsMeet(l1.start, l1.end, l2.start, l2.end, eps, at)) continue;
      // A line that ends at the crossing is not split; the other one may still be.
      if (at.distanceTo(l1.start) > jointTolerance && at.distanceTo(l1.end) > jointTolerance)
        SplitLine(static_cast<int>(i), at);
      // Fetched again because SplitLine may have appended to lines, which can invalidate l1 and
      // l2.
      const FittingLine& second = lines[j];
      if (at.distanceTo(second.start) > jointTolerance && at.distanceTo(second.end) > jointTolerance)
        SplitLine(static_cast<int>(j), at);
    }
  }
}

// Splits a line where a free end of another one meets it between its ends. Here the second line j
// is split, never line i.
void FittingInserter::SplitAtTees() {
  const double lineTolerance = drawingUnit / 10;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = 0; j < lines.size(); ++j) {
      if (!lines[i].hasFreeEnd()) break;
      if (j == i || lines[j].deleted) continue;
      const FittingLine& l1 = lines[i];
      const FittingLine& l2 = lines[j];
      if (!LayersCompatible(l1.layer, l2.layer, true)) continue;
      cad::Point3d on1, on2;
      if (!fitgeo::closestPoints(l1.start, l1.end, l2.start, l2.end, on1, on2)) continue;
      if (on1.distanceTo(on2) > lineTolerance) continue;
      int where = 0;
      if (!l1.startUsed) where = fitgeo::pointOnSegment(l1.start, l2.start, l2.end, jointTolerance);
      // The far end is tried only if the start gave 0; ends already used are not tested.
      if (where == 0 && !l1.endUsed) where = fitgeo::pointOnSegment(l1.end, l2.start, l2.end, jointTolerance);
      if (where != 1) continue;
      cad::Point3d meet;
      if (!segmentsIntersect(l1, l2, meet)) continue;
      // The split uses on2, the point on the split line itself, so that line stays straight even
      // if the other end stops slightly beside it.
      SplitLine(static_cast<int>(j), on2);
    }
  }
}

// Shortens the line to end at the given point and appends a new line for the rest. It takes an
// index and works from a copy, since push_back may move the elements.
void FittingInserter::SplitLine(int line, const cad::Point3d& at) {
  const FittingLine old = lines[line];
  if (at.distanceTo(old.start) <= jointTolerance || at.distanceTo(old.end) <= jointTolerance) return;
  auto tail = std::make_unique<cad::Line>(at, old.end);
  if (!old.linetype.empty()) tail->setLinetype(old.linetype);
  tail->setLayer(old.layer);
  tail->setColorIndex(old.colorIndex);
  tail->setLineWeight(old.lineWeight);
  std::unique_ptr<cad::Entity> entity = std::move(tail);
  const cad::ObjectId id = appendAcDbEntity(entity, "*Model_Space");
  // Nothing has been changed up to here, so a failed append leaves the line whole.
  if (id.isNull()) return;
  FittingLine added = old;
  added.entity = id;
  added.start = at;
  // Both new ends at the split are free, while the outer ends keep their state: startUsed stays
  // with the first part, endUsed goes with the tail.
  added.startUsed = false;
  added.endUsed = old.endUsed;
  lines.push_back(std::move(added));
  lines[line].end = at;
  lines[line].endUsed = false;
  writeBack(line);
  if (splitCallback) splitCallback(old.entity, id);
}
