/*
 * Checks how the scheme provider keeps the project's element tree and the riser scheme in step. A
 * test opens a project with Start, builds storeys, flats and rooms in the tree, lets the provider
 * insert a storey or connect copied symbols, and then reads both sides back. The tree and the
 * scheme meet in a symbol's Pin, which holds the id of the linked element. The last two tests
 * change the scheme itself and look at what this does to the project.
 */
#include "DeskFixture.h"
#include "os/MessageBox.h"

using desktest::DeskTest;

TEST_F(DeskTest, InsertingAStoreyRenumbersAboveAndCopiesTheStoreyBelow) {
  Start(0);
  gw::CElement* section = Building(4, 1)->children[0].get();
  // The data goes on storey 1, directly beneath the insertion index 2, so the new storey can only
  // have got its height by copying that neighbour.
  CProNodeBase data("Geschossdaten");
  data.AddAtt("Hoehe", "2.75");
  gw::SetElementData(*section->children[1], &data);
  desknet::SchemeProvider().InsertStorey(2);
  std::vector<std::pair<std::string, int>> storeys;
  // Names and numbers are read in tree order. The copy keeps the name "G1" but takes number 2, and
  // the former storeys 2 and 3 become 3 and 4 with their names unchanged.
  for (auto& child : section->children) storeys.emplace_back(child->name, child->number);
  EXPECT_EQ(storeys, (std::vector<std::pair<std::string, int>>{
                         {"G0", 0}, {"G1", 1}, {"G1", 2}, {"G2", 3}, {"G3", 4}}));
  ASSERT_TRUE(section->children[2]->data);
  EXPECT_EQ(section->children[2]->data->FindAtt("Hoehe")->value, "2.75");
  EXPECT_EQ(desknet::SchemeProvider().GetStoreyCount(), 5);
}

TEST_F(DeskTest, AStoreyIntoAProjectWithoutSectionMakesTheSectionFirst) {
  Start(0);
  gw::CElement* building = gw::InsertChildAt(gw::ProjectElement(), gw::NewElement(gw::kProGebaeude, "Haus"));
  // Without a section the storey count is 0, not an error, so index 0 is the place to insert.
  EXPECT_EQ(desknet::SchemeProvider().GetStoreyCount(), 0);
  desknet::SchemeProvider().InsertStorey(0);
  ASSERT_EQ(building->children.size(), 1u);
  EXPECT_EQ(building->children[0]->kind, gw::kProBauabschnitt);
  EXPECT_EQ(desknet::SchemeProvider().GetStoreyCount(), 1);
  // Without a building nothing happens.
  gw::GetProjekt().Empty();
  desknet::SchemeProvider().InsertStorey(0);
  EXPECT_TRUE(gw::ProjectElement().children.empty());
}

TEST_F(DeskTest, RecordsBeyondTheProjectAreTheSharedDefaults) {
  Start(0);
  Building(2, 1);
  desknet::CStrangSchemaBqImpl& provider = desknet::SchemeProvider();
  // Addresses are compared, not contents: two storeys and one riser make 2 and -1 out of range,
  // and each call must hand out the one shared default object. Storey 1 exists and must have a
  // record of its own.
  EXPECT_EQ(&provider.GetStoreyData(2), &desknet::CStrangSchemaBqImpl::DefaultStorey());
  EXPECT_EQ(&provider.GetStrangData(-1), &desknet::CStrangSchemaBqImpl::DefaultStrang());
  EXPECT_NE(&provider.GetStoreyData(1), &desknet::CStrangSchemaBqImpl::DefaultStorey());
  EXPECT_EQ(provider.GetStrangCount(), 1);
}

TEST_F(DeskTest, CopiedRadiatorsLinkTheFreeSurfacesOfTheSameNamedRoom) {
  Start(1);
  gw::CElement* section = Building(2, 1)->children[0].get();
  gw::CElement* sourceRoom = Room(section->children[0].get(), "Wohnung 1", "Bad");
  gw::CElement* source = gw::InsertChildAt(*sourceRoom, gw::NewElement(gw::kProHeizflaeche, "HK"));
  gw::InsertChildAt(*source, gw::NewElement(gw::kProStrangAnbindung, "Strang 1"));
  // Flat and room differ from the source only in upper and lower case, so the match has to ignore
  // case.
  gw::CElement* targetRoom = Room(section->children[1].get(), "WOHNUNG 1", "bad");
  gw::CElement* free1 = gw::InsertChildAt(*targetRoom, gw::NewElement(gw::kProHeizflaeche, "HK a"));
  gw::CElement* free2 = gw::InsertChildAt(*targetRoom, gw::NewElement(gw::kProHeizflaeche, "HK b"));
  CStrangSchema& scheme = app->scheme;
  SchemaData::tSymbol radiator;
  radiator.SetBlockName("HEIZKOERPER");
  // The Pin ties the copied symbol to its surface. The three target symbols start without a link.
  radiator.Pin = source->id;
  scheme.GetStrang(0, 0).GetSide(0).AppendSymbol(radiator);
  for (int i = 0; i < 3; ++i) scheme.GetStrang(1, 0).GetSide(0).AppendSymbol(SchemaData::tSymbol());
  // A position reads storey, riser, side, slot.
  const SchemaData::tSymbolPos from(0, 0, 0, 0);
  auto& targets = scheme.GetStrang(1, 0).GetSide(0).Symbols;
  // Each call uses up one free surface in tree order: slot 0 gets "HK a", and slot 1 gets "HK b"
  // because the first is now taken.
  EXPECT_EQ(desknet::SchemeProvider().ConnectSymbols(from, {1, 0, 0, 0}), 1);
  EXPECT_EQ(desknet::SchemeProvider().ConnectSymbols(from, {1, 0, 0, 1}), 1);
  EXPECT_EQ(targets[0].Pin, free1->id);
  EXPECT_EQ(targets[1].Pin, free2->id);
  // None free: a copy of the source surface with a link to the target's riser.
  EXPECT_EQ(desknet::SchemeProvider().ConnectSymbols(from, {1, 0, 0, 2}), 1);
  ASSERT_EQ(targetRoom->children.size(), 3u);
  gw::CElement* copy = targetRoom->children[2].get();
  EXPECT_EQ(copy->name, "HK");
  EXPECT_EQ(targets[2].Pin, copy->id);
  ASSERT_EQ(copy->children.size(), 1u);
  EXPECT_EQ(copy->children[0]->linkedId, desknet::GetRiserElement(0)->id);
}

TEST_F(DeskTest, DrinkingWaterCopiesMakeFlatAndRoomAndLinkNothing) {
  Start(0);
  gw::CElement* section = Building(2, 1)->children[0].get();
  gw::CElement* sourceRoom = Room(section->children[0].get(), "Wohnung 1", "Bad");
  gw::CElement* basin = gw::InsertChildAt(*sourceRoom, gw::NewElement(10500, "WT"));
  SchemaData::tSymbol tap;
  tap.SetBlockName("WT");
  tap.Pin = basin->id;
  app->scheme.GetStrang(0, 0).GetSide(0).AppendSymbol(tap);
  app->scheme.GetStrang(1, 0).GetSide(0).AppendSymbol(SchemaData::tSymbol());
  // The result 0 counts linked symbols, yet the call still has an effect: the flat and the room of
  // the source appear in the empty target storey.
  EXPECT_EQ(desknet::SchemeProvider().ConnectSymbols({0, 0, 0, 0}, {1, 0, 0, 0}), 0);
  gw::CElement* storey = section->children[1].get();
  ASSERT_EQ(storey->children.size(), 1u);
  EXPECT_EQ(storey->children[0]->name, "Wohnung 1");
  ASSERT_EQ(storey->children[0]->children.size(), 1u);
  EXPECT_EQ(storey->children[0]->children[0]->name, "Bad");
  EXPECT_EQ(app->scheme.GetStrang(1, 0).GetSide(0).Symbols[0].Pin, 0);
}

// A change of the scheme alone (an appliance dropped into a cell) is a change of the project, in all
// three networks: the close question, the auto-save and the recovery copies follow the project's state.
TEST_F(DeskTest, ASchemeOnlyEditMarksTheProjectModified) {
  for (int net = 0; net < 3; ++net) {
    SCOPED_TRACE(net);
    Start(net);
    Building(2, 1);
    gw::CProject& project = gw::GetCentralObject().Project();
    project.SetModifiedFlag(false);
    // The counter is compared as well as the flag, since the flag alone cannot tell one change
    // from several.
    const uint64_t changes = project.ChangeCount();
    SchemaData::tSymbol appliance;
    appliance.SetBlockName("X_KWH_V");
    app->scheme.GetStrang(1, 0).GetSide(0).AppendSymbol(appliance);
    app->scheme.SetModified(1);
    EXPECT_TRUE(project.IsModified());
    EXPECT_GT(project.ChangeCount(), changes);
    // Each network needs a fresh project. The framework runs TearDown once more after the body, so
    // it must bear being called twice.
    TearDown();
  }
}

// A storey inserted from the scheme's menu on top of "Obergeschoss" gets a name of its own, the
// scheme's full one, and its row is not counted twice.
TEST_F(DeskTest, AStoreyInsertedOnTopOfTheUpperFloorGetsANameOfItsOwn) {
  Start(0);
  gw::CElement* section = Building(3, 1)->children[0].get();
  const char* names[] = {"Kellergeschoss", "Erdgeschoss", "Obergeschoss"};
  for (int i = 0; i < 3; ++i) section->children[static_cast<std::size_t>(i)]->name = names[i];
  // The names are brought into line before the insertion, and again after it, before tree and
  // scheme are compared.
  desknet::SyncProjectElements(0);
  app->scheme.InsertStorey(3);
  desknet::SyncProjectElements(0);
  ASSERT_EQ(section->children.size(), 4u);
  const gw::CElement& added = *section->children[3];
  EXPECT_NE(added.name, "Obergeschoss");
  // The first occurrence of the word must also be the end of the name. In "3. Obergeschoss" it
  // starts at 3, which is 15 characters less 12; a doubled word would be found earlier and fail.
  EXPECT_EQ(added.name.find("Obergeschoss"), added.name.size() - std::string("Obergeschoss").size());
  const std::string row = app->scheme.GetStorey(3).Name;
  EXPECT_EQ(row, added.name);  // "<n>. Obergeschoss", its number once
  EXPECT_EQ(app->scheme.GetStorey(2).Name, "2. Obergeschoss");
}
