// The connections of the symbols beside a heating riser: chains of symbols in series with their
// consumers' valves and tees, the consumers of a connection-type manifold, and the heat meter's and
// appliances' blocks set into the side's connection lines.
#include "BlockOps.h"
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "HeatingDrawing.h"
#include "HeatingScheme.h"
#include "SchemeConnector.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "StrangSchema.h"
#include "SymbolGroups.h"
#include "cad/Entities.h"
#include "cad/ResBuf.h"

#include <cmath>
#include <numbers>
#include <vector>

using namespace SchemaData;

namespace {

// Consumers of these types get a valve set into their connection for supply and return alike. Both
// the chain drawing and DrawConsumerValves branch on this test, so a type added here changes both.
bool carriesOwnValves(int type) {
  return type == Symbol::kFHManifold || type == Symbol::kType32 || type == Symbol::kType33 ||
         type == Symbol::kType37;
}

// The x of a symbol's drawn reference (its recorded insertion point when it has none).
double symbolX(const tSymbol& symbol) {
  cad::Point3d at = symbol.Drawing.InsertPoint;
  GetBlockPosition(symbol.Drawing.BlockRefId, at);
  return at.x;
}

// Only the value is attached to the line here. The section record is left to the callers, because
// which section belongs to the line depends on the symbol's place in the chain.
cad::ObjectId drawTaggedLine(const cad::Point3d& p, const cad::Point3d& q, const tMediumLine& medium,
                             double value) {
  const cad::ObjectId id = DrawLine(p, q, medium.LayerId);
  WriteSectionValueXData(value, id);
  return id;
}

// The valve of a consumer on its connection line from `start` to K (the symbol's connection point); the
// return valve is linked with the supply valve.
cad::ObjectId placeConsumerValve(tSymbol& consumer, cad::ObjectId line, const cad::Point3d& start,
                                 const cad::Point3d& k, int kind) {
  const double u = drawContext().u;
  // The valve's distance from K, measured along the line towards start.
  const double d = (consumer.Type == Symbol::kType33 || consumer.Type == Symbol::kType37 ? 70 : 250) * u;
  cad::Vector3d direction = start - k;
  const double length = direction.length();
  // A line of zero length has no direction. The vector then stays zero and the valve lands on K
  // instead of dividing by zero. Otherwise, with K at (0, 0), start at (0, 1000) and d = 250, it
  // sits at (0, 250).
  if (length > 0) direction = direction * (1 / length);
  double y = k.y + direction.y * d;
  const double x = k.x + direction.x * d;
  std::vector<cad::ObjectId>& valves = GetManifoldDrawData(consumer)->Ids;
  const cad::ObjectId supplyValve = SlotAt(valves, MediumSlotIndex(VL));
  // The return valve is levelled with the supply valve when that height lies on this line. The
  // supply must therefore be drawn before the return, or the two are neither aligned nor linked.
  if (kind == RL && !supplyValve.isNull()) {
    cad::Point3d at;
    const double low = std::min(start.y, k.y), high = std::max(start.y, k.y);
    if (GetBlockPosition(supplyValve, at) && at.y >= low - 1e-10 && at.y <= high + 1e-10) y = at.y;
  }
  cad::ObjectId valve;
  InsertMediumSymbol(valve, cad::Point3d(x, y, 0), std::numbers::pi / 2, kind,
                     kind == VL ? "H_STRV" : "H_701", 0.4);
  if (valve.isNull()) return {};
  // Stored per medium in the consumer's draw data, which is where the return pass finds the supply
  // valve.
  GetMediumSlot(valves, kind) = valve;
  cad::ObjectId piece;
  SchemeConnector::Instance()->InsertIntoLine(valve, line, piece);
  if (kind == RL && !supplyValve.isNull()) LinkComponentPair(supplyValve, valve, StrangGroupRecord{});
  return piece;
}

// Declared ahead because drawTeeBranches and drawChainFrom call each other.
void drawChainFrom(tStrangSide& side, const CArrayEx<tSymbolRef>& chain, int from, int mode, cad::Point3d& p,
                   const tMediumLine& medium, cad::ObjectId& riserLine, const cad::Point3d& sideStart);

// The sub-chains of the chain's tees, each from a line rising s above the tee.
void drawTeeBranches(tStrangSide& side, const CArrayEx<tSymbolRef>& chain, const cad::Point3d& p,
                     const tMediumLine& medium, const cad::Point3d& sideStart) {
  const HeatingSideState& state = heatingSideState();
  for (const tSymbolRef& ref : chain) {
    if (!ref.sub || ref.index < 0 || ref.index >= side.Symbols.GetSize()) continue;
    const tSymbol& tee = side.Symbols[ref.index];
    if (tee.Type != Symbol::kTPiece) continue;
    // The same x at which drawChainFrom ended its line to this tee, so the branch rises exactly
    // from that end. A chain never changes p.y, so the height still fits after the whole chain is
    // drawn.
    const cad::Point3d foot(symbolX(tee) + DirectionSign(tee.ConnMode) * state.offset, p.y, 0);
    cad::Point3d top = foot + cad::Vector3d(0, state.step, 0);
    DrawLine(foot, top, medium.LayerId);
    // A throwaway id, so that a branch cannot replace the riser line of the side.
    cad::ObjectId none;
    drawChainFrom(side, *ref.sub, ref.index, tee.ConnMode, top, medium, none, sideStart);
  }
}

// `from`: the tee the chain branches off (-1 from the riser); a tee of mode 4 branches both ways, each
// half of its sub-list drawn from the same point.
void drawChainFrom(tStrangSide& side, const CArrayEx<tSymbolRef>& chain, int from, int mode, cad::Point3d& p,
                   const tMediumLine& medium, cad::ObjectId& riserLine, const cad::Point3d& sideStart) {
  if (mode == 4) {
    CArrayEx<tSymbolRef> lower, upper;
    splitSymbolRefs(chain, from, lower, upper);
    // Drawing the lower half moves p, so the upper half needs its own copy of the common start.
    // Both calls pass mode 0, which keeps them from splitting again. The caller gets p from the
    // lower half.
    cad::Point3d second = p;
    drawChainFrom(side, lower, from, 0, p, medium, riserLine, sideStart);
    drawChainFrom(side, upper, from, 0, second, medium, riserLine, sideStart);
    return;
  }
  const HeatingSideState& state = heatingSideState();
  const int kind = medium.Medium;
  const cad::Point3d chainStart = p;
  SchemeConnector* joiner = SchemeConnector::Instance();
  bool first = true;
  for (int i = 0; i < chain.GetSize(); ++i) {
    const int index = chain[i].index;
    if (index < 0 || index >= side.Symbols.GetSize()) continue;
    tSymbol& symbol = side.Symbols[index];
    const bool last = i + 1 == chain.GetSize();
    // Note the sense of the value: 0 for the last symbol of the chain, 1 for those before it.
    symbol.Drawing.LastOfGroup = last ? 0 : 1;
    if (symbol.Type == Symbol::kTPiece) {
      // A tee lies on the chain's own height, so a single line with Section0 reaches it. Its
      // sub-chain is left until the end of this function.
      const cad::Point3d to(symbolX(symbol) + DirectionSign(symbol.ConnMode) * state.offset, p.y, 0);
      const cad::ObjectId line = drawTaggedLine(p, to, medium, symbol.Section0.Length);
      AddSectionRecord(kind, symbol.Section0, line, 0);
      if (first && p.isEqualTo(sideStart)) riserLine = line;
      first = false;
      p = to;
      continue;
    }
    ConnTypes::AttrList points;
    // A symbol without a drawn reference or without a point for this medium is passed over.
    // Neither p nor first changes, so the next drawable symbol connects from the same place and
    // can still count as the first.
    if (symbol.Drawing.BlockRefId.isNull() ||
        joiner->GetConnectionPoints(symbol.Drawing.BlockRefId, kind, false, points) <= 0)
      continue;
    const cad::Point3d k = points[0].Point;
    const cad::Point3d corner(k.x, p.y, 0);
    // The connection is an angle: along the chain's height with Section0, then vertically to the
    // symbol with Section1. From p = (0, 500) to k = (300, 200) the corner is (300, 500), where
    // the next symbol continues.
    const cad::ObjectId firstLine = drawTaggedLine(p, corner, medium, symbol.Section0.Length);
    const cad::ObjectId secondLine = drawTaggedLine(corner, k, medium, symbol.Section1.Length);
    const bool valves = carriesOwnValves(symbol.Type);
    // Lets the code below tell whether this symbol added a section record.
    const size_t before = drawContext().sections.size();
    cad::ObjectId valvePiece;
    if (valves) valvePiece = placeConsumerValve(symbol, secondLine, corner, k, kind);
    const int reversed = valves ? 0 : 1;
    // Symbols inside the chain record both legs separately. The last one combines them on the
    // first line when both sections are set for this medium, and without valves of its own it is
    // recorded for the supply only.
    if (!last) {
      AddSectionRecord(kind, symbol.Section0, firstLine, 0, reversed);
      AddSectionRecord(kind, symbol.Section1, secondLine, 0, reversed);
    } else if (valves || kind == VL) {
      if (symbol.Section0.IsSet(kind) && symbol.Section1.IsSet(kind)) {
        tSection merged = symbol.Section0;
        merged.Merge(symbol.Section1, true);
        AddSectionRecord(kind, merged, firstLine, 0, reversed);
      } else {
        AddSectionRecord(kind, symbol.Section0, firstLine, 0, reversed);
        AddSectionRecord(kind, symbol.Section1, secondLine, 0, reversed);
      }
    }
    // The valve's own piece of the connection carries the newest planned record.
    const std::vector<tSection>& sections = drawContext().sections;
    if (valves && kind == VL && !valvePiece.isNull() && sections.size() > before &&
        (sections.back().AddBend90Count == 0 || sections.back().Length > 0)) {
      // A copy is needed because AddSectionRecord can grow the same list, which would leave a
      // reference to its last element dangling.
      const tSection copy = sections.back();
      AddSectionRecord(kind, copy, valvePiece, 0);
    }
    if (first && state.connMode2 && from == -1) AddFittingLine(firstLine);
    if (first && chainStart.isEqualTo(sideStart)) riserLine = firstLine;
    first = false;
    // Only x moves on. The chain continues from the corner, not from the symbol's connection
    // point.
    p.x = k.x;
  }
  drawTeeBranches(side, chain, p, medium, sideStart);
}

// The groupable consumers of a side around its connection-type symbol: before it backwards, then
// behind it forwards.
std::vector<int> manifoldConsumers(const tStrangSide& side, int pivot) {
  std::vector<int> list;
  const auto take = [&](int i) {
    const tSymbol& symbol = side.Symbols[i];
    if (symbol.Type == Symbol::kTPiece || symbol.Type == Symbol::kConnType) return;
    if (symbol.Drawing.BlockRefId.isNull() || !SymbolGroups::IsGroupable(symbol)) return;
    list.push_back(i);
  };
  // With the pivot at 3 among six symbols the order is 2, 1, 0, 4, 5. connectThroughTees runs its
  // trunk to the last entry, so this order decides which consumer ends the line.
  for (int i = pivot - 1; i >= 0; --i) take(i);
  for (int i = pivot + 1; i < side.Symbols.GetSize(); ++i) take(i);
  return list;
}

// A block at the point, turned along the line it is set into, with the symbol's extended data.
cad::ObjectId setBlockIntoLine(const std::string& name, const cad::Point3d& at, int layerKind, double factor,
                               cad::ObjectId line, const std::string& xData) {
  cad::ObjectId ref;
  InsertMediumSymbol(ref, at, 0, layerKind, name, factor);
  // If the block cannot be inserted, the line stays whole and the caller gets a null id.
  if (ref.isNull()) return {};
  cad::ObjectId piece;
  SchemeConnector::Instance()->InsertIntoLine(ref, line, piece);
  if (!xData.empty()) schemecad::setXDataFromText(ref, xData);
  return ref;
}

bool lineMidpoint(cad::ObjectId line, cad::Point3d& mid) {
  cad::Point3d a, b;
  if (!GetCurveEnds(line, a, b)) return false;
  mid = a + (b - a) * 0.5;
  return true;
}

// A tagged piece of a connection registered with its planned section.
void registerPiece(int kind, const tSection& section, cad::ObjectId line) {
  WriteSectionValueXData(section.Length, line);
  AddSectionRecord(kind, section, line, 0);
}

// Tee connections: a provisional line from the manifold to the last consumer takes a tee for every other
// one; it then gives way to pieces from tee to tee, the last tee to the last consumer, and the manifold
// to the first tee.
void connectThroughTees(tStrangSide& side, const tSymbol& manifold, cad::ObjectId& connector,
                        const std::vector<int>& list, const tMediumLine& medium, double height) {
  SchemeConnector* joiner = SchemeConnector::Instance();
  const int kind = medium.Medium;
  tSymbol& lastConsumer = side.Symbols[list.back()];
  cad::ObjectId lastRef = lastConsumer.Drawing.BlockRefId;
  const cad::ObjectId trunk = joiner->Connect(connector, lastRef, kind, height, medium.LayerId);
  if (trunk.isNull()) return;
  // With a single consumer no tee is needed and the provisional line stays as the final
  // connection.
  if (list.size() == 1) {
    tSection section;
    section.Medium = kind;
    if (BuildConnectionSection(section, manifold, lastConsumer, trunk, height))
      DrawConsumerValves(lastConsumer, trunk, kind, section);
    return;
  }
  std::vector<cad::ObjectId> blocks;
  // The last consumer is left out because the trunk itself ends there. The rest keep their order,
  // so an index into blocks is also an index into list, on which the callback and the tee pairs
  // rely.
  for (size_t i = 0; i + 1 < list.size(); ++i) blocks.push_back(side.Symbols[list[i]].Drawing.BlockRefId);
  const auto tees = joiner->BranchOffTrunk(blocks, trunk, connector, lastRef, kind, medium.LayerId,
                                           [&](size_t i, cad::ObjectId branch) {
                                             tSymbol& consumer = side.Symbols[list[i]];
                                             if (consumer.Section1.IsSet(kind))
                                               DrawConsumerValves(consumer, branch, kind, consumer.Section1);
                                           });
  for (size_t t = 0; t + 1 < tees.size(); ++t) {
    // Each pair holds the consumer's position in list and its tee. The piece between two tees
    // carries Section0 of the consumer at the second one: with tees for positions 0 and 1 that is
    // the consumer at list[1].
    cad::ObjectId a = tees[t].second, b = tees[t + 1].second;
    const cad::ObjectId piece = joiner->Connect(a, b, kind, height, medium.LayerId);
    registerPiece(kind, side.Symbols[list[tees[t + 1].first]].Section0, piece);
  }
  // Without a tee the last consumer goes to the manifold itself.
  cad::ObjectId lastTee = tees.empty() ? cad::ObjectId() : tees.back().second;
  const cad::ObjectId tail =
      joiner->Connect(tees.empty() ? connector : lastTee, lastRef, kind, height, medium.LayerId);
  // Only the length of Section1 is added; the other values remain those of Section0.
  tSection tailSection = lastConsumer.Section0;
  tailSection.Length += lastConsumer.Section1.Length;
  if (!tail.isNull()) {
    WriteSectionValueXData(tailSection.Length, tail);
    DrawConsumerValves(lastConsumer, tail, kind, tailSection);
  }
  // Without tees the tail above already reaches the manifold, so there is no first piece left to
  // draw.
  if (tees.empty()) return;
  ConnTypes::AttrList open, sockets;
  joiner->CollectOpenPoints(connector, kind, joiner->IsThroughOnly(connector), open);
  joiner->CollectOpenPoints(tees.front().second, kind, true, sockets);
  int i = -1, j = -1;
  if (!SchemeConnector::FindClosestPair(open, sockets, i, j)) return;
  // The first piece also covers the manifold's own stretch: a Section0 of 3 and a manifold
  // Section1 of 1.5 give a length of 4.5.
  tSection head = side.Symbols[list[tees.front().first]].Section0;
  head.Length += manifold.Section1.Length;
  registerPiece(kind, head, joiner->ConnectPoints(open[i], sockets[j], height, medium.LayerId));
}

}  // namespace

// Returns the slot itself rather than a copy, so a caller can both read and set the line of this
// medium.
cad::ObjectId& SideConnectionLine(tStrangSide& side, int kind) {
  return SlotAt(side.Groups, MediumSlotIndex(kind)).BranchLineId;
}

// One state shared by the whole program. Its side start, offset, step and connection mode have to
// be set for the current side before DrawSymbolChain is called.
HeatingSideState& heatingSideState() {
  static HeatingSideState state;
  return state;
}

// Tests each section against its own medium and merges the two when both are set. With neither
// set, out still receives Section0 and the result is false, so check the result before using out.
bool SelectSection(const tSymbol& symbol, tSection& out) {
  const bool first = symbol.Section0.IsSet(symbol.Section0.Medium);
  const bool second = symbol.Section1.IsSet(symbol.Section1.Medium);
  if (first && second) {
    out = symbol.Section0;
    out.Merge(symbol.Section1, true);
  } else {
    out = second ? symbol.Section1 : symbol.Section0;
  }
  return first || second;
}

// Adds the lengths of the manifold's leg, the horizontal run and the consumer's leg to record, so
// pass in a fresh one. The line must start at the manifold and end at the consumer. Returns false,
// with record untouched, when its ends cannot be read.
bool BuildConnectionSection(tSection& record, const tSymbol& manifold, const tSymbol& consumer,
                            cad::ObjectId line, double level) {
  cad::Point3d start, end;
  if (!GetCurveEnds(line, start, end)) return false;
  // Planned lengths are metres; a drawn millimetre is u drawing units.
  const double metres = 0.001 / drawContext().u;
  const double a1 = manifold.Section1.Length, b0 = consumer.Section0.Length, b1 = consumer.Section1.Length;
  // Once one length is planned, the missing ones are measured from the drawing. With u = 1, a
  // planned 2 for the manifold, a run of 3000 and a rise of 500 add 2 + 3 + 0.5 = 5.5 metres. With
  // none planned, nothing is measured.
  if (a1 > 0 || b0 > 0 || b1 > 0) {
    record.Length += a1 > 0 ? a1 : (start.y - level) * metres;
    record.Length += b0 > 0 ? b0 : std::abs(end.x - start.x) * metres;
    record.Length += b1 > 0 ? b1 : (end.y - level) * metres;
  }
  for (const tSection* part : {&manifold.Section1, &consumer.Section0, &consumer.Section1})
    record.Merge(*part, true);
  return true;
}

// On return p stands at the end of the chain. riserLine is set only when the chain begins at the
// shared side start; otherwise it keeps its value.
void DrawSymbolChain(tStrangSide& side, const CArrayEx<tSymbolRef>& chain, int from, int mode,
                     cad::Point3d& p, const tMediumLine& medium, cad::ObjectId& riserLine) {
  const cad::Point3d sideStart = heatingSideState().sideStart;
  drawChainFrom(side, chain, from, mode, p, medium, riserLine, sideStart);
}

// The line's end has to be at the consumer, since the valve is placed from there. Consumers
// without valves of their own are recorded for the supply only, and for the return this does
// nothing.
void DrawConsumerValves(tSymbol& consumer, cad::ObjectId line, int kind, const tSection& section) {
  if (carriesOwnValves(consumer.Type)) {
    cad::Point3d start, end;
    if (GetCurveEnds(line, start, end)) placeConsumerValve(consumer, line, start, end, kind);
    AddSectionRecord(kind, section, line, 0);
  } else if (kind == VL) {
    AddSectionRecord(kind, section, line, 1);
  }
}

// Needs the connector block of this medium in the manifold's draw data and the consumers'
// references already drawn. If one of these is absent, the side gets no connection lines.
void DrawManifoldConnection(tStrangSide& side, const tMediumLine& medium, double height) {
  const int pivot = side.FindSymbolOfType(Symbol::kConnType);
  if (pivot < 0) return;
  tSymbol& manifold = side.Symbols[pivot];
  const int kind = medium.Medium;
  cad::ObjectId& connector = GetMediumSlot(GetManifoldDrawData(manifold)->Ids, kind);
  if (connector.isNull()) return;
  const std::vector<int> list = manifoldConsumers(side, pivot);
  if (list.empty()) return;
  SchemeConnector* joiner = SchemeConnector::Instance();
  const double step = 30 * drawContext().u;
  switch (ConnTypeFromName(manifold.BlockName)) {
    case 0: {
      // One consumer fewer than the list holds is requested: four consumers extend the manifold by
      // 3.
      if (list.size() > 1 && SchemeConnector::IsManifold(connector))
        joiner->ExtendManifold(connector, static_cast<int>(list.size()) - 1);
      for (size_t i = 0; i < list.size(); ++i) {
        tSymbol& consumer = side.Symbols[list[i]];
        // Each consumer's line runs 30 u below the one before, at 1000, 970 and 940 for u = 1, so
        // that the horizontal runs do not coincide. The same level must go into
        // BuildConnectionSection, which measures the vertical legs from it.
        const double h = height - static_cast<double>(i) * step;
        const cad::ObjectId line =
            joiner->ConnectSymbols(connector, consumer.Drawing.BlockRefId, true, kind, h, medium.LayerId);
        tSection section;
        section.Medium = kind;
        if (!line.isNull() && BuildConnectionSection(section, manifold, consumer, line, h))
          DrawConsumerValves(consumer, line, kind, section);
      }
      return;
    }
    case 3:
      connectThroughTees(side, manifold, connector, list, medium, height);
      return;
    default:
      return;  // series and ring: drawn by their own symbols
  }
}

// Sets the meter in the middle of the return line with a valve on either side, then the
// appliance's block into the supply line. Both connection lines must therefore be stored before
// this call; without a return line nothing is drawn.
void DrawMeterValves(tStrangSide& side) {
  tSymbol* meter = side.GetSymbolOfTypePtr(Symbol::kHeatMeter);
  if (!meter) return;
  const cad::ObjectId returnLine = SideConnectionLine(side, RL);
  cad::Point3d mid;
  if (!lineMidpoint(returnLine, mid)) return;
  SchemeConnector* joiner = SchemeConnector::Instance();
  cad::ObjectId rest;
  if (MoveBlockTo(meter->Drawing.BlockRefId, mid))
    joiner->InsertIntoLine(meter->Drawing.BlockRefId, returnLine, rest);
  const double u = drawContext().u;
  const double size = std::abs(meter->Drawing.ExtMax.x - meter->Drawing.ExtMin.x) / 2;
  const double n = side.Direction;
  cad::Extents3d valveBox;
  double valveSize = 0;
  if (GetBlockDefExtents(GetSymbolBlockId("H_701", 0), valveBox))
    valveSize = (valveBox.maxPoint().x - valveBox.minPoint().x) / 2 * drawContext().enlargedScale.x * 0.4;
  double valveX = mid.x;
  for (const int sign : {-1, 1}) {
    // Half the meter, half the valve and a gap of 20 u: with u = 1, 50 + 10 + 20 puts each valve
    // 80 from the middle.
    valveX = mid.x + sign * n * (20 * u + size + valveSize);
    // The meter has split the return line, so the valve behind it goes into the remaining piece.
    // Without such a piece both valves go into the original line.
    const cad::ObjectId line = sign < 0 ? returnLine : (rest.isNull() ? returnLine : rest);
    setBlockIntoLine("H_701", cad::Point3d(valveX, mid.y, 0), RL, 0.4, line, {});
  }
  if (tSymbol* appliance = side.GetSymbolOfTypePtr(Symbol::kShutOffValve)) {
    const cad::ObjectId supplyLine = SideConnectionLine(side, VL);
    cad::Point3d a, b;
    if (!GetCurveEnds(supplyLine, a, b)) return;
    // valveX still holds the value of the last pass, sign 1, so this block lines up with the valve
    // on that side of the meter.
    const cad::ObjectId ref = setBlockIntoLine(appliance->BlockName, cad::Point3d(valveX, a.y, 0), VL, 0.4,
                                               supplyLine, appliance->xData);
    if (!ref.isNull()) appliance->Drawing.BlockRefId = ref;
  }
}

// Draws the appliance's block twice, in the middle of the supply line and at the same x on the
// return line. Both lines are checked first, so a missing one leaves no single block behind. The
// symbol's own BlockRefId is not changed.
void DrawAppliancePair(tStrangSide& side) {
  tSymbol* appliance = side.GetSymbolOfTypePtr(Symbol::kShutOffValve);
  if (!appliance) return;
  const cad::ObjectId supplyLine = SideConnectionLine(side, VL);
  const cad::ObjectId returnLine = SideConnectionLine(side, RL);
  cad::Point3d mid, a, b;
  if (!lineMidpoint(supplyLine, mid) || !GetCurveEnds(returnLine, a, b)) return;
  setBlockIntoLine(appliance->BlockName, mid, VL, 0.5, supplyLine, appliance->xData);
  setBlockIntoLine(appliance->BlockName, cad::Point3d(mid.x, a.y, 0), RL, 0.5, returnLine, appliance->xData);
}
