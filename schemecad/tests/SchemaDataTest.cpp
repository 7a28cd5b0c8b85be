/*
 * Checks the in-memory model of a pipe schema: how names map to symbol types, how a side keeps its
 * symbols ordered by slot, and how symbols, sections, positions and extents are copied, compared,
 * merged or stored. Several tests run a table of inputs with the expected result beside each. The
 * type map is shared by the whole module and grows on lookup, so the test that touches it uses a
 * fixture which rebuilds it before and after. Symbols are reached through a side's list, whose
 * slot numbers, not list indices, say where a symbol sits.
 */
#include "SchemaData.h"
#include "SymbolDrawData.h"
#include "cad/ResBuf.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SchemaData;

namespace {

// The map learns names: every test starts and ends with the module's own entries.
class SymbolTypeMapTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSymbolTypeMap(); }
  void TearDown() override { InitSymbolTypeMap(); }
};

std::vector<int> slotsOf(const tStrangSide& side) {
  std::vector<int> slots;
  for (const tSymbol& symbol : side.Symbols) slots.push_back(symbol.Slot);
  return slots;
}

// Slots are written as given, without sorting, so callers pass them in ascending order. The name
// "S" plus the slot tells a symbol placed here from an empty one that the tested call creates.
tStrangSide sideWithSlots(std::initializer_list<int> slots) {
  tStrangSide side(kLeft);
  for (int slot : slots) {
    tSymbol symbol;
    symbol.Slot = slot;
    symbol.SetBlockName("S" + std::to_string(slot));
    side.Symbols.Add(symbol);
  }
  return side;
}

}  // namespace

TEST_F(SymbolTypeMapTest, NamesGiveTheirTypesAndUnknownNamesAreClassifiedOnce) {
  EXPECT_EQ(SymbolTypeMapSize(), 74);
  // The two rows spelled connType_x and ConnType_x expect 0 and 14, so case matters there, while
  // both kessel rows give 30 whether the prefix is in capitals or not.
  struct Case {
    const char* name;
    int type;
  } cases[] = {{"X_KESSELKomponente_V", 30},
               {"x_kessel1", 30},
               {"connType_x", 0},
               {"ConnType_x", 14},
               {"Radiator7", 31},
               {"TPeace2", 1},
               {"WZ", 12},
               {"G_AEH1_GS", 53},
               {"OutsideBuilding", 55},
               {"", 0},
               {"Nobody", 0}};
  for (const Case& c : cases) EXPECT_EQ(SymbolTypeFromName(c.name), c.type) << c.name;
  // Seven new names entered (the empty one is not), and a second lookup enters nothing.
  EXPECT_EQ(SymbolTypeMapSize(), 74 + 7);
  // "Nobody" has type 0 but was still entered by the loop, so the lookup by block name finds it
  // and the size stays at 81.
  EXPECT_EQ(SymbolTypeFromBlockName("Nobody"), 0);
  EXPECT_EQ(SymbolTypeMapSize(), 74 + 7);
}

TEST(SchemaSide, SlotsStaySortedThroughInsertRemoveAndGet) {
  // Each op changes the side in place and after holds the slots left. Inserting at 5 into {5, 6}
  // pushes both up to 6 and 7. Removing 3 with true closes the gap, so 4 and 6 become 3 and 5,
  // even if slot 3 was empty; with false the others keep their slots. GetSymbol(5) adds an invalid
  // symbol between 2 and 7 when slot 5 is free. AppendSymbol returns the list index and takes the
  // last slot plus one.
  struct Case {
    std::initializer_list<int> before;
    void (*op)(tStrangSide&);
    std::vector<int> after;
  } cases[] = {
      {{5, 6}, [](tStrangSide& s) { EXPECT_EQ(s.InsertSymbolAt(5), 0); }, {5, 6, 7}},
      {{1, 3, 4, 6}, [](tStrangSide& s) { s.RemoveSymbol(3, true); }, {1, 3, 5}},
      {{1, 4, 6}, [](tStrangSide& s) { s.RemoveSymbol(3, true); }, {1, 3, 5}},
      {{1, 3, 4}, [](tStrangSide& s) { s.RemoveSymbol(3, false); }, {1, 4}},
      {{2, 7}, [](tStrangSide& s) { EXPECT_FALSE(s.GetSymbol(5).IsValid()); }, {2, 5, 7}},
      {{2, 5}, [](tStrangSide& s) { EXPECT_EQ(s.GetSymbol(5).BlockName, "S5"); }, {2, 5}},
      {{}, [](tStrangSide& s) { EXPECT_EQ(s.AppendSymbol(tSymbol()), 0); }, {0}},
      {{4}, [](tStrangSide& s) { EXPECT_EQ(s.AppendSymbol(tSymbol()), 1); }, {4, 5}},
  };
  for (const Case& c : cases) {
    tStrangSide side = sideWithSlots(c.before);
    c.op(side);
    EXPECT_EQ(slotsOf(side), c.after);
  }
  // On a const side a failed search adds nothing: an absent type gives a symbol with slot -1, and
  // index 9 in a list of one gives an invalid symbol.
  const tStrangSide side = sideWithSlots({2});
  EXPECT_EQ(side.GetSymbolOfType(31).Slot, -1);
  EXPECT_FALSE(side.GetSymbolAt(9).IsValid());
}

TEST(SchemaSymbol, ConnectionModeFollowsInTheNamesOfRadiatorsAndTPieces) {
  tSymbol radiator;
  radiator.SetBlockName("Radiator");
  radiator.SetConnMode(1);
  EXPECT_EQ(radiator.BlockName, "Radiator1");
  // The new mode replaces the digit already in the name; appending it would give Radiator14.
  radiator.SetConnMode(4);
  EXPECT_EQ(radiator.BlockName, "Radiator4");

  tSymbol eleven;
  eleven.SetBlockName("TPeace11");
  // The field is set directly, which leaves the name at TPeace11. SetConnMode must then replace
  // both digits, giving TPeace2 and not TPeace12.
  eleven.ConnMode = 1;
  eleven.SetConnMode(2);
  EXPECT_EQ(eleven.BlockName, "TPeace2");

  // Names outside the two families keep their text, but the mode is still stored.
  tSymbol pump;
  pump.SetBlockName("H_PUMPE");
  pump.SetConnMode(3);
  EXPECT_EQ(pump.BlockName, "H_PUMPE");
  EXPECT_EQ(pump.ConnMode, 3);
}

TEST(SchemaSymbol, CopiesAndAssignmentsCarryTheRecordAndSubElementsOrNone) {
  tSymbol radiator;
  radiator.SetBlockName("Radiator1");
  radiator.RadiatorBytes()[0] = 'A';
  radiator.SetSubElement(tSymbol());
  tSymbol copy(radiator);
  // Changing the copy's bytes must not reach the original, so the record has to be duplicated, not
  // shared. The sub-element is checked the same way by comparing the two pointers.
  copy.Extra[0] = 'B';
  EXPECT_EQ(radiator.Extra[0], 'A');
  EXPECT_EQ(copy.Extra.size(), static_cast<size_t>(kRadiatorRecordSize));
  ASSERT_TRUE(copy.SubElements);
  EXPECT_NE(copy.SubElements.get(), radiator.SubElements.get());

  // Assigning an empty symbol must also clear what the target held, or the old radiator record and
  // sub-element would survive.
  copy = tSymbol();
  EXPECT_TRUE(copy.Extra.empty());
  EXPECT_FALSE(copy.SubElements);

  tSymbol manifold;
  manifold.SetBlockName("FHManifold");
  EXPECT_EQ(manifold.ManifoldBytes()[kManifoldDataFlagOffset], 1);
  tSymbol tank;
  EXPECT_EQ(tank.HotWaterTank().Valve, 1);
  EXPECT_EQ(tank.HotWaterTank().Pump, 1);
}

namespace {
// Ids that only need to differ; never opened.
cad::ObjectId standInId(int n) {
  // The array is static so that the same n gives the same id on every call, which the comparisons
  // below rely on; n must be 0 to 2.
  static char slots[3];
  return cad::ObjectId(reinterpret_cast<cad::ObjectSlot*>(&slots[n]));
}
}  // namespace

// A side's list moves its symbols when it grows, takes one in front or loses one: what the drawing
// keeps on them moves along; a copy still starts with the drawn reference only.
TEST(SchemaSymbol, DrawingDataMovesWithTheSymbolWhenItsSideChanges) {
  tStrangSide side(kRight);
  side.AppendSymbol(tSymbol());
  side.AppendSymbol(tSymbol());
  tSymbol& drawn = side.Symbols[1];
  drawn.Drawing.BlockRefId = standInId(0);
  drawn.Drawing.InsertPoint = cad::Point3d(10, 20, 0);
  drawn.Drawing.ExtMax = cad::Point3d(30, 40, 0);
  drawn.Drawing.DrawData = std::make_unique<CSymbolDrawData>();
  drawn.Drawing.DrawData->Ids = {standInId(1), standInId(2)};
  // Growing the list may move its elements, so the reference drawn must not be used from here on.
  // The drawn symbol starts in slot 1; the insert at 0 pushes it to 2 and the two removals bring
  // it to 0, where FindSymbol looks for it.
  for (int i = 0; i < 40; ++i) side.AppendSymbol(tSymbol());
  side.InsertSymbolAt(0);
  side.RemoveSymbol(0, true);
  side.RemoveSymbol(0, true);
  const tSymbol& kept = side.Symbols[side.FindSymbol(0)];
  EXPECT_EQ(kept.Drawing.BlockRefId, standInId(0));
  EXPECT_TRUE(kept.Drawing.InsertPoint.isEqualTo(cad::Point3d(10, 20, 0)));
  EXPECT_TRUE(kept.Drawing.ExtMax.isEqualTo(cad::Point3d(30, 40, 0)));
  ASSERT_TRUE(kept.Drawing.DrawData);
  EXPECT_EQ(kept.Drawing.DrawData->Ids, (std::vector<cad::ObjectId>{standInId(1), standInId(2)}));

  const tSymbol copy(kept);
  EXPECT_EQ(copy.Drawing.BlockRefId, standInId(0));
  EXPECT_FALSE(copy.Drawing.DrawData);
  EXPECT_TRUE(copy.Drawing.InsertPoint.isEqualTo(cad::Point3d()));
}

TEST(SchemaSection, IsSetByLengthBendsMaterialOrTheMediumsDimension) {
  struct Case {
    tSection section;
    int medium;
    bool set;
  };
  // Bends and an own material count whatever the medium, and material index 0 is a real choice
  // once UseDefaultMat is 0. Dim[1] counts for medium 16 and for 0, but not for 8 or 32.
  tSection bends;
  bends.AddBend90Count = 1;
  tSection material;
  material.UseDefaultMat = 0;
  material.MatInd = 0;
  tSection hotDim;
  hotDim.Dim[1] = 2;
  const Case cases[] = {{tSection(), 0, false}, {bends, 8, true},  {material, 8, true}, {material, 32, true},
                        {hotDim, 16, true},     {hotDim, 0, true}, {hotDim, 8, false},  {hotDim, 32, false}};
  for (const Case& c : cases) EXPECT_EQ(c.section.IsSet(c.medium), c.set) << c.medium;
}

TEST(SchemaSection, MergeAndEquality) {
  tSection a, b;
  a.AddBend90Count = 1;
  a.Dim[0] = 3;
  b.AddBend90Count = 2;
  b.UseDefaultMat = 0;
  b.MatInd = 4;
  b.Dim[0] = 2;
  b.Dim[2] = 5;
  // Bends add up, 1 + 2 = 3. The material comes from b because a still had the default, Dim[0]
  // stays 3 beside b's 2, and the unset Dim[2] takes 5.
  a.Merge(b, true);
  EXPECT_EQ(a.AddBend90Count, 3);
  EXPECT_EQ(a.UseDefaultMat, 0);
  EXPECT_EQ(a.MatInd, 4);
  EXPECT_EQ(a.Dim[0], 3);
  EXPECT_EQ(a.Dim[2], 5);
  // With both media TWK the differing Length and Dim[1] are ignored; a different Dim[0] breaks
  // equality.
  tSection c = a;
  c.Length = 9;
  c.Dim[1] = 7;
  c.Medium = a.Medium = TWK;
  EXPECT_TRUE(a == c);
  c.Dim[0] = 1;
  EXPECT_FALSE(a == c);
}

TEST(SchemaPositions, ValidityMirrorAndMediumMaps) {
  EXPECT_FALSE(tSymbolPos().IsValid());
  EXPECT_FALSE(tSymbolPos(0, 0, 2, 0).IsValid());
  EXPECT_TRUE(tSymbolPos(0, 0, 1, 0).IsValid());
  const tSymbolPos pos(1, 2, 1, 3);
  EXPECT_EQ(pos.index, 3);
  EXPECT_EQ(pos.side, 1);

  // Modes 0 and 2 swap, as do 3 and 5, while 1 and 4 mirror to themselves; values outside 0 to 5
  // give -1.
  const int mirrored[][2] = {{0, 2}, {2, 0}, {3, 5}, {5, 3}, {1, 1}, {4, 4}, {6, -1}, {-1, -1}};
  for (const auto& m : mirrored) EXPECT_EQ(MirrorConnMode(m[0]), m[1]) << m[0];
  EXPECT_TRUE(ConnModeMatches(0, 1, 0, 2));
  EXPECT_FALSE(ConnModeMatches(0, 2, 0, 0));

  // The two maps differ for SW, which has index 3 but no slot and so gives -1.
  const int slots[][2] = {{VL, 0}, {RL, 0}, {TWK, 0}, {GAS, 0}, {TWW, 1}, {TWZ, 2}, {SW, -1}, {0, -1}};
  for (const auto& s : slots) EXPECT_EQ(MediumFlagToSlot(s[0]), s[1]) << s[0];
  const int indices[][2] = {{TWK, 0}, {TWW, 1}, {TWZ, 2}, {SW, 3}, {VL, 0}};
  for (const auto& i : indices) EXPECT_EQ(MediumFlagToIndex(i[0]), i[1]) << i[0];
}

TEST(SchemaExtents, StoredAsPointsTextAndShortAndReadBackOnlyWithBothExtents) {
  tSchemeExtents extents;
  extents.Min = {1, 2, 0};
  extents.Max = {30, 40, 0};
  extents.Text = "A3";
  extents.Number = 7;
  extents.InsertPoint = {5, 6, 0};
  RESBUFCLASS list;
  extents.writeToResbuf(list);
  // The three points share code 5009, so their place in the list has to tell them apart.
  std::vector<int> codes;
  for (const cad::ResBuf* item = list.Get(); item; item = item->next()) codes.push_back(item->restype);
  EXPECT_EQ(codes, (std::vector<int>{5009, 5009, 5005, 5003, 5009}));

  tSchemeExtents read;
  read.readFromResbuf(list);
  EXPECT_TRUE(read.Valid);
  EXPECT_EQ(read.Max, extents.Max);
  EXPECT_EQ(read.Text, "A3");
  EXPECT_EQ(read.Number, 7);
  EXPECT_EQ(read.InsertPoint, extents.InsertPoint);

  // One point followed by text lacks the second extent, so Min keeps its default instead of the
  // (1, 1, 0) in the list.
  RESBUFCLASS onlyOne;
  onlyOne.Add(5009, cad::Point3d(1, 1, 0));
  onlyOne.Add(5005, std::string("x"));
  tSchemeExtents partial;
  partial.readFromResbuf(onlyOne);
  EXPECT_FALSE(partial.Valid);
  EXPECT_EQ(partial.Min, cad::Point3d());
}

TEST(SchemaHelpers, SegmentsJoinsAndUniqueIds) {
  const tIntSegment horizontal{0, 10, 20, 10};
  // The segment runs along y = 10 from x = 0 to 20. A point 2 off it still hits and one 3 off
  // misses; the end point itself does not count, nor does a diagonal segment.
  EXPECT_TRUE(IsPointOnSegment(horizontal, 5, 12));
  EXPECT_FALSE(IsPointOnSegment(horizontal, 5, 13));
  EXPECT_FALSE(IsPointOnSegment(horizontal, 0, 10));
  EXPECT_FALSE(IsPointOnSegment(tIntSegment{0, 0, 5, 5}, 2, 2));
  CArrayEx<std::string> keys;
  EXPECT_EQ(joinStrings(keys, ":"), "");
  keys.Add("TWK");
  keys.Add("TWW");
  EXPECT_EQ(joinStrings(keys, ":"), "TWK:TWW");
}
