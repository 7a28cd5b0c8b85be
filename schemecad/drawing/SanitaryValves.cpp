// The shut-off and circulation valves at the foot of each sanitary riser, set into the distribution
// links or the riser line; a riser that passes its distribution gets a detour above it.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "LineSeg.h"
#include "SanitaryScheme.h"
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

// The riser valve of a pipe slot: its block, rotation and whether the riser wants it.
struct RiserValve {
  // Stays null for a medium without a riser valve; the drawing loop then skips the slot before it
  // reads any line.
  const char* block = nullptr;
  double rotation = 0;
};

// Cold and hot water share one unrotated shut-off block. Circulation is turned by half a circle,
// and its block depends on the setting: 1 picks the STAT block, any other value the THST block.
RiserValve riserValveOf(int medium, int circValveType) {
  switch (medium) {
    case TWK:
    case TWW:
      return {"S_VALVE", 0};
    case TWZ:
      return {circValveType == 1 ? "S_CONTROLVALVE_STAT" : "S_CONTROLVALVE_THST", std::numbers::pi};
    default:
      return {};
  }
}

// Sets the valve into the line; the new piece, null when nothing was split (no block, no points).
cad::ObjectId splitByValve(const RiserValve& valve, int medium, const cad::Point3d& at, double rotation,
                           cad::ObjectId line) {
  cad::ObjectId ref;
  InsertMediumSymbol(ref, at, rotation, medium, valve.block, 0.5);
  if (ref.isNull()) return {};
  cad::ObjectId piece;
  // On failure the caller gets a null id and leaves the slot's line ids as they were.
  if (!SchemeConnector::Instance()->InsertIntoLine(ref, line, piece)) return {};
  return piece;
}

// Walks the riser's pipe slots and picks one of four cases from the links present: outgoing only,
// incoming only, both with the riser passing through, or both with the riser ending there.
// lastSplit is shared by all risers and holds, per slot, the link that was split last.
void drawRiserValves(CStrangSchema& scheme, int r, std::vector<cad::ObjectId>& lastSplit) {
  const DrawContext& ctx = drawContext();
  const double u = ctx.u, d = 53 * u + 39.0625 * u, rise = 83 * u;
  tStrangData& data = scheme.GetStrangData(r);
  int top = -1;
  for (int k = 0; k < 3; ++k)
    if (data.MediumLines[k].Medium != 0) top = k;
  if (top < 0) return;
  std::optional<double> prevX, prevY;
  const bool anyValve = data.Valves[0] || data.Valves[1] || data.Valves[2];
  // The loop header lowers the stagger, so skipped slots count too. With top = 2 the slots get
  // 100u, 50u and 0, which keeps their detours apart.
  double stagger = top * 50 * u;
  for (int k = 0; k <= top; ++k, stagger -= 50 * u) {
    tMediumLine& slot = data.MediumLines[k];
    const int m = slot.Medium;
    const RiserValve valve = riserValveOf(m, scheme.Settings.StrangCircValveType);
    if (!valve.block) continue;
    const bool want = data.Valves[k] != 0;
    // Orientation puts point 1 of the incoming link and point 0 of the outgoing link at the riser;
    // the height comparison and the moved end points below rely on that.
    if (!slot.InLineId.isNull() && !slot.OutLineId.isNull()) {
      OrientLineLeftToRight(slot.InLineId);
      OrientLineLeftToRight(slot.OutLineId);
    }
    CLineSeg riser;
    if (!riser.ReadFromLine(slot.LineId)) continue;
    const double vx = riser.GetPoint(0).x;
    // The riser may be drawn in either direction, so its lower and upper ends are sorted out here.
    const double low = std::min(riser.GetPoint(0).y, riser.GetPoint(1).y);
    const double high = std::max(riser.GetPoint(0).y, riser.GetPoint(1).y);
    CLineSeg in, out;
    const bool hasIn = in.ReadFromLine(slot.InLineId), hasOut = out.ReadFromLine(slot.OutLineId);
    if (!hasIn && hasOut && want) {
      // Valves line up with the previous slot's valve where that x lies on this link; otherwise
      // the valve sits d = 92.0625u right of the riser.
      const double x = prevX && IsWithinXSpan(*prevX, out) ? *prevX : vx + d;
      const double y = out.GetPoint(0).y;
      const cad::ObjectId piece =
          splitByValve(valve, m, cad::Point3d(x, y, 0), valve.rotation, slot.OutLineId);
      if (piece.isNull()) continue;
      // The old id keeps the part beyond the valve: the next riser's left link stays valid.
      CLineSeg near, far;
      // Both parts are read before either is written; otherwise the swap would overwrite geometry
      // it still needs.
      near.ReadFromLine(slot.OutLineId);
      far.ReadFromLine(piece);
      near.WriteToLine(piece);
      far.WriteToLine(slot.OutLineId);
      if (m == TWZ) AddSectionLimits(m, data.Section, piece);
      // Records the id that now holds the far part. A following riser whose incoming link is this
      // id gets no second valve in it.
      lastSplit[k] = slot.OutLineId;
      slot.OutLineId = piece;
      prevX = x;
      prevY = y;
    } else if (hasIn && !hasOut && want && slot.InLineId != lastSplit[k]) {
      const double x = prevX && IsWithinXSpan(*prevX, in) ? *prevX : in.GetPoint(1).x - d;
      const double y = in.GetPoint(0).y;
      // Kept because the slot's id is replaced below, while the split id is still needed for
      // lastSplit.
      const cad::ObjectId split = slot.InLineId;
      const cad::ObjectId piece = splitByValve(valve, m, cad::Point3d(x, y, 0), valve.rotation, split);
      if (piece.isNull()) continue;
      if (m == TWZ) OnLineSplit(split, piece);
      lastSplit[k] = split;
      slot.InLineId = piece;
    } else if (hasIn && hasOut && std::abs(in.GetPoint(1).y - out.GetPoint(0).y) <= ctx.pointTol.equalPoint) {
      const double y = in.GetPoint(1).y;
      const double tol = ctx.pointTol.equalPoint;
      // Touching an end of the riser within the tolerance does not count as passing; that case
      // puts the valve into the riser itself.
      if (y > low + tol && y < high - tol) {
        // The riser passes its distribution: the links meet beside it and a detour climbs over.
        const double x2 = vx + (anyValve ? 150 * u : 83 * u) + stagger;
        const cad::ObjectId upper =
            DrawLine(cad::Point3d(vx, y + rise, 0), cad::Point3d(x2, y + rise, 0), slot.LayerId);
        DrawLine(cad::Point3d(x2, y + rise, 0), cad::Point3d(x2, y, 0), slot.LayerId);
        // Both links now meet at x2. With u = 1, vx = 0, y = 100, one slot and a valve, the detour
        // runs from (0,183) to (150,183) and down to (150,100).
        in.SetPoint(1, cad::Point3d(x2, y, 0));
        out.SetPoint(0, cad::Point3d(x2, y, 0));
        in.WriteToLine(slot.InLineId);
        out.WriteToLine(slot.OutLineId);
        if (want && !upper.isNull()) {
          const double x = prevX ? *prevX : vx + (anyValve ? 150 * u : 83 * u) / 2;
          splitByValve(valve, m, cad::Point3d(x, y + rise, 0), valve.rotation, upper);
          // The valve sits in the detour, so a later slot must work out its own height.
          prevY.reset();
        }
      } else if (want) {
        // If the riser rises from the distribution, the valve goes d plus the pipe offset above
        // its foot; if it hangs from it, d below its top. With low = 0, high = 300, u = 1 and no
        // offset, that is 92.0625 or 207.9375.
        const double vy = prevY ? *prevY : (y < high ? low + GetConnectionPipeOffset(r, m) + d : high - d);
        const cad::ObjectId piece = splitByValve(valve, m, cad::Point3d(vx, vy, 0),
                                                 valve.rotation + std::numbers::pi / 2, slot.LineId);
        if (piece.isNull()) continue;
        OnLineSplit(slot.LineId, piece);
        AddFittingLine(piece);
      }
    }
  }
}

}  // namespace

void DrawSanitaryRiserValves() {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return;
  // One list for all risers, one entry per slot: it has to outlive each call so that a link
  // between neighbours is recognised at the second riser.
  std::vector<cad::ObjectId> lastSplit(3);
  for (int r : drawContext().drawnRisers) drawRiserValves(*scheme, r, lastSplit);
}
