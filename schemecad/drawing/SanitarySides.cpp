// The side connections of a drinking-water or waste-water riser: meters, valves, manifolds and the rows
// of the symbol groups of one side of a storey cell, with the planned lengths summed onto the lines.
#include "BlockOps.h"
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
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace SchemaData;

namespace {

// Draws one side of a storey cell for one medium, starting at the riser. ConnectSanitarySide uses
// sideFlagsOf to choose between meter, manifold, valve and plain rows, and the helpers hand on the
// point p where their pipe ends. drawSideRows stacks the symbol groups from there, and
// ConnectSymbolGroup draws each row, calling itself for branches at tees. The helpers also report
// heights to run, note the connecting line in the side's groups and write planned lengths and
// section records. The right side's waste-water branch looks at the left side's line, so the left
// must be drawn first.
double sideUnit() {
  return drawContext().u;
}

bool sideHasHotRiser(CStrangSchema& scheme, int riser) {
  for (const std::string& key : scheme.GetStrangData(riser).MediumKeys)
    if (key == "TWW") return true;
  return false;
}

bool sideSymbolAt(const tStrangSide& side, int index) {
  return index >= 0 && index < side.Symbols.GetSize();
}

// Writes the section's length on the line and enters the section with the line.
void recordSideSection(int medium, const tSection& section, cad::ObjectId line) {
  if (line.isNull()) return;
  SetSectionLength(medium, section.Length, line);
  AddSectionRecord(medium, section, line, 0);
}

// On false the two points keep their former values, so callers may use them only after a true
// result.
bool sideLineEnds(cad::ObjectId id, cad::Point3d& start, cad::Point3d& end) {
  cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
  if (!line) return false;
  start = line->startPoint();
  end = line->endPoint();
  return true;
}

// The connection point of a drawn symbol for the medium nearest to p (circulation takes the hot-water
// points); false when the symbol has none.
bool sanitaryConnectionPoint(const tSymbol& symbol, int medium, const cad::Point3d& p,
                             ConnTypes::tAttrData& point) {
  if (symbol.Drawing.BlockRefId.isNull()) return false;
  ConnTypes::AttrList points;
  SchemeConnector* connector = SchemeConnector::Instance();
  connector->GetConnectionPoints(symbol.Drawing.BlockRefId, medium == TWZ ? TWW : medium, false, points);
  const int nearest = SchemeConnector::FindNearestRecord(points, p);
  if (nearest < 0) return false;
  point = points[nearest];
  return true;
}

// Only the existence of a hot-water point matters here, so the origin serves as the search
// position and the point found is dropped.
bool sideHasHotPoints(const tSymbol& symbol) {
  ConnTypes::tAttrData ignored;
  return sanitaryConnectionPoint(symbol, TWW, cad::Point3d(), ignored);
}

// What one side of a cell holds for the slot being drawn.
struct SideFlags {
  bool heaterOutlet = false;
  bool meter = false;
  bool controlValve = false;
  bool freeFlowValve = false;
  bool manifold = false;
  // Valid only when heaterOutlet is set; the x of the first hot-water point found, where the hot
  // rows start instead of at the riser.
  double heaterStartX = 0;
  cad::ObjectId connector;  // the manifold's drawn connector of the medium
  cad::Point3d manifoldPoint;
};

// Works out which special parts apply to medium m. It also changes the drawing: a manifold
// connector that this medium does not use is erased and its id cleared, which is why the side is
// not const.
SideFlags sideFlagsOf(tStrangSide& side, int m, double startX) {
  SideFlags f;
  const bool heater = side.HasSymbolOfType(Symbol::kWaterMeter11);
  if (m == TWW && heater) {
    // Takes the first drawn symbol that has hot-water points, in symbol order; it need not be the
    // kWaterMeter11 symbol itself.
    for (const tSymbol& symbol : side.Symbols) {
      ConnTypes::tAttrData first;
      if (symbol.Drawing.BlockRefId.isNull()) continue;
      ConnTypes::AttrList points;
      SchemeConnector::Instance()->GetConnectionPoints(symbol.Drawing.BlockRefId, TWW, false, points);
      if (points.GetSize() == 0) continue;
      f.heaterOutlet = true;
      f.heaterStartX = points[0].Point.x;
      break;
    }
  }
  const bool hasMeter = side.HasSymbolOfType(Symbol::kWaterMeter);
  f.meter = hasMeter && !(m == TWW && heater) && m != TWZ && SideNeedsMedium(side, m);
  // This flag asks about hot water whatever m is, so it can be set in the cold slot as well. The
  // code that inserts the circulation valve therefore tests for TWZ separately.
  f.controlValve =
      side.HasSymbolOfType(Symbol::kControlValve) && !heater && !hasMeter && SideNeedsMedium(side, TWW);
  f.freeFlowValve = side.HasSymbolOfType(Symbol::kFreeFlowValve) && !(m == TWW && heater) && !hasMeter &&
                    SideNeedsMedium(side, m);
  if (tSymbol* manifold = side.GetSymbolOfTypePtr(Symbol::kConnType)) {
    cad::ObjectId& connector = GetMediumSlot(GetManifoldDrawData(*manifold)->Ids, m);
    // The largest double marks "no point found": if the connector is null or the call leaves
    // nearest alone, x still equals it and the manifold is not used.
    const double none = std::numeric_limits<double>::max();
    cad::Point3d nearest(none, none, 0), farthest;
    if (!connector.isNull())
      GetNearestAndFarthestPoints(connector, cad::Point3d(startX, manifold->Drawing.InsertPoint.y, 0),
                                  nearest, farthest);
    const bool found = nearest.x != none;
    if (found && (m == TWK || m == TWW))
      f.manifold = !f.heaterOutlet && SideNeedsMedium(side, m);
    else if (found && m == TWZ) {
      // Circulation reaches a manifold only together with a control valve and a block name that
      // ConnTypeFromName maps to something other than 0. Otherwise the valve flag is dropped too,
      // so no valve is drawn for it.
      f.manifold = f.controlValve && ConnTypeFromName(manifold->BlockName) != 0;
      if (!f.manifold) f.controlValve = false;
    }
    if (f.manifold) {
      f.connector = connector;
      f.manifoldPoint = nearest;
    } else if (!connector.isNull()) {
      ElementLoeschen(connector);
      // connector is a reference into the manifold's draw data, so this clears the stored id and
      // later steps do not meet an erased entity.
      connector = cad::ObjectId();
    }
  }
  return f;
}

void setConnectionLine(tStrangSide& side, int m, cad::ObjectId line) {
  side.Groups[MediumFlagToIndex(m)].BranchLineId = line;
}

// The water meter: a line from the riser at the meter's height out to the meter (hot water 200 u further),
// a free-flow valve in its middle, down (or up) to the row height or to the manifold, the meter's block
// on it. p goes to the foot of that line.
void drawSideMeter(CStrangSchema& scheme, tStrang& cell, tStrangSide& side, tStrangSide& opposite,
                   const SideFlags& flags, int s, double y, SanitarySlotRun& run, cad::Point3d& p) {
  const DrawContext& ctx = drawContext();
  const double u = ctx.u;
  const int m = run.medium;
  const int meterIndex = side.FindSymbolOfType(Symbol::kWaterMeter);
  tSymbol& meter = side.Symbols[meterIndex];
  const double t = m == TWW ? 200 * u : 0;
  // The hot line runs 200 u past the cold one, so the two vertical meter pipes stand apart.
  // ConnectSanitarySide repeats this offset when the opposite side starts from this pipe; both
  // have to change together.
  const cad::Point3d out(meter.Drawing.InsertPoint.x + s * t, p.y, 0);
  const cad::ObjectId line1 = DrawLine(p, out, run.layer);
  if (!line1.isNull()) {
    setConnectionLine(side, m, line1);
    AddFittingLine(line1);
  }
  tSection sec;
  const bool hasSec = SumSectionRange(side, -1, meterIndex, sec);
  cad::ObjectId secLine = line1;
  // The valve cuts the line in two, so the summed length is halved as well: a run of 3.0 puts 1.5
  // on the piece behind the valve and leaves 1.5 in sec.
  if (const int f = side.FindSymbolOfType(Symbol::kFreeFlowValve); f >= 0 && !line1.isNull()) {
    cad::ObjectId valve, behind;
    InsertFreeFlowValve(valve, side.Symbols[f], cad::Point3d((p.x + out.x) / 2, p.y, 0), m, line1, behind);
    if (hasSec && !behind.isNull()) {
      sec.Length /= 2;
      SetSectionLength(m, sec.Length, behind);
    }
  }
  cad::Point3d foot(out.x, y, 0);
  if (flags.manifold) foot.y = flags.manifoldPoint.y;
  const cad::ObjectId line2 = DrawLine(out, foot, run.layer);
  if (flags.manifold) {
    bool blocked = false;
    for (int type : {Symbol::kWaterMeter, Symbol::kConnType, Symbol::kFreeFlowValve, Symbol::kControlValve})
      blocked = blocked || opposite.HasSymbolOfType(type);
    if (m == TWW && opposite.HasSymbolOfType(Symbol::kWaterMeter11)) blocked = true;
    // When the opposite side also needs the medium and has no meter, manifold or valve of its own,
    // the pipe goes on from the manifold's height to row height y, where that side's rows can pick
    // it up.
    if (!blocked && cell.PipesPos != 1 && SideNeedsMedium(opposite, m))
      DrawLine(foot, cad::Point3d(out.x, y, 0), run.layer);
  }
  if (meter.Section1.IsSet(m)) {
    // Section1 is the pipe behind the meter, so its length goes on line2. Its data joins the
    // record of the run before the meter if there is one; otherwise line2 gets a record of its
    // own.
    if (!line2.isNull()) SetSectionLength(m, meter.Section1.Length, line2);
    if (hasSec) {
      sec.Length += meter.Section1.Length;
      sec.Merge(meter.Section1, true);
    } else if (!line2.isNull()) {
      AddSectionRecord(m, meter.Section1, line2, 0);
    }
  }
  if (hasSec && !secLine.isNull()) {
    SetSectionLength(m, sec.Length, secLine);
    AddSectionRecord(m, sec, secLine, 0);
  }
  if (const cad::ObjectId block = GetSymbolBlockId(meter.BlockName, 0); !block.isNull()) {
    // These two blocks are inserted unrotated, the others turned by 90 degrees. "EN806_6_10_8" is
    // drawn at half size in any case, "S_4102" only if the riser also has hot water.
    const bool upright = meter.BlockName == "S_4102" || meter.BlockName == "EN806_6_10_8";
    const bool half = upright && (sideHasHotRiser(scheme, run.riser) || meter.BlockName == "EN806_6_10_8");
    const cad::ObjectId ref = InsertSchemeBlock(
        block, cad::Point3d(out.x, meter.Drawing.InsertPoint.y, 0), GetSymbolLayer(m, 0, nullptr),
        ctx.enlargedScale * (half ? 0.5 : 1.0), upright ? 0 : M_PI / 2);
    // Draw data of the right type is kept, because cold and hot water each store their block id in
    // it and a new object would lose the one drawn earlier.
    if (!dynamic_cast<DrawScheme::tWaterCounter*>(meter.Drawing.DrawData.get()))
      meter.Drawing.DrawData = std::make_unique<DrawScheme::tWaterCounter>();
    GetDrinkingWaterSlot(meter.Drawing.DrawData->Ids, m) = ref;
    cad::ObjectId piece;
    // The block goes into the line only after the lengths and records have been written on line2.
    if (!line2.isNull()) SchemeConnector::Instance()->InsertIntoLine(ref, line2, piece);
  }
  p = foot;
}

// The manifold: its outlets, the line from p to its nearest connection point with the valve of the side
// on it, the heater's hot outlets from the cold slot.
void drawSideManifold(CStrangSchema& scheme, int storey, tStrangSide& side, const SideFlags& flags,
                      bool controlValve, SanitarySlotRun& run, const cad::Point3d& p) {
  const double u = sideUnit();
  const int m = run.medium;
  const tStorey& record = scheme.GetStorey(storey);
  // Height for the manifold's outlet pipes: the floor level, raised by 150 u when Bodenaufbau is
  // 0, less 25 u and run.a. With u = 1, run.a = 10 and a floor level of 0 that gives 150 - 35 =
  // 115.
  const double level = record.FloorLevel + (record.Bodenaufbau == 0 ? 150 * u : 0) - (25 * u + run.a);
  const int manifoldIndex = side.FindSymbolOfType(Symbol::kConnType);
  const bool realManifold = SchemeConnector::IsManifold(flags.connector);
  // A real manifold gets its outlets before the supply line, since they can replace its block and
  // the line has to end at the final one. Other connectors get their outlets after the line,
  // further down.
  if (realManifold) ConnectManifoldOutlets(side, run, level, controlValve);
  // More outlets replace the manifold's block.
  const cad::ObjectId connector = GetMediumSlot(GetManifoldDrawData(side.Symbols[manifoldIndex])->Ids, m);
  const cad::ObjectId line = SchemeConnector::Instance()->ConnectToNearestPoint(connector, p, run.layer);
  // Only a line that starts at the riser is the side's connection. Behind a meter, p is the foot
  // of the meter pipe, and drawSideMeter has already noted the connecting line.
  if (!line.isNull() && std::abs(p.x - run.x) <= drawContext().pointTol.equalPoint) {
    setConnectionLine(side, m, line);
    AddFittingLine(line);
    run.Take(p.y);
  }
  cad::Point3d a, b;
  // With a meter the free-flow valve already sits in the meter's line, so no valve is inserted
  // here.
  if (!flags.meter && !line.isNull() && sideLineEnds(line, a, b)) {
    const cad::Point3d middle((a.x + b.x) / 2, (a.y + b.y) / 2, 0);
    cad::ObjectId valve, behind;
    if (controlValve && m == TWZ) {
      tSymbol& v = side.Symbols[side.FindSymbolOfType(Symbol::kControlValve)];
      if (InsertStoreyCircValve(valve, v, middle, m, line, behind) && v.Section0.IsSet(m))
        recordSideSection(m, v.Section0, line);
    } else if (flags.freeFlowValve) {
      tSymbol& v = side.Symbols[side.FindSymbolOfType(Symbol::kFreeFlowValve)];
      if (InsertFreeFlowValve(valve, v, middle, m, line, behind) && v.Section0.IsSet(m))
        recordSideSection(m, v.Section0, line);
    }
  }
  if (!line.isNull() && FirstSymbolFromSlot(side, side.Symbols[manifoldIndex].Slot)) {
    tSection sec;
    // SumSectionRange leaves free-flow valves out on a side with a manifold, as their Section0 is
    // recorded above.
    if (SumSectionRange(side, -1, manifoldIndex, sec)) recordSideSection(m, sec, line);
  }
  if (!realManifold) ConnectManifoldOutlets(side, run, level, controlValve);
  // The heater's hot outlets are drawn during the cold pass, because the hot pass returns early on
  // a side with both a heater outlet and a manifold. The level is shifted by the difference of the
  // two pipe offsets, and the copy leaves run's medium and layer as they were.
  if (m == TWK && side.HasSymbolOfType(Symbol::kWaterMeter11)) {
    SanitarySlotRun hot = run;
    hot.medium = TWW;
    hot.layer = GetPipeLayer(TWW);
    ConnectHeaterOutlets(
        side, hot, level + GetConnectionPipeOffset(run.riser, TWK) - GetConnectionPipeOffset(run.riser, TWW));
  }
}

// The control or free-flow valve: out from p to the valve, down (or up) to the row height, the valve in the
// middle of the first line. p goes to the end of the second line.
void drawSideValve(tStrangSide& side, const SideFlags& flags, int s, double y, SanitarySlotRun& run,
                   cad::Point3d& p) {
  const int m = run.medium;
  tSymbol& v = side.Symbols[side.FindSymbolOfType(flags.controlValve ? Symbol::kControlValve
                                                                     : Symbol::kFreeFlowValve)];
  double vx = v.Drawing.InsertPoint.x;
  if (!flags.controlValve) {
    const int h = side.FindSymbolOfType(Symbol::kWaterMeter11);
    // If a heater comes before the free-flow valve, the pipe turns halfway between riser and
    // heater: riser at x = 0 and heater at 1000 give 500, before run.a is added in the side's
    // direction.
    if (h >= 0 && side.Symbols[h].Slot < v.Slot) vx = (side.Symbols[h].Drawing.InsertPoint.x + run.x) / 2;
  }
  const cad::Point3d out(vx + s * run.a, p.y, 0), foot(out.x, y, 0);
  const cad::ObjectId line1 = DrawLine(p, out, run.layer);
  if (!line1.isNull()) {
    setConnectionLine(side, m, line1);
    AddFittingLine(line1);
  }
  const cad::ObjectId line2 = DrawLine(out, foot, run.layer);
  if (!line1.isNull()) {
    cad::ObjectId valve, behind;
    const cad::Point3d middle((p.x + out.x) / 2, p.y, 0);
    // A control valve is drawn only in the circulation line. For cold and hot water the same bend
    // is drawn, and a valve appears in it only if the free-flow flag is set.
    if (flags.controlValve && m == TWZ)
      InsertStoreyCircValve(valve, v, middle, m, line1, behind);
    else if (flags.freeFlowValve)
      InsertFreeFlowValve(valve, v, middle, m, line1, behind);
  }
  if (!line1.isNull()) SetSectionLength(m, v.Section0.Length, line1);
  if (!line2.isNull()) SetSectionLength(m, v.Section1.Length, line2);
  // One common record is made only when both sections hold data; a control valve in the
  // circulation line always keeps its two sections apart.
  const bool separate =
      !v.Section0.IsSet(m) || !v.Section1.IsSet(m) || (v.Type == Symbol::kControlValve && m == TWZ);
  if (separate) {
    if (!line1.isNull()) AddSectionRecord(m, v.Section0, line1, 0);
    if (!line2.isNull()) AddSectionRecord(m, v.Section1, line2, 0);
  } else if (!line1.isNull()) {
    // The lengths stand on their own lines; the record takes Section1's counts and limits.
    tSection merged = v.Section0;
    MergeSectionRecord(merged, v.Section1, true);
    AddSectionRecord(m, merged, line1, 0);
  }
  p = foot;
}

// The rows of the side's symbol groups from p; waste water first leaves the riser by a 45-degree branch.
void drawSideRows(CStrangSchema& scheme, tStrang& cell, int storey, int sideIndex, bool looped,
                  bool controlValve, SanitarySlotRun& run, cad::Point3d p) {
  tStrangSide& side = cell.GetSide(sideIndex);
  const double u = sideUnit();
  const int m = run.medium;
  const int s = side.Direction >= 0 ? 1 : -1;
  const tSchemeSettings& settings = scheme.Settings;
  const double tol = drawContext().pointTol.equalPoint;
  if (m == SW &&
      (settings.BranchModeAW == 0 || settings.BranchModeAW == 1 || side.HasSymbolOfType(Symbol::kType18))) {
    // Equal steps of g * k in x and y give the 45 degrees. If the left side already has a
    // waste-water line, the right one can take the double step: with g = 50 the left branch meets
    // the riser 50 below the row and the right one 100 below, so they do not share a point.
    const double g = sanitaryDrawState().step45;
    const tStrangSide& left = cell.GetSide(kLeft);
    const bool leftDrains = !left.Groups[MediumFlagToIndex(SW)].BranchLineId.isNull();
    const int k = sideIndex == kRight && leftDrains &&
                          (settings.BranchModeAW == 0 ||
                           (settings.BranchModeAW == 2 && side.HasSymbolOfType(Symbol::kType18)))
                      ? 2
                      : 1;
    const cad::Point3d outer(p.x + g * k * s, p.y, 0), foot(p.x, p.y - g * k, 0);
    const cad::ObjectId branch = DrawLine(outer, foot, run.layer);
    if (!branch.isNull() && settings.BranchModeAW == 1) AddFittingLine(branch);
    // The branch meets the riser below the row, so that lower height is what run must learn; p
    // then moves to the outer end, where the row begins.
    run.Take(foot.y);
    p = outer;
  }
  if (std::abs(p.x - run.x) <= tol) run.Take(p.y);
  CArrayEx<CArrayEx<tSymbolRef>>& groups = side.Groups[MediumFlagToIndex(m)].Groups;
  const int last = groups.GetSize() - 1;
  // The groups go from last to first. Each one except group 0 steps outward, draws its row and
  // then climbs 70 u, so group 0 ends up on top and continues straight from the last upright.
  for (int gi = last; gi >= 0; --gi) {
    if (groups[gi].GetSize() == 0) continue;
    if (gi != 0) {
      cad::Point3d stepped(p.x + s * 150 * u, p.y, 0);
      const int k = MediumFlagToIndex(m);
      // On the left side the first step of a medium with index above 0 is measured without its own
      // riser offset and is 70 u per index, so index 1 turns at 70 u and index 2 at 140 u instead
      // of at 150 u.
      if (gi == last && k > 0 && sideIndex == kLeft)
        stepped.x = (p.x - GetRiserPipeOffset(run.riser, m)) + s * 70 * u * k;
      const cad::ObjectId join = DrawLine(p, stepped, run.layer);
      if (gi == last && std::abs(p.x - run.x) <= tol) setConnectionLine(side, m, join);
      if (settings.StrangConnMode == 2 && storey > 0) AddFittingLine(join);
      p = stepped;
    }
    const bool onRiser = std::abs(p.x - run.x) <= tol;
    // ConnectSymbolGroup moves the point it is given to the end of the row; the copy keeps p at
    // the row's start for the climb to the next group.
    cad::Point3d rowStart = p;
    const cad::ObjectId first = ConnectSymbolGroup(side, groups[gi], -1, 0, rowStart, run, looped,
                                                   settings.LoopConnection != 0, controlValve);
    // Waste water has usually left the riser by its branch, so the position test would fail; there
    // the first line of a row is noted regardless, and a later group overwrites an earlier one.
    if (onRiser || m == SW) {
      if (!first.isNull()) setConnectionLine(side, m, first);
      if (m == SW && settings.SewerConnPos == 2) AddFittingLine(first);
    }
    if (gi != 0) {
      const cad::Point3d up(p.x, p.y + 70 * u, 0);
      DrawLine(p, up, run.layer);
      p = up;
    }
  }
}

}  // namespace

// Entry point for one side, one storey and one medium. Earlier steps must have drawn the symbols
// and built the side's groups for the medium, since the connection points and rows are read from
// them.
void ConnectSanitarySide(CStrangSchema& scheme, tStrang& cell, int storey, int sideIndex, double y,
                         SanitarySlotRun& run, SanitaryRiserRun& riser, int topStorey) {
  tStrangSide& side = cell.GetSide(sideIndex);
  tStrangSide& opposite = cell.GetSide(OtherSide(sideIndex));
  const double u = sideUnit();
  const int m = run.medium;
  const int s = side.Direction >= 0 ? 1 : -1;
  cad::Point3d p(run.x, y, 0);
  if (m == SW) {
    if (!SideNeedsMedium(side, SW)) return;
    drawSideRows(scheme, cell, storey, sideIndex, false, false, run, p);
    return;
  }
  SideFlags flags = sideFlagsOf(side, m, run.x);
  const bool heater = side.HasSymbolOfType(Symbol::kWaterMeter11);
  // Circulation is drawn only when one of the flags calls for it; the other media also go on when
  // the side merely needs them.
  if (!flags.heaterOutlet && !flags.meter && !flags.controlValve && !flags.freeFlowValve && !flags.manifold &&
      (m == TWZ || !SideNeedsMedium(side, m)))
    return;
  // These hot outlets were connected by drawSideManifold during the cold pass, so drawing rows
  // here would double them.
  if (flags.heaterOutlet && !flags.meter && !flags.manifold && side.HasSymbolOfType(Symbol::kConnType))
    return;
  if (flags.heaterOutlet) p.x = flags.heaterStartX;
  // 1. The vent stands above the top storey's rows.
  if (storey == topStorey && riser.ventSet && riser.ventLevel < y + 200 * u) {
    riser.ventLevel = y + 200 * u;
    run.Take(riser.ventLevel);
  }
  // 2. The storeys with hot-water consumers decide the circulation's joins.
  if (m == TWW && !flags.controlValve && !flags.heaterOutlet) {
    // A negative lowestHot means that no storey has been entered yet, so the first one is taken
    // whatever its number.
    if (riser.lowestHot < 0 || storey < riser.lowestHot) riser.lowestHot = storey;
    riser.highestHot = std::max(riser.highestHot, storey);
  }
  riser.anyControlValve = riser.anyControlValve || flags.controlValve;

  bool looped = scheme.Settings.StrangConnMode == 2;
  if (flags.meter) {
    const tSymbol& meter = side.GetSymbolOfType(Symbol::kWaterMeter);
    // The line leaves the riser 300 u less run.a above the meter, or as far below it when PipesPos
    // is 1 and no manifold follows. With u = 1, run.a = 20 and a meter at 1000 that is 1280 or
    // 720.
    const int d = (cell.PipesPos == 1 && !flags.manifold) ? -1 : 1;
    p.y = meter.Drawing.InsertPoint.y + d * (300 * u - run.a);
    run.Take(p.y);
    drawSideMeter(scheme, cell, side, opposite, flags, s, y, run, p);
    if (flags.manifold) {
      drawSideManifold(scheme, storey, side, flags, flags.controlValve, run, p);
      return;
    }
  } else if (flags.manifold) {
    p.y = flags.manifoldPoint.y;
    run.Take(p.y);
    drawSideManifold(scheme, storey, side, flags, flags.controlValve, run, p);
    return;
  } else {
    bool valveBranch = flags.controlValve || flags.freeFlowValve;
    if (!flags.heaterOutlet && (m == TWK || m == TWW) && opposite.HasSymbolOfType(Symbol::kWaterMeter) &&
        !(m == TWW && opposite.HasSymbolOfType(Symbol::kWaterMeter11))) {
      // The opposite side's meter line feeds this side too.
      looped = false;
      // Without a valve of its own, this side's rows start at the opposite meter's vertical pipe
      // rather than at the riser, with the same 200 u shift for hot water as in drawSideMeter.
      if (!valveBranch && (cell.PipesPos != 1 || !opposite.HasSymbolOfType(Symbol::kConnType)) &&
          SideNeedsMedium(opposite, m)) {
        const int so = opposite.Direction >= 0 ? 1 : -1;
        p.x = opposite.GetSymbolOfType(Symbol::kWaterMeter).Drawing.InsertPoint.x +
              so * (m == TWW ? 200 * u : 0);
      }
    }
    // drawSideValve leaves p at row height behind the valve, so the rows below continue from there
    // and no longer from the riser.
    if (valveBranch) {
      const tSymbol& v =
          side.GetSymbolOfType(flags.controlValve ? Symbol::kControlValve : Symbol::kFreeFlowValve);
      p.y = v.Drawing.InsertPoint.y - run.a;
      run.Take(p.y);
      drawSideValve(side, flags, s, y, run, p);
    }
  }
  drawSideRows(scheme, cell, storey, sideIndex, looped, flags.controlValve, run, p);
  // A decentral heater on a riser without hot water: the side's hot rows are drawn as well.
  if (m == TWK && heater && !sideHasHotRiser(scheme, run.riser)) {
    SanitarySlotRun hot = run;
    hot.medium = TWW;
    hot.layer = GetPipeLayer(TWW);
    SymbolGroups::BuildGroups(side, scheme.GetNetType(), TWW, 0, SymbolTakesMedium);
    ConnectSanitarySide(scheme, cell, storey, sideIndex, y - scheme.Settings.Unstored1[0] * u, hot, riser,
                        topStorey);
    // The hot rows were drawn with a copy of run, so their lowest and highest points are handed
    // back for the cold riser to take in.
    run.Take(hot.low);
    run.Take(hot.high);
  }
}

// ---- Symbol groups

namespace {

// The pieces of one drawn entry of a row, kept for the next entry's sections.
struct RowEntry {
  cad::ObjectId branch;
  bool loopedThrough = false;
  cad::Point3d loopOut;  // where the looped-through pipe leaves the symbol
};

}  // namespace

// Draws one row of symbols from p outward and moves p to where the row ends. Returns the first
// line that starts exactly at the original p, or a null id if none does. index is the symbol index
// of the tee the row hangs on, or -1 for a row of its own.
cad::ObjectId ConnectSymbolGroup(tStrangSide& side, const CArrayEx<tSymbolRef>& group, int index, int mode,
                                 cad::Point3d& p, const SanitarySlotRun& slot, bool looped,
                                 bool loopConnection, bool controlValve) {
  cad::ObjectId firstLine;
  // Mode 4 splits the group at index and draws both parts from the same point. Only the lower part
  // moves the caller's p and supplies the returned line.
  if (mode == 4) {
    CArrayEx<tSymbolRef> lower, upper;
    splitSymbolRefs(group, index, lower, upper);
    cad::Point3d second = p;
    firstLine = ConnectSymbolGroup(side, lower, -1, 0, p, slot, looped, loopConnection, controlValve);
    ConnectSymbolGroup(side, upper, -1, 0, second, slot, looped, loopConnection, controlValve);
    return firstLine;
  }
  const DrawContext& ctx = drawContext();
  const double u = ctx.u;
  const int m = slot.medium;
  const int s = side.Direction >= 0 ? 1 : -1;
  const double b = SchemeConnector::Instance()->BoxScale() * u;
  const int heater = side.FindSymbolOfType(Symbol::kWaterMeter11);
  const int count = group.GetSize();
  // A hot-water group that holds nothing but the heater has no pipe to draw.
  if (heater >= 0 && count == 1 && m == TWW && group[0].index == heater) return firstLine;
  // The last entry with a hot-water point is where the circulation ends. It stays -1 without a
  // control valve, and then the loop draws no circulation at all.
  int lastHot = -1;
  if (controlValve && (m == TWZ || m == TWW))
    for (int e = 0; e < count; ++e)
      if (sideSymbolAt(side, group[e].index) && sideHasHotPoints(side.Symbols[group[e].index])) lastHot = e;
  const cad::Point3d start = p;
  tSection circulationSum;
  RowEntry previous;
  for (int e = 0; e < count; ++e) {
    const int idx = group[e].index;
    if (!sideSymbolAt(side, idx)) continue;
    tSymbol& symbol = side.Symbols[idx];
    tSection sec;
    bool secData = SumSectionBeforeSlot(side, group, index, e, sec);
    // Circulation runs in one line to the last hot symbol, so sections are gathered until then.
    // With lengths 1.0, 2.0 and 0.5 up to that symbol, the single row gets 3.5; entries behind it
    // draw nothing.
    if (m == TWZ) {
      circulationSum.Length += sec.Length;
      circulationSum.Merge(sec, true);
      if (e != lastHot) continue;
      sec = circulationSum;
      circulationSum = tSection();
      secData = sec.IsSet(m);
    }
    cad::ObjectId outPiece;
    // The pipe that looped through the previous symbol returns to the row only now, when a further
    // entry follows; after the last symbol it is left out.
    if (previous.loopedThrough && m != TWZ) outPiece = DrawLine(previous.loopOut, p, slot.layer);
    cad::ObjectId row, branch;
    RowEntry current;
    if (symbol.Type == Symbol::kTPiece) {
      // At a tee the row just runs on to the tee's x, shifted by 70 u per medium index so that the
      // uprights of different media stay apart. The second loop below uses the same formula and
      // must match it.
      const cad::Point3d corner(
          symbol.Drawing.InsertPoint.x + DirectionSign(symbol.ConnMode) * MediumFlagToIndex(m) * 70 * u, p.y,
          0);
      row = DrawLine(p, corner, slot.layer);
      p = corner;
    } else {
      ConnTypes::tAttrData point;
      if (!sanitaryConnectionPoint(symbol, m, p, point)) continue;
      const cad::Point3d& q = point.Point;
      cad::Point3d end = q, corner(q.x, p.y, 0);
      const double dy = q.y - p.y;
      const double dir = dy >= 0 ? 1 : -1;
      // With loop connection the pipe enters a boxed symbol and leaves it again, so the usual box
      // and the shortened branch are left out. The heater and waste water are excepted.
      const bool throughLoop = loopConnection && idx != heater && point.Box && m != SW;
      if (point.Box && m == SW) {
        DrawCircle(q, b, slot.layer);
        end.y -= dir * b;
      } else if (point.Box && !throughLoop) {
        // These pipes reach the box from the side: it is inserted unturned and the branch moves
        // back by b in x. Other boxes are met vertically, turned by 180 degrees when the point
        // lies below the row, and the branch ends b short of the point.
        const bool unturned = m == TWZ || (m == TWW && controlValve && e == lastHot);
        if (unturned) {
          SchemeConnector::Instance()->GetBox(point.Attribute, q, 0, slot.layer);
          end.x -= s * b;
          corner.x = end.x;
        } else {
          SchemeConnector::Instance()->GetBox(point.Attribute, q, dir > 0 ? 0 : M_PI, slot.layer);
          end.y -= dir * b;
        }
      }
      if (m == SW) {
        // The branch meets the row at 45 degrees.
        const double g = std::abs(dy) < 200 * u ? 50 * u : 100 * u;
        const cad::Point3d knee(end.x, p.y + dir * g, 0), junction(end.x - s * g, p.y, 0);
        row = DrawLine(p, junction, slot.layer);
        branch = DrawLine(knee, end, slot.layer);
        const cad::ObjectId diagonal = DrawLine(junction, knee, slot.layer);
        // When no vertical piece was drawn, the diagonal stands in as the branch so that Section1
        // still has a line to go on.
        if (branch.isNull()) branch = diagonal;
        corner = junction;
      } else {
        row = DrawLine(p, corner, slot.layer);
        branch = DrawLine(corner, end, slot.layer);
      }
      if (throughLoop) {
        current.loopedThrough = true;
        current.loopOut = cad::Point3d(q.x + 2 * s * b, q.y, 0);
        // The next piece of row starts below the outlet, 2 b beyond the entry point, which makes
        // the returning pipe drawn for the next entry vertical.
        p = cad::Point3d(current.loopOut.x, p.y, 0);
      } else {
        p = corner;
      }
    }
    // The row is tried before the branch. If the symbol stands right above the start and there is
    // no horizontal piece, the branch is the line that begins at p.
    if (firstLine.isNull()) {
      cad::Point3d a, z;
      for (cad::ObjectId id : {row, branch})
        if (!id.isNull() && sideLineEnds(id, a, z) && a.isEqualTo(start)) {
          firstLine = id;
          break;
        }
    }
    if (looped && e == 0 && !row.isNull()) AddFittingLine(row);
    current.branch = branch;
    // The planned lengths: the run before the symbol, with the pipe behind the previous and this one.
    if (secData && !row.isNull()) SetSectionLength(m, sec.Length, row);
    bool prev, own;
    // prev and own tell whether the pipe behind the previous symbol and the one behind this symbol
    // join this row's record. Without loop connection that is the last entry's own pipe, plus the
    // heater's pipe when a hot row starts at the heater; with it, neighbouring pipes are joined
    // throughout except around the heater.
    if (!loopConnection) {
      prev = m == TWW && heater >= 0 && group[0].index == heater && symbol.Slot > side.Symbols[heater].Slot;
      own = e == count - 1;
    } else {
      prev = e > 0 && !(m == TWK && group[e - 1].index == heater);
      own = idx != heater || e == count - 1;
    }
    if (prev) {
      const tSymbol* before =
          e > 0 && sideSymbolAt(side, group[e - 1].index) ? &side.Symbols[group[e - 1].index] : nullptr;
      if (before && before->Section1.IsSet(m)) {
        // The previous symbol's Section1 length belongs on the pipe that leaves it: the returning
        // piece if the pipe looped through, otherwise its branch.
        const cad::ObjectId piece = previous.loopedThrough ? outPiece : previous.branch;
        if (!piece.isNull()) SetSectionLength(m, before->Section1.Length, piece);
        MergeSectionRecord(sec, before->Section1, true);
      } else {
        // Reset when there was nothing to merge, because the test before AddSectionRecord relies
        // on prev and own to tell whether sec holds data.
        prev = false;
      }
    }
    if (own) {
      if (symbol.Section1.IsSet(m)) {
        if (!branch.isNull()) SetSectionLength(m, symbol.Section1.Length, branch);
        MergeSectionRecord(sec, symbol.Section1, true);
      } else {
        own = false;
      }
    } else if (symbol.Section1.IsSet(m) && !(idx == heater && e == 0 && m == TWW)) {
      // A pipe that is not merged into the row gets its length and record on its own branch.
      recordSideSection(m, symbol.Section1, branch);
    }
    if ((secData || prev || own) && !row.isNull()) AddSectionRecord(m, sec, row, 0);
    previous = current;
  }
  // The branches at the tees, each a row of its own above the tee.
  for (int e = 0; e < count; ++e) {
    const tSymbolRef& ref = group[e];
    if (!ref.sub || !sideSymbolAt(side, ref.index) || side.Symbols[ref.index].Type != Symbol::kTPiece)
      continue;
    const tSymbol& tee = side.Symbols[ref.index];
    const double x = tee.Drawing.InsertPoint.x + DirectionSign(tee.ConnMode) * MediumFlagToIndex(m) * 70 * u;
    const cad::Point3d foot(x, start.y, 0), top(x, start.y + 70 * u, 0);
    DrawLine(foot, top, slot.layer);
    cad::Point3d nested = top;
    ConnectSymbolGroup(side, *ref.sub, ref.index, 0, nested, slot, false, loopConnection, controlValve);
  }
  return firstLine;
}

// ---- Valves, meters and scaled symbols

cad::ObjectId InsertScaledSymbol(cad::ObjectId& id, const cad::Point3d& point, double rotation, int medium,
                                 const std::string& blockName, double factor) {
  // Cleared first, so a block that cannot be found leaves a null id both in the argument and as
  // the result.
  id = cad::ObjectId();
  const cad::ObjectId block = GetSymbolBlockId(blockName, 0);
  if (block.isNull()) return id;
  id = InsertSchemeBlock(block, point, GetSymbolLayer(medium, 0, nullptr),
                         drawContext().enlargedScale * factor, rotation);
  return id;
}

namespace {

bool insertValveIntoLine(cad::ObjectId& id, tSymbol& symbol, const std::string& blockName,
                         const cad::Point3d& point, int medium, cad::ObjectId line,
                         cad::ObjectId& secondPart) {
  // Cleared before anything can fail, so that callers can test the second part for null to learn
  // whether the line was divided. The symbol itself is changed only once the block has been
  // inserted.
  secondPart = cad::ObjectId();
  if (blockName.empty() || InsertScaledSymbol(id, point, 0, medium, blockName, 0.4).isNull()) return false;
  symbol.Drawing.BlockRefId = id;
  if (!line.isNull()) SchemeConnector::Instance()->InsertIntoLine(id, line, secondPart);
  if (!symbol.xData.empty()) schemecad::setXDataFromText(id, symbol.xData);
  return true;
}

}  // namespace

bool InsertStoreyCircValve(cad::ObjectId& id, tSymbol& symbol, const cad::Point3d& point, int medium,
                           cad::ObjectId line, cad::ObjectId& secondPart) {
  const int type = drawContext().scheme ? drawContext().scheme->Settings.StoreyCircValveType : 0;
  // Any type other than 0 and 1 gives an empty name, for which insertValveIntoLine draws nothing
  // and returns false. Without a scheme, type 0 applies.
  const std::string name = type == 0 ? "S_CONTROLVALVE_THST" : type == 1 ? "S_CONTROLVALVE_STAT" : "";
  return insertValveIntoLine(id, symbol, name, point, medium, line, secondPart);
}

bool InsertFreeFlowValve(cad::ObjectId& id, tSymbol& symbol, const cad::Point3d& point, int medium,
                         cad::ObjectId line, cad::ObjectId& secondPart) {
  return insertValveIntoLine(id, symbol, symbol.BlockName, point, medium, line, secondPart);
}

// Position and layer come from the symbol's own drawing data, which must therefore be set
// beforehand.
void InsertSymbolHalfScale(tSymbol& symbol, const tSymbolPos&) {
  const cad::ObjectId block = GetSymbolBlockId(symbol.BlockName, 0);
  if (block.isNull()) return;
  symbol.Drawing.BlockRefId = InsertSchemeBlock(block, symbol.Drawing.InsertPoint, symbol.Drawing.LayerId,
                                                drawContext().enlargedScale * 0.5);
}

// ---- Section sums

bool SumSectionRange(const tStrangSide& side, int from, int to, tSection& out) {
  const bool skipFreeFlow = side.HasSymbolOfType(Symbol::kWaterMeter) ||
                            side.HasSymbolOfType(Symbol::kControlValve) ||
                            side.HasSymbolOfType(Symbol::kConnType);
  const int step = to >= from ? 1 : -1;
  for (int i = from + step; from != to && sideSymbolAt(side, i); i += step) {
    const tSymbol& symbol = side.Symbols[i];
    if (!(skipFreeFlow && symbol.Type == Symbol::kFreeFlowValve)) {
      out.Length += symbol.Section0.Length;
      out.Merge(symbol.Section0, true);
    }
    // The loop condition does not stop at to, so this is what ends the sum after the last symbol
    // has been counted.
    if (i == to) break;
  }
  return out.IsSet(out.Medium);
}

// Sums what lies between the previous entry of the row and this one. If the entries stand for
// symbols 1 and 4, the second sums 2, 3 and 4.
bool SumSectionBeforeSlot(const tStrangSide& side, const CArrayEx<tSymbolRef>& group, int start, int entry,
                          tSection& out) {
  if (entry < 0 || entry >= group.GetSize()) return false;
  const int e = group[entry].index;
  // In a branch the first entry counts from the tee's symbol, so the sections between the tee and
  // that symbol are included.
  if (start >= 0) return SumSectionRange(side, entry > 0 ? group[entry - 1].index : start, e, out);
  if (entry > 0 && !group[entry - 1].sub) return SumSectionRange(side, group[entry - 1].index, e, out);
  // For the first entry of a row, or behind an entry with a branch of its own, only this symbol's
  // Section0 counts; the symbols in between may belong to that branch, which sums them itself.
  return SumSectionRange(side, e - 1, e, out);
}
