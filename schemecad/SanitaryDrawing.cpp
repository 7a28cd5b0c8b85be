// The pipework of a sanitary riser scheme: per drawn riser one vertical line per pipe slot, the rows of
// the symbol groups on both sides in every storey, the distribution lines of a house-connection group,
// vents and the waste-water ventilation.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "Format.h"
#include "SanitaryScheme.h"
#include "SchemeConnector.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"
#include "SymbolConnectionGeometry.h"
#include "SymbolGroups.h"
#include "VxPotableMethod.h"
#include "VxRnModuleExports.h"
#include "VxUiInterface.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "modelcore/FrameworkManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>

using namespace SchemaData;

namespace {

// The drawing of one pipe slot of a riser: its x, connection offset and the height range its line
// spans (empty while low > high).
struct SanitarySlotRun {
  int riser = 0;
  int medium = 0;
  cad::ObjectId layer;
  double x = 0;
  double a = 0;
  double low = std::numeric_limits<double>::max();
  double high = -std::numeric_limits<double>::max();
  // The sentinels start inverted, so the first height taken sets both ends. A single height gives
  // low == high, which counts as a range here but is still too short for drawSanitarySlot to draw
  // a riser line.
  void Take(double y) {
    low = std::min(low, y);
    high = std::max(high, y);
  }
  bool HasRange() const { return low <= high; }
};

// The riser-wide values of one drawn riser.
struct SanitaryRiserRun {
  int heaterStorey = 0;
  bool hasHeater = false;
  // Stays -1 when the connection sits on another riser of the group, so that riser alone leads it
  // in.
  int houseConnection = -1;  // the group's entry, when it sits on this riser
  bool ventSet = false;
  // Shared by the cold and hot slots: the first one to need it sets it, and a high row in the top
  // storey can push it up later.
  double ventLevel = 0;
  // The two hot storeys are filled while the hot-water slot is drawn and read by the circulation
  // slot, so hot water has to be drawn first. -1 means no storey was recorded.
  int lowestHot = -1;
  int highestHot = -1;
  bool anyControlValve = false;
};

double sanitaryUnit() {
  return drawContext().u;
}

void widenSchemeHeight(double y) {
  cad::Extents3d box;
  box.addPoint(cad::Point3d(drawContext().extents.Min.x, y, 0));
  WidenSchemeExtents(box);
}

// The connection point of a drawn symbol for the medium nearest to p (circulation takes the hot-water
// points); false when the symbol has none.
bool sanitaryConnectionPoint(const tSymbol& symbol, int medium, const cad::Point3d& p, cad::Point3d& point) {
  if (symbol.Drawing.BlockRefId.isNull()) return false;
  ConnTypes::AttrList points;
  SchemeConnector* connector = SchemeConnector::Instance();
  connector->GetConnectionPoints(symbol.Drawing.BlockRefId, medium == TWZ ? TWW : medium, false, points);
  // p serves just to choose among the symbol's points. On failure point keeps its old value, so
  // the result must be checked before it is used.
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
  // Circulation needs this search ahead of the drawing loop, because the last consumer is known
  // after the whole group has been tried. With hot points at entries 0 and 2, lastHot is 2 and one
  // row runs straight there; with none it stays -1 and the loop draws nothing.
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
    // A T-piece is met on the row itself, at an x staggered by medium: index 0 lands 70 u out from
    // its insertion point, index 1 lands 140 u out. Target and corner coincide, so no branch is
    // drawn below.
    if (symbol.Type == Symbol::kTPiece) {
      const double x =
          symbol.Drawing.InsertPoint.x + step * (MediumFlagToIndex(run.medium) + 1) * 70 * sanitaryUnit();
      target = cad::Point3d(x, p.y, 0);
    } else if (!sanitaryConnectionPoint(symbol, run.medium, p, target)) {
      // p stays where it was, so the next row line bridges the skipped symbol without a gap.
      continue;
    }
    const cad::Point3d corner(target.x, p.y, 0);
    const cad::ObjectId row = DrawLine(p, corner, run.layer);
    if (!row.isNull()) {
      if (firstLine.isNull()) firstLine = row;
      // Section0 describes the row up to the symbol and Section1 the branch to its connection
      // point. A section is recorded if it is set for this medium or has a length.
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
    // The next symbol's row starts where this one ended. This also moves the caller's point, which
    // is why connectSanitarySide hands in a copy.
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
  // The sign puts the take-off below the meter when PipesPos is 1 and above it otherwise. With a
  // connection offset of 50 u the line leaves the riser 250 u from the meter's insertion height.
  const int d = cell.PipesPos == 1 ? -1 : 1;
  p.y = meter.Drawing.InsertPoint.y + d * (300 * u - run.a);
  // The riser has to reach the take-off, not the row height y, since the rows hang on the foot of
  // the meter line rather than on the riser.
  run.Take(p.y);
  // The shift keeps the vertical hot line and its meter clear of the cold ones on the same side.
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
    // EN806_6_10_8 is halved in every case, S_4102 just on a riser that lists the TWW key, and
    // other blocks keep full scale but are turned by 90 degrees.
    const double factor = upright && (hotRiser || meter.BlockName == "EN806_6_10_8") ? 0.5 : 1.0;
    const cad::ObjectId ref = InsertSchemeBlock(block, cad::Point3d(out.x, meter.Drawing.InsertPoint.y, 0),
                                                GetSymbolLayer(run.medium, 0, nullptr),
                                                ctx.enlargedScale * factor, upright ? 0 : M_PI / 2);
    // Cold and hot water share this record. It is created by whichever comes first, and the other
    // adds its block reference to its own slot.
    if (!meter.Drawing.DrawData) meter.Drawing.DrawData = std::make_unique<DrawScheme::tWaterCounter>();
    GetDrinkingWaterSlot(meter.Drawing.DrawData->Ids, run.medium) = ref;
    cad::ObjectId piece;
    // The block goes into the vertical line at the meter's height, so that line must have been
    // drawn before.
    if (!line2.isNull()) SchemeConnector::Instance()->InsertIntoLine(ref, line2, piece);
  }
  p = foot;
}

// The rows of one side of a cell for the slot at height y.
void connectSanitarySide(CStrangSchema& scheme, tStrang& cell, int storey, int sideIndex, double y,
                         SanitarySlotRun& run, SanitaryRiserRun& riser, int topStorey) {
  tStrangSide& side = cell.GetSide(sideIndex);
  const double u = sanitaryUnit();
  const int m = run.medium;
  const int s = side.Direction >= 0 ? 1 : -1;
  if (m != TWZ && !SideNeedsMedium(side, m)) return;
  const bool controlValve = side.HasSymbolOfType(Symbol::kControlValve) &&
                            !side.HasSymbolOfType(Symbol::kWaterMeter11) && SideNeedsMedium(side, TWW);
  // Circulation has no demand of its own here: it follows the hot-water demand of the side, which
  // is why the test above lets it pass.
  if (m == TWZ && !SideNeedsMedium(side, TWW)) return;
  // Keeps the vent at least 200 u above the rows of the top storey. A row at 2500 u with the vent
  // at 2600 u moves the vent to 2700 u, and the riser is extended with it so that its line still
  // ends at the vent block.
  if (storey == topStorey && riser.ventSet && riser.ventLevel < y + 200 * u && (m == TWK || m == TWW)) {
    riser.ventLevel = y + 200 * u;
    run.Take(riser.ventLevel);
  }
  // Sides with a control valve are left out of the storey range that decides where circulation
  // joins the hot line.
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
    // A right-hand branch opposite a draining left side is doubled when BranchModeAW is 0. With
    // step45 at 100 u it starts 200 u out and meets the riser 200 u below its row, instead of 100
    // u for both.
    const int k = (sideIndex == kRight && scheme.Settings.BranchModeAW == 0 && left.Symbols.GetSize() > 0 &&
                   SideNeedsMedium(left, SW))
                      ? 2
                      : 1;
    const cad::Point3d outer(run.x + g * k * s, y, 0), foot(run.x, y - g * k, 0);
    const cad::ObjectId branch = DrawLine(outer, foot, run.layer);
    if (!branch.isNull() && scheme.Settings.BranchModeAW == 1) AddFittingLine(branch);
    // The branch slopes down to the riser, so the riser must reach the foot and not the row
    // height.
    run.Take(foot.y);
    p = outer;
  } else {
    run.Take(p.y);
  }
  CArrayEx<CArrayEx<tSymbolRef>>& groups = side.Groups[MediumFlagToIndex(m)].Groups;
  // Going from the last group to group 0 builds the rows upwards and outwards: every non-empty
  // group except group 0 steps 150 u out, draws its row and climbs 70 u. Three such groups give
  // rows at y, y + 70 u and y + 140 u.
  for (int gi = groups.GetSize() - 1; gi >= 0; --gi) {
    if (groups[gi].GetSize() == 0) continue;
    if (gi != 0) {
      const cad::Point3d stepped(p.x + s * 150 * u, p.y, 0);
      DrawLine(p, stepped, run.layer);
      p = stepped;
    }
    // The copy keeps p at the start of the row, where the climb to the next group begins; the row
    // itself moves its point out to the last symbol.
    cad::Point3d rowStart = p;
    connectSanitaryGroup(side, groups[gi], rowStart, run);
    if (gi != 0) {
      const cad::Point3d up(p.x, p.y + 70 * u, 0);
      DrawLine(p, up, run.layer);
      p = up;
    }
  }
}

// Collects all heights the slot must reach while its side connections are drawn, and draws the
// vertical line last, when the range is known. A height needed by a connection must therefore go
// through run.Take before that point.
void drawSanitarySlot(CStrangSchema& scheme, int r, int k, SanitaryRiserRun& riser, int last,
                      bool& ventDrawn) {
  DrawContext& ctx = drawContext();
  tStrangData& data = scheme.GetStrangData(r);
  tMediumLine& line = data.MediumLines[k];
  const double u = ctx.u;
  SanitarySlotRun run;
  run.riser = r;
  run.medium = line.Medium;
  run.layer = line.LayerId;
  run.x = data.PosX + GetRiserPipeOffset(r, run.medium);
  run.a = GetConnectionPipeOffset(r, run.medium);
  const int m = run.medium;
  const int topStorey = GetTopStoreyOfMedium(r, m);
  // With a heater in the group or several drawn risers there is a distribution line to meet, so
  // the riser is made to reach its level even if no consumer lies there.
  if (m >= TWK && m <= TWZ && (riser.hasHeater || ctx.drawnRisers.size() > 1))
    run.Take(GetDistributionLevel(riser.heaterStorey) - run.a);
  if ((m == TWK || m == TWW) && !data.VentBlockName.empty()) {
    if (!riser.ventSet) {
      const tStorey& top = scheme.GetStorey(topStorey);
      // The vent starts two thirds up the top storey: a height of 3000 puts it 2000 u above the
      // base. BaseLevel is already in drawing units, while Height still has to be scaled.
      riser.ventLevel = top.BaseLevel + (2.0 * top.Height / 3.0) * u;
      riser.ventSet = true;
    }
    run.Take(riser.ventLevel);
  }
  if (m == TWZ) {
    // The circulation joins the hot line of the riser at its ends.
    cad::ObjectPointer<cad::Line> hot(data.MediumLines[1].LineId, cad::OpenMode::kForRead);
    if (hot) {
      const double xh = hot->startPoint().x;
      const double y1 = std::min(hot->startPoint().y, hot->endPoint().y);
      const double y2 = std::max(hot->startPoint().y, hot->endPoint().y);
      hot.close();
      const double yW = GetDistributionLevel(riser.heaterStorey) - GetConnectionPipeOffset(r, TWW);
      bool lowerValve = false;
      if (riser.lowestHot >= 0)
        for (int d : {kLeft, kRight})
          lowerValve =
              lowerValve || data.GetCell(riser.lowestHot).GetSide(d).HasSymbolOfType(Symbol::kControlValve);
      CirculationJoins joins;
      joins.lowestHot = riser.lowestHot;
      joins.highestHot = riser.highestHot;
      joins.heaterStorey = riser.heaterStorey;
      joins.valveInLowestStorey = lowerValve;
      joins.anyControlValve = riser.anyControlValve;
      GetCirculationJoins(y1, y2, yW, joins);
      // A wanted join is a horizontal line from the circulation to the hot riser. Taking its
      // height makes the circulation line reach it.
      for (const auto& [wanted, y] : {std::pair{joins.lower, joins.lowerY}, {joins.upper, joins.upperY}}) {
        if (!wanted) continue;
        DrawLine(cad::Point3d(run.x, y, 0), cad::Point3d(xh, y, 0), run.layer);
        run.Take(y);
      }
    }
  }
  if (m == TWK && riser.houseConnection >= 0) {
    double y = 0;
    if (LeadHouseConnectionToRiser(sanitaryDrawState().houseConnections[riser.houseConnection], run.x, y))
      run.Take(y);
  }
  const double h = 70 * u;
  for (int s = 0; s < scheme.GetStoreyCount(); ++s) {
    // With SewerConnPos 1 the collector runs below the ceiling of storey 0, so the waste-water
    // connections of that storey are left out.
    if (s == 0 && m == SW && scheme.Settings.SewerConnPos == 1) continue;
    if (r >= scheme.GetStorey(s).Cells.GetSize()) continue;
    tStrang& cell = scheme.GetStorey(s).Cells[r];
    int n = 0;
    for (int d : {kLeft, kRight}) {
      tStrangSide& side = cell.GetSide(d);
      if (side.Symbols.GetSize() == 0) continue;
      // Fills the groups that connectSanitarySide reads for this medium, so it must run before the
      // second loop over the sides.
      SymbolGroups::BuildGroups(side, scheme.GetNetType(), m, 0, SymbolTakesMedium);
      n += side.Groups[MediumFlagToIndex(m)].Groups.GetSize();
    }
    // Rows climb by 70 u per group, so the start is lowered when the pipe level is to be the upper
    // limit. Three groups over both sides lower y by 140 u. With PipesPos 1 the rows climb from
    // the pipe level itself; other positions are skipped except for waste water.
    double y = GetStoreyPipeLevel(s, r, m) - run.a;
    if (cell.PipesPos == 0 || m == SW)
      y -= std::max(0, n - 1) * h;
    else if (cell.PipesPos != 1)
      continue;
    widenSchemeHeight(y);
    for (int d : {kLeft, kRight}) {
      if (cell.GetSide(d).Symbols.GetSize() == 0) continue;
      connectSanitarySide(scheme, cell, s, d, y, run, riser, topStorey);
      // Raises the second side so that its rows leave the riser at another height. A side without
      // symbols is skipped above and leaves y alone.
      y += scheme.Settings.Unstored1[0] * u;  // the cold-water connection distance
    }
  }
  // Distribution to the next riser of the group (waste water: to every next riser).
  const double yD = m == SW ? GetSewerCollectorLevel() : GetDistributionLevel(riser.heaterStorey) - run.a;
  const auto at = std::find(ctx.drawnRisers.begin(), ctx.drawnRisers.end(), r);
  const int next = (at != ctx.drawnRisers.end() && at + 1 != ctx.drawnRisers.end()) ? *(at + 1) : -1;
  // The group limit keeps potable lines of two house connections apart, while the sewer collector
  // runs on through all drawn risers.
  if (next >= 0 && r < next && (next <= last || m == SW)) {
    tStrangData& nextData = scheme.GetStrangData(next);
    const cad::ObjectId link =
        DrawLine(cad::Point3d(run.x, yD, 0), cad::Point3d(nextData.PosX + GetRiserPipeOffset(next, m), yD, 0),
                 run.layer);
    if (!link.isNull()) {
      TagSectionValue(m, data.Section.Length, link);
      AddSectionRecord(m, data.Section, link, 0);
      // The same line is outgoing here and incoming at the next riser. DrawSewerCollector uses
      // both ids to shift its two ends.
      line.OutLineId = link;
      nextData.MediumLines[k].InLineId = link;
    }
    run.Take(yD);
  } else if (m == SW) {
    // The last waste-water riser has no link but must still come down to the collector. Changing
    // low alone leaves the range empty if nothing was connected, so no bare riser appears.
    run.low = std::min(run.low, yD);
  }
  if (!run.HasRange() || run.low == run.high) return;
  // The low end is passed first because DrawSewerCollector treats the start point of this line as
  // the foot of the riser.
  const cad::ObjectId riserLine =
      DrawLine(cad::Point3d(run.x, run.low, 0), cad::Point3d(run.x, run.high, 0), run.layer);
  if (riserLine.isNull()) return;
  line.LineId = riserLine;
  RegisterRiserLine(riserLine);
  AddFittingLine(riserLine);
  if (m != SW) AddSectionLimits(m, scheme.Settings.StrangMaterial, riserLine);
  widenSchemeHeight(run.low - 20 * u);
  widenSchemeHeight(run.high);
  if ((m == TWK || m == TWW) && !data.VentBlockName.empty()) {
    const cad::ObjectId block = GetSymbolBlockId(data.VentBlockName, 0);
    if (!block.isNull())
      InsertSchemeBlock(block, cad::Point3d(run.x, riser.ventLevel, 0), GetSymbolLayer(m, 0, nullptr),
                        ctx.enlargedScale);
  }
  if (m == SW) {
    const tStorey& top = scheme.GetStorey(scheme.GetStoreyCount() - 1);
    const cad::Point3d upper(run.x, top.CeilingLevel + 500 * u, 0);
    // The ventilation pipe continues from the top of the riser to 500 u above the ceiling of the
    // uppermost storey, on a layer of its own.
    const cad::ObjectId vent = DrawLine(cad::Point3d(run.x, run.high, 0), upper, GetPipeLayer(4096));
    if (!vent.isNull()) AddFittingLine(vent);
    ventDrawn = true;
    const cad::ObjectId block = GetSymbolBlockId("S_RBL", 0);
    if (!block.isNull()) {
      const cad::ObjectId ref =
          InsertSchemeBlock(block, upper, GetSymbolLayer(SW, 0, nullptr), ctx.enlargedScale);
      cad::Extents3d box;
      if (GetBlockRefExtents(ref, box)) WidenSchemeExtents(box);
    }
  }
}

void drawSanitaryRiser(CStrangSchema& scheme, int r, bool& ventDrawn) {
  SanitaryDrawState& state = sanitaryDrawState();
  int first = r, last = r;
  GetHouseConnectionGroup(r, first, last);
  // One record serves all slots of the riser, which lets the cold, hot and circulation slots pass
  // vent and storey values on. A new riser starts from the defaults.
  SanitaryRiserRun riser;
  for (const tSymbolPos& heater : state.waterHeaters)
    if (heater.riser >= first && heater.riser <= last) {
      riser.hasHeater = true;
      riser.heaterStorey = heater.storey;
    }
  // If several entries fall within the group, the last one decides, and it counts just when it
  // sits on this very riser.
  for (size_t i = 0; i < state.houseConnections.size(); ++i)
    if (state.houseConnections[i].riser >= first && state.houseConnections[i].riser <= last)
      riser.houseConnection = state.houseConnections[i].riser == r ? static_cast<int>(i) : -1;
  // Ascending order matters: the circulation slot reads the line in slot 1 and the hot storeys
  // collected with it.
  for (int k = 0; k < 4; ++k)
    if (scheme.GetStrangData(r).MediumLines[k].Medium != 0)
      drawSanitarySlot(scheme, r, k, riser, last, ventDrawn);
}

}  // namespace

SanitaryDrawState& sanitaryDrawState() {
  static SanitaryDrawState state;
  return state;
}

int FindWaterHeaterEntry(int riser) {
  const auto& list = sanitaryDrawState().waterHeaters;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].riser == riser) return static_cast<int>(i);
  return -1;
}

int FindHouseConnectionEntry(int riser) {
  const auto& list = sanitaryDrawState().houseConnections;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].riser == riser) return static_cast<int>(i);
  return -1;
}

// The level lies 300 u below the storey's ceiling, or 350 u when Abhangdecke is 300. An invalid
// storey or an unset scheme yields 0, which callers cannot tell from a real level.
double GetDistributionLevel(int storey) {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme || !scheme->IsValidStoreyIndex(storey)) return 0;
  const tStorey& record = scheme->GetStorey(storey);
  return record.CeilingLevel - (record.Abhangdecke == 300 ? 350 : 300) * drawContext().u;
}

// Splits the drawn risers into ranges, one pair of bounds per range. With risers 0 to 4 and
// connections on 0 and 3 the bounds are 0, 2, 3, 4, so riser 1 gets 0 to 2 and riser 4 gets 3 to
// 4. The pairs depend on risers and connections being listed in ascending order.
void GetHouseConnectionGroup(int riser, int& first, int& last) {
  const std::vector<int>& drawn = drawContext().drawnRisers;
  if (drawn.empty()) {
    first = last = riser;
    return;
  }
  std::vector<int> bounds{drawn.front()};
  const auto& connections = sanitaryDrawState().houseConnections;
  for (size_t i = 1; i < connections.size(); ++i) {
    const auto at = std::find(drawn.begin(), drawn.end(), connections[i].riser);
    // A house connection on the first drawn riser (or on none) starts no group of its own.
    if (at == drawn.end() || at == drawn.begin()) continue;
    bounds.push_back(*(at - 1));
    bounds.push_back(*at);
  }
  bounds.push_back(drawn.back());
  first = drawn.front();
  last = drawn.back();
  for (size_t j = 0; j + 1 < bounds.size(); j += 2)
    if (bounds[j] <= riser && riser <= bounds[j + 1]) {
      first = bounds[j];
      last = bounds[j + 1];
      return;
    }
}

void GetCirculationJoins(double y1, double y2, double yW, CirculationJoins& joins) {
  const DrawContext& ctx = drawContext();
  const double u = ctx.u, tol = ctx.pointTol.equalPoint;
  const double step = (y2 - y1) <= 350 ? 50 * u : 150 * u;
  joins.lower =
      yW > y1 && joins.lowestHot >= 0 && joins.lowestHot <= joins.heaterStorey && !joins.valveInLowestStorey;
  joins.lowerY = y1 + step;
  if (joins.lowerY <= yW + tol) joins.lowerY = (y1 + yW) / 2;
  // An upper join needs hot water above the heater's storey, a hot line rising past the
  // distribution level yW, and no control valve anywhere on the riser.
  joins.upper = yW < y2 && joins.highestHot > joins.heaterStorey && !joins.anyControlValve;
  joins.upperY = y2 - step;
  // A join must not coincide with the distribution line. With u = 1, y1 = 0, y2 = 3150 and yW =
  // 3000 the step is 150 and upperY would be 3000, so it moves to the midpoint 3075.
  if (std::abs(joins.upperY - yW) <= tol) joins.upperY = (y2 + yW) / 2;
}

double GetSewerCollectorLevel() {
  const DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme || scheme->GetStoreyCount() == 0) return 0;
  switch (scheme->Settings.SewerConnPos) {
    case 0:
      return scheme->GetStorey(0).BaseLevel - 600 * ctx.u;
    case 1: {
      double offset = 0;
      // The largest waste-water offset among the drawn risers is used, so that a single level
      // serves the whole collector.
      for (int r : ctx.drawnRisers) offset = std::max(offset, GetConnectionPipeOffset(r, SW));
      return GetDistributionLevel(0) - offset;
    }
    default:
      return 0;
  }
}

// Empties the two lists but keeps step45, which InitSanitaryDrawing sets again from the current
// unit.
void ResetSanitaryDrawState() {
  sanitaryDrawState().waterHeaters.clear();
  sanitaryDrawState().houseConnections.clear();
}

void InitSanitaryDrawing(CStrangSchema*) {
  // Has to be set before any riser is drawn: the slanted waste-water branches and the collector
  // bends both take their size from it.
  sanitaryDrawState().step45 = 100 * drawContext().u;
  RegisterSanitaryRecordApps();
  auto* potable = dynamic_cast<CVxPotableMethod*>(CVxUiInterface::GetImplPtr()->GetExports(0));
  if (!potable) return;
  // The calculation method decides the colour of the TWZ layer. Without a potable method the
  // function has already returned and the layer keeps its colour.
  const int colour = potable->IsMethodDin1988_300OrSvgw() ? 190 : 40;
  const cad::ObjectId layerId = FrameworkHelpers::GetLayerId("S", "ZEICHNEN", "TWZ", false);
  cad::ObjectPointer<cad::LayerTableRecord> layer(layerId, cad::OpenMode::kForWrite);
  if (layer && layer->colorIndex() != colour) layer->setColorIndex(static_cast<int16_t>(colour));
}

void DrawSanitaryScheme() {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  bool ventDrawn = false;
  try {
    // An exception ends the loop, so later risers are not drawn, but the finishing passes still
    // run on what exists.
    for (int r : ctx.drawnRisers) drawSanitaryRiser(*scheme, r, ventDrawn);
  } catch (const std::exception& e) {
    ReportException(&e, "DrawSchemeSanitary", __LINE__);
  } catch (...) {
    const std::runtime_error unknown("unknown exception");
    ReportException(&unknown, "DrawSchemeSanitary", __LINE__);
  }
  // Each finishing pass reports its own failure and the later ones still run.
  auto pass = [](void (*run)()) {
    try {
      run();
    } catch (const std::exception& e) {
      ReportException(&e, "DrawSchemeSanitary", __LINE__);
    }
  };
  // The collector is needed once at least one waste-water riser was drawn, and it works on the
  // line ids stored by drawSanitarySlot.
  if (ventDrawn) pass(DrawSewerCollector);
  pass(PruneDistributionStubs);
  pass(OffsetDoubleBranchJunctions);
  pass(ConnectWaterHeaters);
  pass(DrawSanitaryRiserValves);
  pass(DrawRiserNames);
  pass(JoinPassThroughSegments);
}

void RegisterSanitaryDrawing() {
  SchemeNetEntry entry;
  entry.check = [](std::string& message, tSymbolPos& position) {
    return CheckSanitaryScheme(message, position) ? 1 : 0;
  };
  entry.start = [] { InitSanitaryDrawing(drawContext().scheme); };
  entry.drawMain = DrawSanitaryScheme;
  entry.reset = ResetSanitaryDrawState;
  entry.tagSectionValue = SetSectionLength;
  // Waste water has its own record writer, the three potable media share the other, and a section
  // of a different medium is ignored.
  entry.highlightSection = [](tSection& section) {
    if (section.Medium == SW)
      WriteSewerSectionRecords(section);
    else if (section.Medium == TWK || section.Medium == TWW || section.Medium == TWZ)
      WriteSanitarySectionRecords(section);
  };
  entry.fillLabel = [](cad::ObjectId label, tSymbol& symbol) {
    if (!symbol.Drawing.BlockRefId.isNull()) WriteLinkRecord(label, symbol.Drawing.BlockRefId);
  };
  SetSchemeNetEntry(0, &entry);
  schemeDrawSteps().symbolRoutines[Symbol::kWaterHeater] = DrawWaterHeater;
  schemeDrawSteps().symbolRoutines[Symbol::kHouseConnection] = DrawHouseConnection;
}
