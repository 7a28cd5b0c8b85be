// The drawing index of the connection layer (line ends, attribute positions, block names) and the
// pipe runs followed over it.
#include "SchemeConnector.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <strings.h>
#include <algorithm>
#include <cmath>

// A unit that is zero, negative or NaN fails the comparison and becomes 1.0, so CellOf never
// divides by zero. cells_ holds positions within entries_, so both have to be emptied together.
void SchemePointIndex::Clear(double unit) {
  unit_ = unit > 0 ? unit : 1.0;
  entries_.clear();
  cells_.clear();
}

size_t SchemePointIndex::CellHash::operator()(const CellKey& k) const {
  return std::hash<long long>()(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
}

// floor, not truncation, keeps all cells equally wide across zero: with a unit of 1, -0.5 falls in
// cell -1 and 0.5 in cell 0, where truncation would put both in cell 0. NaN is mapped to 0 first,
// because clamp would let it through and converting it to an integer is undefined.
SchemePointIndex::CellKey SchemePointIndex::CellOf(const cad::Point3d& p) const {
  const auto cell = [this](double v) {
    const double c = std::floor(v / unit_);
    // Damaged coordinates stay in the outermost cells.
    return static_cast<long long>(std::clamp(std::isnan(c) ? 0.0 : c, -1e15, 1e15));
  };
  return {cell(p.x), cell(p.y), cell(p.z)};
}

// Returns a position in entries_, or -1. The 27 cells around the point reach at least one unit_ in
// every direction, so no entry within tolerance is missed while Tolerance() is not larger than
// unit_. With a unit of 1, an entry at 1.01 is found from 0.99 although the two lie in cells 1 and
// 0.
int SchemePointIndex::Nearest(const cad::Point3d& point) const {
  const CellKey centre = CellOf(point);
  const double tolerance = Tolerance();
  int best = -1;
  double bestDistance = 0;
  for (long long dx = -1; dx <= 1; ++dx)
    for (long long dy = -1; dy <= 1; ++dy)
      for (long long dz = -1; dz <= 1; ++dz) {
        auto it = cells_.find({centre.x + dx, centre.y + dy, centre.z + dz});
        if (it == cells_.end()) continue;
        for (int i : it->second) {
          const double d = entries_[i].point.distanceTo(point);
          // At equal distance the entry inserted earlier wins, so the result does not depend on
          // the order in which the cells are visited.
          if (d <= tolerance && (best < 0 || d < bestDistance || (d == bestDistance && i < best)))
            best = i, bestDistance = d;
        }
      }
  return best;
}

// A point within tolerance of an entry joins it instead of opening a new one. The entry keeps the
// coordinates of its first point, id moves on to the latest arrival, and all keeps every arrival
// in order. Find therefore answers with the last id inserted and AllAt with the whole list, where
// a very short line can stand twice.
void SchemePointIndex::Insert(const cad::Point3d& point, cad::ObjectId id) {
  if (const int i = Nearest(point); i >= 0) {
    entries_[i].id = id;
    entries_[i].all.push_back(id);
    return;
  }
  entries_.push_back({point, id, {id}});
  cells_[CellOf(point)].push_back(static_cast<int>(entries_.size()) - 1);
}

cad::ObjectId SchemePointIndex::Find(const cad::Point3d& point) const {
  const int i = Nearest(point);
  return i >= 0 ? entries_[i].id : cad::ObjectId();
}

std::vector<cad::ObjectId> SchemePointIndex::AllAt(const cad::Point3d& point) const {
  const int i = Nearest(point);
  return i >= 0 ? entries_[i].all : std::vector<cad::ObjectId>();
}

namespace {

// Skips null ids and ids already held, so the list keeps the order of first appearance.
void addRunId(std::vector<cad::ObjectId>& ids, cad::ObjectId id) {
  if (!id.isNull() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// The three lists compare differently: the first by prefix without regard to case, the second by
// exact spelling, the third by whole name without regard to case. So "fit_t90" ends a run, while
// "h_pumpe" does not.
bool isRunEndName(const std::string& name) {
  for (const char* prefix : {"FIT_T", "FIT_KT", "X_THERME", "X_KESSEL", "VV_"})
    if (strncasecmp(name.c_str(), prefix, std::strlen(prefix)) == 0) return true;
  for (const char* exact : {"H_PUMPE", "H_1320", "H_701", "H_STRV", "H_DIFFREG_A", "H_DIFFREG_B",
                            "H_MISCHER_A", "H_MISCHER_B", "S_VALVE_HAE", "S_460", "S_12", "G_GZE", "G_GZZ",
                            "G_GS", "G_AH_GS", "G_AEH_GS", "G_DRG", "G_DRG_GS", "FIT_DA45"})
    if (name == exact) return true;
  for (const char* any : {"Dose", "pex_starr", "H_426", "G_NWW", "S_491", "S_4212"})
    if (strcasecmp(name.c_str(), any) == 0) return true;
  return false;
}

}  // namespace

// Ids are sorted by kind first, so that lines go into lineEnds_ before polylines. Since the later
// id wins in Insert, Find gives the polyline where a line and a polyline share an end. The indexes
// are emptied before the first early return, so a failed call leaves them empty and not stale.
void SchemeConnector::IndexDrawing() {
  lineEnds_.Clear(unit_);
  attributePositions_.Clear(unit_);
  blockNames_.clear();
  lineOrder_.clear();
  cad::Database* db = cad::workingDatabase();
  if (!db) return;
  std::vector<cad::ObjectId> lines, polylines, blocks;
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db->modelSpaceId(), cad::OpenMode::kForRead);
    if (!space) return;
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
      if (!entity) continue;
      if (dynamic_cast<cad::Line*>(entity.get()))
        lines.push_back(id);
      else if (dynamic_cast<cad::Polyline*>(entity.get()))
        polylines.push_back(id);
      else if (dynamic_cast<cad::BlockReference*>(entity.get()))
        blocks.push_back(id);
    }
  }
  for (cad::ObjectId id : lines) {
    cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
    if (!line) continue;
    // The right side of the assignment is evaluated before the new key is created, so the first
    // line gets 0. Polylines get no number, which is how FindOtherLineAt tells them apart.
    lineOrder_[id] = static_cast<int>(lineOrder_.size());
    lineEnds_.Insert(line->startPoint(), id);
    lineEnds_.Insert(line->endPoint(), id);
  }
  for (cad::ObjectId id : polylines) {
    cad::ObjectPointer<cad::Polyline> polyline(id, cad::OpenMode::kForRead);
    if (!polyline || polyline->numVerts() == 0) continue;
    cad::Point3d first, last;
    polyline->getPointAt(0, first);
    polyline->getPointAt(polyline->numVerts() - 1, last);
    lineEnds_.Insert(first, id);
    lineEnds_.Insert(last, id);
  }
  for (cad::ObjectId id : blocks) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    if (!ref) continue;
    for (cad::ObjectId attributeId : ref->attributeIds()) {
      cad::ObjectPointer<cad::Attribute> attribute(attributeId, cad::OpenMode::kForRead);
      if (attribute) attributePositions_.Insert(attribute->position(), attributeId);
    }
    blockNames_[id] = ref->blockName();
  }
}

// The name comes from the index, or from the drawing for a block that was not indexed. A block
// that cannot be opened does not end a run.
bool SchemeConnector::IsRunEndBlock(cad::ObjectId block) {
  std::string name;
  if (auto it = blockNames_.find(block); it != blockNames_.end()) {
    name = it->second;
  } else {
    cad::ObjectPointer<cad::BlockReference> ref(block, cad::OpenMode::kForRead);
    if (!ref) return false;
    name = ref->blockName();
  }
  // A valve of this name ends a run only when it carries the component data.
  if (name == "H_701") {
    // Answered for each block and ahead of the cache: two blocks of this name can differ in their
    // data, while runEndNames_ holds one answer per name.
    cad::ObjectPointer<cad::BlockReference> ref(block, cad::OpenMode::kForRead);
    return ref && ref->xData("MARVEK") != nullptr;
  }
  auto [it, added] = runEndNames_.try_emplace(name, 0);
  if (added) it->second = isRunEndName(name) ? 1 : 0;
  return it->second != 0;
}

// Finds the point where a run leaves the block it entered at entry. With exactly two points it is
// the other one, and an entry matching neither fails. With any other count it is the first point
// besides entry at whose position the index holds an attribute.
bool SchemeConnector::FindPartner(cad::ObjectId block, cad::ObjectId entry, ConnTypes::tAttrData& out) {
  ConnTypes::AttrList points;
  GetConnectionPoints(block, ConnTypes::kThrough, false, points);
  if (points.GetSize() == 2) {
    if (points[0].Attribute == entry) return out = points[1], true;
    if (points[1].Attribute == entry) return out = points[0], true;
    return false;
  }
  for (const ConnTypes::tAttrData& p : points)
    if (p.Attribute != entry && attributePositions_.Contains(p.Point)) return out = p, true;
  return false;
}

cad::ObjectId SchemeConnector::FindOtherLineAt(const cad::Point3d& point, cad::ObjectId excluded) const {
  cad::ObjectId best;
  int bestOrder = 0;
  for (cad::ObjectId id : lineEnds_.AllAt(point)) {
    auto order = lineOrder_.find(id);
    if (id == excluded || order == lineOrder_.end()) continue;
    if (best.isNull() || order->second < bestOrder) best = id, bestOrder = order->second;
  }
  return best;
}

// Adds the line at point to the run, crosses the block at its far end and calls itself from the
// partner point. False means that the run broke off, but the lines found so far stay in run.Ids.
// Each level adds a line not yet held, so the check for held lines also bounds the recursion.
bool SchemeConnector::FollowRun(const cad::Point3d& point, SchemeRun& run) {
  const cad::ObjectId lineId = lineEnds_.Find(point);
  if (lineId.isNull()) return false;
  // A run that comes back to a line it holds is complete.
  if (std::find(run.Ids.begin(), run.Ids.end(), lineId) != run.Ids.end()) return true;
  cad::Point3d far;
  {
    cad::ObjectPointer<cad::Line> line(lineId, cad::OpenMode::kForRead);
    if (!line) return false;
    // The index entry may carry the coordinates of another line's end, so the line's own ends are
    // measured to learn which one is near.
    const double tolerance = lineEnds_.Tolerance();
    if (line->startPoint().distanceTo(point) <= tolerance)
      far = line->endPoint();
    else if (line->endPoint().distanceTo(point) <= tolerance)
      far = line->startPoint();
    else
      return false;
  }
  addRunId(run.Ids, lineId);
  const cad::ObjectId attributeId = attributePositions_.Find(far);
  if (attributeId.isNull()) {
    // With no attribute at the far end, a second line meeting there is added, but the run is not
    // followed beyond it.
    const cad::ObjectId other = FindOtherLineAt(far, lineId);
    if (other.isNull()) return false;
    addRunId(run.Ids, other);
    return true;
  }
  cad::ObjectId owner;
  {
    cad::ObjectPointer<cad::Attribute> attribute(attributeId, cad::OpenMode::kForRead);
    if (!attribute) return false;
    owner = attribute->ownerId();
  }
  if (IsRunEndBlock(owner)) return true;
  ConnTypes::tAttrData partner;
  if (!FindPartner(owner, attributeId, partner)) return true;
  return FollowRun(partner.Point, run);
}

// Follows the run from both ends of run.LineId into one list, so the second side stops at lines
// the first has collected. FollowRun's result is ignored: a side that breaks off still contributes
// its lines. False is returned only when the line cannot be read.
bool SchemeConnector::CollectRunFromLine(SchemeRun& run) {
  cad::Point3d ends[2];
  {
    cad::ObjectPointer<cad::Line> line(run.LineId, cad::OpenMode::kForRead);
    if (!line) return false;
    ends[0] = line->startPoint();
    ends[1] = line->endPoint();
  }
  // The line itself first, so that a run coming round to it stops there.
  std::vector<cad::ObjectId> collected;
  collected.swap(run.Ids);
  run.Ids.push_back(run.LineId);
  for (const cad::Point3d& end : ends) {
    const cad::ObjectId attributeId = attributePositions_.Find(end);
    if (attributeId.isNull()) continue;
    cad::ObjectId owner;
    {
      cad::ObjectPointer<cad::Attribute> attribute(attributeId, cad::OpenMode::kForRead);
      if (!attribute) continue;
      owner = attribute->ownerId();
    }
    ConnTypes::tAttrData partner;
    if (!IsRunEndBlock(owner) && FindPartner(owner, attributeId, partner)) FollowRun(partner.Point, run);
  }
  // The record's order: what it held, the run's lines, the line last.
  std::vector<cad::ObjectId> found(run.Ids.begin() + 1, run.Ids.end());
  // found leaves out the leading entry, which is the line itself. A record holding {A}, with line
  // L and a run of B and C, ends as {A, B, C, L}.
  run.Ids = std::move(collected);
  for (cad::ObjectId id : found) addRunId(run.Ids, id);
  addRunId(run.Ids, run.LineId);
  return true;
}

// Adds to out without emptying it. Where several ends meet there is one entry, and the layer of
// the last id inserted there decides for all of them.
void SchemeConnector::CollectFreeEnds(const std::vector<cad::ObjectId>& layers,
                                      std::vector<cad::Point3d>& out) const {
  for (const SchemePointIndex::Entry& entry : lineEnds_.Entries()) {
    if (attributePositions_.Contains(entry.point)) continue;
    cad::ObjectPointer<cad::Entity> entity(entry.id, cad::OpenMode::kForRead);
    if (entity && std::find(layers.begin(), layers.end(), entity->layerId()) != layers.end())
      out.push_back(entry.point);
  }
}
