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
  // Both limits mean something only once set is true; the first Take assigns both, so the initial
  // 0 never becomes part of the range.
  double lo = 0, hi = 0;
  bool set = false;
  void Take(double y) {
    if (!set) {
      lo = hi = y;
      set = true;
      return;
    }
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
};

void widenGasHeight(double y) {
  // The x is taken from the existing extents, so that only the height can grow.
  cad::Extents3d box;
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

// Checks storey, riser and symbol in turn and returns nullptr as soon as one does not exist. The
// result points into side.Symbols and must not be kept across changes to that array.
tSymbol* gasSymbolAt(CStrangSchema& scheme, const tSymbolPos& position) {
  if (!position.IsValid() || position.storey >= scheme.GetStoreyCount()) return nullptr;
  tStorey& storey = scheme.GetStorey(position.storey);
  if (position.riser >= storey.Cells.GetSize()) return nullptr;
  tStrangSide& side = storey.Cells[position.riser].GetSide(position.side);
  // The stored index is not used as an array position directly; FindSymbol turns it into one,
  // negative if there is none.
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

// The house entry: the main shut-off device to the riser at its own height.
void drawGasHouseEntry(CStrangSchema& scheme, double x, cad::ObjectId layer, GasRiserRange& range) {
  const tSymbolPos& at = gasDrawState().houseEntry;
  tSymbol* hae = gasSymbolAt(scheme, at);
  if (!hae) return;
  // Without draw data of this type the line starts at the insertion point instead of pH.
  auto* data = dynamic_cast<DrawScheme::tHAE*>(hae->Drawing.DrawData.get());
  cad::Point3d pH = hae->Drawing.InsertPoint;
  if (data) pH = data->pH;
  const cad::Point3d riser(x, hae->Drawing.InsertPoint.y, 0);
  const cad::ObjectId line = drawGasPipe(pH, riser, layer, &hae->Section0);
  if (!line.isNull()) AddFittingLine(line);
  range.Take(riser.y);
}

// Draws everything belonging to one riser and the riser line last, because its ends are known only
// after the house entry, branches and link have added their heights to range. With the
// distribution level at 2200 and branches at 3000 and 6000 it runs from 2200 to 6000.
void drawGasRiser(CStrangSchema& scheme, size_t listIndex) {
  const DrawContext& ctx = drawContext();
  const int r = ctx.drawnRisers[listIndex];
  tStrangData& data = scheme.GetStrangData(r);
  tMediumLine& medium = data.MediumLines[0];
  const cad::ObjectId layer = medium.LayerId;
  const double x = data.PosX;
  GasRiserRange range;
  const double distribution = GetGasDistributionLevel();
  if (ctx.drawnRisers.size() > 1) range.Take(distribution);
  if (gasDrawState().houseEntry.IsValid() && gasDrawState().houseEntry.riser == r)
    drawGasHouseEntry(scheme, x, layer, range);
  // Carries the pipe level from storey to storey: it is computed anew for PipesPos 0 or 1 and for
  // storey 0, and otherwise the previous value stays.
  double b = 0;
  for (int s = 0; s < scheme.GetStoreyCount(); ++s) {
    if (r >= scheme.GetStorey(s).Cells.GetSize()) continue;
    tStrang& cell = scheme.GetStorey(s).Cells[r];
    CountCellGroups(cell, scheme.GetNetType(), GAS);
    // A cell with another pipe position counts as 0.
    if (cell.PipesPos == 0 || cell.PipesPos == 1 || s == 0) b = GetStoreyPipeLevel(s, r, GAS);
    widenGasHeight(b);
    for (int d : {kLeft, kRight}) {
      tStrangSide& side = cell.GetSide(d);
      if (side.Symbols.GetSize() == 0) continue;
      // The side with the house entry and a gas meter gets no consumer branch from this loop.
      if (gasDrawState().houseEntry.IsSameSide(s, r, d) && side.HasSymbolOfType(Symbol::kGasMeter)) continue;
      const CArrayEx<CArrayEx<tSymbolRef>>& groups = side.Groups[MediumFlagToIndex(GAS)].Groups;
      if (groups.GetSize() == 0 || groups[0].GetSize() == 0) continue;
      cad::Point3d start(x, b, 0);
      cad::ObjectId first;
      DrawGasConsumerBranch(side, groups[0], start, medium, scheme.Settings.StrangConnMode == 2, first);
      // Only a branch that was really drawn stretches the riser; a storey without one does not.
      if (!first.isNull()) {
        side.Groups[MediumFlagToIndex(GAS)].BranchLineId = first;
        range.Take(b);
      }
    }
  }
  // The link to the next riser is stored at both: as the outgoing line here and the incoming line
  // there. OffsetGasRiserCrossings later reads the pair, so both ids must be kept up together. The
  // last riser draws no link.
  if (listIndex + 1 < ctx.drawnRisers.size()) {
    tStrangData& next = scheme.GetStrangData(ctx.drawnRisers[listIndex + 1]);
    const cad::ObjectId link = drawGasPipe(cad::Point3d(x, distribution, 0),
                                           cad::Point3d(next.PosX, distribution, 0), layer, &data.Section);
    medium.OutLineId = link;
    next.MediumLines[0].InLineId = link;
    range.Take(distribution);
  }
  // With no height, or a single one, there is nothing to span and no riser line is registered.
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

// 300 drawing units below the ceiling of storey 0: a ceiling at 2500 with u = 1 gives 2200.
// Without a scheme or storeys the result is 0.
double GetGasDistributionLevel() {
  const DrawContext& ctx = drawContext();
  if (!ctx.scheme || ctx.scheme->GetStoreyCount() == 0) return 0;
  return ctx.scheme->GetStorey(0).CeilingLevel - 300 * ctx.u;
}

// Places the valve 93 u from the appliance, or in the middle of a drop of up to 186 u. With u = 1
// a drop of 200 gives 93 and one of 100 gives 50. At 186 both rules agree, so the valve does not
// jump, and a drop without length never reaches normal().
cad::Point3d GasValvePointOnDrop(const cad::Point3d& appliance, const cad::Point3d& dropEnd, double u) {
  const cad::Vector3d drop = dropEnd - appliance;
  const double length = drop.length();
  if (length <= (15 + 15 + 156) * u) return appliance + drop * 0.5;
  return appliance + drop.normal() * ((15 + 156 / 2.0) * u);
}

bool TakesApplianceValve(const std::string& blockName) {
  // Only "SD_" starting at the second character rules a valve out; a name beginning with "SD_", or
  // without it, still takes one.
  return blockName.find("SD_") != 1;
}

// Builds the block name from the flags, withTAE taking precedence over withGS: withE and withGS
// alone give "G_AEH_GS". The id is null if no such block is found.
cad::ObjectId InsertGasValveBlock(const cad::Point3d& point, double rotation, bool withE, bool withTAE,
                                  bool withGS, bool keepOrientation) {
  const std::string name = std::string("G_") + (withE ? "AEH" : "AH") +
                           (withTAE  ? "_TAE"
                            : withGS ? "_GS"
                                     : "");
  const cad::ObjectId block = GetSymbolBlockId(name, 0);
  if (block.isNull()) return {};
  cad::Vector3d scale = GetBaseSymbolScale(1);
  // The withE block is mirrored in x unless the caller wants its orientation kept.
  if (withE && !keepOrientation) scale.x = -scale.x;
  return InsertSchemeBlock(block, point, GetSymbolLayer(GAS, 0, nullptr), scale, rotation);
}

// Draws the branch as a chain: q moves from foot to foot, each appliance adding a run at the
// branch height and a drop to its gas point. From x = 0 with appliances at 100 and 250 the runs
// are 0 to 100 and 100 to 250. firstLine is written only if a run is drawn, so the caller should
// pass a null id.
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
    if (!gasConnectionPoint(symbol, p0)) continue;
    const bool last = i + 1 == group.GetSize();
    if (!last) symbol.Drawing.Successor = 1;
    // Same x as the gas point and same y as the branch, which makes the drop vertical and the run
    // horizontal.
    const cad::Point3d foot(p0.x, start.y, 0);
    cad::ObjectId drop = DrawLine(p0, foot, medium.LayerId);
    const cad::ObjectId run = DrawLine(q, foot, medium.LayerId);
    if (TakesApplianceValve(symbol.BlockName) && !drop.isNull()) {
      const cad::ObjectId valve = InsertGasValveBlock(GasValvePointOnDrop(p0, foot, u), std::numbers::pi / 2,
                                                      false, true, false, false);
      cad::ObjectId rest;
      // Inserting the valve cuts the drop in two. From here on drop means the remaining piece, so
      // the records below are attached to that one; this is why the valve comes first.
      if (!valve.isNull() && SchemeConnector::Instance()->InsertIntoLine(valve, drop, rest) && !rest.isNull())
        drop = rest;
    }
    WriteGasPipeRecord(symbol.Section0.Length, run);
    WriteGasPipeRecord(symbol.Section1.Length, drop);
    // At the last appliance run and drop carry one pipe without a tee between them. If both
    // sections are set for gas they are merged into one record on the run, and the drop gets no
    // section record.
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
    // An appliance standing exactly at start leaves q there, so a run drawn for the next one takes
    // over as the first line.
    if (q.isEqualTo(start) && !run.isNull()) firstLine = run;
    q = foot;
  }
}

// Leads the riser link around a riser that passes through the distribution level. Works on the
// finished lines, so it needs the in, out and riser ids that drawGasRiser stored.
void OffsetGasRiserCrossings() {
  const DrawContext& ctx = drawContext();
  if (!ctx.scheme) return;
  const double step = 70 * ctx.u;
  for (int r : ctx.drawnRisers) {
    const tMediumLine& medium = ctx.scheme->GetStrangData(r).MediumLines[0];
    CLineSeg in, out, riser;
    if (!in.ReadFromLine(medium.InLineId) || !out.ReadFromLine(medium.OutLineId) ||
        !riser.ReadFromLine(medium.LineId))
      continue;
    const double y = in.GetPoint(1).y;
    const double x = riser.GetPoint(0).x;
    const double y0 = std::min(riser.GetPoint(0).y, riser.GetPoint(1).y);
    const double y1 = std::max(riser.GetPoint(0).y, riser.GetPoint(1).y);
    // Both links must be at the same height and the riser must extend beyond it on both sides; a
    // riser that merely ends there needs no detour.
    if (std::abs(out.GetPoint(0).y - y) > ctx.pointTol.equalPoint || !(y > y0 && y < y1)) continue;
    // With x = 0, y = 2200 and step = 70 the new lines go from (0,2270) to (70,2270) and down to
    // (70,2200), where the link ends are moved. The links then join the riser at 2270 instead of
    // at the crossing.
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

// Draws all risers first and then runs the finishing passes, which need the complete set of lines.
// A failure while drawing is therefore reported and ends the function before any pass.
void DrawGasRisers() {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  SchemeConnector::Instance()->Reset();
  try {
    for (size_t i = 0; i < ctx.drawnRisers.size(); ++i) drawGasRiser(*scheme, i);
  } catch (const std::exception& e) {
    reportGasFailure(e, __LINE__);
    return;
  } catch (...) {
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
  pass(OffsetDoubleBranchJunctions);
  pass(OffsetGasRiserCrossings);
  pass(DrawRiserNames);
}

// Enters the gas routines in the shared drawing tables; nothing is drawn here. The net entry goes
// into slot 2, and the two symbol types get their own routines.
void RegisterGasDrawing() {
  SchemeNetEntry entry;
  entry.check = CheckGasScheme;
  entry.start = RegisterGasRecordApps;
  entry.drawMain = DrawGasRisers;
  entry.reset = ResetGasPositions;
  // Adapts the argument order: the hook passes the value before the line, and its first argument
  // is not needed for gas.
  entry.tagSectionValue = [](int, double value, cad::ObjectId line) { WriteGasPipeRecord(value, line); };
  entry.highlightSection = [](tSection& section) {
    // Sections of other media are left untouched.
    if (section.Medium == GAS) WriteGasSectionRecords(section);
  };
  entry.fillLabel = [](cad::ObjectId label, tSymbol& symbol) {
    // A label is linked only to a symbol that has a block in the drawing.
    if (!symbol.Drawing.BlockRefId.isNull()) LinkGasComponent(label, symbol.Drawing.BlockRefId);
  };
  SetSchemeNetEntry(2, &entry);
  schemeDrawSteps().symbolRoutines[Symbol::kGasMeter] = DrawGasMeterSymbol;
  schemeDrawSteps().symbolRoutines[Symbol::kHouseEntryShutOff] = DrawHouseEntrySymbol;
}
