// The outlets of a drinking-water manifold and of a decentral water heater, by the connection kind of the
// side's connection-type symbol: one line per draw-off point, a series, a ring or a trunk with tees.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "HeatingScheme.h"
#include "SanitaryScheme.h"
#include "SchemeConnector.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "SymbolGroups.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <vector>

using namespace SchemaData;

namespace {

// The outlet step between neighbouring outlet levels.
constexpr double kOutletStep = 33;

// Writes the length on the line and books the section for it. A null line is ignored, so callers
// may pass on a connection that could not be drawn.
void recordOutletSection(int medium, const tSection& section, cad::ObjectId line) {
  if (line.isNull()) return;
  SetSectionLength(medium, section.Length, line);
  AddSectionRecord(medium, section, line, 0);
}

// The side's symbols a connection feeds, by index: first those before `pivot` (backwards), then those
// behind it (forwards).
std::vector<int> outletList(const tStrangSide& side, int pivot, int medium, bool keepConnTypes) {
  // The order matters, because the series and the tee chain follow it. With the pivot at 3 of six
  // symbols the list runs 2, 1, 0, 4, 5; with a pivot of -1 the first loop is empty and the whole
  // side is taken from index 0 upwards.
  std::vector<int> list;
  const auto take = [&](int i) {
    const tSymbol& symbol = side.Symbols[i];
    if (symbol.Type == Symbol::kTPiece || (!keepConnTypes && symbol.Type == Symbol::kConnType)) return;
    if (symbol.Drawing.BlockRefId.isNull() || !SymbolGroups::IsGroupable(symbol)) return;
    if (SymbolTakesMedium(symbol, medium)) list.push_back(i);
  };
  for (int i = pivot - 1; i >= 0; --i) take(i);
  for (int i = pivot + 1; i < side.Symbols.GetSize(); ++i) take(i);
  return list;
}

// A trunk from `from` (its drawn connector `fromRef`) to the last listed symbol with a tee for every other
// one; the trunk is then replaced by pieces between the tees. One symbol, or circulation, keeps the trunk.
void drawTeeChain(tStrangSide& side, int from, cad::ObjectId& fromRef, const std::vector<int>& list,
                  const SanitarySlotRun& slot, double level, bool viaManifold) {
  if (list.empty()) return;
  const int m = slot.medium;
  // Circulation has no connection points of its own here: it is joined at those for hot water,
  // while its sections are still booked under TWZ.
  const int mask = m == TWZ ? TWW : m;
  SchemeConnector* connector = SchemeConnector::Instance();
  tSymbol& last = side.Symbols[list.back()];
  cad::ObjectId lastRef = last.Drawing.BlockRefId;
  const cad::ObjectId trunk = viaManifold
                                  ? connector->ConnectSymbols(fromRef, lastRef, true, mask, level, slot.layer)
                                  : connector->Connect(fromRef, lastRef, mask, level, slot.layer);
  if (trunk.isNull()) return;
  // The trunk stays as the final line here. Without planned data on the way it remains drawn but
  // gets no section record.
  if (list.size() == 1 || m == TWZ) {
    tSection sec;
    sec.Medium = m;
    if (SumChainSection(sec, side, from, list.back(), trunk, level)) recordOutletSection(m, sec, trunk);
    return;
  }
  std::vector<cad::ObjectId> blocks;
  // The last symbol is left out because the trunk itself ends there; the others each get a branch,
  // which carries the symbol's own Section1 when that is set.
  for (size_t i = 0; i + 1 < list.size(); ++i) blocks.push_back(side.Symbols[list[i]].Drawing.BlockRefId);
  const auto teesSet = connector->BranchOffTrunk(blocks, trunk, fromRef, lastRef, mask, slot.layer,
                                                 [&](size_t i, cad::ObjectId branch) {
                                                   const tSymbol& symbol = side.Symbols[list[i]];
                                                   if (symbol.Section1.IsSet(m))
                                                     recordOutletSection(m, symbol.Section1, branch);
                                                 });
  std::vector<std::pair<int, cad::ObjectId>> tees;
  // The returned index counts positions in the list, so it is turned back into the symbol's index
  // on the side, which the section sums below need.
  for (const auto& [i, tee] : teesSet) tees.emplace_back(list[i], tee);
  // The pieces: source to the first tee, tee to tee, the last tee to the last symbol.
  int previous = from;
  cad::ObjectId previousRef = fromRef;
  // One piece more than there are tees: with tees at symbols 2 and 3 and the last symbol 4,
  // starting from 1, the pieces are 1 to 2, 2 to 3 and 3 to 4. With no tee set a single piece runs
  // from the source to the last symbol.
  for (size_t i = 0; i <= tees.size(); ++i) {
    const bool toLast = i == tees.size();
    const int next = toLast ? list.back() : tees[i].first;
    cad::ObjectId nextRef = toLast ? lastRef : tees[i].second;
    const cad::ObjectId piece =
        previous == from && viaManifold
            ? connector->ConnectSymbols(previousRef, nextRef, true, mask, level, slot.layer)
            : connector->Connect(previousRef, nextRef, mask, level, slot.layer);
    tSection sec;
    sec.Medium = m;
    SumSectionRange(side, previous, next, sec);
    if (previous == from || toLast) {
      const tSymbol& end = side.Symbols[next];
      sec.Length += end.Section1.Length;
      sec.Merge(end.Section1, true);
    }
    if (!piece.isNull() && sec.IsSet(m)) recordOutletSection(m, sec, piece);
    previous = next;
    previousRef = nextRef;
  }
}

}  // namespace

// Adds up the planned sections between two symbols of a side for one drawn line. The caller must
// set out.Medium beforehand, since it decides which sections count. The result tells whether
// planned data was found, so out may hold a measured length even when it is false; for an
// unreadable line or an index out of range out stays untouched.
bool SumChainSection(tSection& out, const tStrangSide& side, int from, int to, cad::ObjectId line,
                     double level) {
  cad::Point3d start, end;
  if (!GetCurveEnds(line, start, end)) return false;
  if (from < 0 || to < 0 || from >= side.Symbols.GetSize() || to >= side.Symbols.GetSize()) return false;
  const double u = drawContext().u;
  const int m = out.Medium;
  // Scales the drawn height between the line's start and its level to a section length: with u =
  // 1, a start at 500 and a level of 200 the drop is 0.3. It stands in wherever an end symbol has
  // no planned Section1 length.
  const double drop = (start.y - level) * 0.001 / u;
  const tSymbol& first = side.Symbols[from];
  const tSymbol& last = side.Symbols[to];
  out.Length += first.Section1.Length > 0 ? first.Section1.Length : drop;
  // Planned data anywhere on the way counts, not only on the last pair.
  bool data = first.Section1.IsSet(m) || last.Section1.IsSet(m);
  const int step = to >= from ? 1 : -1;
  for (int i = from; i != to; i += step) {
    const tSymbol& a = side.Symbols[i];
    const tSymbol& b = side.Symbols[i + step];
    // Section0 of a symbol describes the way to its neighbour with the lower index, so the higher
    // one of each pair is read whichever way the chain runs. From 2 to 4 and from 4 to 2 alike,
    // the sections of symbols 3 and 4 are used.
    const tSymbol& higher = step > 0 ? b : a;
    if (higher.Section0.IsSet(m)) {
      out.Length += higher.Section0.Length;
      out.Merge(higher.Section0, true);
      data = true;
    } else {
      out.Length += a.Drawing.InsertPoint.distanceTo(b.Drawing.InsertPoint) * 0.001 / u;
    }
  }
  out.Length += last.Section1.Length > 0 ? last.Section1.Length : drop;
  out.Merge(first.Section1, true);
  out.Merge(last.Section1, true);
  return data;
}

// Joins the draw-off points of a side to its manifold for one medium. Kind 0 gives each symbol a
// line of its own, kind 3 a trunk with tees, and the other kinds a series, which kind 2 closes to
// a ring for cold water. Without a connection-type symbol, or without a connector for this medium,
// nothing is drawn.
void ConnectManifoldOutlets(tStrangSide& side, const SanitarySlotRun& slot, double level, bool controlValve) {
  (void)controlValve;
  const int pivot = side.FindSymbolOfType(Symbol::kConnType);
  if (pivot < 0) return;
  tSymbol& manifold = side.Symbols[pivot];
  const int m = slot.medium;
  cad::ObjectId& connector = GetMediumSlot(GetManifoldDrawData(manifold)->Ids, m);
  if (connector.isNull()) return;
  const double step = kOutletStep * drawContext().u;
  const int mask = m == TWZ ? TWW : m;
  SchemeConnector* joiner = SchemeConnector::Instance();
  const bool viaManifold = SchemeConnector::IsManifold(connector);
  const std::vector<int> list = outletList(side, pivot, mask, false);
  const int kind = ConnTypeFromName(manifold.BlockName);
  if (kind == 0) {
    // The manifold is lengthened by one outlet fewer than there are symbols, before any line is
    // drawn, so that each line finds an outlet.
    if (list.size() > 1 && viaManifold) joiner->ExtendManifold(connector, static_cast<int>(list.size()) - 1);
    for (size_t i = 0; i < list.size(); ++i) {
      tSymbol& consumer = side.Symbols[list[i]];
      // Each line runs one step lower than the one before, so that they do not lie on each other:
      // with u = 1 the levels are level, level - 33, level - 66 and so on.
      const double height = level - static_cast<double>(i) * step;
      const cad::ObjectId line =
          joiner->ConnectSymbols(connector, consumer.Drawing.BlockRefId, true, mask, height, slot.layer);
      tSection sec;
      sec.Medium = m;
      if (!line.isNull() && BuildConnectionSection(sec, manifold, consumer, line, height))
        recordOutletSection(m, sec, line);
    }
    return;
  }
  if (kind == 3) {
    drawTeeChain(side, pivot, connector, list, slot, level, viaManifold);
    return;
  }
  // A series (or a ring): the manifold to the first symbol that can be joined, then pair by pair.
  std::vector<int> joined;
  for (int index : list) {
    tSymbol& symbol = side.Symbols[index];
    // Symbols before the manifold are reached one step higher than those behind it, which keeps
    // the two directions apart.
    const double height = index < pivot ? level + step : level;
    cad::ObjectId ref = symbol.Drawing.BlockRefId;
    cad::ObjectId line;
    if (joined.empty())
      line = viaManifold ? joiner->ConnectSymbols(connector, ref, true, mask, height, slot.layer)
                         : joiner->Connect(connector, ref, mask, height, slot.layer);
    else
      line = joiner->Connect(side.Symbols[joined.back()].Drawing.BlockRefId, ref, mask, height, slot.layer);
    // A symbol that cannot be joined is passed over and the next line starts from the last joined
    // one; SumChainSection then also counts the sections beside the skipped symbol.
    if (line.isNull()) continue;
    tSection sec;
    sec.Medium = m;
    if (SumChainSection(sec, side, joined.empty() ? pivot : joined.back(), index, line, height))
      recordOutletSection(m, sec, line);
    joined.push_back(index);
  }
  if (m == TWZ || kind != 2 || m != TWK || joined.empty()) return;
  // The ring closes from the manifold to the farthest joined symbol behind it (else before it).
  int target = -1;
  // With the manifold at 3 and 2, 1, 4, 5 joined the target is 5; with only 2 and 1 joined it is
  // 1, the lowest index.
  for (int index : joined)
    if (index > pivot && index > target) target = index;
  if (target < 0)
    for (int index : joined)
      if (target < 0 || index < target) target = index;
  const cad::ObjectId ringLayer = GetMediumLayer("S", "ZEICHNEN", "TWR");
  // The closing line runs one step below the series, on a layer of its own, while its section is
  // booked under the slot's medium.
  const double height = level - step;
  ConnTypes::AttrList from, to;
  joiner->CollectOpenPoints(connector, mask, !viaManifold, from);
  // All outlets may already be taken by the series; a manifold then gets one more and its open
  // points are collected again. If there is still no matching pair the ring stays open.
  if (from.IsEmpty() && viaManifold && joiner->AddManifoldOutlet(connector))
    joiner->CollectOpenPoints(connector, mask, false, from);
  joiner->GetConnectionPoints(side.Symbols[target].Drawing.BlockRefId, mask, false, to);
  int i = -1, j = -1;
  if (!SchemeConnector::FindClosestPair(from, to, i, j)) return;
  const cad::ObjectId ring = joiner->ConnectPoints(from[i], to[j], height, ringLayer);
  tSection sec;
  sec.Medium = m;
  if (!ring.isNull() && SumChainSection(sec, side, pivot, target, ring, height))
    recordOutletSection(m, sec, ring);
}

// Joins the hot-water symbols of a side without going through a manifold; the connection-type
// symbol only supplies the kind. Kind 3 gives a trunk with tees, anything else, including a side
// without such a symbol, a series in index order.
void ConnectHeaterOutlets(tStrangSide& side, const SanitarySlotRun& hotSlot, double level) {
  std::vector<int> list = outletList(side, -1, TWW, false);
  if (list.empty()) return;
  const int manifold = side.FindSymbolOfType(Symbol::kConnType);
  const int kind = manifold >= 0 ? ConnTypeFromName(side.Symbols[manifold].BlockName) : 0;
  SchemeConnector* joiner = SchemeConnector::Instance();
  if (kind == 3) {
    // The first symbol acts as the source of the trunk and must leave the list, or it would get a
    // tee to itself. If it was the only one, the empty list ends the chain at once.
    const int first = list.front();
    cad::ObjectId firstRef = side.Symbols[first].Drawing.BlockRefId;
    list.erase(list.begin());
    drawTeeChain(side, first, firstRef, list, hotSlot, level, false);
    return;
  }
  // Writing the bound as i + 1 keeps it valid for the unsigned size; a single symbol has no pair
  // and gets no line.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    cad::ObjectId a = side.Symbols[list[i]].Drawing.BlockRefId,
                  b = side.Symbols[list[i + 1]].Drawing.BlockRefId;
    const cad::ObjectId line = joiner->Connect(a, b, TWW, level, hotSlot.layer);
    tSection sec;
    sec.Medium = TWW;
    if (!line.isNull() && SumChainSection(sec, side, list[i], list[i + 1], line, level))
      recordOutletSection(TWW, sec, line);
  }
}
