// The multiple gas meter: every meter of the building in one column of upright meters beside the main
// shut-off device, each feeding its own line to its storey and riser.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "GasScheme.h"
#include "SchemeConnector.h"
#include "SchemeDrawingUtils.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"
#include "SymbolConnectionGeometry.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <stdexcept>

using namespace SchemaData;

namespace {

// Turns a stored position into the symbol itself, or nullptr when the position is invalid, its
// storey or riser lies outside the scheme, or the side has no symbol for at.index. The pointer
// aims into side.Symbols, so do not keep it across a change to that array.
tSymbol* multiMeterSymbol(CStrangSchema& scheme, const tSymbolPos& at) {
  if (!at.IsValid() || !scheme.IsValidStoreyIndex(at.storey) ||
      at.riser >= scheme.GetStorey(at.storey).Cells.GetSize())
    return nullptr;
  tStrangSide& side = scheme.GetStorey(at.storey).Cells[at.riser].GetSide(at.side);
  const int index = side.FindSymbol(at.index);
  return index >= 0 ? &side.Symbols[index] : nullptr;
}

// Removes both forms a drawn symbol can have, the loose entities listed in DrawData and the block
// reference. The id is cleared so that later code does not take the deleted reference for a drawn
// one.
void eraseGasSymbolDrawing(tSymbol& symbol) {
  if (symbol.Drawing.DrawData) ElementeLoeschen(symbol.Drawing.DrawData->Ids);
  ElementLoeschen(symbol.Drawing.BlockRefId);
  symbol.Drawing.BlockRefId = {};
}

// The section is optional and supplies only the planned length for the component record. Callers
// that also want a section record add it themselves after testing the returned id for null.
cad::ObjectId multiMeterLine(const cad::Point3d& a, const cad::Point3d& b, cad::ObjectId layer,
                             const tSection* section) {
  const cad::ObjectId line = DrawLine(a, b, layer);
  if (!line.isNull() && section) WriteGasPipeRecord(section->Length, line);
  return line;
}

// The flow monitor and regulator of a side drawn into the line leaving the storey line; the branch start.
cad::Point3d drawMultiMeterSideFittings(tStrangSide& side, double xk, double b, double& e,
                                        cad::ObjectId layer) {
  // Without either fitting this point goes back unchanged. The caller recognises that by start.x
  // still being xk and then takes the branch line from the consumer branch instead.
  cad::Point3d start(xk, b, 0);
  const int g = side.FindSymbolOfType(Symbol::kGasFlowMonitor);
  const int p = side.FindSymbolOfType(Symbol::kPressureRegulator);
  if (g < 0 && p < 0) return start;
  const double u = drawContext().u;
  // Both fittings share one height, the flow monitor's when there is one, otherwise the
  // regulator's.
  const double yc = side.Symbols[g >= 0 ? g : p].Drawing.InsertPoint.y;
  // The order along the line follows the symbol index, not the type: g = 4 and p = 2 give lo = 2
  // and hi = 4. With a single fitting lo equals hi, and the second insertion below is skipped.
  const int lo = g < 0 ? p : p < 0 ? g : std::min(g, p);
  const int hi = g < 0 ? p : p < 0 ? g : std::max(g, p);
  tSymbol& first = side.Symbols[lo];
  tSymbol& second = side.Symbols[hi];
  const cad::Point3d end(second.Drawing.InsertPoint.x + 150 * u * side.Direction, yc, 0);
  cad::ObjectId line = DrawLine(cad::Point3d(xk, yc, 0), end, layer);
  side.Groups[MediumFlagToIndex(GAS)].BranchLineId = line;
  AddFittingLine(line);
  WriteGasPipeRecord(first.Section0.Length, line);
  if (!line.isNull()) AddSectionRecord(GAS, first.Section0, line, 0);
  first.Drawing.InsertPoint.y = yc;
  cad::ObjectId rest;
  // Inserting the first fitting can split the line. The second fitting and its records must then
  // go to the remaining piece, so line moves on to it.
  if (DrawSymbolIntoLine(first, line, rest) && !rest.isNull()) line = rest;
  if (hi != lo) {
    second.Drawing.InsertPoint.y = yc;
    WriteGasPipeRecord(second.Section0.Length, line);
    if (!line.isNull()) AddSectionRecord(GAS, second.Section0, line, 0);
    DrawSymbolIntoLine(second, line, rest);
  }
  // The way down carries the last fitting's Section1, as the riser drawing's does.
  const cad::ObjectId down = multiMeterLine(end, cad::Point3d(end.x, b, 0), layer, &second.Section1);
  if (!down.isNull()) AddSectionRecord(GAS, second.Section1, down, 0);
  // Raises the top of the caller's storey line to the fittings: b = 1000 and yc = 1400 give e =
  // 1400. Taking the maximum keeps the second side from lowering what the first one needs.
  e = std::max(e, yc);
  return cad::Point3d(end.x, b, 0);
}

}  // namespace

// Inserts the upright meter block, breaks it into parts and finds the connector and the gas outlet
// among them. Returns 1 only when both are found. connectorId can already be set when 0 is
// returned, so callers must go by the return value.
int DrawVerticalGasMeter(tSymbol& multiMeter, const cad::Point3d& insertPoint, cad::Point3d& outletPoint,
                         cad::ObjectId& connectorId) {
  connectorId = {};
  const cad::ObjectId block = GetGasMeterBlock(multiMeter.GasMeterData(), true);
  if (block.isNull()) return 0;
  const cad::ObjectId reference =
      InsertSchemeBlock(block, insertPoint, multiMeter.Drawing.LayerId,
                        GetBaseSymbolScale(GetSymbolProps(multiMeter).UseSymbolFactor));
  if (reference.isNull()) return 0;
  std::vector<cad::ObjectId> parts;
  const bool exploded = ExplodeSymbolReference(reference, parts);
  if (exploded) {
    moveEntitiesOffLayer0(parts, multiMeter.Drawing.LayerId);
    ElementLoeschen(reference);
  }
  connectorId = FindBlockByName(parts, "G_VB");
  const std::string second = "G_GZZ";
  const cad::ObjectId inner = FindBlockByName(parts, "G_GZE", &second);
  if (connectorId.isNull() || inner.isNull()) return 0;
  ConnTypes::AttrList points;
  // One point alone counts as none: that storey gets no meter lines.
  if (SchemeConnector::Instance()->GetConnectionPoints(inner, ConnTypes::kGas, true, points) < 2) return 0;
  outletPoint = points[1].Point;
  return 1;
}

// Draws riser by riser and storey by storey: the consumer branches of a cell first, then one meter
// at M, then the lines from its outlet to the storey line. Nothing is drawn unless both the
// multiple meter and the house entry can be found.
void DrawMultiGasMeters() {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  const GasDrawState& state = gasDrawState();
  if (!scheme) return;
  tSymbol* multi = multiMeterSymbol(*scheme, state.multiMeter);
  tSymbol* hae = multiMeterSymbol(*scheme, state.houseEntry);
  if (!multi || !hae) return;
  auto* entry = dynamic_cast<DrawScheme::tHAE*>(hae->Drawing.DrawData.get());
  const cad::Point3d pH = entry ? entry->pH : hae->Drawing.InsertPoint;
  const double u = ctx.u;
  eraseGasSymbolDrawing(*multi);
  const int dir = state.houseEntry.side == kLeft ? -1 : 1;
  // The column starts on the side of pH opposite to dir. With u = 1 and pH.x = 1000 the first
  // meter stands at 1200 for a left entry and at 425 for a right one.
  cad::Point3d M(pH.x - 200 * u * dir, pH.y, 0);
  if (dir > 0) M.x -= 375 * u * dir;
  const int n = scheme->GetStoreyCount();
  // An upper limit that also counts cells skipped below, so total - k stays at least 1. Two risers
  // of three storeys give 6: the first crossing line lies 420 u above pH, the next 350 u.
  const int total = static_cast<int>(ctx.drawnRisers.size()) * n;
  int k = 0;
  for (int r : ctx.drawnRisers) {
    tStrangData& data = scheme->GetStrangData(r);
    tMediumLine& medium = data.MediumLines[0];
    const cad::ObjectId layer = medium.LayerId;
    double xk = data.PosX;
    for (int t = 0; t < n; ++t) {
      const int s = dir > 0 ? t : n - 1 - t;
      if (r >= scheme->GetStorey(s).Cells.GetSize()) continue;
      tStrang& cell = scheme->GetStorey(s).Cells[r];
      CountCellGroups(cell, scheme->GetNetType(), GAS);
      bool connectable = false;
      for (int d : {kLeft, kRight}) {
        tStrangSide& side = cell.GetSide(d);
        const auto& groups = side.Groups[MediumFlagToIndex(GAS)].Groups;
        connectable = connectable || (groups.GetSize() > 0 && GroupNeedsMedium(side, groups[0], GAS));
      }
      // One side needing gas is enough for the cell to get a meter, and only the first group of
      // each side is asked.
      if (!connectable || (cell.PipesPos != 0 && cell.PipesPos != 1)) continue;
      const double b = GetStoreyPipeLevel(s, r, GAS);
      cad::Extents3d level;
      level.addPoint(cad::Point3d(ctx.extents.Min.x, b, 0));
      WidenSchemeExtents(level);
      const double yk = pH.y + (total - k) * 70 * u;
      double e = b;
      for (int d : {kLeft, kRight}) {
        tStrangSide& side = cell.GetSide(d);
        if (side.Symbols.GetSize() == 0) continue;
        // The column replaces this meter's drawing, but the symbol stays in the side. The type
        // test below therefore still finds it and draws no separate fittings line for that side.
        if (tSymbol* meter = side.GetSymbolOfTypePtr(Symbol::kGasMeter)) eraseGasSymbolDrawing(*meter);
        const auto& groups = side.Groups[MediumFlagToIndex(GAS)].Groups;
        const bool sideConnectable = groups.GetSize() > 0 && GroupNeedsMedium(side, groups[0], GAS);
        cad::Point3d start(xk, b, 0);
        if (!side.HasSymbolOfType(Symbol::kGasMeter) && sideConnectable)
          start = drawMultiMeterSideFittings(side, xk, b, e, layer);
        if (groups.GetSize() == 0 || groups[0].GetSize() == 0) continue;
        cad::ObjectId first;
        DrawGasConsumerBranch(side, groups[0], start, medium, false, first);
        if (std::abs(start.x - xk) <= 1e-9 && !first.isNull())
          side.Groups[MediumFlagToIndex(GAS)].BranchLineId = first;
      }
      cad::Point3d outlet;
      cad::ObjectId connector;
      // On failure k, M and xk stay as they are, so the next storey's meter takes this place in
      // the column.
      if (!DrawVerticalGasMeter(*multi, M, outlet, connector)) continue;
      const cad::ObjectId storeyLine = DrawLine(cad::Point3d(xk, yk, 0), cad::Point3d(xk, e, 0), layer);
      if (!storeyLine.isNull()) {
        medium.LineId = storeyLine;
        AddSectionLimits(GAS, scheme->Settings.StrangMaterial, storeyLine);
      }
      multiMeterLine(outlet, cad::Point3d(outlet.x, yk, 0), layer, &multi->Section1);
      const cad::ObjectId across =
          multiMeterLine(cad::Point3d(outlet.x, yk, 0), cad::Point3d(xk, yk, 0), layer, &multi->Section0);
      if (!across.isNull()) {
        // The upward and the crossing run count as one planned section, recorded once on the
        // crossing line.
        tSection merged = multi->Section0;
        merged.Merge(multi->Section1, true);
        AddSectionRecord(GAS, merged, across, 0);
      }
      // Only the first meter that succeeds is joined to the house entry, at the connector point
      // nearest to pH.
      if (k == 0) {
        cad::Point3d to, farthest;
        if (GetBlockPosition(connector, to)) {
          GetNearestAndFarthestPoints(connector, pH, to, farthest);
          multiMeterLine(pH, to, layer, &hae->Section0);
        }
      }
      cad::Extents3d box;
      GetBlockRefExtents(connector, box);
      // The next meter moves on by the width of this connector, while the storey line of the same
      // riser shifts by 70 u. With yk also dropping 70 u per meter, neighbouring lines keep their
      // distance.
      M.x -= (box.maxPoint().x - box.minPoint().x) * dir;
      xk -= 70 * u * dir;
      ++k;
    }
  }
}
