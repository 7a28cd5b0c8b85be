/*
 * Exercises the desk's calls on pipe series, default pipes, deactivated dimensions, catalogue and
 * valve preselections. The fixture loads the shipped pipe tables and starts with an empty
 * registry, in which a series is known by its index. The calls translate between that index, the
 * full series text and the tables, and write their results to the drawing's settings, which
 * setting() reads back.
 */
#include "../../../cadframework/tests/CadTestDrawing.h"
#include "Config1988.h"
#include "MarvekVars.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "PotableDesk.h"
#include "PotableWindowsTestSupport.h"
#include "modelcore/CatalogManager.h"
#include "mvkArmaturenContainer.h"
#include "pipetables/PipeTables.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Four fields parted by #: the first is the material and the last the key, the pair FindSeries
// takes. The third is the name shown to the user.
const char kDeskPipesCopper[] = "CU#DIN1988#Kupferrohr EN 1057#EN1057";
const char kDeskPipesSteel[] = "ST#DIN1988#Gewinderohr EN 10255 mittelschwer#EN10255M";

// The module's pipe tables (the shipped series), its pipe systems and settings in a drawing.
class PotableDeskPipes : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    setMarvekVars(&vars);
    saved = getC1988Config();
    getPotableCommands() = PotableCommands{};
    tables.catalogueFilter = "TW_CORVALT";  // the drinking-water series, without the gas-only ones
    ASSERT_EQ(tables.LoadFolder(std::string(MVK_DATA_DIR) + "/Common Files/Marvek/Rohrtabellen"),
              6);  // files
    setPipeSeriesTable(&tables);
    // Emptied, so that the first series a test adds gets index 0.
    registry.clear();
  }
  // The global pointers to tables and vars are reset here, because both are members and are
  // destroyed with the fixture.
  void TearDown() override {
    registry.clear();
    setPipeSeriesTable(nullptr);
    getC1988Config() = saved;
    restorePotableWindows();
    setMarvekVars(nullptr);
    CadTestDrawing::TearDown();
  }
  std::string setting(const std::string& key) { return CVxPotableDesk::ReadSetting(key); }

  MARVEKVARS vars;
  C1988Config saved;
  pt::CPipeTables tables;
  NameRegistry& registry = getPipeSystemRegistry();
  CVxPotableDesk& desk = *CVxPotableDesk::GetImplPtr();
};

TEST_F(PotableDeskPipes, SeriesNamesAndDimensionsThroughTheRegistry) {
  const int copper = registry.findOrAdd(kDeskPipesCopper);
  std::string name = "alt";
  EXPECT_TRUE(desk.GetPipeSeriesName("CU", copper, name));
  EXPECT_EQ(name, "Kupferrohr EN 1057");
  pt::POSITION pos = tables.FindSeries("CU", "EN1057")->GetFirstDimensionPos();
  // The copper series starts with 12x1. With its flags cleared, the list below begins at 15x1 and
  // has 11 entries.
  tables.FindSeries("CU", "EN1057")->GetNextDimension(pos)->flags = 0;  // 12x1 disabled
  CArrayEx<std::string> dimensions;
  EXPECT_TRUE(desk.GetPipeSeriesDimensions("CU", copper, dimensions));
  ASSERT_EQ(dimensions.GetSize(), 11);
  EXPECT_EQ(dimensions[0], "15x1");
  // An index just below or just above the registry's range is refused, and the output name and
  // list are emptied rather than left with their former content.
  for (int index : {-1, copper + 1}) {
    EXPECT_FALSE(desk.GetPipeSeriesName("CU", index, name));
    EXPECT_EQ(name, "");
    EXPECT_FALSE(desk.GetPipeSeriesDimensions("CU", index, dimensions));
    EXPECT_EQ(dimensions.GetSize(), 0);
  }
  EXPECT_FALSE(desk.GetPipeSeriesName("ST", copper, name));  // another material
}

TEST_F(PotableDeskPipes, ChoosingASeriesRegistersItAndSavesTheRegistry) {
  // Steel is not in the registry yet; it is offered because it is the default rigid pipe.
  getC1988Config().defaultRigidPipe = kDeskPipesSteel;
  const int copper = registry.findOrAdd(kDeskPipesCopper);
  ui::ScriptedHost host;
  host.Then([](ui::HWND) {
    ui::PressKey(ui::VK_DOWN);  // from copper (current) to steel
    ui::PressKey(ui::VK_RETURN);
  });
  // Goes in as the current series and comes out as the chosen one: 0 for copper, then 1, since
  // steel is added behind it.
  int index = copper;
  EXPECT_TRUE(desk.ChoosePipeSeries(nullptr, true, index, nullptr));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(registry.getAt(1), kDeskPipesSteel);
  // The registry is saved as one text, its entries joined by | in index order.
  EXPECT_EQ(setting("HERSTELLER_SYSTEME_1988"), std::string(kDeskPipesCopper) + "|" + kDeskPipesSteel);
  // Cancelled: nothing changes.
  std::string caption;
  host.Then([&](ui::HWND dialog) {
    caption = ui::GetWindowText(dialog);
    ui::PressKey(ui::VK_ESCAPE);
  });
  EXPECT_FALSE(desk.ChoosePipeSeries(nullptr, false, index, nullptr));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(caption, "Rohrreihe wählen (flexible Rohre)");
  // Without pipe tables there is nothing to choose from, so the call fails without a dialog.
  setPipeSeriesTable(nullptr);
  EXPECT_FALSE(desk.ChoosePipeSeries(nullptr, true, index, nullptr));
}

TEST_F(PotableDeskPipes, PipeSettingsAnswerTheDefaultsIndicesAndTheDeactivatedPipes) {
  C1988Config& config = getC1988Config();
  config.defaultRigidPipe = kDeskPipesCopper;
  config.defaultFlexPipe = "";
  // The leading "x" is not a valid entry. The list is handed back unchanged all the same.
  const std::string deactivated = "x;CU#EN1057:0:1;";
  vars.addString("DEAKTIVIERTE_ROHRE_1988", &deactivated, kVarsDrawing);
  int refreshed = 0;
  getPotableCommands().initManufacturerData = [] { return true; };
  getPotableCommands().refreshPipeSettings = [&] { ++refreshed; };
  // Start values that are no valid answers, so that both must be overwritten.
  int rigid = -5, flex = -5;
  std::string names, list;
  EXPECT_EQ(desk.UpdatePipeSettings(nullptr, rigid, flex, names, list), 0);
  EXPECT_EQ(refreshed, 1);
  // The default copper pipe was registered by the call and got index 0; an empty default gives -1.
  EXPECT_EQ(rigid, 0);
  EXPECT_EQ(flex, -1);
  EXPECT_EQ(names, kDeskPipesCopper);
  EXPECT_EQ(list, deactivated);
  EXPECT_EQ(setting("HERSTELLER_SYSTEME_1988"), kDeskPipesCopper);

  // A default chosen by index goes to the setting and the record; the deactivated list too.
  registry.findOrAdd(kDeskPipesSteel);
  desk.SetDefaultPipeSeries(true, 1);
  // With two entries in the registry, index 7 is ignored and the default for flexible pipes stays
  // empty.
  desk.SetDefaultPipeSeries(false, 7);  // no such entry
  EXPECT_EQ(config.defaultRigidPipe, kDeskPipesSteel);
  EXPECT_EQ(setting("TW_DEFAULTSTARR"), kDeskPipesSteel);
  EXPECT_EQ(config.defaultFlexPipe, "");
  // Copper is already registered and keeps its place, so just the third series is added: 2 + 1 = 3
  // entries.
  desk.SetDeactivatedPipes(std::string(kDeskPipesCopper) + "|MV#DIN1988#Verbund#ISO21003", ";CU#EN1057:1:0;");
  EXPECT_EQ(registry.getCount(), 3);
  EXPECT_EQ(config.deactivatedPipes, ";CU#EN1057:1:0;");
  EXPECT_EQ(setting("DEAKTIVIERTE_ROHRE_1988"), ";CU#EN1057:1:0;");
  CArrayEx<std::string> dimensions;
  // The list says 1 for 12x1 and 0 for 15x1; dimensions beyond the listed flags stay on, which
  // leaves 11 of 12.
  desk.GetPipeSeriesDimensions("CU", 0, dimensions);
  EXPECT_EQ(dimensions.GetSize(), 11);  // the second dimension is off
  config.Save();                        // the record's next save keeps the list
  EXPECT_EQ(setting("DEAKTIVIERTE_ROHRE_1988"), ";CU#EN1057:1:0;");
}

TEST_F(PotableDeskPipes, ACatalogueChangeIsSavedIntoTheDrawing) {
  getC1988Config().Load();  // the drawing's settings, as the drawing set-up leaves them
  getC1988Config().catalogueId = "K1";
  // Stands in for the reload of the manufacturer data and reports success.
  getPotableCommands().reinitManufacturerData = [] { return true; };
  EXPECT_TRUE(desk.SetCatalog("K2", "Katalog 2"));
  EXPECT_EQ(setting("HERSTELLER_KATALOG1988"), "K2");
  EXPECT_EQ(setting("HERSTELLER_DIN1988"), "Katalog 2");
}

}  // namespace

namespace {

TEST_F(PotableDeskPipes, NewValvePreselectionsAreLoadedWhenThereIsACatalogue) {
  mvkArmaturenContainer chosen;
  chosen.hersteller.push_back(std::make_unique<mvkArmaturenHersteller>());
  chosen.hersteller.back()->name = "Talbach";
  const std::string strv = chosen.toText();
  mvkArmaturenContainer& katalog = getArmaturenKatalog();
  getStrvVorwahl().clear();
  // No valve catalogue to be had: the texts are stored, the preselections stay.
  mvkCatalogManager::getInstance()->close();
  // Nothing may be left in memory either, otherwise the preselection would find a catalogue.
  katalog.clear();
  desk.SetValvePreselection(strv, "");
  EXPECT_EQ(setting("TW_STRV"), strv);
  EXPECT_TRUE(getStrvVorwahl().hersteller.empty());
  katalog.copyFrom(chosen);
  // Filled beforehand, so that the empty second text can be seen to clear it.
  getTstrvVorwahl().copyFrom(chosen);
  desk.SetValvePreselection(strv, "");
  ASSERT_EQ(getStrvVorwahl().hersteller.size(), 1u);
  EXPECT_EQ(getStrvVorwahl().hersteller[0]->name, "Talbach");
  EXPECT_TRUE(getTstrvVorwahl().hersteller.empty());
  // Catalogue and preselection are shared by the whole process and are emptied for the tests that
  // follow.
  katalog.clear();
  getStrvVorwahl().clear();
}

}  // namespace
