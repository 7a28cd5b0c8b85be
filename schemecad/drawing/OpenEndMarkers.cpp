// Markers on pipe ends that connect to nothing; markers that would cover each other are flipped or
// shrunk so that neighbouring open ends stay apart.
#include "SchemeFinishing.h"

#include "BlockOps.h"
#include "DrawSchemeUtils.h"
#include "FittingInserter.h"
#include "ModulePaths.h"
#include "SchemeConnector.h"
#include "StrangSchema.h"
#include "cad/Database.h"
#include "cad/Entities.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

using namespace SchemaData;

namespace {

// Values up to 1e-10 apart count as equal, so boxes that merely touch pass as overlapping in
// ExtentsOverlap.
bool notAbove(double a, double b) {
  return a < b || std::abs(a - b) < 1e-10;
}

std::vector<int> openEndKinds(int netType) {
  switch (netType) {
    case 0:
      return {TWK, TWW, TWZ, SW, 4096};
    case 1:
      return {VL, RL};
    case 2:
      return {GAS};
    default:
      return {};
  }
}

// Two opposite corners are enough for scaling and mirroring along the axes; a rotation would need
// all of them. addPoint sorts the corners again: y from 0 to 10 mirrored about 0 becomes -10 to 0.
cad::Extents3d transformedBox(const cad::Extents3d& box, const cad::Matrix3d& m) {
  cad::Extents3d out;
  out.addPoint(m.transform(box.minPoint()));
  out.addPoint(m.transform(box.maxPoint()));
  return out;
}

// The markers placed so far, by the cells of a grid they cover: a new marker is compared with its
// neighbours only, not with every earlier one.
class MarkerBoxGrid {
 public:
  explicit MarkerBoxGrid(double cell) : cell_(cell) {}
  // The first box in placing order that overlaps the given one; -1 for none.
  int FirstOverlap(const cad::Extents3d& box) const {
    // A box is listed in every cell it covers, so candidates may repeat and come out of order;
    // keeping the lowest index gives the earliest placed one.
    int first = INT_MAX;
    forCells(box, [&](std::pair<long, long> key) {
      const auto it = cells_.find(key);
      if (it == cells_.end()) return;
      for (int i : it->second)
        if (i < first && ExtentsOverlap(box, boxes_[i])) first = i;
    });
    return first == INT_MAX ? -1 : first;
  }
  const cad::Extents3d& At(int i) const { return boxes_[i]; }
  void Add(const cad::Extents3d& box) {
    const int index = static_cast<int>(boxes_.size());
    boxes_.push_back(box);
    forCells(box, [&](std::pair<long, long> key) { cells_[key].push_back(index); });
  }

 private:
  template <class Visit>
  void forCells(const cad::Extents3d& box, Visit visit) const {
    // floor rather than truncation, so that -0.5 cells falls into cell -1 and not together with
    // 0.5 in cell 0.
    const auto at = [this](double v) { return static_cast<long>(std::floor(v / cell_)); };
    // Boxes touching at a cell border must share a cell, or the touch that ExtentsOverlap accepts
    // would never be tested; hence a margin wider than its 1e-10.
    const double margin = 1e-9;
    for (long x = at(box.minPoint().x - margin); x <= at(box.maxPoint().x + margin); ++x)
      for (long y = at(box.minPoint().y - margin); y <= at(box.maxPoint().y + margin); ++y) visit({x, y});
  }
  double cell_;
  std::vector<cad::Extents3d> boxes_;
  std::map<std::pair<long, long>, std::vector<int>> cells_;
};

}  // namespace

bool ExtentsOverlap(const cad::Extents3d& a, const cad::Extents3d& b) {
  // Boxes overlap when their union is no wider and no higher than both together. In x, 0..10 and
  // 8..20 give 20 against 22 and overlap; 0..10 and 12..20 give 20 against 18 and do not.
  cad::Extents3d both = a;
  both.addExt(b);
  auto width = [](const cad::Extents3d& e) { return e.maxPoint().x - e.minPoint().x; };
  auto height = [](const cad::Extents3d& e) { return e.maxPoint().y - e.minPoint().y; };
  return notAbove(width(both), width(a) + width(b)) && notAbove(height(both), height(a) + height(b));
}

void MarkOpenLineEnds() {
  const DrawContext& ctx = drawContext();
  if (!ctx.scheme) return;
  std::vector<cad::ObjectId> layers;
  for (int kind : openEndKinds(ctx.scheme->GetNetType())) layers.push_back(GetPipeLayer(kind));
  std::vector<cad::Point3d> ends;
  SchemeConnector::Instance()->CollectFreeEnds(layers, ends);
  if (ends.empty()) return;
  const std::string path = getModulePaths().parentSupportFolder + "Error.dwg";
  const cad::ObjectId block = schemecad::loadBlockDefinition(path, "");
  const cad::ObjectId layer = reportMarkerLayer();
  const double size = 100 * ctx.u;
  MarkerBoxGrid boxes(4 * size);
  for (const cad::Point3d& end : ends) {
    const cad::ObjectId marker = InsertSchemeBlock(block, end, layer, cad::Vector3d(size, size, size));
    cad::Extents3d box;
    // A marker without usable extents stays out of the grid, so later ones are not compared with
    // it.
    if (marker.isNull() || !GetBlockRefExtents(marker, box) || box.isEmpty()) continue;
    if (const int overlap = boxes.FirstOverlap(box); overlap >= 0) {
      const cad::Extents3d& earlier = boxes.At(overlap);
      const double dx = box.minPoint().x - earlier.minPoint().x;
      const double dy = box.minPoint().y - earlier.minPoint().y;
      cad::Vector3d factors(0.5, 0.5, 0.5);
      // Equal left edges mean the markers stand above each other, or coincide, and the new one is
      // flipped vertically. Equal lower edges flip it sideways; any other offset halves it.
      if (std::abs(dx) <= 1e-10)
        factors = cad::Vector3d(1, -1, 1);  // about the horizontal line
      else if (std::abs(dy) <= 1e-10)
        factors = cad::Vector3d(-1, 1, 1);  // about the vertical line
      // Scaling about the end itself keeps the marker attached to the pipe end.
      const cad::Matrix3d m = cad::Matrix3d::scaling(factors, end);
      if (cad::ObjectPointer<cad::Entity> entity(marker, cad::OpenMode::kForWrite); entity)
        entity->transformBy(m);
      // The changed box is what later markers must avoid; it is not tested against the earlier
      // ones again.
      box = transformedBox(box, m);
    }
    boxes.Add(box);
  }
}
