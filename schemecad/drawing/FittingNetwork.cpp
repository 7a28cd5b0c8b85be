// Preparation of the line network before junctions are searched.
#include "FittingGeometry.h"
#include "FittingInserter.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace {

// Whether the point lies outside the line's box grown by the margin (then it is not on the line).
bool fittingOffBox(const cad::Point3d& p, const FittingLine& line, double margin) {
  // One axis outside is enough. With margin 1, a line from x 0 to 10 keeps points from x -1 to 11
  // for the exact test.
  for (int axis = 0; axis < 3; ++axis) {
    const double a = line.start[axis], b = line.end[axis];
    if (p[axis] < std::min(a, b) - margin || p[axis] > std::max(a, b) + margin) return true;
  }
  return false;
}

// Whether the boxes of two lines, grown by the margin, are apart (then the lines do not meet).
bool fittingBoxesApart(const FittingLine& l1, const FittingLine& l2, double margin) {
  for (int axis = 0; axis < 3; ++axis) {
    const double lo1 = std::min(l1.start[axis], l1.end[axis]), hi1 = std::max(l1.start[axis], l1.end[axis]);
    const double lo2 = std::min(l2.start[axis], l2.end[axis]), hi2 = std::max(l2.start[axis], l2.end[axis]);
    if (hi1 + margin < lo2 || hi2 + margin < lo1) return true;
  }
  return false;
}

// Lines by the cells of a plane grid their boxes cover: a query answers, in list order, every line
// whose box may come within the margin of the box asked for (and perhaps some more; the callers test
// exactly). A changed line is added again; the cells it left keep it, which only adds candidates.
class FittingSegmentGrid {
 public:
  // The cell is about a mean line long, so a typical line covers few cells. For a mean of 50, a
  // margin of 10 and an extent of 20000 it is max(50, 40, 20) = 50. The extent / 1000 term limits
  // the cells per axis to about a thousand, and 1e-6 keeps the size above zero.
  FittingSegmentGrid(const std::vector<FittingLine>& lines, double margin) : margin_(margin) {
    cad::Extents3d all;
    double total = 0;
    for (const FittingLine& line : lines) {
      all.addPoint(line.start);
      all.addPoint(line.end);
      total += line.length();
    }
    if (lines.empty()) return;
    const double extent = std::max(all.maxPoint().x - all.minPoint().x, all.maxPoint().y - all.minPoint().y);
    cell_ = std::max({total / static_cast<double>(lines.size()), 4 * margin, extent / 1000, 1e-6});
    for (size_t i = 0; i < lines.size(); ++i) add(lines, static_cast<int>(i));
  }
  void add(const std::vector<FittingLine>& lines, int line) {
    visit(lines[line], [&](long long key) {
      std::vector<int>& cell = cells_[key];
      // Two cells can share a key, and a changed line is added again; this drops a repeat that
      // directly follows itself. Other repeats are removed in near.
      if (cell.empty() || cell.back() != line) cell.push_back(line);
    });
  }
  // Lines after `after` near the line's box, in list order.
  std::vector<int> near(const std::vector<FittingLine>& lines, int line, int after) const {
    std::vector<int> found;
    visit(lines[line], [&](long long key) {
      auto it = cells_.find(key);
      if (it == cells_.end()) return;
      for (int candidate : it->second)
        if (candidate > after) found.push_back(candidate);
    });
    // Cells come in grid order and a long line sits in several, so sorting and removing repeats
    // restores the list order the walk depends on.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
  }

 private:
  template <class F>
  void visit(const FittingLine& line, F&& f) const {
    // A grid built from no lines has cell size 0; leaving here avoids dividing by it.
    if (cell_ <= 0) return;
    auto index = [this](double v) { return fitgeo::cellIndex(v, cell_); };
    // Both the stored box and the box asked for are grown by the margin, so lines within the
    // margin of each other share a cell. Height is ignored, which can only add candidates.
    const long long x0 = index(std::min(line.start.x, line.end.x) - margin_);
    const long long x1 = index(std::max(line.start.x, line.end.x) + margin_);
    const long long y0 = index(std::min(line.start.y, line.end.y) - margin_);
    const long long y1 = index(std::max(line.start.y, line.end.y) + margin_);
    // Both indexes are folded into one key. Different cells may get the same key, which again only
    // adds candidates for the exact tests.
    for (long long x = x0; x <= x1; ++x)
      for (long long y = y0; y <= y1; ++y)
        f(static_cast<long long>(static_cast<uint64_t>(x) * 2654435761u ^ static_cast<uint64_t>(y) * 40503u));
  }
  double margin_;
  double cell_ = 0;
  std::unordered_map<long long, std::vector<int>> cells_;
};

// kNext goes on to the next candidate, kChanged refreshes the grid and the candidates first, kStop
// ends the work on line i.
enum class FittingPairStep { kNext, kChanged, kStop };

// Visits the pairs (i, j) of lines in list order, j only among the lines near i (all with plain set).
// After a step that changed lines (grown, split, appended) the candidates after j are taken anew.
template <class Visit>
void fittingWalkPairs(std::vector<FittingLine>& lines, bool plain, double margin, Visit&& visit) {
  // The plain search hands over an empty list, so no grid is filled.
  FittingSegmentGrid grid(plain ? std::vector<FittingLine>() : lines, margin);
  // The size is read afresh each round, so lines appended by a split get their own turn as i.
  for (size_t i = 0; i < lines.size(); ++i) {
    const int first = static_cast<int>(i);
    auto candidates = [&](int after) {
      if (!plain) return grid.near(lines, first, after);
      std::vector<int> all;
      for (int j = after + 1; j < static_cast<int>(lines.size()); ++j) all.push_back(j);
      return all;
    };
    // Starting after -1 also yields lines before i and i itself, hence the j == i tests in the
    // visitors.
    std::vector<int> list = candidates(-1);
    for (size_t c = 0; c < list.size(); ++c) {
      const int j = list[c];
      const size_t before = lines.size();
      const FittingPairStep step = visit(first, j);
      if (step == FittingPairStep::kStop) break;
      if (step != FittingPairStep::kChanged) continue;
      if (!plain) {
        grid.add(lines, first);
        grid.add(lines, j);
        // Lines appended during the step must enter the grid, or later queries would miss them.
        for (size_t added = before; added < lines.size(); ++added) grid.add(lines, static_cast<int>(added));
      }
      list = candidates(j);
      // The wrapped value becomes 0 with the loop's ++c, so the new list is read from its start.
      // It holds lines after j only, so a change does not bring back candidates already seen for
      // this i.
      c = static_cast<size_t>(-1);
    }
  }
}

}  // namespace

bool FittingInserter::endsMeet(const FittingLine& l1, const cad::Point3d& p, const FittingLine& l2,
                               const cad::Point3d& q) const {
  if (p.distanceTo(q) > jointTolerance) return false;
  // On a line shorter than the tolerance both ends would meet the same point, so such lines must
  // share the point itself.
  if (l1.length() < jointTolerance || l2.length() < jointTolerance) return p.isEqualTo(q);
  return true;
}

bool FittingInserter::linesAligned(const FittingLine& l1, const FittingLine& l2) const {
  const cad::Vector3d d1 = l1.end - l1.start, d2 = l2.end - l2.start;
  if (d1.length() < 1e-10 || d2.length() < 1e-10) return false;
  // Lines of equal direction pass even when they lie side by side; MergeOverlaps separates those
  // with pointOnSegment. Opposite directions give an angle of pi and go on to the test below.
  if (fitgeo::angleBetween(d1, d2) < 1e-10) return true;
  // Coincident infinite lines: both ends of the second on the first's line.
  const cad::Vector3d u = d1.normal();
  const double eps = cad::globalTolerance().equalPoint;
  // Removes the part of r along the line and measures the rest: for r (3,4) and u (1,0) that
  // leaves (0,4), a distance of 4.
  auto offLine = [&](const cad::Point3d& p) {
    const cad::Vector3d r = p - l1.start;
    return (r - u * r.dotProduct(u)).length();
  };
  return offLine(l2.start) <= eps && offLine(l2.end) <= eps;
}

bool FittingInserter::segmentsIntersect(const FittingLine& l1, const FittingLine& l2,
                                        cad::Point3d& at) const {
  return fitgeo::segmentsMeet(l1.start, l1.end, l2.start, l2.end, jointTolerance, at);
}

// Merging comes first, so that the lines left over are the ones tested for zero length. With a
// joint tolerance of 10, points closer than 0.1 count as the same place.
void FittingInserter::CleanUp() {
  const int merged = MergeOverlaps();
  const int zeroLength = RemoveZeroLengthLines();
  const double t = std::max(jointTolerance / 100, 1e-10);
  for (size_t i = 0; i < circles.size(); ++i) {
    if (circles[i].deleted) continue;
    // Looks at earlier circles only, so the first of a group survives. Centres are compared, not
    // radii.
    for (size_t j = 0; j < i; ++j) {
      if (circles[j].deleted || circles[j].centre.distanceTo(circles[i].centre) >= t) continue;
      eraseEntity(circles[i].entity);
      circles[i].deleted = true;
      break;
    }
  }
  // Where a circle and a symbol block share a place, the circle stays and the block is erased.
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

int FittingInserter::MergeOverlaps() {
  const double t = std::max(jointTolerance / 100, 1e-10);
  int erased = 0;
  fittingWalkPairs(lines, plainSearch, t, [&](int i, int j) {
    FittingLine& l1 = lines[i];
    FittingLine& l2 = lines[j];
    if (l1.deleted) return FittingPairStep::kStop;
    if (j == i || l2.deleted || l1.colorIndex != l2.colorIndex || l1.linetype != l2.linetype)
      return FittingPairStep::kNext;
    // A cheap box test ahead of the layer and alignment tests; with both ends of l2 outside the
    // box neither can lie on l1.
    if (fittingOffBox(l2.start, l1, t) && fittingOffBox(l2.end, l1, t)) return FittingPairStep::kNext;
    if (!LayersCompatible(l1.layer, l2.layer, false) || !linesAligned(l1, l2)) return FittingPairStep::kNext;
    const bool startOn = fitgeo::pointOnSegment(l2.start, l1.start, l1.end, t) != 0;
    const bool endOn = fitgeo::pointOnSegment(l2.end, l1.start, l1.end, t) != 0;
    if (!startOn && !endOn) return FittingPairStep::kNext;
    bool changed = false;
    if (!startOn || !endOn) {
      const cad::Point3d& near = startOn ? l2.start : l2.end;
      const cad::Point3d& far = startOn ? l2.end : l2.start;
      // When l2 starts or stops at an end of l1, the end of l1 nearer to the far point moves
      // there: l1 from 0 to 10 and l2 from 10 to 15 give 0 to 15. When l2 begins inside l1, say 6
      // to 15, farthestPair finds the same 0 to 15.
      if (near.distanceTo(l1.start) < t || near.distanceTo(l1.end) < t) {
        (far.distanceTo(l1.start) < far.distanceTo(l1.end) ? l1.start : l1.end) = far;
        changed = true;
      } else {
        changed = fitgeo::farthestPair(l1.start, l1.end, l2.start, l2.end);
      }
      if (!changed) return FittingPairStep::kNext;
      writeBack(i);
    }
    // Reached when l2 lies within l1 or l1 has taken over its length, so nothing drawn is lost.
    eraseEntity(l2.entity);
    l2.deleted = true;
    ++erased;
    // A grown l1 may reach lines its old box did not, so the candidates are needed anew; erasing
    // l2 alone adds no neighbours.
    return changed ? FittingPairStep::kChanged : FittingPairStep::kNext;
  });
  return erased;
}

int FittingInserter::RemoveZeroLengthLines() {
  int erased = 0;
  for (FittingLine& line : lines) {
    // The limit follows the drawing unit, not the joint tolerance, so short but real lines remain.
    if (line.deleted || line.start.distanceTo(line.end) >= drawingUnit * 0.0001) continue;
    eraseEntity(line.entity);
    line.deleted = true;
    ++erased;
  }
  return erased;
}

// An end belongs to a symbol when it lies near the circle of radius s and the line, extended by s,
// arrives within 0.3 s of the centre. With s 10 at the origin, a line from (50,0) to (10,0)
// arrives at the centre and its end is marked. One from (10,50) to (10,0) arrives at (10,-10),
// 14.1 away, and stays free. A size of 0 marks nothing.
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
      const cad::Point3d beyond = at + outward.normal() * s;
      if (beyond.distanceTo(symbol.position) < 0.3 * s) (which == 1 ? line.startUsed : line.endUsed) = true;
    }
  }
}

void FittingInserter::SplitAtCrossings() {
  const double eps = cad::globalTolerance().equalPoint;
  // The margin adds up what segmentsMeet allows: each nearest point may lie eps off its segment
  // and the two points eps apart.
  fittingWalkPairs(lines, plainSearch, 3 * eps, [&](int i, int j) {
    if (!lines[i].hasFreeEnd()) return FittingPairStep::kStop;
    if (j == i || lines[j].deleted) return FittingPairStep::kNext;
    const FittingLine& l1 = lines[i];
    const FittingLine& l2 = lines[j];
    if (fittingBoxesApart(l1, l2, 3 * eps) || !LayersCompatible(l1.layer, l2.layer, false))
      return FittingPairStep::kNext;
    if (fitgeo::parallel(l1.end - l1.start, l2.end - l2.start)) return FittingPairStep::kNext;
    cad::Point3d at;
    if (!fitgeo::segmentsMeet(l1.start, l1.end, l2.start, l2.end, eps, at)) return FittingPairStep::kNext;
    const size_t before = lines.size();
    // A line is cut only where both pieces are longer than the joint tolerance, so a crossing
    // close to the end of one line may cut just the other.
    if (at.distanceTo(l1.start) > jointTolerance && at.distanceTo(l1.end) > jointTolerance) SplitLine(i, at);
    // Fetched again because SplitLine appends to the list, which can move its entries and leave l1
    // and l2 dangling.
    const FittingLine& second = lines[j];
    if (at.distanceTo(second.start) > jointTolerance && at.distanceTo(second.end) > jointTolerance)
      SplitLine(j, at);
    return lines.size() != before ? FittingPairStep::kChanged : FittingPairStep::kNext;
  });
}

// Cuts line j where a free end of line i runs into its inside. With unit 1 and joint tolerance 10,
// j from (0,0) to (100,0) and i from (40,60) to (40,3): the end is 3 away from j and far from both
// its ends, so j is cut at (40,0). Line i itself is not moved.
void FittingInserter::SplitAtTees() {
  const double lineTolerance = drawingUnit / 10;
  fittingWalkPairs(lines, plainSearch, jointTolerance, [&](int i, int j) {
    if (!lines[i].hasFreeEnd()) return FittingPairStep::kStop;
    if (j == i || lines[j].deleted) return FittingPairStep::kNext;
    const FittingLine& l1 = lines[i];
    const FittingLine& l2 = lines[j];
    const bool startOff = l1.startUsed || fittingOffBox(l1.start, l2, jointTolerance);
    if (startOff && (l1.endUsed || fittingOffBox(l1.end, l2, jointTolerance))) return FittingPairStep::kNext;
    if (!LayersCompatible(l1.layer, l2.layer, true)) return FittingPairStep::kNext;
    cad::Point3d on1, on2;
    if (!fitgeo::closestPoints(l1.start, l1.end, l2.start, l2.end, on1, on2)) return FittingPairStep::kNext;
    // The infinite lines must pass within a tenth of a unit, far tighter than the gap allowed at
    // the end, so lines at different heights make no tee.
    if (on1.distanceTo(on2) > lineTolerance) return FittingPairStep::kNext;
    int where = 0;
    if (!l1.startUsed) where = fitgeo::pointOnSegment(l1.start, l2.start, l2.end, jointTolerance);
    if (where == 0 && !l1.endUsed) where = fitgeo::pointOnSegment(l1.end, l2.start, l2.end, jointTolerance);
    // Results 2 and 3 mean the ends of both lines meet, which needs no cut. The end of l1 is tried
    // only when its start is off l2.
    if (where != 1) return FittingPairStep::kNext;
    cad::Point3d meet;
    if (!segmentsIntersect(l1, l2, meet)) return FittingPairStep::kNext;
    const size_t before = lines.size();
    // Cuts at on2, the point on j's own line, so both pieces stay straight even if the end of i
    // stops short.
    SplitLine(j, on2);
    return lines.size() != before ? FittingPairStep::kChanged : FittingPairStep::kNext;
  });
}

void FittingInserter::SplitLine(int line, const cad::Point3d& at) {
  // A copy, because push_back below may move the list. It also keeps the old end, which the tail
  // takes over.
  const FittingLine old = lines[line];
  if (at.distanceTo(old.start) <= jointTolerance || at.distanceTo(old.end) <= jointTolerance) return;
  auto tail = std::make_unique<cad::Line>(at, old.end);
  if (!old.linetype.empty()) tail->setLinetype(old.linetype);
  tail->setLayer(old.layer);
  tail->setColorIndex(old.colorIndex);
  tail->setLineWeight(old.lineWeight);
  std::unique_ptr<cad::Entity> entity = std::move(tail);
  const cad::ObjectId id = appendAcDbEntity(entity, "*Model_Space");
  // Nothing has been changed up to here, so a failed append leaves the line whole. Callers notice
  // by the unchanged size of the list.
  if (id.isNull()) return;
  FittingLine added = old;
  added.entity = id;
  added.start = at;
  // The two new ends at the cut are free for the junction searches. The tail inherits the flag of
  // the old end, and the head keeps that of its start.
  added.startUsed = false;
  added.endUsed = old.endUsed;
  lines.push_back(std::move(added));
  lines[line].end = at;
  lines[line].endUsed = false;
  writeBack(line);
  // Called last, when the list and both entities hold their new ends. The first id is the
  // shortened line, the second the tail.
  if (splitCallback) splitCallback(old.entity, id);
}
