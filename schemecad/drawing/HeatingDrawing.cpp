// The pipework of a heating riser scheme: per drawn riser a supply and a return line, the connections of
// the symbols beside it in every storey, the links between the risers of one generator; then the plant
// side, the riser valves, the names and the links that pass a riser.
#include "HeatingDrawing.h"
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "Format.h"
#include "HeatingScheme.h"
#include "HeatingSymbols.h"
#include "SanitaryScheme.h"
#include "SchemeConnector.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"
#include "SymbolGroups.h"
#include "cad/Entities.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

using namespace SchemaData;

namespace {

// The point takes its x from the left edge of the context's extents, so that just the height is
// widened.
void widenHeatingHeight(double y) {
  cad::Extents3d box;
  box.addPoint(cad::Point3d(drawContext().extents.Min.x, y, 0));
  WidenSchemeExtents(box);
}

// The stored insert point is only the starting value; GetBlockPosition can replace it with the
// block's position in the drawing.
cad::Point3d referencePoint(const tSymbol& symbol) {
  cad::Point3d at = symbol.Drawing.InsertPoint;
  GetBlockPosition(symbol.Drawing.BlockRefId, at);
  return at;
}

// The heat meter's or the appliance's branch: a line out at p's height to x_end, down to y.
void drawMeterBranch(tStrangSide& side, const tSymbol& symbol, double xEnd, double y, cad::Point3d& p,
                     const tMediumLine& medium, bool meter) {
  const int kind = medium.Medium;
  tSection section;
  const bool planned = SelectSection(symbol, section);
  const cad::ObjectId out = DrawLine(p, cad::Point3d(xEnd, p.y, 0), medium.LayerId);
  // The line out fills the side's connection slot, so the chains drawn afterwards leave that slot
  // alone.
  SideConnectionLine(side, kind) = out;
  AddFittingLine(out);
  WriteSectionValueXData(section.Length, out);
  // Both media share the side's symbols, so the valves are drawn in the RL pass alone; otherwise
  // they would appear twice.
  if (kind == RL) {
    if (meter)
      DrawMeterValves(side);
    else
      DrawAppliancePair(side);
  }
  DrawLine(cad::Point3d(xEnd, p.y, 0), cad::Point3d(xEnd, y, 0), medium.LayerId);
  if (planned) AddSectionRecord(kind, section, out, 0);
  // p goes back to the caller at the branch's far end, where the side's chains start.
  p = cad::Point3d(xEnd, y, 0);
}

// Finds the height at which the side leaves the riser, fills the shared side state, then takes one
// of two ways. Without a kConnType symbol, an optional meter or appliance branch is followed by
// the chains; with one, the consumers are joined to the manifold and the manifold to the riser.
// Heights passed to run.Take later decide the ends of the riser line.
void drawHeatingSide(CStrangSchema& scheme, int storey, tStrangSide& side, int sideIndex, double y,
                     SanitarySlotRun& run, const tMediumLine& medium, int m, bool mainManifold) {
  const DrawContext& ctx = drawContext();
  const double u = ctx.u;
  const int kind = medium.Medium;
  const int riser = run.riser;
  const double returnOffset = GetConnectionPipeOffset(riser, RL);
  cad::Point3d p(run.x, y, 0);
  const int connType = side.FindSymbolOfType(Symbol::kConnType);
  const int meterAt = side.FindSymbolOfType(Symbol::kHeatMeter);
  const int applianceAt = side.FindSymbolOfType(Symbol::kShutOffValve);
  const CArrayEx<CArrayEx<tSymbolRef>>& chains = side.Groups[MediumFlagToIndex(kind)].Groups;
  // A side with nothing on this medium's line (a generator alone, which joins at the distribution
  // level) leaves the riser where it is: taken down to the storey, it would end open there.
  if (connType < 0 && meterAt < 0 && applianceAt < 0 &&
      std::none_of(chains.begin(), chains.end(), [](const auto& chain) { return chain.GetSize() > 0; }))
    return;
  if (connType >= 0) {
    const cad::ObjectId block = GetMediumSlot(GetManifoldDrawData(side.Symbols[connType])->Ids, kind);
    cad::Point3d nearest = p, farthest = p;
    GetNearestAndFarthestPoints(block, p, nearest, farthest);
    p.y = nearest.y;
  } else if (meterAt >= 0 || applianceAt >= 0) {
    // The meter takes precedence over the appliance. With u = 1 and the symbol at y = 1000, the
    // supply leaves at 1060 and the return at 1000.
    const double height =
        referencePoint(side.Symbols[meterAt >= 0 ? meterAt : applianceAt]).y + (m == 0 ? 60 * u : 0);
    p.y = height;
  }
  // The side's connection height is part of the riser line.
  run.Take(p.y);
  // This state outlives the call and still holds the previous side's values, so it is set again
  // before any line of this side is drawn.
  HeatingSideState& state = heatingSideState();
  state.step = 70 * u;
  state.offset = m * returnOffset;
  state.mediumIndex = m;
  state.connMode2 = scheme.Settings.StrangConnMode == 2;
  state.sideStart = p;
  cad::ObjectId& connection = SideConnectionLine(side, kind);
  if (connType < 0) {
    // Called for its effect: the symbol owns connection data from here on, before its chains are
    // drawn.
    if (!mainManifold && side.HasSymbolOfType(Symbol::kType50))
      GetHeaterConn(*side.GetSymbolOfTypePtr(Symbol::kType50));
    // Keeps the two vertical pieces apart. With direction 1, a return offset of 50 and an end at
    // 500, the supply turns at 550 and the return at 500.
    const double shift = m == 0 ? side.Direction * returnOffset : 0;
    if (meterAt >= 0) {
      const tSymbol& meter = side.Symbols[meterAt];
      const double size = std::abs(meter.Drawing.ExtMax.x - meter.Drawing.ExtMin.x);
      const double xEnd = applianceAt > meterAt ? referencePoint(side.Symbols[applianceAt]).x
                                                : referencePoint(meter).x + side.Direction * size;
      // With the mode off, the loop below does not add its steps as fitting lines; the branch has
      // already added its own line out.
      state.connMode2 = false;
      drawMeterBranch(side, meter, xEnd + shift, y, p, medium, true);
    } else if (applianceAt >= 0) {
      state.connMode2 = false;
      drawMeterBranch(side, side.Symbols[applianceAt], referencePoint(side.Symbols[applianceAt]).x + shift, y,
                      p, medium, false);
    }
    state.sideStart = p;
    const int count = chains.GetSize();
    // The chains form a staircase, drawn from the last to the first. On the right with direction
    // 1, step 70, three filled chains and p at (0, 0), chain 2 starts at (140, 0), chain 1 at
    // (210, 70) and chain 0 at (210, 140).
    for (int j = count - 1; j >= 0; --j) {
      if (chains[j].GetSize() == 0) continue;
      if (j > 0) {
        const cad::Point3d old = p;
        p.x += side.Direction * state.step + (sideIndex == kRight && j == count - 1 ? state.step : 0);
        const cad::ObjectId step = DrawLine(old, p, medium.LayerId);
        if (old.isEqualTo(state.sideStart) && connection.isNull()) connection = step;
        if (state.connMode2 && storey > 0) AddFittingLine(step);
      }
      // The chain gets a copy to move along, because p is still needed for the step up to the next
      // chain.
      cad::Point3d at = p;
      cad::ObjectId fromRiser;
      DrawSymbolChain(side, chains[j], -1, 0, at, medium, fromRiser);
      if (!fromRiser.isNull() && connection.isNull()) connection = fromRiser;
      if (j > 0) {
        DrawLine(p, p + cad::Vector3d(0, state.step, 0), medium.LayerId);
        p.y += state.step;
      }
    }
    return;
  }
  // A connection-type manifold: the consumers to it, then the riser to its nearest through point.
  const tStorey& record = scheme.GetStorey(storey);
  double height = record.FloorLevel;
  if (const tSymbol* radiator = side.GetSymbolOfTypePtr(Symbol::kRadiator))
    height = std::min(height, radiator->Drawing.ExtMax.y);
  height -= 25 * u + run.a;
  DrawManifoldConnection(side, medium, height);
  tSymbol& manifold = side.Symbols[connType];
  cad::ObjectId block = GetMediumSlot(GetManifoldDrawData(manifold)->Ids, kind);
  const cad::ObjectId line = SchemeConnector::Instance()->ConnectToNearestPoint(block, p, medium.LayerId);
  if (!line.isNull()) {
    WriteSectionValueXData(manifold.Section0.Length, line);
    AddSectionRecord(kind, manifold.Section0, line, 0);
    cad::Point3d a, b;
    // A line that starts at p counts as the riser connection, and its height goes into the riser's
    // range. Any other line is kept as the connection on the right side only.
    if (GetCurveEnds(line, a, b) && a.isEqualTo(p)) {
      connection = line;
      AddFittingLine(line);
      run.Take(a.y);
    } else if (sideIndex == kRight) {
      connection = line;
    }
  }
  if (kind == RL) {
    if (side.HasSymbolOfType(Symbol::kHeatMeter))
      DrawMeterValves(side);
    else if (side.HasSymbolOfType(Symbol::kShutOffValve))
      DrawAppliancePair(side);
  }
}

// Draws the sides first and the riser line last, since its ends are the lowest and highest heights
// collected in run on the way.
void drawHeatingMedium(CStrangSchema& scheme, int r, int m, bool hasGenerator, int generatorStorey, int last,
                       bool mainManifold) {
  DrawContext& ctx = drawContext();
  const double u = ctx.u;
  tStrangData& data = scheme.GetStrangData(r);
  tMediumLine& medium = data.MediumLines[m];
  const int kind = medium.Medium;
  if (kind == 0) return;
  SanitarySlotRun run;
  run.riser = r;
  run.medium = kind;
  run.layer = medium.LayerId;
  run.x = data.PosX + GetRiserPipeOffset(r, kind);
  run.a = GetConnectionPipeOffset(r, kind);
  const double distribution = GetDistributionLevel(generatorStorey) - run.a;
  if (hasGenerator || ctx.drawnRisers.size() > 1) run.Take(distribution);
  for (int s = 0; s < scheme.GetStoreyCount(); ++s) {
    if (r >= scheme.GetStorey(s).Cells.GetSize()) continue;
    tStrang& cell = scheme.GetStorey(s).Cells[r];
    const int n = CountCellGroups(cell, scheme.GetNetType(), kind);
    double y = GetStoreyPipeLevel(s, r, kind) - run.a;
    // Lowers the start by one step per extra group, so the staircase of chains climbs back to the
    // pipe level: three groups with u = 1 start 140 lower. A PipesPos of 1 starts at the level
    // itself, other values skip the storey.
    if (cell.PipesPos == 0)
      y -= std::max(0, n - 1) * 70 * u;
    else if (cell.PipesPos != 1)
      continue;
    widenHeatingHeight(y);
    for (int d : {kLeft, kRight}) {
      tStrangSide& side = cell.GetSide(d);
      if (side.Symbols.GetSize() == 0) continue;
      drawHeatingSide(scheme, s, side, d, y, run, medium, m, mainManifold);
    }
  }
  if (!run.HasRange()) return;
  const auto at = std::find(ctx.drawnRisers.begin(), ctx.drawnRisers.end(), r);
  // The neighbour is the next drawn riser, which need not be r + 1. With a main manifold no link
  // is drawn here, as DrawMainManifold links the groups itself.
  const int next = (at != ctx.drawnRisers.end() && at + 1 != ctx.drawnRisers.end()) ? *(at + 1) : -1;
  if (!mainManifold && next > r && next <= last) {
    tStrangData& nextData = scheme.GetStrangData(next);
    const cad::ObjectId link = DrawLine(
        cad::Point3d(run.x, distribution, 0),
        cad::Point3d(nextData.PosX + GetRiserPipeOffset(next, kind), distribution, 0), medium.LayerId);
    if (!link.isNull()) {
      WriteSectionValueXData(data.Material.Length, link);
      AddSectionRecord(kind, data.Material, link, 0);
      // Both risers hold the same line, one as outgoing and one as incoming; the generator's
      // connection later looks it up from either side.
      medium.OutLineId = link;
      nextData.MediumLines[m].InLineId = link;
    }
    run.Take(distribution);
  }
  if (run.low == run.high) return;
  const cad::ObjectId riserLine =
      DrawLine(cad::Point3d(run.x, run.low, 0), cad::Point3d(run.x, run.high, 0), medium.LayerId);
  if (riserLine.isNull()) return;
  medium.LineId = riserLine;
  RegisterRiserLine(riserLine);
  AddFittingLine(riserLine);
  AddSectionLimits(kind, scheme.Settings.StrangMaterial, riserLine);
  widenHeatingHeight(run.low - 20 * u);
  widenHeatingHeight(run.high);
}

void drawHeatingRiser(CStrangSchema& scheme, int r, bool mainManifold) {
  int first = r, last = r;
  GetRiserGroupRange(r, first, last);
  bool hasGenerator = false;
  int generatorStorey = 0;
  // If several generators lie in the riser's group, the last one in the list decides the storey of
  // the distribution level.
  for (const tSymbolPos& generator : heatingDrawState().generators)
    if (generator.riser >= first && generator.riser <= last) {
      hasGenerator = true;
      generatorStorey = generator.storey;
    }
  for (int m = 0; m < 2; ++m)
    drawHeatingMedium(scheme, r, m, hasGenerator, generatorStorey, last, mainManifold);
}

void reportHeatingFailure(const std::exception& e, int line) {
  ReportException(&e, "DrawSchemeHeating", line);
}

}  // namespace

// PrepareMainManifold must run before the risers, because its answer decides whether they are
// linked to each other. If it throws, mainManifold stays false and the direct heater connection is
// used.
void DrawSchemeHeating() {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  SchemeConnector::Instance()->Reset();
  bool mainManifold = false;
  try {
    mainManifold = PrepareMainManifold();
    for (int r : ctx.drawnRisers) drawHeatingRiser(*scheme, r, mainManifold);
  } catch (const std::exception& e) {
    reportHeatingFailure(e, __LINE__);
  } catch (...) {
    reportHeatingFailure(std::runtime_error("unknown exception"), __LINE__);
  }
  // Each pass reports its own failure and the later ones still run.
  auto pass = [](void (*run)()) {
    try {
      run();
    } catch (const std::exception& e) {
      reportHeatingFailure(e, __LINE__);
    }
  };
  // The passes work on the riser lines and links that the loop stored, so they come after it.
  pass(OffsetDoubleBranchJunctions);
  pass(mainManifold ? DrawMainManifold : DrawHeaterConnection);
  pass(DrawRiserValves);
  pass(DrawRiserNames);
  pass(DrawPassThroughSymbols);
}

void RegisterHeatingDrawing() {
  SchemeNetEntry entry;
  entry.check = CheckHeatingScheme;
  entry.start = [] { LoadConnectionSetNames(true); };
  entry.drawMain = DrawSchemeHeating;
  entry.reset = ResetHeatingDrawState;
  entry.tagSectionValue = [](int, double value, cad::ObjectId line) { WriteSectionValueXData(value, line); };
  SetSchemeNetEntry(1, &entry);
  RegisterHeatingSymbols();
}
