// Junction searches: crossings, tees, bends and connection circles, in the order that decides which
// junction a line end belongs to.
#include "FittingGeometry.h"
#include "FittingInserter.h"

#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// FindTees accepts two legs as one run if they open wider than this, which leaves room for a kink
// of just under 2 degrees.
constexpr double kFittingStraightRun = 3.1066860685499065;  // 178°

// Folds three cell numbers into one hash key. The unsigned arithmetic lets large products wrap
// without undefined behaviour. Different cells may share a key; that merely adds candidates, which
// the searches then test by distance.
long long fittingCellKey(long long x, long long y, long long z) {
  return static_cast<long long>(static_cast<uint64_t>(x) * 73856093u ^ static_cast<uint64_t>(y) * 19349663u ^
                                static_cast<uint64_t>(z) * 83492791u);
}

// The leg of a pair's meeting ends in the searches' order: (start, start), (end, start), (start, end),
// (end, end).
constexpr int kFittingPairOrder[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};

}  // namespace

// Files both ends of the lines in a grid whose cells are as wide as the joint tolerance. The grid
// is a snapshot: once ends move or lines are added, it must be built again before linesNear is
// used. With plainSearch or no positive tolerance it stays empty and linesNear falls back to a
// full scan.
void FittingInserter::buildEndIndex() {
  endIndex_.clear();
  indexCell_ = jointTolerance > 0 ? jointTolerance : 0;
  if (plainSearch || indexCell_ <= 0) return;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].deleted) continue;
    for (const cad::Point3d* p : {&lines[i].start, &lines[i].end}) {
      const long long key =
          fittingCellKey(fitgeo::cellIndex(p->x, indexCell_), fitgeo::cellIndex(p->y, indexCell_),
                         fitgeo::cellIndex(p->z, indexCell_));
      std::vector<int>& cell = endIndex_[key];
      // Lines are entered in ascending order, so a look at the last entry is enough to keep a line
      // with both ends in one cell from being listed twice.
      if (cell.empty() || cell.back() != static_cast<int>(i)) cell.push_back(static_cast<int>(i));
    }
  }
}

// Returns candidates, not hits: callers still have to test distance, deletion and free ends. An
// end within the tolerance can be at most one cell away on each axis, so the 27 cells around the
// point cover it.
std::vector<int> FittingInserter::linesNear(const cad::Point3d& p) const {
  std::vector<int> found;
  // The full list also contains deleted lines, which the grid leaves out.
  if (plainSearch || indexCell_ <= 0 || endIndex_.empty()) {
    found.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) found[i] = static_cast<int>(i);
    return found;
  }
  const long long cx = fitgeo::cellIndex(p.x, indexCell_);
  const long long cy = fitgeo::cellIndex(p.y, indexCell_);
  const long long cz = fitgeo::cellIndex(p.z, indexCell_);
  for (long long dx = -1; dx <= 1; ++dx)
    for (long long dy = -1; dy <= 1; ++dy)
      for (long long dz = -1; dz <= 1; ++dz) {
        auto it = endIndex_.find(fittingCellKey(cx + dx, cy + dy, cz + dz));
        if (it != endIndex_.end()) found.insert(found.end(), it->second.begin(), it->second.end());
      }
  // Ascending order makes the grid search visit lines in the same sequence as the full scan. The
  // first match wins in the searches, so another order could give a line end to a different
  // junction.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// A line shorter than the tolerance could match with either end, so its end must coincide with the
// point. With tolerance 5, an end 2 away counts for a line of length 40 but not for one of length
// 3.
bool FittingInserter::pointMeetsEnd(const FittingLine& line, const cad::Point3d& end,
                                    const cad::Point3d& p) const {
  if (end.distanceTo(p) > jointTolerance) return false;
  return line.length() >= jointTolerance || end.isEqualTo(p);
}

// The free end of the line meeting the point of the other line's end: 1 start, 2 end, 0 none.
int FittingInserter::freeEndMeeting(const FittingLine& line, const FittingLine& other,
                                    const cad::Point3d& p) const {
  // The start is tried first and wins if both ends meet the point.
  if (!line.startUsed && endsMeet(other, p, line, line.start)) return 1;
  if (!line.endUsed && endsMeet(other, p, line, line.end)) return 2;
  return 0;
}

// Collects the lines around both ends, sorted and without repeats. The line itself is among them,
// so callers have to skip it.
std::vector<int> FittingInserter::linesMeeting(int line) const {
  std::vector<int> candidates = linesNear(lines[line].start);
  // The first list already holds every line here, so the second end can add nothing.
  if (plainSearch) return candidates;
  std::vector<int> more = linesNear(lines[line].end);
  candidates.insert(candidates.end(), more.begin(), more.end());
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  return candidates;
}

// Takes the first pair of free ends that meet, in the order of kFittingPairOrder. On false, e1 and
// e2 keep the caller's values.
bool FittingInserter::firstMeetingPair(const FittingLine& l1, const FittingLine& l2, int& e1, int& e2) const {
  for (const auto& pair : kFittingPairOrder) {
    if (l1.used(pair[0]) || l2.used(pair[1])) continue;
    if (endsMeet(l1, l1.point(pair[0]), l2, l2.point(pair[1]))) {
      e1 = pair[0];
      e2 = pair[1];
      return true;
    }
  }
  return false;
}

// Records a bend for two lines on compatible layers that meet at free ends and are not aligned.
// Any two such lines qualify, even where more lines meet at the point, so tees and crosses have to
// be searched first if they are to claim those ends.
int FittingInserter::FindBends() {
  const size_t before = bends.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<int> candidates = linesMeeting(static_cast<int>(i));
    for (int j : candidates) {
      const FittingLine& l1 = lines[i];
      const FittingLine& l2 = lines[j];
      // Asked again for each candidate, since a junction recorded in this loop can take the line's
      // last free end. The break then goes on to the next line.
      if (!l1.hasFreeEnd()) break;
      if (j == static_cast<int>(i) || !l2.hasFreeEnd()) continue;
      if (!LayersCompatible(l1.layer, l2.layer, false) || linesAligned(l1, l2)) continue;
      int e1 = 0, e2 = 0;
      if (!firstMeetingPair(l1, l2, e1, e2)) continue;
      // Two ends at (0, 0, 0) and (4, 2, 0) that do not cross give the corner (2, 1, 0).
      cad::Point3d corner;
      // Legs that meet without crossing within the tolerance turn at the middle of their ends.
      if (!segmentsIntersect(l1, l2, corner)) corner = l1.point(e1) + (l2.point(e2) - l1.point(e1)) * 0.5;
      double angle = 0;
      if (!fitgeo::legAngle(corner, l1.farPoint(e1), l2.farPoint(e2), angle)) continue;
      AddBend(corner, l1.layer, angle, {static_cast<int>(i), e1}, {j, e2});
    }
  }
  // The growth of the list, so bends from earlier calls are not counted.
  return static_cast<int>(bends.size() - before);
}

// Starts from two unaligned lines that meet at their ends, then looks for a third end at the same
// point that continues one of them. That pair becomes the run and the remaining line the branch. A
// line passing through the point without ending there does not make a tee.
int FittingInserter::FindTees() {
  const size_t before = tees.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<int> candidates = linesMeeting(static_cast<int>(i));
    const int n1 = static_cast<int>(i);
    for (int j : candidates) {
      if (!lines[i].hasFreeEnd()) break;
      if (j == n1 || !lines[j].hasFreeEnd()) continue;
      const FittingLine& l1 = lines[i];
      const FittingLine& l2 = lines[j];
      if (!LayersCompatible(l1.layer, l2.layer, true) || linesAligned(l1, l2)) continue;
      int where = 0, e1 = 0;
      if (!l1.startUsed) {
        where = fitgeo::pointOnSegment(l1.start, l2.start, l2.end, jointTolerance);
        e1 = 1;
      }
      if ((l1.startUsed || where == 0) && !l1.endUsed) {
        where = fitgeo::pointOnSegment(l1.end, l2.start, l2.end, jointTolerance);
        e1 = 2;
      }
      // Results 2 and 3 mean that the end lies at the start or the end of l2, as the next
      // statement shows; any other position on l2 is no joint for this search.
      if (where != 2 && where != 3) continue;
      const int e2 = where == 2 ? 1 : 2;
      if (l2.used(e2)) continue;
      // Unlike a bend, a tee needs a real intersection; there is no fallback to the middle of the
      // ends.
      cad::Point3d p;
      if (!segmentsIntersect(l1, l2, p)) continue;
      for (int k : linesNear(p)) {
        if (k == n1 || k == j || !lines[k].hasFreeEnd()) continue;
        const FittingLine& l3 = lines[k];
        if (!LayersCompatible(l1.layer, l3.layer, true)) continue;
        int e3 = 0;
        if (!l3.startUsed && pointMeetsEnd(l3, l3.start, p))
          e3 = 1;
        else if (!l3.endUsed && pointMeetsEnd(l3, l3.end, p))
          e3 = 2;
        if (e3 == 0) continue;
        const FittingLeg leg1{n1, e1}, leg2{j, e2}, leg3{k, e3};
        // l1 and l2 were found not to be aligned, so the run must include l3: it pairs with l1 if
        // those two are straight, otherwise with l2. If neither fits, the next third line is
        // tried.
        double straight = 0;
        FittingLeg firstRun, branch;
        if (fitgeo::legAngle(p, l1.farPoint(e1), l3.farPoint(e3), straight) &&
            straight > kFittingStraightRun) {
          firstRun = leg1;
          branch = leg2;
        } else if (fitgeo::legAngle(p, l2.farPoint(e2), l3.farPoint(e3), straight) &&
                   straight > kFittingStraightRun) {
          firstRun = leg2;
          branch = leg1;
        } else {
          continue;
        }
        double angle = 0;
        if (!fitgeo::legAngle(p, lines[firstRun.line].farPoint(firstRun.end),
                              lines[branch.line].farPoint(branch.end), angle))
          continue;
        TeeRecord record;
        record.point = p;
        record.branch = branch;
        // Run1 has to be the leg on the acute side, because InsertTee turns the branch off run1 by
        // this angle and teeFittingKind has nothing above 97.5 degrees. A branch at 120 degrees to
        // firstRun is stored as 60 degrees to leg3, with the run legs exchanged.
        if (angle <= std::numbers::pi / 2) {
          record.run1 = firstRun;
          record.run2 = leg3;
        } else {
          angle = std::numbers::pi - angle;
          record.run1 = leg3;
          record.run2 = firstRun;
        }
        record.angle = angle;
        // A layer shared by two of the three legs wins; if all differ, l1 decides.
        if (l1.layer == l2.layer || l1.layer == l3.layer)
          record.layer = l1.layer;
        else if (l2.layer == l3.layer)
          record.layer = l2.layer;
        else
          record.layer = l1.layer;
        AddTee(record);
        // One tee for each pair of lines: the third line that completes it ends the inner search.
        break;
      }
    }
  }
  return static_cast<int>(tees.size() - before);
}

// Looks for four free ends at one point, two of them forming a straight run through l1. The
// junction point is the end of l1 itself, and the others are tested against it.
int FittingInserter::FindCrosses() {
  const size_t before = crosses.size();
  // Legs on layers of different media are considered only with layer management on, at least two
  // layers present and one of them carrying the SWL medium. A missing or empty SWL code leaves
  // this false.
  bool crossMedia = false;
  if (layerManagement && layers.size() >= 2) {
    auto swl = mvkMedienManager::getAtDictkuerzel("SWL", cad::workingDatabase());
    const std::string swlText = swl ? swl->getLayerKuerzel() : std::string();
    for (cad::ObjectId layer : layers)
      if (!swlText.empty() && mediumPart(mvkLayerUtil::getLayername(layer)) == swlText) crossMedia = true;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const int n1 = static_cast<int>(i);
    const std::vector<int> candidates = linesMeeting(static_cast<int>(i));
    for (int j : candidates) {
      if (!lines[i].hasFreeEnd()) break;
      if (j == n1 || !lines[j].hasFreeEnd()) continue;
      const FittingLine& l1 = lines[i];
      const FittingLine& l2 = lines[j];
      if (!LayersCompatible(l1.layer, l2.layer, crossMedia) || linesAligned(l1, l2)) continue;
      int e1 = 0, e2 = 0;
      if (!firstMeetingPair(l1, l2, e1, e2)) continue;
      const cad::Point3d p = l1.point(e1);
      // Stops the search for a third line once this pair has its cross; the inner break leaves
      // just the loop over the fourth line.
      bool recorded = false;
      // Serves both the third and the fourth line, since the point does not change between them.
      const std::vector<int> near = linesNear(p);
      for (int k : near) {
        if (recorded) break;
        if (k == n1 || k == j || !lines[k].hasFreeEnd()) continue;
        const FittingLine& l3 = lines[k];
        if (!LayersCompatible(l1.layer, l3.layer, crossMedia)) continue;
        const int e3 = freeEndMeeting(l3, l1, p);
        if (e3 == 0) continue;
        for (int m : near) {
          if (m == n1 || m == j || m == k || !lines[m].hasFreeEnd()) continue;
          const FittingLine& l4 = lines[m];
          if (!LayersCompatible(l1.layer, l4.layer, crossMedia)) continue;
          const int e4 = freeEndMeeting(l4, l1, p);
          if (e4 == 0) continue;
          const cad::Point3d f1 = l1.farPoint(e1), f2 = l2.farPoint(e2), f3 = l3.farPoint(e3),
                             f4 = l4.farPoint(e4);
          CrossRecord record;
          record.point = p;
          double angle = 0;
          // l1 and l2 are known not to be aligned, so the run partner of l1 is either l3 or l4,
          // and the other two lines are the branches.
          if (linesAligned(l1, l3)) {
            if (!fitgeo::legAngle(p, f1, f2, angle)) continue;
            // If the first branch opens wider than 90 degrees, the other one is measured instead.
            // Two lines crossing at 45 degrees are thus stored as 45 whichever branch comes first;
            // 135 remains only if both branches lean away from l1, which is the wide case in
            // InsertDoubleBranch.
            if (angle > std::numbers::pi / 2 && !fitgeo::legAngle(p, f1, f4, angle)) continue;
            // The run's layer if both its legs share one, otherwise that of the first branch.
            record.layer = l1.layer == l3.layer ? l1.layer : l2.layer;
            record.run1 = {n1, e1};
            record.run2 = {k, e3};
            record.branch1 = {j, e2};
            record.branch2 = {m, e4};
          } else if (linesAligned(l1, l4)) {
            if (!fitgeo::legAngle(p, f1, f3, angle)) continue;
            if (angle > std::numbers::pi / 2 && !fitgeo::legAngle(p, f1, f2, angle)) continue;
            record.layer = l1.layer == l4.layer ? l1.layer : l2.layer;
            record.run1 = {n1, e1};
            record.run2 = {m, e4};
            record.branch1 = {j, e2};
            record.branch2 = {k, e3};
          } else {
            continue;
          }
          record.angle = angle;
          AddCross(record);
          recorded = true;
          break;
        }
      }
    }
  }
  return static_cast<int>(crosses.size() - before);
}

// Goes through all lines rather than the grid, which covers just the neighbourhood of a point and
// not a circle of arbitrary radius.
int FittingInserter::FindCircleFittings() {
  const size_t before = circleFittings.size();
  for (size_t c = 0; c < circles.size(); ++c) {
    if (circles[c].deleted || circles[c].used) continue;
    for (size_t i = 0; i < lines.size(); ++i) {
      const FittingLine& line = lines[i];
      if (line.deleted || (line.startUsed && line.endUsed)) continue;
      // The result doubles as the leg end, 1 for start and 2 for end, with 0 for no contact, so it
      // goes straight into the record.
      const int which = fitgeo::endOnCircle(circles[c].centre, circles[c].radius, line.start, line.end);
      if (which == 0 || line.used(which)) continue;
      // The loop carries on after a hit, so several lines that touch the same circle are each
      // passed on.
      AddCircleFitting(static_cast<int>(c), {static_cast<int>(i), which});
    }
  }
  return static_cast<int>(circleFittings.size() - before);
}
