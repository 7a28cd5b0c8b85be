// Connection geometry of drawn symbols, reducers between pipe sections and the offset of opposite
// branches at a riser.
#include "SymbolConnectionGeometry.h"

#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "DrawingFiles.h"
#include "EntityCopy.h"
#include "Format.h"
#include "LineSeg.h"
#include "SchemeConnector.h"
#include "SchemeEntityUtils.h"
#include "StrangSchema.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "modelcore/FrameworkManager.h"
#include "sketchport/Sketchport.h"

#include <cmath>
#include <exception>
#include <string>

namespace {

bool geometryStartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The record of the drawn pipe section that owns a line; null for none.
const SchemaData::tSection* sectionOfLine(cad::ObjectId line) {
  // An unset id must not match a section that has no line yet.
  if (line.isNull()) return nullptr;
  for (const SchemaData::tSection& section : drawContext().sections)
    if (section.LineId == line) return &section;
  return nullptr;
}

}  // namespace

// Also false when the block or model space cannot be opened. A part that cannot be opened or
// copied is skipped, and the result is still true.
bool ExplodeSymbolReference(cad::ObjectId reference, std::vector<cad::ObjectId>& ids) {
  cad::Database* db = cad::workingDatabase();
  if (!db) return false;
  cad::ObjectPointer<cad::BlockReference> ref(reference, cad::OpenMode::kForRead);
  if (!ref) return false;
  cad::ObjectPointer<cad::BlockTableRecord> block(ref->blockTableRecord(), cad::OpenMode::kForRead);
  if (!block) return false;
  const cad::Matrix3d m = ref->blockTransform();
  const std::vector<cad::ObjectId> parts = block->entityIds();
  // The transform and the id list are copied out first, so the reference and its block can be
  // closed before model space is opened for writing.
  block.close();
  ref.close();
  cad::ObjectPointer<cad::BlockTableRecord> space(db->modelSpaceId(), cad::OpenMode::kForWrite);
  if (!space) return false;
  for (cad::ObjectId id : parts) {
    cad::ObjectPointer<cad::Entity> part(id, cad::OpenMode::kForRead);
    if (!part) continue;
    if (const cad::ObjectId copy = copyEntityInto(*space.get(), *part.get(), &m); !copy.isNull())
      ids.push_back(copy);
  }
  return true;
}

// Explodes the symbol, then looks among the pieces for straight lines that run along the symbol's
// axis, reach the edge of its bounding box and lie on a layer of the current network. Each such
// line gives the connection line and point of its medium index. Nested block references supply the
// attribute and the gas point through their attribute tags.
void ReadSymbolConnections(cad::ObjectId reference, SymbolConnections& record, cad::ObjectId& attribute) {
  if (!ExplodeSymbolReference(reference, record.Ids)) return;
  cad::Extents3d box;
  cad::Point3d insertion;
  {
    cad::ObjectPointer<cad::BlockReference> ref(reference, cad::OpenMode::kForRead, true);
    if (!ref) return;
    EntityExtents(*ref.get(), box);
    insertion = ref->position();
  }
  const DrawContext& ctx = drawContext();
  // Without a scheme the drinking-water layers are used.
  const int netType = ctx.scheme ? ctx.scheme->GetNetType() : 0;
  std::vector<std::pair<cad::ObjectId, int>> layers;
  // A layer that is not found is left out, so no line can be matched to that medium.
  const auto addLayer = [&](const char* key, int index) {
    const cad::ObjectId layer = FrameworkHelpers::GetLayerId(ctx.tradeKey, "ZEICHNEN", key, false);
    if (!layer.isNull()) layers.emplace_back(layer, index);
  };
  if (netType == 0) addLayer("TWK", 0), addLayer("TWW", 1), addLayer("TWZ", 2);
  if (netType == 1) addLayer("VL", 3), addLayer("RL", 4);
  if (netType == 2) addLayer("GAS", 5);
  const cad::Point3d& lo = box.minPoint();
  const cad::Point3d& hi = box.maxPoint();
  // An insertion point on or below the bottom edge means an upright symbol: with a box from y 0 to
  // 100, insertion at y 0 is upright and at y 50 is lying. Upright symbols connect at top and
  // bottom, lying ones at right and left.
  const bool vertical = insertion.y <= lo.y || std::abs(insertion.y - lo.y) <= 1e-10;
  const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-10; };
  const cad::Tolerance exact;
  for (cad::ObjectId id : record.Ids) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    if (!entity) continue;
    if (auto* line = dynamic_cast<cad::Line*>(entity.get())) {
      cad::Extents3d x;
      x.addPoint(line->startPoint());
      x.addPoint(line->endPoint());
      const cad::Point3d& xl = x.minPoint();
      const cad::Point3d& xh = x.maxPoint();
      bool candidate = false;
      cad::Point3d point;
      // The right or top edge is tested first, so a line spanning the whole box connects there and
      // its other end is not considered.
      if (!vertical && near(xl.y, xh.y)) {
        if (near(xh.x, hi.x))
          point = xh, candidate = true;
        else if (near(xl.x, lo.x))
          point = xl, candidate = true;
      } else if (vertical && near(xl.x, xh.x)) {
        if (near(xh.y, hi.y))
          point = xh, candidate = true;
        else if (near(xl.y, lo.y))
          point = xl, candidate = true;
      }
      if (!candidate) continue;
      int index = -1;
      for (const auto& [layer, i] : layers)
        if (layer == line->layerId()) index = i;
      if (index < 0) continue;
      // Closed before the search below goes through record.Ids, which contains this line too; line
      // must not be used after this.
      entity.close();
      // The first line found for a medium is taken as it is. A later one replaces it only when the
      // search finds exactly one line at its point, which is the line itself, so the end is free.
      if (!record.Lines[index].isNull()) {
        std::vector<cad::ObjectId> through;
        if (FindEntitiesAtPoint(point, record.Ids, through, entityClass<cad::Line>(), false, exact) != 1)
          continue;
      }
      record.Lines[index] = id;
      record.Points[index] = point;
      record.HasPoint[index] = true;
    } else if (auto* ref = dynamic_cast<cad::BlockReference*>(entity.get())) {
      for (cad::ObjectId attributeId : ref->attributeIds()) {
        cad::ObjectPointer<cad::Attribute> a(attributeId, cad::OpenMode::kForRead);
        if (!a) continue;
        // With several matching tags the last one read wins.
        if (geometryStartsWith(a->tag(), "KW") || geometryStartsWith(a->tag(), "RL")) attribute = attributeId;
        if (geometryStartsWith(a->tag(), "G_")) record.Points[5] = a->position(), record.HasPoint[5] = true;
      }
    }
  }
}

// The visitor runs while an iterator into ids is held, so it must not change the list. Ids that do
// not open as attribute definitions stay in the list in their order.
bool TakeAttributeDefinitions(std::vector<cad::ObjectId>& ids,
                              const std::function<void(const std::string&, const cad::Point3d&)>& visit) {
  bool any = false;
  for (auto it = ids.begin(); it != ids.end();) {
    cad::ObjectPointer<cad::AttributeDefinition> def(*it, cad::OpenMode::kForWrite);
    if (!def) {
      ++it;
      continue;
    }
    visit(def->tag(), def->position());
    def->erase();
    it = ids.erase(it);
    any = true;
  }
  return any;
}

// The house entry point comes from the definition tagged "P2"; other definitions are erased
// without being used. A nested block that the caller already knows is kept.
void ExplodeGasHouseEntry(cad::ObjectId reference, SymbolConnections& record, cad::ObjectId& nested) {
  if (!ExplodeSymbolReference(reference, record.Ids)) return;
  TakeAttributeDefinitions(record.Ids, [&](const std::string& tag, const cad::Point3d& at) {
    if (tag == "P2") record.HouseEntry = at;
  });
  if (nested.isNull()) nested = FindBlockByName(record.Ids, "G_HAE");
}

// Meter points come from attribute definitions when the block has them: "P1" fills point 0 and
// every other tag point 1. Otherwise they are taken from the connection points of the nested
// blocks. The nested meter block is looked up in both cases.
void ExplodeGasMeter(cad::ObjectId reference, SymbolConnections& record, cad::ObjectId& nested) {
  if (!ExplodeSymbolReference(reference, record.Ids)) return;
  const bool defined = TakeAttributeDefinitions(
      record.Ids,
      [&](const std::string& tag, const cad::Point3d& at) { record.MeterPoints[tag == "P1" ? 0 : 1] = at; });
  const std::string second = "G_GZZ";
  nested = FindBlockByName(record.Ids, "G_GZE", &second);
  if (defined) return;
  SchemeConnector& connector = *SchemeConnector::Instance();
  ConnTypes::AttrList points;
  if (connector.GetConnectionPoints(nested, ConnTypes::kThrough, true, points) >= 2)
    record.MeterPoints[1] = points[1].Point;
  // Slots fill in the order of the matching blocks. With one such block, point 1 keeps what the
  // nested meter gave; a second block overwrites it. A block without connection points still uses
  // up its slot.
  int filled = 0;
  for (cad::ObjectId id : record.Ids) {
    if (filled >= 2) break;
    std::string name;
    // The reference is open only within this statement, so it is closed again when the connector
    // reads the same id.
    if (cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead); ref)
      name = ref->blockName();
    if (!geometryStartsWith(name, "G_AH") && !geometryStartsWith(name, "G_AEH")) continue;
    if (connector.GetConnectionPoints(id, ConnTypes::kThrough, true, points) > 0)
      record.MeterPoints[filled] = points[0].Point;
    ++filled;
  }
}

// Compares the sections behind the two lines, then places the symbol near the end of pipe B that
// faces pipe A and splits B there. The output parameter is cleared first, so it is null after
// every early return.
cad::ObjectId InsertReducer(cad::ObjectId& reducer, cad::ObjectId pipeA, cad::ObjectId pipeB) {
  reducer = {};
  const DrawContext& ctx = drawContext();
  const SchemaData::tSection* a = sectionOfLine(pipeA);
  const SchemaData::tSection* b = sectionOfLine(pipeB);
  if (!a && !b) return {};
  // A pipe without a section record is compared as a default-constructed section.
  const SchemaData::tSection plain;
  const SchemaData::tSection& sa = a ? *a : plain;
  const SchemaData::tSection& sb = b ? *b : plain;
  const int defaultMaterial = ctx.scheme ? ctx.scheme->Settings.MatIndStarr : -1;
  // Resolving the default first makes a section on default material 3 equal to one that names
  // material 3 itself.
  const auto material = [&](const SchemaData::tSection& s) {
    return s.UseDefaultMat ? defaultMaterial : s.MatInd;
  };
  // Both sizes are read for the same medium, A's where A has a record. A medium without a slot
  // gives 0 on both sides, and the material alone decides.
  const int medium = a ? sa.Medium : sb.Medium;
  const auto value = [medium](const SchemaData::tSection& s) {
    const int slot = SchemaData::MediumFlagToSlot(medium);
    return slot >= 0 ? s.Dim[slot] : 0;
  };
  if (material(sa) == material(sb) && value(sa) == value(sb)) return {};
  const bool gas = ctx.scheme && ctx.scheme->GetNetType() == 2;
  const cad::ObjectId block = GetSymbolBlockId(gas ? "G_NWW" : "H_426", 0);
  if (block.isNull()) return {};
  CLineSeg lineA, lineB;
  lineA.ReadFromLine(pipeA);
  if (!lineB.ReadFromLine(pipeB)) return {};
  const cad::Point3d mid = lineA.GetPoint(0) + (lineA.GetPoint(1) - lineA.GetPoint(0)) * 0.5;
  // The end of B closer to the middle of A is taken as the junction, whichever way B was drawn.
  const int near = lineB.IsCloserToEnd(mid) ? 1 : 0;
  const cad::Point3d from = lineB.GetPoint(near), to = lineB.GetPoint(CLineSeg::OtherEnd(near));
  const double length = from.distanceTo(to);
  const double u = ctx.u;
  // The reducer sits 50 units from the junction, or in the middle of a pipe shorter than 100: at u
  // = 1 a length of 80 gives 40 and a length of 400 gives 50. The short case also keeps a zero
  // length out of the division.
  const cad::Point3d at =
      length < 100 * u ? from + (to - from) * 0.5 : from + (to - from) * (50 * u / length);
  const double scale = ctx.enlargedScale.x * 0.5;
  insertBlockReference(reducer, block, GetSymbolLayer(a ? sa.Medium : plain.Medium, 1, nullptr),
                       {at.x, at.y, at.z}, 0, {scale, scale, scale}, {0, 0, 1}, "*Model_Space", nullptr);
  if (reducer.isNull()) return {};
  cad::ObjectId added;
  SchemeConnector::Instance()->InsertIntoLine(reducer, pipeB, added);
  // When the junction is at B's start, the two pieces swap geometry, so pipe B's id moves to the
  // other side of the reducer. Both lines are read before either is written; otherwise one piece
  // would be lost.
  if (near == 0 && !added.isNull()) {
    CLineSeg oldB, newB;
    oldB.ReadFromLine(pipeB);
    newB.ReadFromLine(added);
    CLineSeg(newB.GetPoint(0), newB.GetPoint(1)).WriteToLine(pipeB);
    CLineSeg(oldB.GetPoint(0), oldB.GetPoint(1)).WriteToLine(added);
  }
  return reducer;
}

// Where a left and a right branch meet a riser at the same height, the junction is moved aside by
// d and joined to the riser by an angled bridge of two lines. Mode 0 moves both branches, mode 1
// only the right one; other modes leave the drawing alone.
void OffsetDoubleBranchJunctions() {
  const DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme || (scheme->Settings.StrangConnMode != 0 && scheme->Settings.StrangConnMode != 1)) return;
  const int mode = scheme->Settings.StrangConnMode;
  const double u = ctx.u, d = 70 * u, tolerance = 0.1 * u;
  try {
    for (int riser : ctx.drawnRisers) {
      const SchemaData::tStrangData& data = scheme->GetStrangData(riser);
      for (int s = 0; s < scheme->GetStoreyCount(); ++s) {
        const SchemaData::tStrang& cell = data.GetCell(s);
        for (const SchemaData::tMediumLine& slot : data.MediumLines) {
          if (slot.Medium == 0 || slot.Medium == 128) continue;
          CLineSeg riserLine;
          // Read again from the drawing for each storey, so a riser extended at one storey is seen
          // with its new length at the next.
          if (!riserLine.ReadFromLine(slot.LineId)) continue;
          const double lowY = std::min(riserLine.GetPoint(0).y, riserLine.GetPoint(1).y);
          const double highY = std::max(riserLine.GetPoint(0).y, riserLine.GetPoint(1).y);
          CLineSeg branches[2];
          bool noted[2] = {false, false};
          for (int side : {SchemaData::kLeft, SchemaData::kRight}) {
            const cad::ObjectId branch =
                cell.GetSide(side).Groups[SchemaData::MediumFlagToIndex(slot.Medium)].BranchLineId;
            if (!branches[side].ReadFromLine(branch)) continue;
            const double y = branches[side].GetPoint(0).y;
            // A branch counts only when its height lies within the riser's span. The arrays are
            // indexed by side, so the two side constants must be 0 and 1.
            noted[side] = y >= lowY && y <= highY;
          }
          if (!noted[0] || !noted[1]) continue;
          const double y = branches[0].GetPoint(0).y;
          if (std::abs(y - branches[1].GetPoint(0).y) > tolerance) continue;
          const double x = riserLine.GetPoint(0).x;
          const double dir = cell.PipesPos == 0 ? 1 : -1;
          const double z = riserLine.GetPoint(0).z;
          // With u = 1, x = 1000, y = 3000 and PipesPos 0, the bridge runs from (1070, 3000) up to
          // (1070, 3070) and back to (1000, 3070). Any other PipesPos turns it downwards.
          DrawLineLike({x + d, y, z}, {x + d, y + dir * d, z}, slot.LineId);
          DrawLineLike({x + d, y + dir * d, z}, {x, y + dir * d, z}, slot.LineId);
          // A riser that ends at the branches (the top storey's) reaches on to the bridge.
          const int end = dir > 0 ? (riserLine.GetPoint(0).y < riserLine.GetPoint(1).y ? 1 : 0)
                                  : (riserLine.GetPoint(0).y < riserLine.GetPoint(1).y ? 0 : 1);
          // The end tested is the one in the bridge's direction. A riser from 0 to 3000 with
          // branches at 3000 is extended to 3070, while one that runs on past the branches keeps
          // its length.
          if (std::abs(riserLine.GetPoint(end).y - y) <= tolerance) {
            riserLine.SetPoint(end, {riserLine.GetPoint(end).x, y + dir * d, riserLine.GetPoint(end).z});
            riserLine.Update();
          }
          for (int side : {SchemaData::kLeft, SchemaData::kRight}) {
            if (side == SchemaData::kLeft && mode != 0) continue;
            CLineSeg& branch = branches[side];
            // Branches may be drawn in either direction, so the end nearer to the riser in x is
            // the one to move; a tie takes point 0.
            const int onRiser =
                std::abs(branch.GetPoint(0).x - x) <= std::abs(branch.GetPoint(1).x - x) ? 0 : 1;
            cad::Point3d moved = branch.GetPoint(onRiser);
            // Only x changes, so the branch keeps its height and meets the foot of the bridge.
            moved.x = x + d;
            branch.SetPoint(onRiser, moved);
            branch.Update();
          }
        }
      }
    }
  } catch (const std::exception& e) {
    // An exception ends the whole pass; junctions already moved stay as they are, and the caller
    // sees no error.
    ReportException(&e, "DrawSchemeUtils", 1508);
  }
}
