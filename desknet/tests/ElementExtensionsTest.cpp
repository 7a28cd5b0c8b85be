/*
 * Follows data between project elements and the scheme in both directions: SyncProjectElements
 * brings storeys and risers into the scheme, SetModified writes riser data back, and saving or
 * loading the project carries the scheme's own records along. The tests change one side, run the
 * step, and look at the other side or at the modified mark in the run state.
 */
#include "DeskFixture.h"
#include "os/MessageBox.h"

using desktest::DeskTest;

TEST_F(DeskTest, StoreysGiveTheSchemeTheirNumberedNameAndHeight) {
  Start(0);
  gw::CElement* section = Building(3, 1)->children[0].get();
  // Levels are absolute: each storey's height is its upper level less the one beneath, rounded to mm.
  section->children[2]->upperLevel = 8.9996;
  desknet::SyncProjectElements(0);
  // The storey with number 0 keeps its bare name; the others get their number in front.
  const std::vector<std::pair<std::string, int>> expected = {{"G0", 3000}, {"1. G1", 3000}, {"2. G2", 3000}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(app->scheme.GetStorey(i).Name, expected[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(app->scheme.GetStorey(i).Height, expected[static_cast<std::size_t>(i)].second);
  }
  EXPECT_EQ(app->scheme.GetStorey(1).Number, "1");
  // The first sync has changed the scheme, so the mark is cleared to see the effect of the next
  // one alone.
  desknet::RunState() = desknet::SchemeRunState();
  // One millimetre is enough to count: storey 0 grows to 3001 mm and storey 1 shrinks to 2999.
  section->children[0]->upperLevel += 0.001;
  desknet::SyncProjectElements(0);
  EXPECT_TRUE(desknet::RunState().modified);
  desknet::RunState() = desknet::SchemeRunState();
  // The layer key belongs to the scheme and not to the project, so a sync with unchanged elements
  // must not report a change.
  app->scheme.GetStorey(0).LayerKey = "EG";
  desknet::SyncProjectElements(0);
  EXPECT_FALSE(desknet::RunState().modified);
}

TEST_F(DeskTest, ChangingBothRiserTemperaturesWarnsOnceAboutTheSupply) {
  Start(1);
  Building(1, 1);
  gw::CElement* riser = desknet::GetRiserElement(0);
  riser->supplyTemp = 70, riser->returnTemp = 55;
  desknet::SyncProjectElements(0);
  SchemaData::tStrangData& data = app->scheme.GetStrangData(0);
  EXPECT_EQ(data.VLTemp, 70);
  EXPECT_FALSE(data.MediumKeys.IsEmpty());
  // Both temperatures differ from the riser's 70 and 55, yet a single box is expected, the one
  // about the supply.
  data.VLTemp = 55, data.RLTemp = 45;
  data.Name = "Nord";
  os::RecordingMessageBoxHost boxes;
  // Writes the scheme's riser data back into the project's element: temperatures and name are
  // checked there below.
  desknet::SchemeProvider().SetModified(1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(
      boxes.boxes[0].text,
      "Das Ändern der Vorlauftemperatur verändert die Massenströme bei allen Heizkörpern in dem aktuellen "
      "Strang. Bitte Heizkörper ggf. neu auslegen.");
  EXPECT_EQ(riser->supplyTemp, 55);
  EXPECT_EQ(riser->returnTemp, 45);
  EXPECT_EQ(riser->name, "Nord");
}

TEST_F(DeskTest, SchemeRecordsAndConsumptionUnitsSurviveSavingTheProject) {
  Start(0);
  Building(2, 2);
  desknet::SyncProjectElements(0);
  app->scheme.Settings.ModuleConfig = "A:B:C";
  for (const char* name : {"WE 1", "WE 2", "WE 3"}) app->scheme.AddConsumUnit(name);
  app->scheme.GetStorey(1).LayerKey = "OG1";
  app->scheme.GetStrangData(1).Filter = 1;
  std::string text;
  ASSERT_TRUE(gw::GetProjekt().StoreToText(text));
  app->NewScheme();
  // A leftover that loading must replace. If units were appended, the count would be 4 and not 3.
  app->scheme.AddConsumUnit("alt");
  ASSERT_TRUE(gw::GetProjekt().LoadFromText(text));
  EXPECT_EQ(app->scheme.Settings.ModuleConfig, "A:B:C");
  ASSERT_EQ(app->scheme.ConsumUnits.GetSize(), 3);
  EXPECT_EQ(app->scheme.ConsumUnits[2].Name, "WE 3");
  EXPECT_EQ(app->scheme.GetStorey(1).LayerKey, "OG1");
  EXPECT_EQ(app->scheme.GetStrangData(1).Filter, 1);
  std::string again;
  ASSERT_TRUE(gw::GetProjekt().StoreToText(again));
  // Saving what was just loaded must give the same text again, which also covers fields not
  // checked one by one.
  EXPECT_EQ(again, text);
}

TEST_F(DeskTest, ExtensionsOfAModuleNotLoadedAreKeptAndAStoreyNodeWithoutRecordChangesNothing) {
  Start(0);
  gw::CElement* section = Building(1, 0)->children[0].get();
  gw::CElement* storey = section->children[0].get();
  // Plants data of the heating module while the drinking-water module is running, so nothing here
  // can interpret it; it has to pass through saving and loading unread.
  storey->storedElex["HeatingDesk"] = ProNodeFromText(
      "[HeatingDesk]\r\n\t[Storey]\r\n\t\tName:x\r\n\t[ENDE_Storey]\r\n[ENDE_HeatingDesk]\r\n");
  desknet::CElexGeschoss* extension = desknet::StoreyExtension(storey);
  ASSERT_TRUE(extension);
  extension->storey.Name = "kept";
  // The node is the right module's but has no storey record inside, so the name set before must
  // stay.
  extension->ReadData(ProNodeFromText("[PotableDesk]\r\n[ENDE_PotableDesk]\r\n"));
  EXPECT_EQ(extension->storey.Name, "kept");
  std::string text;
  ASSERT_TRUE(gw::GetProjekt().StoreToText(text));
  EXPECT_NE(text.find("Schluessel:HeatingDesk"), std::string::npos);
  ASSERT_TRUE(gw::GetProjekt().LoadFromText(text));
  // The storey is looked up again, as the earlier pointer may not survive the loading.
  EXPECT_TRUE(desknet::GetStoreyElement(0)->storedElex.count("HeatingDesk"));
}

TEST_F(DeskTest, ACopiedStoreyDropsTheSymbolsItCannotMatch) {
  Start(1);
  gw::CElement* section = Building(2, 1)->children[0].get();
  gw::CElement* sourceRoom = Room(section->children[0].get(), "W", "R");
  gw::CElement* s1 = gw::InsertChildAt(*sourceRoom, gw::NewElement(gw::kProHeizflaeche, "1"));
  // This surface has no counterpart in the copied room, which gets only "1".
  gw::CElement* s2 = gw::InsertChildAt(*sourceRoom, gw::NewElement(gw::kProHeizflaeche, "2"));
  gw::CElement* copyRoom = Room(section->children[1].get(), "W", "R");
  gw::CElement* c1 = gw::InsertChildAt(*copyRoom, gw::NewElement(gw::kProHeizflaeche, "1"));
  for (gw::CElement* s : {s1, s2}) {
    SchemaData::tSymbol radiator;
    radiator.SetBlockName("HEIZKOERPER");
    radiator.Pin = s->id;
    app->scheme.GetStrang(0, 0).GetSide(0).AppendSymbol(radiator);
    // The copied storey starts with symbols still pinned to the source's surfaces, as a plain copy
    // would have them.
    app->scheme.GetStrang(1, 0).GetSide(0).AppendSymbol(radiator);
  }
  desknet::StoreyExtension(section->children[1].get())->RelinkCopiedStorey();
  const auto& symbols = app->scheme.GetStrang(1, 0).GetSide(0).Symbols;
  // The first symbol is pinned anew to c1 and its surface gets the building flag. The second finds
  // no partner and is removed, so it cannot keep pointing at the source storey.
  ASSERT_EQ(symbols.GetSize(), 1);
  EXPECT_EQ(symbols[0].Pin, c1->id);
  EXPECT_EQ(gw::GetAttribute(*c1, gw::AttributeKey("GEBD")), 1);
}
