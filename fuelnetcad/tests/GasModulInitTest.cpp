// The module's start: the manufacturer data initialised once with the report entries registered, and
// the classes registered by name with the shipped master data.
#include "ArticleDb.h"
#include "CatalogList.h"
#include "GasModulInit.h"
#include "GasTestDrawing.h"
#include "ModuleShell.h"
#include "PrintInfoRegistry.h"
#include "mvkGasNetContainer.h"
#include "pipetables/PipeTables.h"

#include "modelcore/CatalogManager.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Walks the registry in its own order and keeps duplicates, so comparing the result checks order
// and single registration too. The second part joins report name and formats with a blank, which
// is why a report without formats ends in one.
std::vector<std::pair<std::string, std::string>> gasRegisteredEntries() {
  std::vector<std::pair<std::string, std::string>> entries;
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  CPrintInfoRegistry::POSITION pos = 0;
  for (PRINTINFO_DATA* entry = registry.GetFirstPrintInfo(pos, ""); entry;
       entry = registry.GetNextPrintInfo(pos))
    entries.emplace_back(entry->appName, entry->reportName + " " + entry->exportFormats);
  return entries;
}

// Replaces the wait hooks by recorders, so that a test can compare the exact sequence of wait
// message, percentages and cursor changes in steps_. It also lays out pipe tables in a temporary
// common folder; the catalogue itself is left to installCatalogue(), because one test needs to
// start without it.
class GasModulInit : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    // The copy must be taken first: the reference below is to the shared hooks themselves, and
    // assigning through it overwrites them.
    savedWait_ = fuelnet::gasWait();
    fuelnet::GasWaitHooks& wait = fuelnet::gasWait();
    wait.show = [this](const std::string& text) { steps_.push_back("zeigen " + text); };
    wait.progress = [this](int percent) { steps_.push_back(std::to_string(percent) + " %"); };
    wait.hide = [this] { steps_.push_back("verbergen"); };
    wait.waitCursor = [this](bool on) { steps_.push_back(on ? "Sanduhr" : "Pfeil"); };
    writeGasPipeTables(common_.path());
  }
  // The state changed by the tests outlives the fixture, so it is undone here: a later test
  // expects an empty report registry and a first initialisation that really runs. The hooks have
  // to be restored because the recorders capture this fixture. The base class goes last, as it was
  // set up first.
  void TearDown() override {
    fuelnet::GasHerstellerdatenFreigeben();
    fuelnet::GasUnregisterReports();
    fuelnet::gasWait() = savedWait_;
    mvkCatalogManager::getInstance()->close();
    MatReleaseAll();
    GasTestDrawing::TearDown();
  }
  void installCatalogue() { openGasUserCatalogue(common_.path()); }

  ostest::TempDir common_{"fuelnetcad-common"};
  // Built from the path of common_, which therefore has to be declared before it; members are
  // initialised in the order of their declaration.
  ostest::EnvVar commonVar_{"MVK_PROGRAM_FILES_COMMON", common_.path().c_str()};
  os::RecordingMessageBoxHost boxes_;
  std::vector<std::string> steps_;
  fuelnet::GasWaitHooks savedWait_;
};

TEST_F(GasModulInit, WithoutDocumentTheErrorAndNothingElse) {
  // A class name that yields no container leaves the module without its document. The catalogue is
  // installed all the same, so that a missing catalogue cannot be the reason for the failure.
  fuelnet::setTecListText(fuelnet::kTecContainerClass, "KeinContainer");
  installCatalogue();
  EXPECT_FALSE(fuelnet::GasInitHerstellerdaten());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Unknown error: Document is not available!");
  EXPECT_EQ(boxes_.boxes[0].Icon(), unsigned(os::MB_ICONERROR));
  // The check for the document comes before the wait display: neither cursor nor message was
  // touched, and no report was registered.
  EXPECT_TRUE(steps_.empty());
  EXPECT_TRUE(gasRegisteredEntries().empty());
}

// Without a catalogue the wait message goes before the message and the next request tries again; the
// first success sets the drawing's catalogue, loads its pipe tables and registers the reports once.
TEST_F(GasModulInit, InitialisesOnceAfterACatalogueIsFound) {
  EXPECT_FALSE(fuelnet::GasInitHerstellerdaten());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Keine Kataloge gefunden!");
  EXPECT_EQ(boxes_.boxes[0].Icon(), unsigned(os::MB_ICONINFORMATION));
  // The failing run gets as far as 0 % and still takes back the message and then the cursor, the
  // reverse of the order in which they were set. A return without these two steps would leave the
  // user with a wait cursor.
  const std::vector<std::string> failed{"Sanduhr", "zeigen Herstellerdaten werden initialisiert...", "0 %",
                                        "verbergen", "Pfeil"};
  EXPECT_EQ(steps_, failed);
  EXPECT_TRUE(gasRegisteredEntries().empty());

  installCatalogue();
  // Drops the steps of the failed attempt, so that the sequence below belongs to the second one
  // alone.
  steps_.clear();
  ASSERT_TRUE(fuelnet::GasInitHerstellerdaten());
  const std::vector<std::string> loaded{"Sanduhr",   "zeigen Herstellerdaten werden initialisiert...",
                                        "0 %",       "60 %",
                                        "80 %",      "100 %",
                                        "verbergen", "Pfeil"};
  EXPECT_EQ(steps_, loaded);
  fuelnet::mvkGasNetContainer* container = fuelnet::getActiveGasContainer();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->herstellerKatalog, "USER");
  EXPECT_EQ(container->hersteller, "Benutzerdefiniert");
  EXPECT_NE(container->getPipeTables(), nullptr);
  EXPECT_NE(container->getDefaultSeries(false), nullptr);
  // The order counts, as the registry is compared as a list. "TRGI Protokolle " ends in a blank
  // because that report has no export formats.
  const std::vector<std::pair<std::string, std::string>> entries{
      {"Dizozidarizberechnung", "Berechnungsergebnisse TXT|ASCII-Export;"},
      {"Dizozidarizberechnung", "Berechnungsergebnisse ÖVGW TXT|ASCII-Export;"},
      {"Dizozidarizberechnung", "Druckbilanz Strömungswege ÖVGW TXT|ASCII-Export;"},
      {"Dizozidarizberechnung", "Berechnungsergebnisse TRF TXT|ASCII-Export;"},
      {"Dizozidarizberechnung", "GS-Abgleich TXT|ASCII-Export;"},
      {"Dizozidarizberechnung", "TRGI Protokolle "},
      {"Material",
       "Stückliste (Projekt) "
       "TXT|ASCII-Export;XLS|Excel-Export;ASD|ASD-Export;UGS|UGS-Export;D81|GAEB-Export;"}};
  EXPECT_EQ(gasRegisteredEntries(), entries);

  // Once initialised, a further request succeeds without a single wait step. Registering the
  // reports directly a second time adds no entries either, and the one message box is still that
  // of the first attempt.
  steps_.clear();
  EXPECT_TRUE(fuelnet::GasInitHerstellerdaten());
  EXPECT_TRUE(steps_.empty());
  fuelnet::GasRegisterReports();
  EXPECT_EQ(gasRegisteredEntries(), entries);
  EXPECT_EQ(boxes_.boxes.size(), 1u);
}

// Checks the records that GasBerichtEintrag builds for the report kinds, without going through the
// registry. The six gas reports are selected and are no export entry (1, 0); the parts list has it
// the other way round (0, 1) and offers four more formats.
TEST_F(GasModulInit, EntriesInTheirTablePlaces) {
  const std::string text = "TXT|ASCII-Export;";
  struct Case {
    fuelnet::GasBerichtsart kind;
    const char* theme;
    const char* title;
    int32_t selected, exportEntry;
    std::string formats;
    bool routines;
  } cases[] = {
      {fuelnet::GasBerichtsart::kBerechnung, "Dizozidarizberechnung", "Berechnungsergebnisse", 1, 0, text,
       true},
      {fuelnet::GasBerichtsart::kBerechnungOVGW, "Dizozidarizberechnung", "Berechnungsergebnisse ÖVGW", 1, 0,
       text, true},
      {fuelnet::GasBerichtsart::kStroemungswegeOVGW, "Dizozidarizberechnung",
       "Druckbilanz Strömungswege ÖVGW", 1, 0, text, true},
      {fuelnet::GasBerichtsart::kBerechnungTRF, "Dizozidarizberechnung", "Berechnungsergebnisse TRF", 1, 0,
       text, true},
      {fuelnet::GasBerichtsart::kGSAbgleich, "Dizozidarizberechnung", "GS-Abgleich", 1, 0, text, true},
      {fuelnet::GasBerichtsart::kTRGIProtokolle, "Dizozidarizberechnung", "TRGI Protokolle", 1, 0, "", true},
      {fuelnet::GasBerichtsart::kStueckliste, "Material", "Stückliste (Projekt)", 0, 1,
       text + "XLS|Excel-Export;ASD|ASD-Export;UGS|UGS-Export;D81|GAEB-Export;", true},
  };
  for (const Case& c : cases) {
    const PRINTINFO_DATA entry = fuelnet::GasBerichtEintrag(c.kind);
    EXPECT_EQ(entry.appName, c.theme) << c.title;
    EXPECT_EQ(entry.reportName, c.title);
    EXPECT_EQ(entry.selected, c.selected) << c.title;
    EXPECT_EQ(entry.exportEntry, c.exportEntry) << c.title;
    EXPECT_EQ(entry.exportFormats, c.formats) << c.title;
    EXPECT_EQ(static_cast<bool>(entry.pfnLayout), c.routines) << c.title;
  }
}

// The shipped catalogue is the gas module's default: its id selects the gas-only pipe series, and its
// tables are there.
TEST_F(GasModulInit, TheShippedCatalogueBecomesTheDrawingsCatalogue) {
  // Points the variable that the fixture had set to its temporary folder at the shipped files
  // instead. It has to stand before the catalogue manager is initialised below.
  ostest::EnvVar shipped{"MVK_PROGRAM_FILES_COMMON",
                         (std::string(MVK_PROGRAM_DIR) + "/../Common Files").c_str()};
  mvkModuleShell shell;
  shell.catalogPrefix = [] { return getNetMediumKey() + "_"; };
  setModuleShell(shell);
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
  // The result is kept and asserted only after the shell has been reset. ASSERT_TRUE leaves the
  // test on failure, and asserting here would then leave this shell installed for the tests that
  // follow.
  const bool initialised = fuelnet::GasInitHerstellerdaten();
  setModuleShell({});
  ASSERT_TRUE(initialised);
  const std::vector<mvkCatalogEntry>& list = getCatalogList();
  ASSERT_EQ(list.size(), 2u);
  // The user catalogue comes first in the list, yet the container below ends up with GAS, so the
  // choice does not simply fall on the first entry.
  EXPECT_EQ(list[0].id, "USER");
  fuelnet::mvkGasNetContainer* container = fuelnet::getActiveGasContainer();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->herstellerKatalog, "GAS");
  EXPECT_EQ(container->hersteller, "Gaskatalog");
  EXPECT_NE(container->getDefaultSeries(false), nullptr);
  // One rigid and one flexible series, looked up with the matching flag; both must come from the
  // GAS catalogue and not from the user's.
  for (const auto& [key, flexible] : {std::pair{"EN10220", false}, std::pair{"EN15266", true}}) {
    pt::CPipeSeries* series = container->findSeries(key, flexible);
    ASSERT_NE(series, nullptr) << key;
    EXPECT_EQ(series->catalogue, "GAS");
  }
  for (const char* table :
       {"GAS\\KurzText", "GAS\\Gas.Haehne", "GAS\\Gas.GasStroemungsWaechter", "GAS\\Anschluesse"}) {
    CMatTableBody* body = nullptr;
    EXPECT_EQ(MatGetTable(body, nullptr, table), MAT_OK) << table;
  }
}

// Every gas class is made by its name, and every element of the shipped master data names one; a
// name nobody registered makes nothing.
TEST_F(GasModulInit, ClassesAndTheShippedMasterData) {
  // Starts from an empty registry, so that the objects made below can owe their classes only to
  // GasRegisterClasses.
  fuelnet::clearClassRegistry();
  mvkTecDataList* list = fuelnet::GetTecListe();
  // The list is shared, so its paths are exchanged just for the registration and put back right
  // afterwards. The check in between is an EXPECT, which carries on after a failure and so lets
  // the restoring line run.
  const std::vector<std::string> savedPaths = list->paths;
  list->paths = {std::string(MVK_PROGRAM_DIR) + "/Cad/Rohrnetz Gas/Support/Gas.tec"};
  EXPECT_TRUE(fuelnet::GasRegisterClasses());
  list->paths = savedPaths;
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_EQ(fuelnet::getConnectionKey(), "P[1-9],G*");
  EXPECT_EQ(fuelnet::getTecListText(fuelnet::kTecHouseEntryClass), "mvkGasHAE");
  const char* const classes[] = {"mvkGasVerbraucher",
                                 "mvkGasZaehler",
                                 "mvkGasAbzweig",
                                 "mvkGasDoppelabzweig",
                                 "mvkGasRichtungsaenderung",
                                 "mvkGasRohr",
                                 "mvkGasUebergang",
                                 "mvkGasEingang",
                                 "mvkGasAusgang",
                                 "mvkGasDruckregler",
                                 "mvkGasGS",
                                 "mvkGasHAE",
                                 "mvkGasTAE",
                                 "mvkGasHahn",
                                 "mvkGasApparat",
                                 "mvkGasSchieber",
                                 "mvkGasTeilstrecke",
                                 "mvkGasFliessweg",
                                 "mvkGasAnlage",
                                 "mvkGasNetContainer",
                                 "mvkGasNetApplication",
                                 "mvkGasLabel",
                                 "mvkGasDisplayColor"};
  std::set<std::string> components;
  for (const char* name : classes) {
    std::unique_ptr<mvkNetObject> made = fuelnet::createObjectByName(name);
    ASSERT_NE(made, nullptr) << name;
    // The object must also report the requested name as its runtime class; a name registered with
    // the wrong class would otherwise pass.
    EXPECT_STREQ(made->GetRuntimeClass().className, name);
    // Collects the names whose objects are network components. These are 16 of the 23 classes, and
    // the set is compared with the master data below.
    if (dynamic_cast<fuelnet::mvkNetBauteil*>(made.get())) components.insert(name);
  }
  EXPECT_EQ(components.size(), 16u);
  EXPECT_EQ(fuelnet::createObjectByName("mvkGasKessel"), nullptr);

  ASSERT_EQ(list->catalogs.size(), 1u);
  std::set<std::string> named;
  for (const mvkTecData& record : list->catalogs[0]->records) {
    // The third text of a record names the class that its element is made from.
    EXPECT_NE(fuelnet::createObjectByName(record.texts[2]), nullptr) << record.texts[2];
    named.insert(record.texts[2]);
  }
  // Equality works in both directions: a record may not name a class that is no component, and a
  // component class without a record in the master data fails as well.
  EXPECT_EQ(named, components);
  mvkTecData appliance;
  ASSERT_TRUE(fuelnet::findTecData(*list, "X_UWH_V", appliance));
  EXPECT_EQ(appliance.texts[2], "mvkGasVerbraucher");
}

}  // namespace
