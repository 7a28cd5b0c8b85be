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
#include "SchemeServices.h"
#include "StrangSchema.h"
#include "SymbolConnectionGeometry.h"
#include "SymbolGroups.h"
#include "VxPotableMethod.h"
#include "VxRnModuleExports.h"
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

// Draws the pipework riser by riser: each used medium slot gathers the levels its pipe has to
// reach, draws its horizontal lines on the way and its vertical line last. Slots of one riser
// share a run record with heater storey, vent level and hot-water range, and slot order matters
// because circulation reads the finished hot line. The lists of heaters and house connections must
// have been filled by the scheme check. Finishing passes follow once the risers are done, and a
// registration function hooks check, start, drawing and reset into the scheme drawing.
void widenSchemeHeight(double y) {
  cad::Extents3d box;
  box.addPoint(cad::Point3d(drawContext().extents.Min.x, y, 0));
  WidenSchemeExtents(box);
}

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
  // This offset is subtracted from the distribution and storey levels, which sets the horizontal
  // lines of a medium apart by its own amount.
  run.a = GetConnectionPipeOffset(r, run.medium);
  const int m = run.medium;
  const int topStorey = GetTopStoreyOfMedium(r, m);
  // Supply pipes must reach the distribution level when the group has a heater or more than one
  // riser is drawn.
  if (m >= TWK && m <= TWZ && (riser.hasHeater || ctx.drawnRisers.size() > 1))
    run.Take(GetDistributionLevel(riser.heaterStorey) - run.a);
  if ((m == TWK || m == TWW) && !data.VentBlockName.empty()) {
    // Cold and hot water share one vent level, fixed by whichever slot comes first, so both vents
    // sit at the same height. A top storey 2700 high puts it 1800 × u above that storey's base.
    if (!riser.ventSet) {
      const tStorey& top = scheme.GetStorey(topStorey);
      riser.ventLevel = top.BaseLevel + (2.0 * top.Height / 3.0) * u;
      riser.ventSet = true;
    }
    run.Take(riser.ventLevel);
  }
  if (m == TWZ) {
    // The circulation joins the hot line of the riser at its ends.
    cad::ObjectPointer<cad::Line> hot(data.MediumLines[1].LineId, cad::OpenMode::kForRead);
    // The hot line exists only if its slot was drawn before this one; otherwise no joins are made.
    if (hot) {
      const double xh = hot->startPoint().x;
      // The line may have been drawn in either direction, so its ends are sorted first.
      const double y1 = std::min(hot->startPoint().y, hot->endPoint().y);
      const double y2 = std::max(hot->startPoint().y, hot->endPoint().y);
      hot.close();
      // The level of the hot distribution line, against which both joins are placed.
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
      for (const auto& [wanted, y] : {std::pair{joins.lower, joins.lowerY}, {joins.upper, joins.upperY}}) {
        // Each wanted join is a horizontal line to the hot pipe, and its level is added to the
        // range so that the circulation riser reaches it.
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
    // With this setting the collector hangs below the ceiling of storey 0, so that storey gets no
    // waste-water rows.
    if (s == 0 && m == SW && scheme.Settings.SewerConnPos == 1) continue;
    if (r >= scheme.GetStorey(s).Cells.GetSize()) continue;
    tStrang& cell = scheme.GetStorey(s).Cells[r];
    // For waste water or PipesPos 0 the first row is lowered by 70 × u for each group beyond the
    // first: three groups start 140 × u lower. PipesPos 1 starts at the pipe level itself, and
    // other values give supply media no rows.
    const int n = CountCellGroups(cell, scheme.GetNetType(), m);
    double y = GetStoreyPipeLevel(s, r, m) - run.a;
    if (cell.PipesPos == 0 || m == SW)
      y -= std::max(0, n - 1) * h;
    else if (cell.PipesPos != 1)
      continue;
    widenSchemeHeight(y);
    for (int d : {kLeft, kRight}) {
      // An empty side also skips the step in y, so the right side starts at the unshifted level
      // when the left one has no symbols.
      if (cell.GetSide(d).Symbols.GetSize() == 0) continue;
      ConnectSanitarySide(scheme, cell, s, d, y, run, riser, topStorey);
      y += scheme.Settings.Unstored1[0] * u;  // the cold-water connection distance
    }
  }
  // Distribution to the next riser of the group (waste water: to every next riser).
  const double yD = m == SW ? GetSewerCollectorLevel() : GetDistributionLevel(riser.heaterStorey) - run.a;
  const auto at = std::find(ctx.drawnRisers.begin(), ctx.drawnRisers.end(), r);
  // The neighbour is taken from the list of drawn risers, not as r + 1; -1 marks the last one.
  const int next = (at != ctx.drawnRisers.end() && at + 1 != ctx.drawnRisers.end()) ? *(at + 1) : -1;
  // Supply lines stop at the end of the house-connection group, while waste water runs on across
  // groups.
  if (next >= 0 && r < next && (next <= last || m == SW)) {
    tStrangData& nextData = scheme.GetStrangData(next);
    const cad::ObjectId link =
        DrawLine(cad::Point3d(run.x, yD, 0), cad::Point3d(nextData.PosX + GetRiserPipeOffset(next, m), yD, 0),
                 run.layer);
    if (!link.isNull()) {
      TagSectionValue(m, data.Section.Length, link);
      AddSectionRecord(m, data.Section, link, 0);
      // The same line is the outgoing one here and the incoming one of the neighbour, stored under
      // the same slot index k.
      line.OutLineId = link;
      nextData.MediumLines[k].InLineId = link;
    }
    run.Take(yD);
  } else if (m == SW) {
    // The last waste-water riser has no line onward but must still come down to the collector.
    // Only the lower end is moved, so the collector level cannot raise the top.
    run.low = std::min(run.low, yD);
  }
  // No level or just one gives no vertical line. The slot ends here, without vent or ventilation
  // pipe.
  if (!run.HasRange() || run.low == run.high) return;
  const cad::ObjectId riserLine =
      DrawLine(cad::Point3d(run.x, run.low, 0), cad::Point3d(run.x, run.high, 0), run.layer);
  if (riserLine.isNull()) return;
  // Must be stored before the circulation slot runs, which opens the hot line through this id.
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
    // The ventilation pipe continues from the top of the waste-water line to 500 × u above the
    // ceiling of the highest storey.
    const tStorey& top = scheme.GetStorey(scheme.GetStoreyCount() - 1);
    const cad::Point3d upper(run.x, top.CeilingLevel + 500 * u, 0);
    const cad::ObjectId vent = DrawLine(cad::Point3d(run.x, run.high, 0), upper, GetPipeLayer(4096));
    if (!vent.isNull()) AddFittingLine(vent);
    // Tells DrawSanitaryScheme that waste water was drawn and the collector is needed.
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
  SanitaryRiserRun riser;
  // The heater's storey applies to the whole group, not just to the riser carrying it, so the
  // distribution lines of its risers meet at one level.
  for (const tSymbolPos& heater : state.waterHeaters)
    if (heater.riser >= first && heater.riser <= last) {
      riser.hasHeater = true;
      riser.heaterStorey = heater.storey;
    }
  // Only the riser that carries the house connection gets its index; its neighbours in the group
  // keep -1 and draw no lead-in.
  for (size_t i = 0; i < state.houseConnections.size(); ++i)
    if (state.houseConnections[i].riser >= first && state.houseConnections[i].riser <= last)
      riser.houseConnection = state.houseConnections[i].riser == r ? static_cast<int>(i) : -1;
  // Ascending order puts slot 1, the hot line, before the slots that refer to it. Medium 0 marks
  // an unused slot.
  for (int k = 0; k < 4; ++k)
    if (scheme.GetStrangData(r).MediumLines[k].Medium != 0)
      drawSanitarySlot(scheme, r, k, riser, last, ventDrawn);
}

}  // namespace

// One instance serves check and drawing and outlives both, so it has to be reset between runs.
SanitaryDrawState& sanitaryDrawState() {
  static SanitaryDrawState state;
  return state;
}

// Returns the index in the list, or -1 when the riser has no heater. The check relies on this to
// avoid double entries.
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

double GetDistributionLevel(int storey) {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme || !scheme->IsValidStoreyIndex(storey)) return 0;
  const tStorey& record = scheme->GetStorey(storey);
  // At u = 1 a ceiling at 2500 gives 2200, or 2150 when Abhangdecke is 300.
  return record.CeilingLevel - (record.Abhangdecke == 300 ? 350 : 300) * drawContext().u;
}

void GetHouseConnectionGroup(int riser, int& first, int& last) {
  GetPlantRiserRange(sanitaryDrawState().houseConnections, riser, first, last);
}

void GetCirculationJoins(double y1, double y2, double yW, CirculationJoins& joins) {
  const DrawContext& ctx = drawContext();
  const double u = ctx.u, tol = ctx.pointTol.equalPoint;
  const double step = (y2 - y1) <= 350 ? 50 * u : 150 * u;
  // The lower join needs a hot line reaching below the distribution level, a lowest hot storey not
  // above the heater's, and no control valve in that storey.
  joins.lower =
      yW > y1 && joins.lowestHot >= 0 && joins.lowestHot <= joins.heaterStorey && !joins.valveInLowestStorey;
  joins.lowerY = y1 + step;
  if (joins.lowerY <= yW + tol) joins.lowerY = (y1 + yW) / 2;
  // The upper join mirrors this above the heater, but a control valve anywhere on the riser rules
  // it out.
  joins.upper = yW < y2 && joins.highestHot > joins.heaterStorey && !joins.anyControlValve;
  joins.upperY = y2 - step;
  // A join that would fall on the distribution line moves halfway to the top: with y2 = 3000, yW =
  // 2850 and a step of 150 it goes from 2850 to 2925.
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
      // The largest offset of the drawn risers is used, so they all get the same collector level.
      for (int r : ctx.drawnRisers) offset = std::max(offset, GetConnectionPipeOffset(r, SW));
      return GetDistributionLevel(0) - offset;
    }
    default:
      return 0;
  }
}

// Entries left over would keep the check from recording new ones for the same risers. The
// 45-degree step is not touched; InitSanitaryDrawing sets it.
void ResetSanitaryDrawState() {
  sanitaryDrawState().waterHeaters.clear();
  sanitaryDrawState().houseConnections.clear();
}

void InitSanitaryDrawing(CStrangSchema*) {
  sanitaryDrawState().step45 = 100 * drawContext().u;
  RegisterSanitaryRecordApps();
  auto* potable = dynamic_cast<CVxPotableMethod*>(RegisteredSchemeExports(0));
  // The cast gives null for a missing export as well as for one of another type; the layer colour
  // then stays as it is.
  if (!potable) return;
  const int colour = potable->IsMethodDin1988_300OrSvgw() ? 190 : 40;
  const cad::ObjectId layerId = FrameworkHelpers::GetLayerId("S", "ZEICHNEN", "TWZ", false);
  cad::ObjectPointer<cad::LayerTableRecord> layer(layerId, cad::OpenMode::kForWrite);
  // The colour is written only when it differs, which avoids a needless change to the layer.
  if (layer && layer->colorIndex() != colour) layer->setColorIndex(static_cast<int16_t>(colour));
}

void DrawSanitaryScheme() {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  bool ventDrawn = false;
  try {
    // An exception abandons the remaining risers, yet the finishing passes below still run on what
    // was drawn.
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
  // The collector is drawn only if a waste-water riser was.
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
  // The scheme is looked up when the drawing starts, not at registration, when there may be none
  // yet.
  entry.start = [] { InitSanitaryDrawing(drawContext().scheme); };
  entry.drawMain = DrawSanitaryScheme;
  entry.reset = ResetSanitaryDrawState;
  entry.tagSectionValue = SetSectionLength;
  // Waste water has its own record writer; media other than these four are left alone.
  entry.highlightSection = [](tSection& section) {
    if (section.Medium == SW)
      WriteSewerSectionRecords(section);
    else if (section.Medium == TWK || section.Medium == TWW || section.Medium == TWZ)
      WriteSanitarySectionRecords(section);
  };
  entry.fillLabel = [](cad::ObjectId label, tSymbol& symbol) {
    // The label is linked only if the symbol already has a drawn block reference.
    if (!symbol.Drawing.BlockRefId.isNull()) WriteLinkRecord(label, symbol.Drawing.BlockRefId);
  };
  SetSchemeNetEntry(0, &entry);
  schemeDrawSteps().symbolRoutines[Symbol::kWaterHeater] = DrawWaterHeater;
  schemeDrawSteps().symbolRoutines[Symbol::kHouseConnection] = DrawHouseConnection;
  schemeDrawSteps().symbolRoutines[Symbol::kType17] = InsertSymbolHalfScale;
}
