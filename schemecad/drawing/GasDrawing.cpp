// The pipework of a gas riser scheme: one riser line per riser, joined at the distribution level when
// there are several, the house entry from the main shut-off device, and per storey side the branch to
// the appliances with their shut-off valves on the drops.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "Format.h"
#include "GasScheme.h"
#include "LineSeg.h"
#include "SchemeConnector.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"
#include "SymbolConnectionGeometry.h"
#include "SymbolGroups.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <exception>
#include <numbers>
#include <stdexcept>

using namespace SchemaData;

namespace {

// The y range a riser line has to span.
struct GasRiserRange {
  double lo = 0, hi = 0;
  // lo and hi mean nothing until this is true; drawGasRiser tests it before drawing.
  bool set = false;
  void Take(double y) {
    if (!set) {
      // The first height sets both ends, so the initial 0 never enters the range: 300 and 500 give
      // 300 to 500, not 0 to 500.
      lo = hi = y;
      set = true;
      return;
    }
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
};

void widenGasHeight(double y) {
  cad::Extents3d box;
  // The point reuses the left edge already reached, so it can add height but no width.
  box.addPoint(cad::Point3d(drawContext().extents.Min.x, y, 0));
  WidenSchemeExtents(box);
}

// A pipe line with its planned length, registered with its section when that carries data.
cad::ObjectId drawGasPipe(const cad::Point3d& a, const cad::Point3d& b, cad::ObjectId layer,
                          const tSection* section) {
  const cad::ObjectId line = DrawLine(a, b, layer);
  if (line.isNull() || !section) return line;
  WriteGasPipeRecord(section->Length, line);
  AddSectionRecord(GAS, *section, line, 0);
  return line;
}

tSymbol* gasSymbolAt(CStrangSchema& scheme, const tSymbolPos& position) {
  if (!position.IsValid() || position.storey >= scheme.GetStoreyCount()) return nullptr;
  tStorey& storey = scheme.GetStorey(position.storey);
  if (position.riser >= storey.Cells.GetSize()) return nullptr;
  tStrangSide& side = storey.Cells[position.riser].GetSide(position.side);
  // position.index holds the symbol's slot, as CheckGasScheme stores it, so it has to be turned
  // into an array index. The returned pointer leads into side.Symbols and lasts only while that
  // array is unchanged.
  const int index = side.FindSymbol(position.index);
  return index >= 0 ? &side.Symbols[index] : nullptr;
}

// The first gas point of a drawn appliance; false when it has none (through points do not count).
bool gasConnectionPoint(const tSymbol& symbol, cad::Point3d& point) {
  if (symbol.Drawing.BlockRefId.isNull()) return false;
  ConnTypes::AttrList points;
  SchemeConnector::Instance()->GetConnectionPoints(symbol.Drawing.BlockRefId, ConnTypes::kGas, false, points);
  if (points.GetSize() == 0) return false;
  point = points[0].Point;
  return true;
}

DrawScheme::tGasMeter* drawnGasMeter(tSymbol& meter) {
  auto* data = dynamic_cast<DrawScheme::tGasMeter*>(meter.Drawing.DrawData.get());
  // DrawGasMeterSymbol adds ids only for a meter it could place with its points, so empty Ids mean
  // that p1 and p2 must not be used.
  return data && !data->Ids.empty() ? data : nullptr;
}

// Moves the entities only. The meter's p1 and p2 are plain coordinates, which the caller has to
// shift by the same offset.
void moveGasEntities(const std::vector<cad::ObjectId>& ids, const cad::Vector3d& offset) {
  const cad::Matrix3d move = cad::Matrix3d::translation(offset);
  for (cad::ObjectId id : ids)
    if (cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite); entity)
      entity->transformBy(move);
}

// The wall passage at a point of the last line; the piece behind it carries the section.
cad::ObjectId passGasWall(const cad::Point3d& at, cad::ObjectId line, cad::ObjectId layer,
                          const tSection& section) {
  const cad::ObjectId block = GetSymbolBlockId("G_NWW", 0);
  if (block.isNull() || line.isNull()) return line;
  const cad::ObjectId wall = InsertSchemeBlock(block, at, layer, GetBaseSymbolScale(1) * 0.5);
  cad::ObjectId rest;
  // If the passage cannot be set, the incoming id comes back, so the caller goes on with the
  // result either way.
  if (wall.isNull() || !SchemeConnector::Instance()->InsertIntoLine(wall, line, rest) || rest.isNull())
    return line;
  WriteGasPipeRecord(section.Length, rest);
  AddSectionRecord(GAS, section, rest, 0);
  return rest;
}

// A flow monitor planned beside the house entry's meter sits in the entry's first pipe, between the main
// shut-off device and the meter; the piece behind it carries its Section0. The piece behind, or the line.
cad::ObjectId drawGasEntryFlowMonitor(tStrangSide& side, cad::ObjectId line, const cad::Point3d& from,
                                      const cad::Point3d& to) {
  const int g = side.FindSymbolOfType(Symbol::kGasFlowMonitor);
  if (g < 0 || line.isNull()) return line;
  tSymbol& symbol = side.Symbols[g];
  // Replaces the planned position with the middle of the pipe, so that the symbol lies on the line
  // it is cut into.
  symbol.Drawing.InsertPoint = from + (to - from) * 0.5;
  cad::ObjectId rest;
  if (!DrawSymbolIntoLine(symbol, line, rest) || rest.isNull()) return line;
  WriteGasPipeRecord(symbol.Section0.Length, rest);
  AddSectionRecord(GAS, symbol.Section0, rest, 0);
  return rest;
}

// The house entry: from the main shut-off device (through its meter when the meter comes first) to the
// riser; from outside the building through two wall passages.
void drawGasHouseEntry(CStrangSchema& scheme, double x, cad::ObjectId layer, GasRiserRange& range) {
  const DrawContext& ctx = drawContext();
  const double u = ctx.u;
  const GasDrawState& state = gasDrawState();
  const tSymbolPos& at = state.houseEntry;
  tSymbol* hae = gasSymbolAt(scheme, at);
  if (!hae) return;
  tStrangSide& side = scheme.GetStorey(at.storey).Cells[at.riser].GetSide(at.side);
  auto* data = dynamic_cast<DrawScheme::tHAE*>(hae->Drawing.DrawData.get());
  const cad::Point3d pH = data ? data->pH : hae->Drawing.InsertPoint;
  const cad::Point3d riser(x, hae->Drawing.InsertPoint.y, 0);
  double level = riser.y;
  cad::ObjectId current;
  const int m = side.FindSymbolOfType(Symbol::kGasMeter);
  // The meter belongs to the entry only if its slot is lower than the device's. Otherwise, or if
  // it was not drawn, one pipe runs straight from the device to the riser.
  DrawScheme::tGasMeter* meter =
      m >= 0 && side.Symbols[m].Slot < hae->Slot ? drawnGasMeter(side.Symbols[m]) : nullptr;
  if (!meter) {
    current = drawGasPipe(pH, riser, layer, &hae->Section0);
  } else {
    tSymbol& M = side.Symbols[m];
    // Keeps p1 on the riser's side of the device. On the left, with pH at x 100, p1 at x 80 and u
    // = 1, dx is 100 - 80 + 50 = 70, which puts p1 at 150; the right side mirrors this. If p1
    // already lies past pH, its x stays.
    double dx = 0;
    if (at.side == kLeft && pH.x >= meter->p1.x)
      dx = pH.x - meter->p1.x + 50 * u;
    else if (at.side == kRight && pH.x <= meter->p1.x)
      dx = pH.x - meter->p1.x - 50 * u;
    const cad::Vector3d offset(dx, hae->Drawing.InsertPoint.y - meter->p1.y, 0);
    moveGasEntities(meter->Ids, offset);
    meter->p1 = meter->p1 + offset;
    meter->p2 = meter->p2 + offset;
    // The returned piece ends at p1 and is not needed further, as the entry goes on from p2.
    drawGasEntryFlowMonitor(side, drawGasPipe(pH, meter->p1, layer, &hae->Section0), pH, meter->p1);
    if (!state.outsideBuilding.IsSameSide(at)) {
      current = drawGasPipe(meter->p2, riser, layer, &M.Section0);
      level = riser.y;
    } else {
      const double d = side.Direction;
      // Below ground the run lies 600u under the lowest storey's ceiling, because the distribution
      // level is already 300u under it: a ceiling at 2500 with u = 1 gives 2200, then 1900.
      // Otherwise it lies 100u above the floor.
      const double target = StoreyIsBelowGround(scheme.GetStorey(at.storey))
                                ? GetGasDistributionLevel() - 300 * u
                                : scheme.GetStorey(at.storey).FloorLevel + 100 * u;
      // From p2 the pipe rises 100u, steps 200u against the side's direction and then runs
      // vertically to the target height.
      const cad::Point3d up = meter->p2 + cad::Vector3d(0, 100 * u, 0);
      const cad::Point3d over = up - cad::Vector3d(200 * u * d, 0, 0);
      const cad::Point3d down(over.x, target, 0);
      DrawLine(meter->p2, up, layer);
      DrawLine(up, over, layer);
      drawGasPipe(over, down, layer, &M.Section1);
      current = DrawLine(down, cad::Point3d(x, target, 0), layer);
      level = target;
      const tSymbol* marker = gasSymbolAt(scheme, state.outsideBuilding);
      const cad::ObjectId markerLayer = marker ? marker->Drawing.LayerId : layer;
      // Each passage splits the current piece and hands on the one behind, so the second works on
      // what the first returned. The piece behind the first carries the meter's section, the piece
      // behind the second the marker's.
      if (marker)
        current = passGasWall(cad::Point3d(marker->Drawing.InsertPoint.x, target, 0), current, markerLayer,
                              M.Section0);
      const double wallX =
          at.side == kLeft ? ctx.gridExtents.minPoint().x + 400 * u : ctx.gridExtents.maxPoint().x - 400 * u;
      if (marker)
        current = passGasWall(cad::Point3d(wallX, target, 0), current, markerLayer, marker->Section0);
    }
  }
  const int valve = side.FindSymbolOfType(Symbol::kShutOffValve);
  if (valve >= 0 && !current.isNull()) {
    tSymbol& symbol = side.Symbols[valve];
    // The run may have been led to another height than the device's, so the valve follows level to
    // lie on the line. The length written next goes to the piece before the valve.
    symbol.Drawing.InsertPoint.y = level;
    WriteGasPipeRecord(symbol.Section0.Length, current);
    cad::ObjectId rest;
    if (DrawSymbolIntoLine(symbol, current, rest) && !rest.isNull()) current = rest;
  }
  if (!current.isNull()) AddFittingLine(current);
  // The riser has to reach the height at which the entry arrives.
  range.Take(level);
}

// Draws the symbols into the line from the riser in order; each part before a symbol carries its
// Section0. The piece behind the last.
cad::ObjectId drawGasSymbolsIntoLine(tStrangSide& side, std::vector<int> indices, cad::ObjectId line,
                                     double level) {
  // Callers collect the indices by symbol type, not by place. Each split hands on the piece
  // behind, so the symbols must be taken outwards from the riser: 2, 0, 1 is worked as 0, 1, 2.
  std::sort(indices.begin(), indices.end());
  for (int i : indices) {
    tSymbol& symbol = side.Symbols[i];
    symbol.Drawing.InsertPoint.y = level;
    WriteGasPipeRecord(symbol.Section0.Length, line);
    if (!line.isNull()) AddSectionRecord(GAS, symbol.Section0, line, 0);
    cad::ObjectId rest;
    if (DrawSymbolIntoLine(symbol, line, rest) && !rest.isNull()) line = rest;
  }
  return line;
}

// One side of a storey cell: its meter or its flow monitor, regulator and valve, then the appliances.
void drawGasStoreySide(CStrangSchema& scheme, int s, int r, int d, double x, double b,
                       const tMediumLine& medium, GasRiserRange& range) {
  const double u = drawContext().u;
  tStrang& cell = scheme.GetStorey(s).Cells[r];
  tStrangSide& side = cell.GetSide(d);
  const GasDrawState& state = gasDrawState();
  const cad::ObjectId layer = medium.LayerId;
  const int m = side.FindSymbolOfType(Symbol::kGasMeter);
  int g = side.FindSymbolOfType(Symbol::kGasFlowMonitor);
  const int p = side.FindSymbolOfType(Symbol::kPressureRegulator);
  const int a = side.FindSymbolOfType(Symbol::kShutOffValve);
  const CArrayEx<CArrayEx<tSymbolRef>>& groups = side.Groups[MediumFlagToIndex(GAS)].Groups;
  // Only the first group decides whether this side has anything to supply with gas, and only that
  // group is drawn below.
  const bool connectable = groups.GetSize() > 0 && GroupNeedsMedium(side, groups[0], GAS);
  double yc = b;
  DrawScheme::tGasMeter* meter = nullptr;
  if (m >= 0) {
    // drawGasHouseEntry runs before the storeys and deals with this meter; going on here would
    // pipe it a second time.
    if (state.houseEntry.IsSameSide(s, r, d)) return;
    tSymbol& M = side.Symbols[m];
    meter = connectable ? drawnGasMeter(M) : nullptr;
    if (meter) {
      yc = meter->p1.y;
      range.Take(yc);
    } else {
      // A meter with nothing to supply is taken out of the drawing. Its ids have to be read before
      // ResetDrawingData clears the symbol's drawing state.
      if (auto* data = dynamic_cast<DrawScheme::tGasMeter*>(M.Drawing.DrawData.get()))
        ElementeLoeschen(data->Ids);
      ElementLoeschen(M.Drawing.BlockRefId);
      M.ResetDrawingData();
    }
    // With SafetyDevice 2 in the meter's record, the separate flow monitor is left out of the line
    // to the meter.
    if (M.HasExtra() && M.GasMeterData().SafetyDevice == 2) g = -1;
  }
  std::vector<int> flagged;
  if (m < 0 && connectable)
    for (int i : {g, p, a})
      if (i >= 0) flagged.push_back(i);
  if (flagged.empty()) {
    if (!meter && !connectable) return;
  } else {
    // The outermost symbol sets the height of the branch; drawGasSymbolsIntoLine moves the others
    // to it.
    yc = side.Symbols[*std::max_element(flagged.begin(), flagged.end())].Drawing.InsertPoint.y;
    range.Take(yc);
  }
  if (groups.GetSize() == 0) return;
  bool crossTee = scheme.Settings.StrangConnMode == 2;
  cad::Point3d start(x, b, 0);
  tSymbolGroups& gasGroups = side.Groups[MediumFlagToIndex(GAS)];
  if (meter) {
    tSymbol& M = side.Symbols[m];
    cad::ObjectId line = DrawLine(cad::Point3d(x, yc, 0), meter->p1, layer);
    gasGroups.BranchLineId = line;
    // Registered while the line is still whole. The splits below hand on the pieces behind, so
    // BranchLineId and the fitting stay with the piece at the riser.
    AddFittingLine(line);
    std::vector<int> before;
    // Symbols with a higher index than the meter lie beyond it and do not belong on the line that
    // ends at p1.
    for (int i : {a, g, p})
      if (i >= 0 && i < m) before.push_back(i);
    line = drawGasSymbolsIntoLine(side, before, line, yc);
    WriteGasPipeRecord(M.Section0.Length, line);
    if (!line.isNull()) AddSectionRecord(GAS, M.Section0, line, 0);
    // Carries the pipe 150u clear of the meter before it drops to b, where the run to the
    // appliances begins.
    const cad::Point3d stubEnd = meter->p2 + cad::Vector3d(150 * u * side.Direction, 0, 0);
    DrawLine(meter->p2, stubEnd, layer);
    drawGasPipe(stubEnd, cad::Point3d(stubEnd.x, b, 0), layer, &M.Section1);
    start = cad::Point3d(stubEnd.x, b, 0);
    crossTee = false;
  } else if (flagged.empty()) {
    // This side has neither a meter nor line symbols, but may hang on the other side's meter. Its
    // start is computed from p2 just as that side computes its stub end, so it does not matter
    // which side is drawn first.
    const int o = OtherSide(d);
    tStrangSide& other = cell.GetSide(o);
    const int om = other.FindSymbolOfType(Symbol::kGasMeter);
    const CArrayEx<CArrayEx<tSymbolRef>>& otherGroups = other.Groups[MediumFlagToIndex(GAS)].Groups;
    if (om >= 0 && !state.houseEntry.IsSameSide(s, r, o) && otherGroups.GetSize() > 0 &&
        GroupNeedsMedium(other, otherGroups[0], GAS))
      if (DrawScheme::tGasMeter* shared = drawnGasMeter(other.Symbols[om])) {
        start = cad::Point3d(shared->p2.x + 150 * u * other.Direction, b, 0);
        crossTee = false;
      }
  } else {
    std::sort(flagged.begin(), flagged.end());
    const tSymbol& last = side.Symbols[flagged.back()];
    // The branch ends 150u beyond the last symbol: with symbols at x 300 and 500, u = 1 and
    // Direction 1, the drop to b stands at x 650.
    const cad::Point3d end(last.Drawing.InsertPoint.x + 150 * u * side.Direction, yc, 0);
    const cad::ObjectId line = DrawLine(cad::Point3d(x, yc, 0), end, layer);
    gasGroups.BranchLineId = line;
    AddFittingLine(line);
    drawGasSymbolsIntoLine(side, flagged, line, yc);
    drawGasPipe(end, cad::Point3d(end.x, b, 0), layer, &last.Section1);
    start = cad::Point3d(end.x, b, 0);
  }
  // A run that starts on the riser needs the riser to reach it. One that starts at a drop hangs on
  // a branch whose height is taken where that branch is set up.
  if (std::abs(start.x - x) <= 1e-9) range.Take(yc);
  if (groups[0].GetSize() == 0) return;
  cad::ObjectId first;
  DrawGasConsumerBranch(side, groups[0], start, medium, crossTee, first);
  if (std::abs(start.x - x) <= 1e-9 && !first.isNull()) gasGroups.BranchLineId = first;
}

void drawGasRiser(CStrangSchema& scheme, size_t listIndex) {
  const DrawContext& ctx = drawContext();
  const int r = ctx.drawnRisers[listIndex];
  tStrangData& data = scheme.GetStrangData(r);
  tMediumLine& medium = data.MediumLines[0];
  const cad::ObjectId layer = medium.LayerId;
  const double x = data.PosX;
  GasRiserRange range;
  const double distribution = GetGasDistributionLevel();
  // With several risers each one has to reach the level at which they are linked.
  if (ctx.drawnRisers.size() > 1) range.Take(distribution);
  if (gasDrawState().houseEntry.IsValid() && gasDrawState().houseEntry.riser == r)
    drawGasHouseEntry(scheme, x, layer, range);
  for (int s = 0; s < scheme.GetStoreyCount(); ++s) {
    if (r >= scheme.GetStorey(s).Cells.GetSize()) continue;
    tStrang& cell = scheme.GetStorey(s).Cells[r];
    CountCellGroups(cell, scheme.GetNetType(), GAS);
    // A cell with another pipe position counts as 0 (the lowest storey would have no level otherwise).
    const int pipesPos = cell.PipesPos;
    if (pipesPos != 0 && pipesPos != 1) cell.PipesPos = 0;
    const double b = GetStoreyPipeLevel(s, r, GAS);
    // Put back at once: the 0 serves the level calculation only, and the scheme must keep its own
    // setting.
    cell.PipesPos = pipesPos;
    widenGasHeight(b);
    for (int d : {kLeft, kRight})
      if (cell.GetSide(d).Symbols.GetSize() > 0) drawGasStoreySide(scheme, s, r, d, x, b, medium, range);
  }
  // Risers are linked in list order, and one line is both the out line here and the in line of the
  // next. The first riser thus gets no in line and the last no out line, which
  // OffsetGasRiserCrossings relies on.
  if (listIndex + 1 < ctx.drawnRisers.size()) {
    tStrangData& next = scheme.GetStrangData(ctx.drawnRisers[listIndex + 1]);
    const cad::ObjectId link = drawGasPipe(cad::Point3d(x, distribution, 0),
                                           cad::Point3d(next.PosX, distribution, 0), layer, &data.Section);
    medium.OutLineId = link;
    next.MediumLines[0].InLineId = link;
    range.Take(distribution);
  }
  // With no height taken, or only a single one, there is no riser line to draw.
  if (!range.set || range.lo == range.hi) return;
  const cad::ObjectId riserLine = DrawLine(cad::Point3d(x, range.lo, 0), cad::Point3d(x, range.hi, 0), layer);
  if (riserLine.isNull()) return;
  medium.LineId = riserLine;
  RegisterRiserLine(riserLine);
  AddFittingLine(riserLine);
  AddSectionLimits(GAS, scheme.Settings.StrangMaterial, riserLine);
  widenGasHeight(range.lo - 20 * ctx.u);
  widenGasHeight(range.hi);
}

void reportGasFailure(const std::exception& e, int line) {
  ReportException(&e, "DrawSchemeGas", line);
}

}  // namespace

double GetGasDistributionLevel() {
  const DrawContext& ctx = drawContext();
  if (!ctx.scheme || ctx.scheme->GetStoreyCount() == 0) return 0;
  return ctx.scheme->GetStorey(0).CeilingLevel - 300 * ctx.u;
}

cad::Point3d GasValvePointOnDrop(const cad::Point3d& appliance, const cad::Point3d& dropEnd, double u) {
  const cad::Vector3d drop = dropEnd - appliance;
  const double length = drop.length();
  // The valve sits 15 + 78 = 93u from the appliance, but in the middle of a drop of 186u or less.
  // With u = 1 a drop of 500 gives 93 and one of 120 gives 60; at 186 both rules give 93, so the
  // position does not jump. A drop of zero length is never normalised.
  if (length <= (15 + 15 + 156) * u) return appliance + drop * 0.5;
  return appliance + drop.normal() * ((15 + 156 / 2.0) * u);
}

bool TakesApplianceValve(const std::string& blockName) {
  // False only if the first "SD_" starts at the second character: "GSD_1" takes no valve, while
  // "SD_1" and names without it do.
  return blockName.find("SD_") != 1;
}

cad::ObjectId InsertGasValveBlock(const cad::Point3d& point, double rotation, bool withE, bool withTAE,
                                  bool withGS, bool keepOrientation) {
  // withTAE wins over withGS when both are set: withE and withTAE give G_AEH_TAE, withGS alone
  // gives G_AH_GS.
  const std::string name = std::string("G_") + (withE ? "AEH" : "AH") +
                           (withTAE  ? "_TAE"
                            : withGS ? "_GS"
                                     : "");
  const cad::ObjectId block = GetSymbolBlockId(name, 0);
  if (block.isNull()) return {};
  cad::Vector3d scale = GetBaseSymbolScale(1);
  if (withE && !keepOrientation) scale.x = -scale.x;
  return InsertSchemeBlock(block, point, GetSymbolLayer(GAS, 0, nullptr), scale, rotation);
}

void DrawGasConsumerBranch(tStrangSide& side, const CArrayEx<tSymbolRef>& group, const cad::Point3d& start,
                           const tMediumLine& medium, bool crossTee, cad::ObjectId& firstLine) {
  const double u = drawContext().u;
  cad::Point3d q = start;
  bool firstRun = true;
  for (int i = 0; i < group.GetSize(); ++i) {
    const int index = group[i].index;
    if (index < 0 || index >= side.Symbols.GetSize()) continue;
    tSymbol& symbol = side.Symbols[index];
    cad::Point3d p0;
    // A skipped appliance leaves q where it was, so the next run spans the gap from the previous
    // foot.
    if (!gasConnectionPoint(symbol, p0)) continue;
    const bool last = i + 1 == group.GetSize();
    if (!last) symbol.Drawing.Successor = 1;
    // Each appliance drops straight to the height of start, and the runs join the feet: from x 0,
    // appliances at 400 and 900 give runs 0 to 400 and 400 to 900.
    const cad::Point3d foot(p0.x, start.y, 0);
    cad::ObjectId drop = DrawLine(p0, foot, medium.LayerId);
    const cad::ObjectId run = DrawLine(q, foot, medium.LayerId);
    if (TakesApplianceValve(symbol.BlockName) && !drop.isNull()) {
      const cad::ObjectId valve = InsertGasValveBlock(GasValvePointOnDrop(p0, foot, u), std::numbers::pi / 2,
                                                      false, true, false, false);
      cad::ObjectId rest;
      // The drop is drawn from the appliance downwards, so the piece behind the valve is the one
      // at the foot; it takes the records of Section1.
      if (!valve.isNull() && SchemeConnector::Instance()->InsertIntoLine(valve, drop, rest) && !rest.isNull())
        drop = rest;
    }
    WriteGasPipeRecord(symbol.Section0.Length, run);
    WriteGasPipeRecord(symbol.Section1.Length, drop);
    // At the end of the branch, run and drop carry the same flow, so one merged section on the run
    // stands for both and the drop gets no section record of its own.
    if (last && symbol.Section0.IsSet(GAS) && symbol.Section1.IsSet(GAS)) {
      tSection merged = symbol.Section0;
      merged.Merge(symbol.Section1, true);
      if (!run.isNull()) AddSectionRecord(GAS, merged, run, 0);
    } else {
      if (!run.isNull()) AddSectionRecord(GAS, symbol.Section0, run, 0);
      if (!drop.isNull()) AddSectionRecord(GAS, symbol.Section1, drop, 0);
    }
    if (crossTee && firstRun && !run.isNull()) AddFittingLine(run);
    firstRun = false;
    // Only a run that begins at start is reported, so the caller can take it as the branch line;
    // otherwise firstLine keeps what was passed in.
    if (q.isEqualTo(start) && !run.isNull()) firstLine = run;
    q = foot;
  }
}

void OffsetGasRiserCrossings() {
  const DrawContext& ctx = drawContext();
  if (!ctx.scheme) return;
  const double step = 70 * ctx.u;
  for (int r : ctx.drawnRisers) {
    const tMediumLine& medium = ctx.scheme->GetStrangData(r).MediumLines[0];
    CLineSeg in, out, riser;
    // All three lines are needed, so only risers between two others come into question.
    if (!in.ReadFromLine(medium.InLineId) || !out.ReadFromLine(medium.OutLineId) ||
        !riser.ReadFromLine(medium.LineId))
      continue;
    // drawGasRiser draws each link from its own riser to the next, so the in line ends here with
    // point 1 and the out line starts here with point 0.
    const double y = in.GetPoint(1).y;
    const double x = riser.GetPoint(0).x;
    const double y0 = std::min(riser.GetPoint(0).y, riser.GetPoint(1).y);
    const double y1 = std::max(riser.GetPoint(0).y, riser.GetPoint(1).y);
    // Only a riser that runs on both above and below the link crosses it; one that ends at y
    // merely joins it.
    if (std::abs(out.GetPoint(0).y - y) > ctx.pointTol.equalPoint || !(y > y0 && y < y1)) continue;
    // Leads the link into the riser 70u higher by a small step. With u = 1, the riser at x 1000
    // and the link at y 2200, the lines run (1000, 2270), (1070, 2270), (1070, 2200), and the
    // link's ends move to that last point.
    DrawLine(cad::Point3d(x, y + step, 0), cad::Point3d(x + step, y + step, 0), medium.LayerId);
    DrawLine(cad::Point3d(x + step, y + step, 0), cad::Point3d(x + step, y, 0), medium.LayerId);
    const cad::Point3d junction(x, y, 0), moved(x + step, y, 0);
    for (CLineSeg* line : {&in, &out})
      for (int e = 0; e < 2; ++e)
        if (line->GetPoint(e).isEqualTo(junction)) {
          line->SetPoint(e, moved);
          line->Update();
        }
  }
}

void DrawGasRisers() {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  SchemeConnector::Instance()->Reset();
  try {
    // A multiple meter has a drawing of its own, so the ordinary risers and the passes after them
    // are left out.
    if (gasDrawState().multiMeter.IsValid()) {
      DrawMultiGasMeters();
      return;
    }
    for (size_t i = 0; i < ctx.drawnRisers.size(); ++i) drawGasRiser(*scheme, i);
  } catch (const std::exception& e) {
    reportGasFailure(e, __LINE__);
    return;
  } catch (...) {
    // The report takes a std::exception, so anything else thrown is wrapped in one.
    reportGasFailure(std::runtime_error("unknown exception"), __LINE__);
    return;
  }
  // Each pass reports its own failure and the later ones still run.
  auto pass = [](void (*run)()) {
    try {
      run();
    } catch (const std::exception& e) {
      reportGasFailure(e, __LINE__);
    }
  };
  // The passes come after all risers, because the crossings are found from the line ids that
  // drawGasRiser stores.
  pass(OffsetDoubleBranchJunctions);
  pass(OffsetGasRiserCrossings);
  pass(DrawRiserNames);
}

void RegisterGasDrawing() {
  SchemeNetEntry entry;
  entry.check = CheckGasScheme;
  entry.start = RegisterGasRecordApps;
  entry.drawMain = DrawGasRisers;
  entry.reset = ResetGasPositions;
  entry.tagSectionValue = [](int, double value, cad::ObjectId line) { WriteGasPipeRecord(value, line); };
  entry.highlightSection = [](tSection& section) {
    if (section.Medium == GAS) WriteGasSectionRecords(section);
  };
  entry.fillLabel = [](cad::ObjectId label, tSymbol& symbol) {
    if (!symbol.Drawing.BlockRefId.isNull()) LinkGasComponent(label, symbol.Drawing.BlockRefId);
  };
  SetSchemeNetEntry(2, &entry);
  // These routines fill pH, p1, p2 and Ids, so the symbols have to be drawn before DrawGasRisers
  // connects them.
  schemeDrawSteps().symbolRoutines[Symbol::kGasMeter] = DrawGasMeterSymbol;
  schemeDrawSteps().symbolRoutines[Symbol::kHouseEntryShutOff] = DrawHouseEntrySymbol;
}
