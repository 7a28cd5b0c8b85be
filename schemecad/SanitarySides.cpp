// The side connections of a drinking-water or waste-water riser: meters, valves and the rows of the
// symbol groups of one side of a storey cell.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "SanitaryScheme.h"
#include "SchemeConnector.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"
#include "SymbolGroups.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace SchemaData;

namespace {

double sideUnit() {
  return drawContext().u;
}

// The connection point of a drawn symbol for the medium nearest to p (circulation takes the hot-water
// points); false when the symbol has none.
bool sanitaryConnectionPoint(const tSymbol& symbol, int medium, const cad::Point3d& p, cad::Point3d& point) {
  if (symbol.Drawing.BlockRefId.isNull()) return false;
  ConnTypes::AttrList points;
  SchemeConnector* connector = SchemeConnector::Instance();
  connector->GetConnectionPoints(symbol.Drawing.BlockRefId, medium == TWZ ? TWW : medium, false, points);
  const int nearest = SchemeConnector::FindNearestRecord(points, p);
  if (nearest < 0) return false;
  point = points[nearest].Point;
  return true;
}

// One row of a symbol group from p: the row runs along p.y to each symbol's connection point and a
// branch drops (or rises) to the point. Circulation joins only the group's last hot-water consumer.
// The first line drawn from p is the row's first line.
cad::ObjectId connectSanitaryGroup(tStrangSide& side, const CArrayEx<tSymbolRef>& group, cad::Point3d& p,
                                   SanitarySlotRun& run) {
  cad::ObjectId firstLine;
  const int step = side.Direction >= 0 ? 1 : -1;
  int lastHot = -1;
  if (run.medium == TWZ) {
    for (int e = 0; e < group.GetSize(); ++e) {
      cad::Point3d ignored;
      if (sanitaryConnectionPoint(side.Symbols[group[e].index], TWW, p, ignored)) lastHot = e;
    }
  }
  for (int e = 0; e < group.GetSize(); ++e) {
    if (group[e].index < 0 || group[e].index >= side.Symbols.GetSize()) continue;
    tSymbol& symbol = side.Symbols[group[e].index];
    if (run.medium == TWZ && e != lastHot) continue;
    cad::Point3d target;
    if (symbol.Type == Symbol::kTPiece) {
      const double x =
          symbol.Drawing.InsertPoint.x + step * (MediumFlagToIndex(run.medium) + 1) * 70 * sideUnit();
      target = cad::Point3d(x, p.y, 0);
    } else if (!sanitaryConnectionPoint(symbol, run.medium, p, target)) {
      continue;
    }
    const cad::Point3d corner(target.x, p.y, 0);
    const cad::ObjectId row = DrawLine(p, corner, run.layer);
    if (!row.isNull()) {
      if (firstLine.isNull()) firstLine = row;
      if (symbol.Section0.IsSet(run.medium) || symbol.Section0.Length > 0) {
        TagSectionValue(run.medium, symbol.Section0.Length, row);
        AddSectionRecord(run.medium, symbol.Section0, row, 0);
      }
    }
    if (symbol.Type != Symbol::kTPiece) {
      const cad::ObjectId branch = DrawLine(corner, target, run.layer);
      if (!branch.isNull() && (symbol.Section1.IsSet(run.medium) || symbol.Section1.Length > 0)) {
        TagSectionValue(run.medium, symbol.Section1.Length, branch);
        AddSectionRecord(run.medium, symbol.Section1, branch, 0);
      }
    }
    p = corner;
  }
  return firstLine;
}

// The water meter of a side: a line from the riser at the meter's connection height out to the meter
// (hot water 200 u further), down (or up) to the row height, the meter's block on it. The side's rows
// go on from the foot of that line.
void drawSanitaryMeter(CStrangSchema& scheme, const tStrang& cell, tSymbol& meter, int s, double y,
                       SanitarySlotRun& run, cad::Point3d& p) {
  const DrawContext& ctx = drawContext();
  const double u = ctx.u;
  const int d = cell.PipesPos == 1 ? -1 : 1;
  p.y = meter.Drawing.InsertPoint.y + d * (300 * u - run.a);
  run.Take(p.y);
  const double t = run.medium == TWW ? 200 * u : 0;
  const cad::Point3d out(meter.Drawing.InsertPoint.x + s * t, p.y, 0), foot(out.x, y, 0);
  const cad::ObjectId line1 = DrawLine(p, out, run.layer);
  if (!line1.isNull()) {
    AddFittingLine(line1);
    if (meter.Section0.Length > 0) {
      SetSectionLength(run.medium, meter.Section0.Length, line1);
      AddSectionRecord(run.medium, meter.Section0, line1, 0);
    }
  }
  const cad::ObjectId line2 = DrawLine(out, foot, run.layer);
  if (!line2.isNull() && meter.Section1.Length > 0) {
    SetSectionLength(run.medium, meter.Section1.Length, line2);
    AddSectionRecord(run.medium, meter.Section1, line2, 0);
  }
  const cad::ObjectId block = GetSymbolBlockId(meter.BlockName, 0);
  if (!block.isNull()) {
    const bool upright = meter.BlockName == "S_4102" || meter.BlockName == "EN806_6_10_8";
    bool hotRiser = false;
    for (const std::string& key : scheme.GetStrangData(run.riser).MediumKeys)
      hotRiser = hotRiser || key == "TWW";
    const double factor = upright && (hotRiser || meter.BlockName == "EN806_6_10_8") ? 0.5 : 1.0;
    const cad::ObjectId ref = InsertSchemeBlock(block, cad::Point3d(out.x, meter.Drawing.InsertPoint.y, 0),
                                                GetSymbolLayer(run.medium, 0, nullptr),
                                                ctx.enlargedScale * factor, upright ? 0 : M_PI / 2);
    if (!meter.Drawing.DrawData) meter.Drawing.DrawData = std::make_unique<DrawScheme::tWaterCounter>();
    GetDrinkingWaterSlot(meter.Drawing.DrawData->Ids, run.medium) = ref;
    cad::ObjectId piece;
    if (!line2.isNull()) SchemeConnector::Instance()->InsertIntoLine(ref, line2, piece);
  }
  p = foot;
}

// The rows of one side of a cell for the slot at height y.
}  // namespace

void ConnectSanitarySide(CStrangSchema& scheme, tStrang& cell, int storey, int sideIndex, double y,
                         SanitarySlotRun& run, SanitaryRiserRun& riser, int topStorey) {
  tStrangSide& side = cell.GetSide(sideIndex);
  const double u = sideUnit();
  const int m = run.medium;
  const int s = side.Direction >= 0 ? 1 : -1;
  if (m != TWZ && !SideNeedsMedium(side, m)) return;
  const bool controlValve = side.HasSymbolOfType(Symbol::kControlValve) &&
                            !side.HasSymbolOfType(Symbol::kWaterMeter11) && SideNeedsMedium(side, TWW);
  if (m == TWZ && !SideNeedsMedium(side, TWW)) return;
  if (storey == topStorey && riser.ventSet && riser.ventLevel < y + 200 * u && (m == TWK || m == TWW)) {
    riser.ventLevel = y + 200 * u;
    run.Take(riser.ventLevel);
  }
  if (m == TWW && !controlValve) {
    if (riser.lowestHot < 0 || storey < riser.lowestHot) riser.lowestHot = storey;
    riser.highestHot = std::max(riser.highestHot, storey);
  }
  riser.anyControlValve = riser.anyControlValve || controlValve;

  cad::Point3d p(run.x, y, 0);
  const int meterIndex = side.FindSymbolOfType(Symbol::kWaterMeter);
  if (meterIndex >= 0 && (m == TWK || m == TWW) &&
      !(m == TWW && side.HasSymbolOfType(Symbol::kWaterMeter11))) {
    drawSanitaryMeter(scheme, cell, side.Symbols[meterIndex], s, y, run, p);
  } else if (m == SW) {
    const double g = sanitaryDrawState().step45;
    tStrangSide& left = cell.GetSide(kLeft);
    const int k = (sideIndex == kRight && scheme.Settings.BranchModeAW == 0 && left.Symbols.GetSize() > 0 &&
                   SideNeedsMedium(left, SW))
                      ? 2
                      : 1;
    const cad::Point3d outer(run.x + g * k * s, y, 0), foot(run.x, y - g * k, 0);
    const cad::ObjectId branch = DrawLine(outer, foot, run.layer);
    if (!branch.isNull() && scheme.Settings.BranchModeAW == 1) AddFittingLine(branch);
    run.Take(foot.y);
    p = outer;
  } else {
    run.Take(p.y);
  }
  CArrayEx<CArrayEx<tSymbolRef>>& groups = side.Groups[MediumFlagToIndex(m)].Groups;
  for (int gi = groups.GetSize() - 1; gi >= 0; --gi) {
    if (groups[gi].GetSize() == 0) continue;
    if (gi != 0) {
      const cad::Point3d stepped(p.x + s * 150 * u, p.y, 0);
      DrawLine(p, stepped, run.layer);
      p = stepped;
    }
    cad::Point3d rowStart = p;
    connectSanitaryGroup(side, groups[gi], rowStart, run);
    if (gi != 0) {
      const cad::Point3d up(p.x, p.y + 70 * u, 0);
      DrawLine(p, up, run.layer);
      p = up;
    }
  }
}
