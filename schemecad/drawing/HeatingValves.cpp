// The valves of each heating riser where its supply and return leave the distribution: balancing and
// shut-off valve, two shut-off valves or the halves of a differential-pressure regulator; pairs that the
// heating module reads together are linked.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "HeatingDrawing.h"
#include "HeatingScheme.h"
#include "LineSeg.h"
#include "SchemeConnector.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

using namespace SchemaData;

namespace {

struct HeatingRiserValve {
  const char* block = nullptr;
  double rotation = 0;
};

HeatingRiserValve heatingValveOf(int valveType, int medium) {
  const bool supply = medium == 0;
  switch (valveType) {
    case 1:
      return {supply ? "H_STRV" : "H_701", 0};
    case 2:
      return supply ? HeatingRiserValve{"H_DIFFREG_A", 0}
                    : HeatingRiserValve{"H_DIFFREG_B", std::numbers::pi};
    case 3:
      return {"H_701", 0};
    default:
      return {};
  }
}

// The valve set into the line: its reference (null when none) and the piece beyond it.
cad::ObjectId setValve(const HeatingRiserValve& valve, int kind, const cad::Point3d& at, double rotation,
                       cad::ObjectId line, cad::ObjectId& piece) {
  cad::ObjectId ref;
  InsertMediumSymbol(ref, at, rotation, kind, valve.block, 0.4);
  if (ref.isNull()) return {};
  SchemeConnector::Instance()->InsertIntoLine(ref, line, piece);
  return ref;
}

struct RiserValveRun {
  std::optional<cad::Point3d> position;  // shared by supply and return
  cad::ObjectId valves[2];
};

void drawHeatingRiserValves(CStrangSchema& scheme, int r, int m, RiserValveRun& run) {
  const double u = drawContext().u, q = 125 * u / 2 + 53 * u;
  tStrangData& data = scheme.GetStrangData(r);
  tMediumLine& medium = data.MediumLines[m];
  const int kind = medium.Medium;
  if (kind == 0) return;
  const HeatingRiserValve valve = heatingValveOf(data.ValveType, m);
  const bool paired = data.ValveType == 1 || data.ValveType == 2;
  OrientLineLeftToRight(medium.InLineId);
  OrientLineLeftToRight(medium.OutLineId);
  CLineSeg in, out, riser;
  const bool hasIn = in.ReadFromLine(medium.InLineId), hasOut = out.ReadFromLine(medium.OutLineId);
  const bool hasRiser = riser.ReadFromLine(medium.LineId);
  cad::ObjectId piece;
  if (!hasIn && hasOut) {
    if (!valve.block) return;
    CLineSeg returnLine;
    double x = out.GetPoint(0).x + q;
    if (run.position && IsWithinXSpan(run.position->x, out))
      x = run.position->x;
    else if (returnLine.ReadFromLine(data.MediumLines[1].LineId))
      x = returnLine.GetPoint(0).x + q;
    const cad::Point3d at(x, out.GetPoint(0).y, 0);
    run.valves[m] = setValve(valve, kind, at, valve.rotation, medium.OutLineId, piece);
    if (run.valves[m].isNull()) return;
    if (!piece.isNull()) {
      // The old id keeps the part beyond the valve: the next riser's left link stays valid.
      CLineSeg near, far;
      near.ReadFromLine(medium.OutLineId);
      far.ReadFromLine(piece);
      near.WriteToLine(piece);
      far.WriteToLine(medium.OutLineId);
      if (paired) AddSectionLimits(kind, data.Material, piece);
      medium.OutLineId = piece;
    }
    run.position = at;
    return;
  }
  if (hasIn && !hasOut) {
    if (!valve.block) return;
    const double tol = drawContext().pointTol.equalPoint;
    const double riserLow = hasRiser ? std::min(riser.GetPoint(0).y, riser.GetPoint(1).y) : 0;
    const double riserHigh = hasRiser ? std::max(riser.GetPoint(0).y, riser.GetPoint(1).y) : 0;
    const double y = in.GetPoint(1).y;
    if (hasRiser && (std::abs(y - riserLow) <= tol || std::abs(y - riserHigh) <= tol)) {
      // The valve on the riser line just off the distribution.
      const double offset = m == 0 ? GetConnectionPipeOffset(r, RL) : 0;
      double vy = std::abs(y - riserHigh) <= tol ? y - offset - q : y + q;
      if (run.position) vy = run.position->y;
      const cad::Point3d at(riser.GetPoint(0).x, vy, 0);
      run.valves[m] = setValve(valve, kind, at, valve.rotation + std::numbers::pi / 2, medium.LineId, piece);
      if (run.valves[m].isNull()) return;
      if (!piece.isNull()) {
        OnLineSplit(medium.LineId, piece);
        AddFittingLine(piece);
      }
      run.position = at;
      return;
    }
    double x = (hasRiser ? riser.GetPoint(0).x : in.GetPoint(1).x) - q;
    if (run.position && IsWithinXSpan(run.position->x, in)) x = run.position->x;
    const cad::Point3d at(x, y, 0);
    run.valves[m] = setValve(valve, kind, at, valve.rotation, medium.InLineId, piece);
    if (run.valves[m].isNull()) return;
    if (!piece.isNull()) {
      if (paired) OnLineSplit(medium.InLineId, piece);
      medium.InLineId = piece;
    }
    run.position = at;
    return;
  }
  if (!hasIn || !hasOut || !hasRiser) return;
  // Both links pass the riser: the left one ends at the riser, which carries it up to a loop over to
  // the right one (higher where it carries a valve). A loop with a valve leaves the valve's bends their
  // full size; the supply's loop spans the return's, 50 u beyond it, its valve above the return's.
  const double y = in.GetPoint(1).y;
  const double vx = riser.GetPoint(0).x;
  const double loopWidth = (valve.block ? 200 : 50) * u;
  double width = loopWidth, valveX = vx + loopWidth / 2;
  CLineSeg returnRiser;
  if (m == 0 && returnRiser.ReadFromLine(data.MediumLines[1].LineId) && returnRiser.GetPoint(0).x > vx) {
    width = returnRiser.GetPoint(0).x - vx + loopWidth + 50 * u;
    valveX = returnRiser.GetPoint(0).x + loopWidth / 2;
  }
  const double height = valve.block ? 225 * u : (m == 0 ? 123 : 83) * u;
  const double x2 = vx + width;
  const cad::ObjectId upper =
      DrawLine(cad::Point3d(vx, y + height, 0), cad::Point3d(x2, y + height, 0), medium.LayerId);
  DrawLine(cad::Point3d(x2, y + height, 0), cad::Point3d(x2, y, 0), medium.LayerId);
  // The left link ends at the riser, which carries it up to the loop: run on to the loop's foot, it
  // joined the riser a second time (a closed ring with a stub between two tees).
  in.SetPoint(1, cad::Point3d(vx, y, 0));
  out.SetPoint(0, cad::Point3d(x2, y, 0));
  in.WriteToLine(medium.InLineId);
  out.WriteToLine(medium.OutLineId);
  if (upper.isNull() || !valve.block) return;
  const double x = run.position && run.position->x >= vx && run.position->x <= x2 ? run.position->x : valveX;
  const cad::Point3d at(x, y + height, 0);
  run.valves[m] = setValve(valve, kind, at, valve.rotation, upper, piece);
  if (!run.valves[m].isNull()) run.position = at;
}

}  // namespace

void DrawRiserValves() {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme || drawContext().drawnRisers.size() == 1) return;
  for (int r : drawContext().drawnRisers) {
    RiserValveRun run;
    for (int m = 0; m < 2; ++m) drawHeatingRiserValves(*scheme, r, m, run);
    const int type = scheme->GetStrangData(r).ValveType;
    if ((type == 1 || type == 2) && !run.valves[0].isNull() && !run.valves[1].isNull())
      LinkComponentPair(run.valves[0], run.valves[1], StrangGroupRecord{});
  }
}
