/*
 * Checks how the symbols on one side of a riser are gathered into groups for a medium. A helper
 * builds a side from a short table, BuildGroups fills the side's group list for that medium, and
 * the result is turned into text such as "1(0) 2" for comparison. The numbers are positions in the
 * table, because symbols are appended in that order. ForEachGroup is tested on groups put together
 * by hand, so it does not depend on BuildGroups.
 */
#include "SymbolGroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SchemaData;

namespace {

struct GroupSymbol {
  int type;
  const char* block;
  int connMode;
};

tStrangSide MakeGroupSide(int sideIndex, const std::vector<GroupSymbol>& symbols) {
  tStrangSide side(sideIndex);
  for (const GroupSymbol& s : symbols) {
    tSymbol symbol;
    symbol.Type = s.type;
    symbol.BlockName = s.block;
    symbol.ConnMode = s.connMode;
    side.AppendSymbol(symbol);
  }
  return side;
}

// The references of a group as text: "1(0) 2" for a reference 1 with the branch {0}, then 2.
std::string GroupText(const CArrayEx<tSymbolRef>& group) {
  std::string text;
  for (const tSymbolRef& ref : group) {
    if (!text.empty()) text += ' ';
    text += std::to_string(ref.index);
    // A branch is itself a list of references, so the function calls itself and nested branches
    // give nested brackets.
    if (ref.sub) text += "(" + GroupText(*ref.sub) + ")";
  }
  return text;
}

std::vector<std::string> GroupTexts(const tStrangSide& side, int medium) {
  std::vector<std::string> texts;
  for (const auto& group : side.Groups[MediumFlagToIndex(medium)].Groups) texts.push_back(GroupText(group));
  return texts;
}

// Of the five symbols, 0 is a T-piece without a branch, 2 has no block name and 3 is turned down
// by the medium test. That leaves 1 and 4, and the gaps between them do not split the group.
TEST(SymbolGroups, AGasSideIsOneGroupOfTheGroupableSymbolsCarryingGas) {
  tStrangSide side = MakeGroupSide(kRight, {{Symbol::kTPiece, "T", 3},
                                            {0, "G_Hahn", 1},
                                            {0, "", 1},
                                            {Symbol::kGasMeter, "G_Zaehler", 1},
                                            {Symbol::kType50, "G_Therme", 1}});
  // The meter carries no gas for this drawing.
  auto carries = [](const tSymbol& s, int medium) { return medium == GAS && s.BlockName != "G_Zaehler"; };
  SymbolGroups::BuildGroups(side, 2, GAS, 0, carries);
  EXPECT_EQ(GroupTexts(side, GAS), (std::vector<std::string>{"1 4"}));
}

// Without the flag the meter is passed over but does not end the run, so its neighbours 0 and 2
// still form one group.
TEST(SymbolGroups, AWaterMeterJoinsAGroupOnlyWithTheModeFlag) {
  const struct {
    int mode;
    std::vector<std::string> groups;
  } cases[] = {{0, {"0 2"}}, {1, {"0 1 2"}}};
  for (const auto& c : cases) {
    tStrangSide side =
        MakeGroupSide(kRight, {{0, "Ventil", 1}, {Symbol::kWaterMeter, "Zaehler", 1}, {0, "Zapf", 1}});
    SymbolGroups::BuildGroups(side, 0, TWK, c.mode);
    EXPECT_EQ(GroupTexts(side, TWK), c.groups) << "mode " << c.mode;
  }
}

TEST(SymbolGroups, ALoneRadiatorWithoutBlockFormsAGroupWithTheModeFlag) {
  tStrangSide side = MakeGroupSide(kLeft, {{Symbol::kRadiator, "", -1}});
  SymbolGroups::BuildGroups(side, 1, VL, 1, [](const tSymbol&, int) { return false; });
  EXPECT_EQ(GroupTexts(side, VL), (std::vector<std::string>{"0"}));
  // Without the flag the drawing's medium test decides.
  SymbolGroups::BuildGroups(side, 1, VL, 0, [](const tSymbol&, int) { return false; });
  EXPECT_TRUE(GroupTexts(side, VL).empty());
}

// The symbol before the T-piece becomes its branch. If that symbol has no block name the branch is
// empty, and then the T-piece is dropped too, leaving only "2".
TEST(SymbolGroups, ATPieceKeepsItsReferenceOnlyWithABranch) {
  const struct {
    const char* branchBlock;
    std::vector<std::string> groups;
  } cases[] = {{"Ventil", {"1(0) 2"}}, {"", {"2"}}};
  for (const auto& c : cases) {
    tStrangSide side =
        MakeGroupSide(kRight, {{0, c.branchBlock, 1}, {Symbol::kTPiece, "T", 3}, {0, "Zapf", 1}});
    SymbolGroups::BuildGroups(side, 0, TWK, 0);
    EXPECT_EQ(GroupTexts(side, TWK), c.groups) << "branch '" << c.branchBlock << "'";
  }
}

TEST(SymbolGroups, RunsEndAtTheirClosingSymbolsAndLeftSidesAreMirrored) {
  // On the right side mode 2 closes a run walking forward; on the left side mode 0 does.
  tStrangSide right = MakeGroupSide(kRight, {{0, "A", 1}, {0, "B", 2}, {0, "C", 1}});
  // The closing symbol still belongs to the run it ends: B at position 1 closes "0 1", and C
  // begins a new group.
  SymbolGroups::BuildGroups(right, 0, TWW, 0);
  EXPECT_EQ(GroupTexts(right, TWW), (std::vector<std::string>{"0 1", "2"}));
  tStrangSide left = MakeGroupSide(kLeft, {{0, "A", 1}, {0, "B", 0}, {0, "C", 1}});
  SymbolGroups::BuildGroups(left, 0, TWW, 0);
  EXPECT_EQ(GroupTexts(left, TWW), (std::vector<std::string>{"0 1", "2"}));
}

TEST(SymbolGroups, ForEachGroupRaisesTheDepthByTheBranchNesting) {
  tStrangSide side(kRight);
  CArrayEx<tSymbolRef> plain, branched;
  plain.Add(tSymbolRef(0));
  tSymbolRef tee(1);
  // Reference 1 gets a branch holding reference 2, which makes this group one level deeper than
  // the plain one.
  tee.sub = new CArrayEx<tSymbolRef>();
  tee.sub->Add(tSymbolRef(2));
  branched.Add(tee);
  side.Groups[0].Groups.Add(plain);
  side.Groups[0].Groups.Add(branched);
  // The depth goes in and out through the same variable. It is raised from 0 to 3 here, a larger
  // starting value is kept, and a medium without groups leaves it as it was.
  int depth = 0;
  SymbolGroups::ForEachGroup(side, TWK, depth);
  EXPECT_EQ(depth, 3);
  depth = 5;
  SymbolGroups::ForEachGroup(side, TWK, depth);
  EXPECT_EQ(depth, 5);  // never lowered
  depth = 1;
  SymbolGroups::ForEachGroup(side, SW, depth);  // list 3 is empty
  EXPECT_EQ(depth, 1);
}

}  // namespace
