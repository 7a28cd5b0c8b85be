/*
 * Exercises CStrangSchema, the model of storeys, risers, cells and consumption units behind a
 * riser scheme. Storeys live in the provider, which ProvidedScheme couples to the scheme; the test
 * provider also records the calls it receives, such as name requests and connect requests, and
 * answers the latter by acceptConnect. Units and settings belong to the scheme itself. Most tests
 * fill a grid, change it through the scheme and read the result from either side.
 */
#include "HeatingDeskDouble.h"
#include "SchemeProvider.h"
#include "modelcore/FrameworkManager.h"

#include <gtest/gtest.h>

using namespace SchemaData;
using schemetest::ProvidedScheme;

namespace {

tSymbol symbolNamed(const char* blockName, int pin = 0, int unit = 0) {
  tSymbol symbol;
  symbol.SetBlockName(blockName);
  symbol.Pin = pin;
  symbol.ConsumUnitId = unit;
  return symbol;
}

// A layer mask with a storey part of that length, the former mask restored at the end.
class StoreyKeyLength {
 public:
  // The mask is global, so the old one is saved in the initialiser list before the body replaces
  // it. A length of 3 gives <<GG>>_<<EEE>>_<<MMM>>.
  explicit StoreyKeyLength(int length) : former_(mvkFrameworkManager::getLayerMask()) {
    mvkFrameworkManager::setLayerMask("<<GG>>_<<" + std::string(length, 'E') + ">>_<<MMM>>");
  }
  ~StoreyKeyLength() { mvkFrameworkManager::setLayerMask(former_); }

 private:
  std::string former_;
};

}  // namespace

TEST(StrangSchemaStoreys, InsertedStoreysGetDefaultNamesKeysAndFloorBuildUp) {
  // With a basement at index 0, index 3 is the second upper storey. Its key OG2 needs three
  // characters; a mask with room for two shortens it to G2.
  for (int keyLength : {3, 2}) {
    StoreyKeyLength restore(keyLength);
    ProvidedScheme p(CStrangSchema::kHeating);
    // No storeys but two risers, which is why the inserted storey must come with two cells.
    p.provider.Grid(p.scheme, 0, 2);
    p.provider.storeys.SetSize(3);
    const char* names[] = {"Keller", "Erdgeschoss", "1. Obergeschoss"};
    const char* keys[] = {"KG", "EG", "OG1"};
    for (int i = 0; i < 3; ++i) {
      p.provider.storeys[i].Name = names[i];
      p.provider.storeys[i].LayerKey = keys[i];
    }
    p.scheme.InsertStorey(3);
    const tStorey& added = p.scheme.GetStorey(3);
    EXPECT_EQ(added.Name, "2. Obergeschoss");
    EXPECT_EQ(added.LayerKey, keyLength >= 3 ? "OG2" : "G2");
    EXPECT_EQ(added.Bodenaufbau, 150);
    EXPECT_EQ(added.Cells.GetSize(), 2);
    ASSERT_EQ(p.provider.elementNames.size(), 1u);
    // The provider is asked with the plain storey kind, without the ordinal that the name carries.
    EXPECT_EQ(p.provider.elementNames[0], std::make_pair(3, std::string("Obergeschoss")));
  }

  // The framework's own mask has no storey part.
  ProvidedScheme withoutStoreyPart(CStrangSchema::kHeating);
  for (int i = 0; i < 3; ++i) withoutStoreyPart.scheme.InsertStorey(i);
  EXPECT_EQ(withoutStoreyPart.scheme.GetStorey(2).LayerKey, "G2");

  ProvidedScheme noBasement(CStrangSchema::kSanitary);
  // The first storey of an empty scheme becomes the ground floor, so upper storeys count from
  // index 1 and not from 2 as with a basement.
  noBasement.scheme.InsertStorey(0);
  noBasement.scheme.InsertStorey(1);
  EXPECT_EQ(noBasement.scheme.GetStorey(0).Name, "Erdgeschoss");
  EXPECT_EQ(noBasement.scheme.GetStorey(0).LayerKey, "EG");
  EXPECT_EQ(noBasement.scheme.GetStorey(1).Name, "1. Obergeschoss");
  EXPECT_EQ(noBasement.provider.elementNames[0].second, "Erdgeschoss");
}

TEST(StrangSchemaRisers, InsertAddsCellsAndRemoveRenamesOnlyDefaultNames) {
  ProvidedScheme p(CStrangSchema::kSanitary);
  p.provider.Grid(p.scheme, 2, 4);
  EXPECT_EQ(p.scheme.GetStrangData(0).MediumKeys.GetSize(), 3);
  EXPECT_EQ(p.scheme.GetStorey(1).Cells.GetSize(), 4);
  p.scheme.GetStrangData(2).Name = "Nordflügel";
  p.scheme.GetSymbol(tSymbolPos(0, 2, kLeft, 0)).SetBlockName("WZ");
  // Of four risers the second goes. The named one moves to index 1 and keeps its name, while the
  // last, at index 3 before, is renumbered to 3. Strang. Cells move along, so the symbol set at
  // riser 2 is found at riser 1.
  p.scheme.RemoveStrang(1);
  ASSERT_EQ(p.scheme.GetStrangCount(), 3);
  EXPECT_EQ(p.scheme.GetStrangData(0).Name, "1. Strang");
  EXPECT_EQ(p.scheme.GetStrangData(1).Name, "Nordflügel");
  EXPECT_EQ(p.scheme.GetStrangData(2).Name, "3. Strang");
  EXPECT_EQ(p.scheme.GetStorey(0).Cells.GetSize(), 3);
  EXPECT_EQ(p.scheme.GetStrang(0, 1).GetSide(kLeft).Symbols[0].BlockName, "WZ");

  ProvidedScheme gas(CStrangSchema::kGas);
  gas.scheme.InsertStrang(0);
  ASSERT_EQ(gas.scheme.GetStrangData(0).MediumKeys.GetSize(), 1);
  EXPECT_EQ(gas.scheme.GetStrangData(0).MediumKeys[0], "GAS");
}

TEST(StrangSchemaCells, GetStrangGrowsTheCellList) {
  ProvidedScheme p(CStrangSchema::kHeating);
  p.provider.storeys.SetSize(1);
  p.provider.storeys[0].Cells.SetSize(2);
  // Asking for riser 5 extends the list to six cells. FindSymbolPtr by contrast only looks: a
  // missing symbol gives null and the side stays empty.
  p.scheme.GetStrang(0, 5);
  EXPECT_EQ(p.provider.storeys[0].Cells.GetSize(), 6);
  EXPECT_EQ(p.scheme.FindSymbolPtr(tSymbolPos(0, 1, kLeft, 3)), nullptr);
  EXPECT_EQ(p.provider.storeys[0].Cells[1].GetSide(kLeft).Symbols.GetSize(), 0);
}

TEST(StrangSchemaCells, CopiedSidesGetNewUnitsAndAskTheProviderForLinkedSymbols) {
  ProvidedScheme p(CStrangSchema::kSanitary);
  p.provider.Grid(p.scheme, 2, 1);
  // Creates units 1 and 2. Both unlinked symbols belong to unit 2, so the copy makes one new unit,
  // 3, and they share it.
  for (int id = 1; id <= 2; ++id) p.scheme.AddConsumUnit("Bad");
  tStrangSide& left = p.scheme.GetStrangSide(tSymbolPos(0, 0, kLeft, 0));
  left.AppendSymbol(symbolNamed("WZ", 0, 2));
  left.AppendSymbol(symbolNamed("S_28", 0, 2));
  left.AppendSymbol(symbolNamed("S_76", 41));
  left.AppendSymbol(tSymbol());  // no block name: not copied
  p.scheme.GetStrang(0, 0).Section.Length = 3.5;

  // The symbol with a Pin is copied only if the provider agrees. Refused, it is left out and two
  // symbols arrive; accepted below, there are three.
  p.provider.acceptConnect = 0;
  p.scheme.CopyCell(0, 0, 1, 0);
  const tStrangSide& copied = p.scheme.GetStrangSide(tSymbolPos(1, 0, kLeft, 0));
  ASSERT_EQ(copied.Symbols.GetSize(), 2);
  EXPECT_EQ(copied.Symbols[0].ConsumUnitId, 3);
  EXPECT_EQ(copied.Symbols[1].ConsumUnitId, 3);
  EXPECT_EQ(p.scheme.ConsumUnits.GetSize(), 3);
  ASSERT_EQ(p.provider.connected.size(), 1u);
  // The request names the source position first, here the third symbol, and then the target in
  // storey 1.
  EXPECT_EQ(p.provider.connected[0].first.index, 2);
  EXPECT_EQ(p.provider.connected[0].second.storey, 1);
  EXPECT_EQ(p.scheme.GetStrang(1, 0).Section.Length, 3.5);

  p.provider.acceptConnect = 1;
  p.scheme.CopyCell(0, 0, 1, 0);
  // Three and not five: a second copy replaces the side's content. It also makes a fourth unit,
  // and unit 3 stays in the list.
  EXPECT_EQ(p.scheme.GetStrangSide(tSymbolPos(1, 0, kLeft, 0)).Symbols.GetSize(), 3);
  EXPECT_EQ(p.scheme.ConsumUnits.GetSize(), 4);

  // A cell copied onto itself is left alone; even the symbol without a block name, which a real
  // copy drops, is still there.
  p.scheme.CopyCell(0, 0, 0, 0);
  EXPECT_EQ(p.scheme.GetStrangSide(tSymbolPos(0, 0, kLeft, 0)).Symbols.GetSize(), 4);
}

TEST(StrangSchemaCells, MirrorAndClearReleaseLinkedRadiatorsOfTheHeatingDesk) {
  schemetest::HeatingDeskDouble desk;
  ProvidedScheme p(CStrangSchema::kHeating);
  p.provider.Grid(p.scheme, 1, 1);
  tStrangSide& left = p.scheme.GetStrangSide(tSymbolPos(0, 0, kLeft, 0));
  tSymbol radiator = symbolNamed("Radiator", 7);
  radiator.SetConnMode(0);
  left.AppendSymbol(radiator);
  p.scheme.MirrorSide(0, 0, kLeft);
  const tStrangSide& right = p.scheme.GetStrangSide(tSymbolPos(0, 0, kRight, 0));
  ASSERT_EQ(right.Symbols.GetSize(), 1);
  // Mirroring switches to the counterpart for the other side: the block name gains a 2 and
  // connection mode 0 becomes 2.
  EXPECT_EQ(right.Symbols[0].BlockName, "Radiator2");
  EXPECT_EQ(right.Symbols[0].ConnMode, 2);

  p.scheme.ClearCell(0, 0);
  // Mirroring and clearing together must report radiator 7 to the desk twice with the flag 0.
  EXPECT_EQ(desk.flags, (std::vector<std::pair<int, int>>{{7, 0}, {7, 0}}));
  EXPECT_TRUE(p.scheme.IsEmpty());
}

TEST(StrangSchemaCells, CopyStrangCopiesRecordCellsAndPipePositions) {
  ProvidedScheme p(CStrangSchema::kHeating);
  p.provider.Grid(p.scheme, 2, 2);
  p.scheme.GetStrangData(0).ValveType = 7;
  p.scheme.GetStrang(1, 0).PipesPos = 4;
  p.scheme.GetSymbol(tSymbolPos(1, 0, kRight, 0)).SetBlockName("H_PUMPE");
  p.scheme.CopyStrang(0, 1);
  EXPECT_EQ(p.scheme.GetStrangData(1).ValveType, 7);
  EXPECT_EQ(p.scheme.GetStrang(1, 1).PipesPos, 4);
  EXPECT_EQ(p.scheme.GetStrang(1, 1).GetSide(kRight).Symbols[0].BlockName, "H_PUMPE");
  // Riser 5 does not exist; the call is ignored and must not add risers.
  p.scheme.CopyStrang(0, 5);
  EXPECT_EQ(p.scheme.GetStrangCount(), 2);
}

TEST(StrangSchemaUnits, RemovingAUnitDropsEveryUnreferencedUnit) {
  ProvidedScheme p(CStrangSchema::kSanitary);
  p.provider.Grid(p.scheme, 1, 1);
  for (int i = 0; i < 4; ++i) p.scheme.AddConsumUnit("");
  tStrangSide& left = p.scheme.GetStrangSide(tSymbolPos(0, 0, kLeft, 0));
  left.AppendSymbol(symbolNamed("WZ", 0, 2));
  left.AppendSymbol(symbolNamed("WZ", 0, 3));
  // Of units 1 to 4 only 2 and 3 are in use. Removing 3 resets its symbol to unit 0 and also
  // sweeps out 1 and 4, which no symbol refers to.
  p.scheme.RemoveConsumUnit(3);
  ASSERT_EQ(p.scheme.ConsumUnits.GetSize(), 1);
  EXPECT_EQ(p.scheme.ConsumUnits[0].Id, 2);
  EXPECT_EQ(left.Symbols[1].ConsumUnitId, 0);
  // New ids continue after the highest remaining one, 2 + 1 = 3; the free id 1 is not filled.
  EXPECT_EQ(p.scheme.AddConsumUnit("x"), 3);
}

TEST(StrangSchemaUnits, ConsumersByNetType) {
  // Net types 0 and 1 judge the same names in opposite ways: Radiator1 counts only in 1, Anything
  // only in 0. Type 2 accepts certain names, and an unknown type such as 5 has no consumers.
  struct Case {
    int netType;
    const char* block;
    bool consumer;
  } cases[] = {{0, "Anything", true},  {0, "S_76", true},       {0, "Radiator1", false},
               {1, "Radiator1", true}, {1, "FHManifold", true}, {1, "Anything", false},
               {2, "X_WP_V", true},    {2, "X_KWH_V", true},    {2, "S_87", true},
               {2, "G_GS", false},     {5, "Anything", false}};
  for (const Case& c : cases) {
    CStrangSchema scheme;
    scheme.New(c.netType);
    EXPECT_EQ(scheme.IsConsumer(symbolNamed(c.block)), c.consumer) << c.netType << c.block;
  }
}

TEST(StrangSchemaCopies, CopiesCarryTheOwnDataButNeverTheProvider) {
  ProvidedScheme p(CStrangSchema::kGas);
  p.scheme.AddConsumUnit("Küche");
  p.scheme.Settings.ModuleConfig = "1:1";
  p.scheme.SetModified(1);
  // SetModified tells the provider and also keeps the flag in the scheme, which is why the copy
  // without a provider still reports it.
  EXPECT_EQ(p.provider.modified, 1);
  CStrangSchema copy(p.scheme);
  EXPECT_EQ(copy.GetBqImplPtr(), nullptr);
  EXPECT_EQ(copy.NetType, CStrangSchema::kGas);
  EXPECT_EQ(copy.ConsumUnits.GetSize(), 1);
  EXPECT_EQ(copy.Settings.ModuleConfig, "1:1");
  EXPECT_EQ(copy.IsModified(), 1);

  CStrangSchema target;
  schemetest::TestProvider other;
  target.SetBqImplPtr(&other);
  target = p.scheme;
  // Assignment replaces the data but leaves the target with the provider it already had.
  EXPECT_EQ(target.GetBqImplPtr(), &other);
  EXPECT_EQ(target.ConsumUnits[0].Name, "Küche");
}
