/*
 * Tests the interface between schemes and the modules of the desktop: searching symbols, assigning
 * drawn entities to units, registering modules, and reading label texts and radiator data. The
 * interface is one shared object, so modules and message numbers set by a test have to be taken
 * back at its end. The schemes come from a ProvidedScheme filled with a few symbols in known
 * slots.
 */
#include "../../cadframework/tests/ExportsTestModule.h"
#include "DataTree.h"
#include "HeatingDeskDouble.h"
#include "RadiatorRecord.h"
#include "SchemeProvider.h"
#include "VxRnModuleExports.h"
#include "cad/Database.h"

#include <gtest/gtest.h>

using namespace SchemaData;
using schemetest::ProvidedScheme;

namespace {

tSymbol symbol(const char* blockName, int pin) {
  tSymbol s;
  s.SetBlockName(blockName);
  s.Pin = pin;
  return s;
}

// Storey 0: riser 0 left WZ (unlinked), riser 1 right two radiators of element 9 and a pump.
void fillInterfaceScheme(ProvidedScheme& p) {
  p.provider.Grid(p.scheme, 2, 2);
  p.scheme.GetStrangSide(tSymbolPos(0, 0, kLeft, 0)).AppendSymbol(symbol("WZ", 0));
  tStrangSide& right = p.scheme.GetStrangSide(tSymbolPos(0, 1, kRight, 0));
  const struct {
    int slot;
    const char* name;
    int pin;
  } onRight[] = {{4, "Radiator1", 9}, {6, "Radiator1", 9}, {7, "H_PUMPE", 3}};
  // The symbols are added with slots 4, 6 and 7, which differ from their list positions 0, 1 and
  // 2. This lets the searches show which of the two they report.
  for (const auto& entry : onRight) {
    tSymbol s = symbol(entry.name, entry.pin);
    s.Slot = entry.slot;
    right.Symbols.Add(s);
  }
  p.scheme.GetStrangSide(tSymbolPos(1, 0, kLeft, 0)).AppendSymbol(symbol("Radiator1", 0));
}

}  // namespace

TEST(SchemeInterface, FindsSymbolsByTypeAndLinkReportingTheirSlots) {
  CVxUiInterface& ui = *CVxUiInterface::GetImplPtr();
  ProvidedScheme p(CStrangSchema::kHeating);
  fillInterfaceScheme(p);
  tSymbolPos pos;
  EXPECT_EQ(ui.FindSymbolOfType(p.scheme, Symbol::kRadiator, pos), 1);
  EXPECT_EQ(pos.storey, 0);
  EXPECT_EQ(pos.riser, 1);
  EXPECT_EQ(pos.side, kRight);
  EXPECT_EQ(pos.index, 4);
  EXPECT_EQ(ui.FindSymbolByBqId(p.scheme, 3, pos), 1);
  EXPECT_EQ(pos.index, 7);
  // 0 is searched like any other link: WZ on storey 0 is found before the radiator on storey 1.
  EXPECT_EQ(ui.FindSymbolByBqId(p.scheme, 0, pos), 1);
  EXPECT_EQ(pos.riser, 0);
  EXPECT_EQ(pos.side, kLeft);
  EXPECT_EQ(ui.FindSymbolByBqId(p.scheme, -1, pos), 0);
  // A failed search makes the position invalid, so the previous hit does not remain in it.
  EXPECT_FALSE(pos.IsValid());
  EXPECT_EQ(ui.FindSymbolOfType(p.scheme, Symbol::kGasMeter, pos), 0);
  EXPECT_EQ(pos.storey, -1);

  CArrayEx<int> ids;
  // The entry already in the array stays in front. Both radiators of element 9 are listed,
  // duplicates included, while the radiator with link 0 and the pump are not.
  ids.Add(1);
  ui.CollectRadiatorIds(p.scheme, ids);
  ASSERT_EQ(ids.GetSize(), 3);
  EXPECT_EQ(ids[1], 9);
  EXPECT_EQ(ids[2], 9);
}

TEST(SchemeInterface, DrawnEntitiesGoToTheirExistingUnits) {
  CVxUiInterface& ui = *CVxUiInterface::GetImplPtr();
  ProvidedScheme p(CStrangSchema::kSanitary);
  fillInterfaceScheme(p);
  const int unit = p.scheme.AddConsumUnit("Bad");
  // A stale entry that must be gone afterwards: the unit's list is rebuilt, not added to.
  p.scheme.ConsumUnits[0].Entities.Add(cad::ObjectId());
  tStrangSide& right = p.scheme.GetStrangSide(tSymbolPos(0, 1, kRight, 0));
  cad::Database db;
  // The tables' ids merely serve as three distinct valid ids.
  const cad::ObjectId drawn[3] = {db.layerTableId(), db.blockTableId(), db.linetypeTableId()};
  for (int i = 0; i < 3; ++i) right.Symbols[i].Drawing.BlockRefId = drawn[i];
  right.Symbols[0].ConsumUnitId = unit;
  // No unit has this id. Its entity is dropped and no unit is created for it; the third symbol
  // names no unit at all.
  right.Symbols[1].ConsumUnitId = unit + 5;
  ui.AssignDrawnEntities(p.scheme);
  ASSERT_EQ(p.scheme.ConsumUnits[0].Entities.GetSize(), 1);
  EXPECT_EQ(p.scheme.ConsumUnits[0].Entities[0], drawn[0]);
}

TEST(SchemeInterface, ModulesRegisterByNetTypeAndCarryTheirExports) {
  CVxUiInterface& ui = *CVxUiInterface::GetImplPtr();
  // Declared outside the block, so it outlives the module that refers to it.
  ExportsTestModule exports;
  {
    // The double registers itself for net type 1 and withdraws when it is destroyed, which the
    // check after the block relies on.
    schemetest::HeatingDeskDouble desk(&exports);
    EXPECT_EQ(ui.GetModule(1), &desk);
    EXPECT_EQ(ui.GetExports(1), &exports);
    // Type 5 is handed back, yet nothing is registered under it.
    EXPECT_EQ(ui.RegisterModule(&desk, 5), 5);
    EXPECT_EQ(ui.GetModule(5), nullptr);
    EXPECT_EQ(ui.GetExports(0), nullptr);
    CStrangSchema gas;
    gas.New(CStrangSchema::kGas);
    EXPECT_EQ(ui.OpenSchemeAssistant(gas, nullptr), nullptr);
  }
  EXPECT_EQ(ui.GetModule(1), nullptr);

  ui.SetProjectInfo(0xC001, 0xC002, 0xC003);
  EXPECT_EQ(ui.ProjectMessage(1), 0xC002u);
  ui.SetProjectInfo(0, 0, 0);
}

TEST(SchemeInterface, TitleBlockTextsBecomeOneLine) {
  // A line break of \r\n becomes one blank and trailing white space is cut, whereas a single \n
  // inside the text stays.
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {{"Planungsbüro Nord\r\nHafenstraße 1  ", "Planungsbüro Nord Hafenstraße 1"},
               {"a\nb\r", "a\nb"},
               {"", ""},
               {"  \r\n ", ""}};
  for (const Case& c : cases) EXPECT_EQ(LabelAttributeText(c.text), c.line);
}

TEST(SchemeInterface, RadiatorDataOfAHeatingSurfaceLinksTheSymbol) {
  CNode surface("HEIZFLAECHE");
  // Values are fields separated by colons. The second one counts here: 321 becomes the symbol's
  // link and "Küche" the room name.
  surface.AddLeaf("ProEl", "1:321:0:HK 1", true);
  surface.AddLeaf("AnbSet", "Set A", true);
  surface.AddLeaf("Room", "1.04:Küche:3", true);
  tSymbol radiator;
  radiator.SetBlockName("Radiator1");
  CVxUiInterface::GetImplPtr()->ReadRadiatorData(radiator, &surface);
  EXPECT_EQ(radiator.Pin, 321);
  EXPECT_EQ(radiator.ConnSetName, "Set A");
  RadiatorRecord record;
  ASSERT_TRUE(record.FromBytes(radiator.Extra));
  EXPECT_EQ(schemerecord::text(record.connection), "MNU");
  EXPECT_EQ(schemerecord::text(record.roomName), "Küche");
  // Without a surface the call leaves the link as it was.
  CVxUiInterface::GetImplPtr()->ReadRadiatorData(radiator, nullptr);
  EXPECT_EQ(radiator.Pin, 321);
}
