/*
 * Splits the symbols of one side into groups for one medium: runs along the symbol list, with the
 * branches of T-pieces nested as sub-lists. BuildGroups first stores its settings in a shared
 * static state, which IsGroupable and the walk read, so two builds must not overlap. T-pieces are
 * handled first and plain runs take what is left; a visited mark keeps a symbol out of a second
 * group. Groups hold indices, so they must be rebuilt once the symbol list changes.
 */
#include "SymbolGroups.h"

#include <vector>

using SchemaData::tStrangSide;
using SchemaData::tSymbol;
using SchemaData::tSymbolRef;
using RefList = CArrayEx<tSymbolRef>;

namespace {

// What the last BuildGroups set, read by IsGroupable.
struct GroupingState {
  int netType = 0;
  int mode = 0;
  int medium = 0;
};
GroupingState& CurrentGrouping() {
  static GroupingState state;
  return state;
}

bool IsOneOfTypes(int type, std::initializer_list<int> types) {
  for (int t : types)
    if (t == type) return true;
  return false;
}

// One side's walk: which symbols are visited and how runs and branches are collected.
class GroupingWalk {
 public:
  // Keeps references to the side and the test, so both must outlive the walk, and the symbol list
  // must not grow beyond the marks sized here.
  GroupingWalk(const tStrangSide& side, const SymbolGroups::MediumTest& carries, bool modeOn)
      : side_(side), carries_(carries), modeOn_(modeOn), visited_(side.Symbols.GetSize(), false) {}

  bool Carries(const tSymbol& symbol, int medium) const {
    // With the mode on, or without a test, every symbol counts as carrying the medium.
    return modeOn_ || !carries_ || carries_(symbol, medium);
  }
  bool Visited(int k) const { return visited_[static_cast<size_t>(k)]; }

  // Walks from start in the direction, adding the symbols carrying the medium; true when the group
  // grew or a run ended at a symbol closing it. pos ends where the walk stopped.
  bool Walk(int start, int dir, int& pos, RefList& group, bool prepend) {
    const int endMode = dir > 0 ? 2 : 0;
    const int startMode = SchemaData::MirrorConnMode(endMode);
    const int before = group.GetSize();
    const int count = side_.Symbols.GetSize();
    for (int k = start;; k += dir) {
      pos = k;
      if (k < 0 || k >= count || Visited(k)) return group.GetSize() > before;
      const tSymbol& symbol = side_.Symbols[k];
      if (symbol.Is(Symbol::kTPiece)) return Branch(k, group);
      // This symbol opens a run of its own. The walk looks past it for a T-piece to join, giving
      // up at a symbol of mode 0 or 2, and otherwise stops one step before it so that it stays
      // free for another group.
      if (HasMode(symbol, startMode)) {
        for (int j = k + dir; j >= 0 && j < count && !Visited(j); j += dir) {
          const tSymbol& next = side_.Symbols[j];
          if (next.Is(Symbol::kTPiece)) return Branch(j, group);
          if (next.ConnMode == 0 || next.ConnMode == 2) break;
        }
        pos = k - dir;
        return group.GetSize() > before;
      }
      if (SymbolGroups::IsGroupable(symbol) && !SkippedBeside(symbol)) {
        if (Carries(symbol, CurrentGrouping().medium)) {
          if (prepend)
            group.InsertAt(0, tSymbolRef(k));
          else
            group.Add(tSymbolRef(k));
        }
        // Marked even when it does not carry the medium, so that later walks stop here.
        visited_[static_cast<size_t>(k)] = true;
        if (HasMode(symbol, endMode)) return true;
      }
      // Stops on the last index instead of stepping outside the list, so pos still names a symbol.
      if (k == (dir > 0 ? count - 1 : 0)) return group.GetSize() > before;
    }
  }

  // The T-piece at k joins the group; the symbols off its branch side form its sub-list.
  bool Branch(int k, RefList& group) {
    group.Add(tSymbolRef(k));
    visited_[static_cast<size_t>(k)] = true;
    // Taken after the T-piece is added, so the piece itself does not count as growth: an empty
    // group has size 1 here, and two run symbols make it 3, which returns true.
    const int after = group.GetSize();
    RefList branch;
    const tSymbol& tee = side_.Symbols[k];
    int pos = k;
    if (HasMode(tee, 3)) {
      // Mode 3 branches towards lower indices. Only if that walk succeeds does the group continue
      // beyond its end, prepended to keep list order; mode 5 does the same the other way, and mode
      // 4 branches to both sides.
      if (Walk(k - 1, -1, pos, branch, false)) Walk(pos - 1, -1, pos, group, true);
      Walk(k + 1, 1, pos, group, false);
    } else if (HasMode(tee, 5)) {
      Walk(k - 1, -1, pos, group, true);
      if (Walk(k + 1, 1, pos, branch, false)) Walk(pos + 1, 1, pos, group, false);
    } else if (tee.ConnMode == 4) {
      if (Walk(k - 1, -1, pos, branch, false)) Walk(pos - 1, -1, pos, group, true);
      if (Walk(k + 1, 1, pos, branch, false)) Walk(pos + 1, 1, pos, group, false);
    }
    // The T-piece is searched by its index, since prepended symbols have shifted it. Without a
    // branch it leaves the group; otherwise it gets a heap copy of the local branch list.
    for (int i = 0; i < group.GetSize(); ++i) {
      if (group[i].index != k) continue;
      if (branch.IsEmpty())
        group.RemoveAt(i);
      else
        group[i].sub = new RefList(branch);
      break;
    }
    return group.GetSize() > after;
  }

 private:
  bool HasMode(const tSymbol& symbol, int mode) const {
    return SchemaData::ConnModeMatches(side_.Side, 1, symbol.ConnMode, mode);
  }
  // With the mode flag on, devices that a meter or manifold of the side stands for are left out.
  bool SkippedBeside(const tSymbol& symbol) const {
    if (!modeOn_) return false;
    if (symbol.Is(Symbol::kShutOffValve))
      return side_.HasSymbolOfType(Symbol::kHeatMeter) || side_.HasSymbolOfType(Symbol::kConnType) ||
             side_.HasSymbolOfType(Symbol::kFHManifold);
    if (symbol.Is(Symbol::kHeatMeter))
      return side_.HasSymbolOfType(Symbol::kConnType) || side_.HasSymbolOfType(Symbol::kFHManifold);
    if (symbol.Is(Symbol::kFreeFlowValve))
      return side_.HasSymbolOfType(Symbol::kWaterMeter) || side_.HasSymbolOfType(Symbol::kControlValve) ||
             side_.HasSymbolOfType(Symbol::kConnType);
    return false;
  }

  const tStrangSide& side_;
  const SymbolGroups::MediumTest& carries_;
  bool modeOn_;
  std::vector<bool> visited_;
};

// A sub-list counts one level deeper than its group. maxDepth is only ever raised, so the caller
// has to set its starting value.
void RaiseGroupDepth(const RefList& group, int level, int& maxDepth) {
  if (level > maxDepth) maxDepth = level;
  for (const tSymbolRef& ref : group)
    if (ref.sub) RaiseGroupDepth(*ref.sub, level + 1, maxDepth);
}

}  // namespace

namespace SymbolGroups {

bool IsGroupable(const tSymbol& symbol) {
  const GroupingState& state = CurrentGrouping();
  const int type = symbol.Type;
  if (state.netType == 0) {
    // The mode narrows the excluded types: for net type 0, type 12 is refused with mode 0 but
    // otherwise goes on to the validity test.
    if (state.mode == 0 ? IsOneOfTypes(type, {10, 12, 13, 15, 16}) : IsOneOfTypes(type, {10, 13}))
      return false;
  } else if (state.netType == 1) {
    if (state.mode == 0 ? IsOneOfTypes(type, {30, 34, 35, 38, 50}) : IsOneOfTypes(type, {30, 35, 50}))
      return false;
    // These types are accepted without the validity test below.
    if (IsOneOfTypes(type, {31, 32, 33, 36, 37})) return true;
  }
  return symbol.IsValid();
}

void BuildGroups(tStrangSide& side, int netType, int medium, int mode, const MediumTest& carries) {
  CArrayEx<RefList>& list = side.Groups[SchemaData::MediumFlagToIndex(medium)].Groups;
  list.RemoveAll();
  // Must be set before any walk, which reads the medium and the type rules from here.
  CurrentGrouping() = {netType, mode, medium};
  GroupingWalk walk(side, carries, mode != 0);
  const int count = side.Symbols.GetSize();

  // These cases need no branches: all matching symbols except T-pieces form one flat group, which
  // is added even when empty.
  if ((netType == 0 && medium == SchemaData::SW) || netType == 2) {
    RefList group;
    for (int i = 0; i < count; ++i) {
      const tSymbol& symbol = side.Symbols[i];
      if (IsGroupable(symbol) && !symbol.Is(Symbol::kTPiece) && walk.Carries(symbol, medium))
        group.Add(tSymbolRef(i));
    }
    list.Add(group);
    return;
  }

  // T-pieces go first, so that their branches claim symbols before a plain run can take them.
  for (int i = 0; i < count; ++i) {
    if (walk.Visited(i) || !side.Symbols[i].Is(Symbol::kTPiece)) continue;
    RefList group;
    walk.Branch(i, group);
    list.Add(group);
  }
  for (int i = 0; i < count; ++i) {
    const tSymbol& symbol = side.Symbols[i];
    if (walk.Visited(i) || !IsGroupable(symbol) || !walk.Carries(symbol, medium)) continue;
    // Behind the last group that ends before this symbol.
    int at = 0;
    // With groups ending at indices 2 and 9, a run starting at 5 gets position 1 and lands between
    // them.
    for (int g = 0; g < list.GetSize(); ++g)
      if (!list[g].IsEmpty() && list[g][list[g].GetSize() - 1].index < i) at = g + 1;
    RefList group;
    int pos = i;
    if (!walk.Walk(i, 1, pos, group, false)) continue;
    list.InsertAt(at, group);
    // Continues behind the run just collected.
    if (pos > i) i = pos;
  }
}

void ForEachGroup(const tStrangSide& side, int medium, int& maxDepth) {
  const CArrayEx<RefList>& list = side.Groups[medium == SchemaData::SW ? 3 : 0].Groups;
  // The count of groups is the starting level, so three groups, one of them with a single branch
  // level, give a depth of 4.
  for (const RefList& group : list) RaiseGroupDepth(group, list.GetSize(), maxDepth);
}

}  // namespace SymbolGroups
