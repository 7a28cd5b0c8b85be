// The heating-circuit main manifold: a header from the generator's supply and return, one branch per
// circuit group (and one for the tank's charging) with the circuit's fittings, the mixing valves' halves
// linked.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "HeatingDrawing.h"
#include "HeatingScheme.h"
#include "LineSeg.h"
#include "SanitaryScheme.h"
#include "SchemeConnector.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace SchemaData;

namespace {

// Carries results from the supply pass to the return pass, which places its lines relative to the
// supply's corners and branches. The halves of both passes are collected for linking at the end.
struct ManifoldRun {
  std::vector<cad::ObjectId> supplyHalves, returnHalves;
  std::vector<StrangGroupRecord> records;
  cad::Point3d corners[3];            // the supply header's start, end and top
  std::vector<double> supplyBranchX;  // per group, in drawing order
  double supplyTankX = 0;
};

// The fittings of one branch from the header height up; `branch` is the piece above the last fitting.
struct BranchFittings {
  // 1 places one half of a mixing valve in each of the two pipes, 2 places a single valve in the
  // supply only.
  int controlValve = 0;
  // 1 puts the pump into the supply branch, 2 into the return branch; any other value gives no
  // pump.
  int pumpMedium = 0;
  // Any value but 0 places a filter, in the return branch only.
  int filter = 0;
  StrangGroupRecord record;
};

// Moves y up the branch and cuts each fitting into the line at that height. The branch line must
// therefore exist before the call. The id is passed by value, so the caller's own variable does
// not change as the pieces are split.
void placeBranchFittings(int m, int kind, double x, double headerY, double f, double yo, cad::ObjectId branch,
                         const BranchFittings& fittings, ManifoldRun& run, const tSection* limits) {
  const double u = drawContext().u;
  SchemeConnector* joiner = SchemeConnector::Instance();
  // Adding yo makes up for the lower return header: with u and f at 1, a supply at 1000 with
  // offset 0 and a return at 950 with offset 50 both get their first fitting at 1200.
  double y = headerY + 200 * u * f + yo;
  bool afterFirst = false;
  const auto place = [&](const char* name, int layerKind, double rotation) {
    cad::ObjectId ref;
    InsertMediumSymbol(ref, cad::Point3d(x, y, 0), rotation, layerKind, name, f);
    if (ref.isNull()) return ref;
    cad::ObjectId piece;
    // After a successful insertion the next fitting, and any limits, go to the new piece;
    // otherwise the old line stays in use.
    if (joiner->InsertIntoLine(ref, branch, piece) && !piece.isNull()) branch = piece;
    return ref;
  };
  const double turn = std::numbers::pi / 2;
  place("H_701", kind, turn);
  const double first = y;
  if (m == 0) {
    y += 250 * u * f;
    if (fittings.controlValve == 1) {
      const cad::ObjectId half = place("H_MISCHER_A", 1, turn);
      if (!half.isNull()) {
        // The record is added together with the supply half, so the two lists stay parallel and
        // each valve has one record.
        run.supplyHalves.push_back(half);
        run.records.push_back(fittings.record);
      }
      if (limits) AddSectionLimits(kind, *limits, branch);
      afterFirst = true;
    } else if (fittings.controlValve == 2) {
      place("H_STRV", 1, turn);
      afterFirst = true;
    }
    y += 300 * u * f;
    if (fittings.pumpMedium == 1) {
      place("H_PUMPE", kind, turn);
      if (limits) AddSectionLimits(kind, *limits, branch);
      y += 250 * u * f;
      place("H_731", kind, turn);
      afterFirst = true;
    }
  } else {
    y += 250 * u * f;
    if (fittings.controlValve == 1) {
      const cad::ObjectId half = place("H_MISCHER_B", 2, turn);
      if (!half.isNull()) run.returnHalves.push_back(half);
      afterFirst = true;
    }
    if (fittings.pumpMedium == 2) {
      y += 250 * u * f;
      place("H_731", kind, turn);
      y += 300 * u * f;
      // The pump is turned the opposite way to the one in the supply.
      place("H_PUMPE", kind, -turn);
      if (limits) AddSectionLimits(kind, *limits, branch);
      afterFirst = true;
    } else {
      y += 300 * u * f;
    }
    if (fittings.filter) {
      y += 250 * u * f;
      place("H_SF", kind, turn);
      afterFirst = true;
    }
    // Keeps the closing fitting level with that of a supply branch with a pump. With u and f at 1
    // and the first fitting at 1200, a return without pump and filter reaches 1750 and is raised
    // to 2000, so both close at 2250.
    y = std::max(y, first + 800 * u * f);
  }
  // A branch without further fittings keeps just its first one and gets no closing one.
  if (afterFirst) {
    y += 250 * u * f;
    place("H_701", kind, turn);
  }
}

// Lowers the end of a riser line that lay at `from` to `to`.
void moveRiserEnd(cad::ObjectId id, double from, double to) {
  // An unreadable line, or one with no end at the old height, is left as it is, so a riser that
  // never reached the distribution level is not changed.
  CLineSeg line;
  if (!line.ReadFromLine(id)) return;
  for (int end : {0, 1})
    if (std::abs(line.GetPoint(end).y - from) <= 1e-6) {
      line.SetPoint(end, cad::Point3d(line.GetPoint(end).x, to, 0));
      line.WriteToLine(id);
      return;
    }
}

}  // namespace

// Lower storeys are scaled by their height and the number of groups: 2000 with two groups gives
// 2000 / 2600, about 0.77. The sign of the height does not matter.
double MainManifoldScale(int storeyHeight, int groupCount) {
  const double height = std::abs(storeyHeight);
  if (height >= 2400) return 1.0;
  return height / (groupCount * 100.0 + 2400.0);
}

// Draws the header and its rise, then a branch for each group and for the tank, first for the
// supply and then for the return. It must follow the riser loop, because it finds each group's
// riser by the lines stored there and moves their ends.
void DrawMainManifold() {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  HeatingDrawState& state = heatingDrawState();
  if (!scheme || state.generators.empty()) return;
  const tSymbolPos g = state.generators.front();
  tSymbol* symbol = HeatingSymbolAt(g);
  if (!symbol) return;
  SymbolConnections& heater = GetHeaterConn(*symbol);
  tStrangData& data = scheme->GetStrangData(g.riser);
  const tStorey& storey = scheme->GetStorey(g.storey);
  const tSymbolPos* tank =
      !state.tanks.empty() && state.tanks.front().storey == g.storey ? &state.tanks.front() : nullptr;
  const int d = state.direction;
  const double u = ctx.u;
  const double f = MainManifoldScale(storey.Height, static_cast<int>(state.groups.size()));
  cad::Extents3d content;
  GetBlockContentExtents(GetSymbolBlockId(symbol->BlockName, 0), content);
  if (content.isEmpty()) content = cad::Extents3d(symbol->Drawing.ExtMin, symbol->Drawing.ExtMax);
  cad::Point3d position = symbol->Drawing.InsertPoint;
  GetBlockPosition(symbol->Drawing.BlockRefId, position);
  ManifoldRun run;
  // A copy, turned round for a negative direction, so that the shared state keeps its order.
  std::vector<std::pair<int, int>> groups = state.groups;
  if (d < 0) std::reverse(groups.begin(), groups.end());
  const std::vector<int>& drawn = ctx.drawnRisers;
  for (int m = 0; m < 2; ++m) {
    tMediumLine& medium = data.MediumLines[m];
    const int kind = medium.Medium;
    const int index = PipeKindToIndex(kind);
    // Ends both passes instead of skipping one, because the return cannot be placed without the
    // supply's corners.
    if (index < 0 || heater.Lines[index].isNull()) break;
    const double xo = GetRiserPipeOffset(g.riser, kind);
    const double yo = GetConnectionPipeOffset(g.riser, kind);
    // The header from the generator's connection.
    cad::Point3d p0 = heater.Points[index];
    cad::Point3d p1;
    if (symbol->Type == Symbol::kBoiler) {
      p0.y -= d * yo;
      p1 = cad::Point3d(position.x + ExtentsCorner(content, d).x + d * state.stepFirst, p0.y, 0);
    } else {
      p0.y += d * yo;
      p1 = cad::Point3d(p0.x + d * state.stepFirst, p0.y, 0);
    }
    CLineSeg generatorLine;
    // The header's start has been shifted, so the nearer end of the generator's line is moved
    // along to meet it.
    if (generatorLine.ReadFromLine(heater.Lines[index])) {
      generatorLine.SetPoint(generatorLine.IsCloserToEnd(p0) ? 1 : 0, p0);
      generatorLine.WriteToLine(heater.Lines[index]);
    }
    if (m == 0) {
      run.corners[0] = p0;
      run.corners[1] = p1;
    } else {
      p1.x = run.corners[1].x + d * yo;
    }
    const cad::ObjectId header = DrawLine(p0, p1, medium.LayerId);
    // With the floor at 0, u = 1 and a return offset of 50, the supply header lies at 200 and the
    // return header at 150.
    const cad::Point3d p2(p1.x, m == 0 ? storey.FloorLevel + 200 * u : run.corners[2].y - yo, 0);
    if (m == 0) run.corners[2] = p2;
    const cad::ObjectId rise = DrawLine(p1, p2, medium.LayerId);
    AddSectionRecord(kind, symbol->Section0, header, 0);
    WriteSectionValueXData(symbol->Section0.Length, header);
    WriteSectionValueXData(symbol->Section0.Length, rise);
    // The branches.
    const double h0 = GetDistributionLevel(g.storey) - yo;
    double h = h0;
    cad::Point3d at = p2;
    bool anyLink = false;
    for (size_t gi = 0; gi < groups.size(); ++gi) {
      const auto [gf, gl] = groups[gi];
      const int rg = FindConnectionRiser(g, gf, gl, m);
      if (rg < 0) continue;
      cad::Point3d b = at;
      if (m == 0) {
        b.x += d * state.stepGroup;
        run.supplyBranchX.push_back(b.x);
      } else {
        // The return branch stands beside its supply branch at a fixed distance, whatever the
        // direction.
        b.x = (gi < run.supplyBranchX.size() ? run.supplyBranchX[gi] : b.x) + state.stepReturn;
      }
      DrawLine(at, b, medium.LayerId);
      const double rgX = scheme->GetStrangData(rg).PosX + xo;
      // Until a group has been linked, a header piece that passes over the group's riser puts the
      // level back to the start. From 0 to 400 with the riser at 200, the product is negative and
      // h becomes h0.
      if (!anyLink && (at.x - rgX) * (b.x - rgX) < 0) h = h0;
      at = b;
      // The risers of the group joined at h.
      const auto from = std::find(drawn.begin(), drawn.end(), gf);
      const auto to = std::find(from, drawn.end(), gl);
      bool linked = false, split = false;
      if (from != drawn.end() && to != drawn.end())
        for (auto it = from; it <= to; ++it) {
          tStrangData& riser = scheme->GetStrangData(*it);
          moveRiserEnd(riser.MediumLines[m].LineId, h0, h);
          auto next = it + 1;
          while (next <= to && scheme->GetStrangData(*next).MediumLines[m].LineId.isNull()) ++next;
          if (next > to) break;
          tStrangData& other = scheme->GetStrangData(*next);
          const double x1 = riser.PosX + xo, x2 = other.PosX + xo;
          // The first link that spans the branch is drawn as two pieces that meet at the branch;
          // split makes sure this happens once per group.
          if (!split && b.x >= std::min(x1, x2) - 1e-10 && b.x <= std::max(x1, x2) + 1e-10) {
            const cad::ObjectId left =
                DrawLine(cad::Point3d(b.x, h, 0), cad::Point3d(x1, h, 0), medium.LayerId);
            const cad::ObjectId right =
                DrawLine(cad::Point3d(b.x, h, 0), cad::Point3d(x2, h, 0), medium.LayerId);
            for (cad::ObjectId line : {left, right}) {
              AddSectionRecord(kind, riser.Material, line, 0);
              AddSectionLimits(kind, riser.Material, line);
            }
            riser.MediumLines[m].OutLineId = left;
            other.MediumLines[m].InLineId = right;
            split = true;
          } else {
            const cad::ObjectId line =
                DrawLine(cad::Point3d(x1, h, 0), cad::Point3d(x2, h, 0), medium.LayerId);
            AddSectionRecord(kind, riser.Material, line, 0);
            riser.MediumLines[m].OutLineId = line;
            other.MediumLines[m].InLineId = line;
          }
          linked = anyLink = true;
        }
      const cad::ObjectId branch = DrawLine(b, cad::Point3d(b.x, h, 0), medium.LayerId);
      tStrangData& target = scheme->GetStrangData(rg);
      // With no link between risers, the branch needs its own line to the single riser, stored as
      // incoming or outgoing by the side it comes from.
      if (!linked) {
        const cad::ObjectId join = DrawLine(cad::Point3d(b.x, h, 0), cad::Point3d(rgX, h, 0), medium.LayerId);
        (b.x < rgX ? target.MediumLines[m].InLineId : target.MediumLines[m].OutLineId) = join;
        AddSectionLimits(kind, target.ManifoldSection, join);
      } else {
        AddSectionLimits(kind, target.ManifoldSection, branch);
      }
      // The temperatures are passed on in kelvin: 70 becomes 343.15.
      BranchFittings fittings{target.ControlValveType,
                              target.PumpMedium,
                              target.Filter,
                              {target.VLTemp + 273.15, target.RLTemp + 273.15}};
      placeBranchFittings(m, kind, b.x, b.y, f, yo, branch, fittings, run, &target.ManifoldSection);
      if (target.ManifoldSection.AddBend90Count > 0)
        AddSectionRecord(kind, target.ManifoldSection, branch, 0);
      // The next group joins 100 units lower, so that the level lines of different groups do not
      // fall on each other.
      h -= 100 * u;
    }
    // The tank's charging circuit.
    if (tank) {
      tSymbol* tankSymbol = HeatingSymbolAt(*tank);
      cad::Point3d b = at;
      if (m == 0) {
        b.x += d * state.stepGroup;
        run.supplyTankX = b.x;
      } else {
        b.x = run.supplyTankX + state.stepReturn;
      }
      DrawLine(at, b, medium.LayerId);
      const cad::ObjectId branch = DrawLine(b, cad::Point3d(b.x, h, 0), medium.LayerId);
      if (tankSymbol) {
        AddSectionLimits(kind, tankSymbol->Section0, branch);
        const tHotWaterTank& record = tankSymbol->HotWaterTank();
        BranchFittings fittings{record.Valve, record.Pump, 0, {data.VLTemp + 273.15, data.RLTemp + 273.15}};
        placeBranchFittings(m, kind, b.x, b.y, f, yo, branch, fittings, run, nullptr);
        ConnTypes::AttrList points;
        if (!tankSymbol->Drawing.BlockRefId.isNull() &&
            SchemeConnector::Instance()->GetConnectionPoints(tankSymbol->Drawing.BlockRefId, kind, false,
                                                             points) > 0) {
          const cad::Point3d k = points[0].Point;
          cad::Point3d tankAt = tankSymbol->Drawing.InsertPoint;
          GetBlockPosition(tankSymbol->Drawing.BlockRefId, tankAt);
          // The pipe approaches from the side of the tank on which the connection lies. With the
          // tank at 0, the connection at 300 and u = 1, the supply with offset 0 drops at 400 and
          // the return with offset 50 at 450.
          const double s = tankAt.x <= k.x ? 1 : -1;
          const double xk = k.x + s * (100 * u + yo);
          DrawLine(cad::Point3d(b.x, h, 0), cad::Point3d(xk, h, 0), medium.LayerId);
          DrawLine(cad::Point3d(xk, h, 0), cad::Point3d(xk, k.y, 0), medium.LayerId);
          const cad::ObjectId last = DrawLine(cad::Point3d(xk, k.y, 0), k, medium.LayerId);
          if (m == 0) AddSectionRecord(kind, tankSymbol->Section0, last, 1);
        }
      }
    }
  }
  // Linking waits until both passes are done, since each pass supplies only one half of a valve.
  LinkMixingValves(run.supplyHalves, run.returnHalves, run.records);
}
