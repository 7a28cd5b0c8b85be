/*
 * Runs the module's drawing set-up on a test drawing and reads back what it leaves in the
 * settings, layer parts, pipe tables and the layer-to-medium look-up. The first fixture registers
 * trades, parts and media and starts the app; its tests write settings before they run the set-up,
 * because the set-up takes them from the drawing. A second fixture builds material records in
 * memory and reads the installation kinds from them. The last test loads the module library itself
 * and drives it through its entry point and its export object.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "ArticleDb.h"
#include "BauteilStammdaten.h"
#include "Config1988.h"
#include "DrawingData.h"
#include "DrawingFiles.h"
#include "LabelSettings.h"
#include "LayerGruppe.h"
#include "MarvekVars.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "NetModelHooks.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "PotableCadApp.h"
#include "VxRnModuleExports.h"
#include "cad/ResBuf.h"
#include "modelcore/CatalogManager.h"
#include "modelcore/LayerParts.h"
#include "mvkArmaturenContainer.h"
#include "os/Module.h"
#include "pipetables/PipeTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// The module started on a drawing: its settings, records and layer parts (sanitary trade "SAN", the
// drawing part "ZCH", the media of the medium group) and the shipped pipe tables.
class DrawingDataTest : public CadTestDrawing {
 protected:
  // The records go in before initApp. Composed layer names are built from their abbreviations:
  // trade SAN, part ZCH and medium TWR give "SAN_ZCH_TWR".
  void SetUp() override {
    CadTestDrawing::SetUp();
    for (auto [key, abbreviation] : {std::pair{"S", "SAN"}, {"H", "HZG"}}) {
      mvkGewerkRecord trade;
      trade.abbreviation = abbreviation;
      mvkGewerkeManager::instance()->add(key, trade, &db);
    }
    for (auto [key, abbreviation] : {std::pair{"ZEICHNEN", "ZCH"}, {"TEXTE", "TXT"}}) {
      mvkKomponenteRecord part;
      part.abbreviation = abbreviation;
      mvkKomponentenManager::add(key, part, &db);
    }
    for (auto [key, abbreviation] : {std::pair{"KW", "TWK"}, {"RW", "TWR"}, {"ZK", "TWZ"}}) {
      mvkMedienRecord medium;
      medium.layerAbbreviation = abbreviation;
      mvkMedienManager::add(key, medium, &db);
    }
    app_ = std::make_unique<PotableCadApp>(nullptr);
    vars_ = app_->vars();
    ASSERT_EQ(app_->initApp(), 0);  // the medium group "MG_TW", the drawing settings, the records
    // Points the common files at the test data; the material records are then released so that
    // each test starts without loaded ones.
    common_.emplace("MVK_PROGRAM_FILES_COMMON", MVK_DATA_DIR "/Common Files");
    MatReleaseAll();
  }
  // The services are unregistered while the app still exists, and the drawing goes last. The
  // commands are a shared object, so they are reset to empty or they would still be set for the
  // next test.
  void TearDown() override {
    app_->unRegisterServices();
    app_.reset();
    getPotableCommands() = PotableCommands{};
    MatReleaseAll();
    CadTestDrawing::TearDown();
  }
  void Set(const char* key, const std::string& value) {
    // A result of 1 from addString is taken to mean that the key exists already, so the value is
    // then written with setString.
    if (vars_->addString(key, &value, kVarsDrawing) == 1) vars_->setString(key, &value, kVarsDrawing, 0);
  }
  std::string Text(const char* key) {
    // The marker stays when getString writes nothing, which tells a key that is absent from one
    // that holds an empty text.
    std::string value = "<missing>";
    vars_->getString(key, &value, kVarsDrawing);
    return value;
  }
  // The drawing set-up with the manufacturer data ready.
  void SetUpDrawing() {
    // initDrawingData does its work only once this flag is set; without it the call succeeds and
    // changes nothing.
    setModuleInitialised(true);
    ASSERT_TRUE(initDrawingData());
  }
  static std::vector<std::string> AppNames() {
    std::vector<std::string> names;
    for (const cad::ResItem& item : cad::itemsFromChain(getTwAppNames()))
      names.push_back(item.restype == 1001 ? std::get<std::string>(item.value) : "?");
    return names;
  }

  std::unique_ptr<PotableCadApp> app_;
  MARVEKVARS* vars_ = nullptr;
  // Optional so that a test can emplace another directory; the former variable object is destroyed
  // before the new one is made.
  std::optional<ostest::EnvVar> common_;
};

// Each setting holds layer names split at semicolons and compared without regard to case. The
// symbol setting comes first, so "Doppelt", which stands in two settings, gives 16 and not 1. A
// whole list such as "TW1;tw2" is no layer name and gives 0.
TEST_F(DrawingDataTest, LayerMediaByTheSettingsInTheirOrder) {
  Set("LAYER_TW_SYM", "SYMBOLE;Doppelt");
  Set("LAYER_TW_TWK", "TW1;tw2;Doppelt");
  Set("LAYER_TW_TWW", "WW");
  Set("LAYER_TW_TWM", "MW");
  // None of the settings written above names these two layers; their codes 32 and 8 come from the
  // composed default names.
  layer("SAN_ZCH_TWR");
  layer("SAN_ZCH_TWZ");
  EXPECT_EQ(getLayerMediumCode(nullptr, true), 0);  // refreshes only
  struct Case {
    const char* layer;
    int32_t medium;
  } cases[] = {{"TW2", 1}, {"tw1", 1},          {"Doppelt", 16},    {"symbole", 16},  {"WW", 2},
               {"MW", 3},  {"SAN_ZCH_TWR", 32}, {"SAN_ZCH_TWZ", 8}, {"Unbekannt", 0}, {"TW", 0},
               {"", 0},    {"TW1;tw2", 0}};
  for (const Case& c : cases) EXPECT_EQ(getLayerMediumCode(c.layer, false), c.medium) << c.layer;
  // The network model asks through the look-up the module installed.
  EXPECT_EQ(lookupLayerMedium("tw2"), 1);
  // Without reload a changed setting is not seen; with it, it is.
  Set("LAYER_TW_TWK", "NEU");
  EXPECT_EQ(getLayerMediumCode("NEU", false), 0);
  EXPECT_EQ(getLayerMediumCode("NEU", true), 1);
  // The reload replaces the names read before and does not add to them, so the old TW2 is gone.
  EXPECT_EQ(getLayerMediumCode("TW2", false), 0);
}

// Guards against fixed-size buffers: the setting has 5000 short names and one of 300 characters,
// about 29,000 characters together. The name with an "X" appended must not match, which it would
// if names were cut at some length.
TEST_F(DrawingDataTest, LongAndManyLayerNamesCompareWhole) {
  const std::string longName(300, 'L');
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "L" + std::to_string(i) + ";";
  Set("LAYER_TW_TWK", many + longName);
  Set("LAYER_TW_TWW", ";;" + longName);  // empty fields: nothing of it is read
  EXPECT_EQ(getLayerMediumCode(longName.c_str(), true), 1);
  EXPECT_EQ(getLayerMediumCode((longName + "X").c_str(), false), 0);
  EXPECT_EQ(getLayerMediumCode("L4999", false), 1);
}

TEST_F(DrawingDataTest, NetworkLayersOfTheDrawing) {
  // The old entry shows that the list is cleared even when the call returns false because none of
  // the named layers is in the drawing.
  std::vector<std::string> layers{"alt"};
  Set("LAYER_TW_SYM", "A;B");
  Set("LAYER_TW_TWK", "B;C;;D");
  EXPECT_FALSE(getC1988Config().collectTwNetzLayer(layers));
  EXPECT_TRUE(layers.empty());
  layer("A");
  layer("B");
  layer("D");
  layer("SAN_ZCH_TWZ");  // the default of the empty circulation setting
  // The walk ends at the first empty field.
  ASSERT_TRUE(getC1988Config().collectTwNetzLayer(layers));
  // A and B come from the symbol setting and B again from the next one, as duplicates are kept. C
  // is not in the drawing and is skipped. The empty field then ends the whole walk, so neither D
  // nor the circulation default is reached.
  EXPECT_EQ(layers, (std::vector<std::string>{"A", "B", "B"}));
  Set("LAYER_TW_TWK", "B;C;D");
  ASSERT_TRUE(getC1988Config().collectTwNetzLayer(layers));
  // With the empty field gone the same walk goes on to D and to the default circulation layer.
  EXPECT_EQ(layers, (std::vector<std::string>{"A", "B", "B", "D", "SAN_ZCH_TWZ"}));
}

TEST_F(DrawingDataTest, NothingIsSetUpBeforeTheManufacturerData) {
  // The call reports success although it has done nothing: the text layer stays empty, no pipe
  // tables exist and no text part is registered.
  ASSERT_TRUE(initDrawingData());
  EXPECT_EQ(Text("LAYER_TW_TEXT"), "");
  EXPECT_FALSE(getPipeSeriesTable());
  EXPECT_FALSE(mvkKomponentenManager::getAtDictkuerzel("TEXTE_TW", &db));
}

// A drawing with stored version 6.0 still has its layers under the LAYER_1988 keys, and the set-up
// copies them to the LAYER_TW keys. At 6.05 the former keys are ignored.
TEST_F(DrawingDataTest, FormerLayerKeysOfOlderDrawings) {
  struct Case {
    double version;  // 0: none stored
    const char* layerTww;
  } cases[] = {{6.0, "WW"}, {6.05, ""}, {0, ""}};
  for (const Case& c : cases) {
    // All four keys are written again in each round, because the drawing keeps what the round
    // before has left in them.
    Set("LAYER_TW_TWW", "");
    Set("LAYER_1988_TWW", "WW");
    Set("LAYER_1988_TWK", "");
    Set("LAYER_TW_TWK", "KALT");
    if (c.version > 0) {
      if (vars_->addDouble("VERSION_1988", &c.version, kVarsDrawing) == 1)
        vars_->setDouble("VERSION_1988", &c.version, kVarsDrawing);
    }
    SetUpDrawing();
    EXPECT_EQ(Text("LAYER_TW_TWW"), c.layerTww) << c.version;
    EXPECT_EQ(Text("LAYER_TW_TWK"), "KALT") << c.version;  // an empty former key copies nothing
  }
}

// The default is composed of the trade and the text part, SAN and TXT. A second set-up must leave
// a name the user has chosen as it is.
TEST_F(DrawingDataTest, TextLayerComposedOnlyWhenEmpty) {
  SetUpDrawing();
  EXPECT_EQ(Text("LAYER_TW_TEXT"), "SAN_TXT");
  EXPECT_TRUE(mvkKomponentenManager::getAtDictkuerzel("TEXTE_TW", &db));
  Set("LAYER_TW_TEXT", "MEINE_TEXTE");
  SetUpDrawing();
  EXPECT_EQ(Text("LAYER_TW_TEXT"), "MEINE_TEXTE");
}

TEST_F(DrawingDataTest, PipeTablesDefaultSeriesAndApplications) {
  getModuleProfile().Fill();
  Set("HERSTELLER_KATALOG1988", "USER");
  // The registry is shared, so it is emptied first; index 0 below then means that no other series
  // stands before the rigid default.
  getPipeSystemRegistry().clear();
  SetUpDrawing();
  pt::CPipeTables* tables = getPipeSeriesTable();
  ASSERT_TRUE(tables);
  ASSERT_TRUE(getInsulationTable());
  const C1988Config& config = getC1988Config();
  // The empty default keys take the tables' defaults and join the pipe systems.
  ASSERT_FALSE(config.defaultRigidPipe.empty());
  ASSERT_FALSE(config.defaultFlexPipe.empty());
  EXPECT_EQ(tables->GetSeriesKeyText(*tables->GetDefaultSeries(false)), config.defaultRigidPipe);
  EXPECT_EQ(getPipeSystemRegistry().findOrAdd(config.defaultRigidPipe), 0);
  EXPECT_EQ(config.alwaysRecalcMaterial, 0);  // the user-defined catalogue
  EXPECT_EQ(AppNames(), (std::vector<std::string>{"MARVEK", "MARVEK_1988", "M1988STL"}));
  // Being in the list is not enough: the application also has to be registered in the drawing's
  // symbol table.
  EXPECT_TRUE(symbolTableHas("APPID", "M1988STL"));

  // A stored default series becomes the tables' default.
  const std::string steel = "ST#DIN1988#Gewinderohr EN 10255 mittelschwer#EN10255M";
  Set("TW_DEFAULTSTARR", steel);
  SetUpDrawing();
  // The tables are fetched again after the second set-up, as the earlier pointer may no longer be
  // the current one.
  tables = getPipeSeriesTable();
  EXPECT_EQ(tables->GetSeriesKeyText(*tables->GetDefaultSeries(false)), steel);
}

TEST_F(DrawingDataTest, TheSeriesTakeTheirLossCoefficientTablesFromTheDrawing) {
  // Entries end at '#', and the fields in each are split by semicolons: material, series and the
  // name of the table, which ends up in the series' setName.
  Set("TW_ZETA_TO_SYSTEM", "ST;EN10255M;RefZeta_Kunststoff#CU;EN1057;RefZeta_Metall#");
  SetUpDrawing();
  pt::CPipeTables* tables = getPipeSeriesTable();
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->FindSeries("ST", "EN10255M")->setName, "RefZeta_Kunststoff");
  EXPECT_EQ(tables->FindSeries("CU", "EN1057")->setName, "RefZeta_Metall");
}

TEST_F(DrawingDataTest, TheValvePreselectionsComeFromTheDrawing) {
  mvkArmaturenContainer stored;
  stored.hersteller.push_back(std::make_unique<mvkArmaturenHersteller>());
  stored.hersteller.back()->owner = &stored;
  // One container is saved twice with only the name changed, so Alpha and Beta show that each
  // preselection is read from its own key.
  for (auto [key, name] : {std::pair{"TW_STRV", "Alpha"}, {"TW_TSTRV", "Beta"}}) {
    stored.hersteller.back()->name = name;
    ASSERT_TRUE(stored.saveToSetting(vars_, key));
  }
  SetUpDrawing();
  ASSERT_EQ(getStrvVorwahl().hersteller.size(), 1u);
  EXPECT_EQ(getStrvVorwahl().hersteller[0]->name, "Alpha");
  ASSERT_EQ(getTstrvVorwahl().hersteller.size(), 1u);
  EXPECT_EQ(getTstrvVorwahl().hersteller[0]->name, "Beta");
  // The preselections are shared objects that outlive the test, so they are emptied again.
  getStrvVorwahl().hersteller.clear();
  getTstrvVorwahl().hersteller.clear();
}

// With an empty stock list and a blank module profile the list keeps only the two fixed names; the
// third one, M1988STL, is not added.
TEST_F(DrawingDataTest, WithoutStockListOnlyTheModuleApplications) {
  getC1988Config().stockList.clear();
  getModuleProfile() = CModuleProfile{};
  ASSERT_TRUE(initPipeTables("USER"));
  EXPECT_EQ(AppNames(), (std::vector<std::string>{"MARVEK", "MARVEK_1988"}));
}

TEST_F(DrawingDataTest, ServiceSetUpKeepsItsRecordsAndTearDownFreesThem) {
  C1988Config* config = getC1988ConfigPtr();
  BauteilStammdatenManager* store = getBauteilStammdatenManager();
  ASSERT_TRUE(config && store);
  // A repeated call must keep the existing objects: the pointers taken before stay valid, and the
  // application names are not listed twice.
  createModuleRecords();
  EXPECT_EQ(getC1988ConfigPtr(), config);
  EXPECT_EQ(getBauteilStammdatenManager(), store);
  EXPECT_EQ(AppNames(), (std::vector<std::string>{"MARVEK", "MARVEK_1988"}));
  SetUpDrawing();
  ASSERT_TRUE(getPipeSeriesTable());
  // Frees the records early, so the fixture's TearDown afterwards has to cope with records that
  // are already gone.
  releaseModuleRecords();
  EXPECT_FALSE(isModuleInitialised());
  EXPECT_FALSE(getPipeSeriesTable());
  EXPECT_FALSE(getInsulationTable());
  EXPECT_FALSE(getTwAppNames());
  EXPECT_FALSE(getC1988ConfigPtr());
  EXPECT_EQ(getPipeSystemRegistry().getCount(), 0);
  EXPECT_TRUE(getEinbauarten().empty());
  EXPECT_EQ(lookupLayerMedium("TW2"), 0);
}

TEST_F(DrawingDataTest, TheDesktopsFirstCommandAndACatalogueChangeRunTheSetUp) {
  // The installed catalogues, opened as the host opens them.
  common_.emplace("MVK_PROGRAM_FILES_COMMON", MVK_COMMON_DIR);
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
  ASSERT_TRUE(getPotableCommands().initManufacturerData);
  // Unlike SetUpDrawing, the test does not set the initialised flag itself; the command does that
  // and then runs the set-up.
  EXPECT_TRUE(getPotableCommands().initManufacturerData());
  EXPECT_TRUE(isModuleInitialised());
  EXPECT_TRUE(getPipeSeriesTable());
  EXPECT_EQ(Text("LAYER_TW_TEXT"), "SAN_TXT");
  // Emptied so that the composed name can only come back if the catalogue change runs the set-up
  // again.
  Set("LAYER_TW_TEXT", "");
  EXPECT_TRUE(getPotableCommands().reinitManufacturerData());
  EXPECT_EQ(Text("LAYER_TW_TEXT"), "SAN_TXT");
  // The catalogue manager is a shared instance, so the test closes what it has opened.
  mvkCatalogManager::getInstance()->close();
}

// The two defaults behave differently: reading a missing search radius returns 1.0 and also stores
// it, while reading a missing scale returns 1.0 and leaves the drawing without the key. That is
// why the radius is changed with setDouble and the scale is created with addDouble.
TEST_F(DrawingDataTest, SearchRadiusAndScale) {
  double value = 0;
  EXPECT_EQ(getTwSuchradius(), 1.0);
  EXPECT_TRUE(vars_->getDouble("TW_SUCHRADIUS", &value, kVarsDrawing));
  EXPECT_EQ(value, 1.0);
  const double radius = 2.5;
  vars_->setDouble("TW_SUCHRADIUS", &radius, kVarsDrawing);
  EXPECT_EQ(getTwSuchradius(), 2.5);
  EXPECT_EQ(getMassstab(), 1.0);
  EXPECT_FALSE(vars_->getDouble("MASSSTAB", &value, kVarsDrawing));
  const double scale = 50.0;
  vars_->addDouble("MASSSTAB", &scale, kVarsDrawing);
  EXPECT_EQ(getMassstab(), 50.0);
}

TEST(LabelSettingsTest, ResetGivesTheDefaults) {
  LabelSettings s;
  // Every field checked below first gets a value other than its default, so a field that reset
  // forgets is noticed.
  s.mode = 7;
  s.textHeight = 9;
  s.lastLayer = s.leftBlock = s.rightBlock = s.dataPath = "x";
  s.filter = s.viewLabels = 3;
  s.leaderLine = s.userBlock = 0;
  s.reset();
  EXPECT_EQ(s.mode, 2);
  EXPECT_EQ(s.filter, 0);
  EXPECT_EQ(s.textHeight, 2.5);
  EXPECT_EQ(s.lastLayer, "");
  EXPECT_EQ(s.viewLabels, 0);
  EXPECT_EQ(s.leaderLine, 1);
  EXPECT_EQ(s.userBlock, 1);
  // The joined text is empty only if all three strings are.
  EXPECT_EQ(s.leftBlock + s.rightBlock + s.dataPath, "");
}

// Installation kinds of a manufacturer's table "DIN1988.Texte".
class InstallationKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MatReleaseAll();
    ASSERT_EQ(MatCreateRecord("EINB", "Einbau GmbH", nullptr), 0);
  }
  void TearDown() override {
    MatReleaseAll();
    // The list of kinds is shared; loading from a record that does not exist empties it for the
    // tests that follow.
    loadInstallationKinds("NONE");
  }
  CMatTableBody* Texte() {
    CMatTableBody* din = MatCreateTable(nullptr, "DIN1988", MAT_VOID, 1);
    return MatCreateTable(din, "Texte", MAT_STRING, 2);
  }
  // Writes row "Einbauart<n>" with the name in column 0 and the text in column 1. A null leaves
  // that cell unset, but a row with only one of them still exists.
  static void Row(CMatTableBody* table, int n, const char* name, const char* text) {
    const MATHANDLE key = MatAddString(("Einbauart" + std::to_string(n)).c_str());
    if (name) MatSetValue(name, table, key, 0, 0);
    if (text) MatSetValue(text, table, key, 1, 0);
  }
  static std::vector<std::string> Kinds() {
    std::vector<std::string> kinds;
    for (const auto& kind : getEinbauarten()) kinds.push_back(kind->name + "=" + kind->text);
    return kinds;
  }
};

TEST_F(InstallationKindsTest, RowsFromZeroUpToTheFirstMissing) {
  CMatTableBody* table = Texte();
  Row(table, 0, "Aufputz", "AP");
  Row(table, 1, "Unterputz", "UP");
  Row(table, 2, nullptr, "XX");  // no name: left out, the rows after it are read
  Row(table, 3, "Schacht", "SCH");
  // Row 4 does not exist at all, which ends the reading, so this row is never reached.
  Row(table, 5, "Nach einer Lücke", "L");
  loadInstallationKinds("EINB");
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Aufputz=AP", "Unterputz=UP", "Schacht=SCH"}));
  Row(table, 2, "Vorwand", "VW");
  loadInstallationKinds("EINB");
  // The second load replaces the first: three kinds plus the row that now has a name make four,
  // not seven.
  EXPECT_EQ(Kinds().size(), 4u);
}

TEST_F(InstallationKindsTest, NoRowZeroOrNoTableGivesNone) {
  CMatTableBody* table = Texte();
  // Reading begins at row 0, so a table that starts with row 1 yields nothing.
  Row(table, 1, "Unterputz", "UP");
  loadInstallationKinds("EINB");
  EXPECT_TRUE(Kinds().empty());
  Row(table, 0, "Aufputz", "AP");
  // The record EINB now has a valid row 0 and would give a kind if the unknown key fell back to
  // it.
  loadInstallationKinds("FEHLT");  // not the current record's texts
  EXPECT_TRUE(Kinds().empty());
  MatReleaseAll();
  ASSERT_EQ(MatCreateRecord("LEER", "Ohne Texte", nullptr), 0);
  loadInstallationKinds("LEER");
  EXPECT_TRUE(Kinds().empty());
}

// Reads the real catalogue file, so the file's own table must have the layout the tests above
// build by hand: rows from 0 without a gap, name before text.
TEST_F(InstallationKindsTest, TheUserCatalogueAsInstalledCarriesTheTexts) {
  MatReleaseAll();
  ASSERT_EQ(MatAddRecordFileGetId(MVK_COMMON_DIR "/Marvek/Kataloge/Benutzer/Benutzer.mmd", false), "USER");
  loadInstallationKinds("USER");
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Aufputz=AP", "Unterputz=UP", "Vorwand=VW", "Schacht=SCH",
                                               "Erdverlegt=ERD"}));
}

}  // namespace

namespace {

// The installed module as the host loads it: its first desktop command sets the drawing up, a
// catalogue change sets it up again.
TEST_F(CadTestDrawing, TheInstalledModuleSetsTheDrawingUpOnTheDesktopsFirstCommand) {
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", MVK_COMMON_DIR);
  os::HMODULE module = os::LoadLibrary(POTABLECAD_MODULE);
  ASSERT_TRUE(module);
  // Both functions are looked up by name and cast, so the types written here must match the
  // module's own definitions.
  auto entry = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module, "acrxEntryPoint"));
  auto exports = reinterpret_cast<CVxRnModuleExports* (*)()>(os::GetProcAddress(module, "GetImplPtr"));
  ASSERT_TRUE(entry && exports);
  ASSERT_EQ(entry(MvkAppDbx::kInitAppMsg, nullptr), 0);
  MARVEKVARS drawing;  // the drawing's settings as any module sees them
  const double version = 6.0;
  const std::string hot = "WW";
  // The old version and the former key are stored before the first set-up, which is the one that
  // has to carry the layer name over.
  drawing.addDouble("VERSION_1988", &version, kVarsDrawing);
  drawing.addString("LAYER_1988_TWW", &hot, kVarsDrawing);
  CVxRnModuleExports& desk = *exports();
  int rigid = 0, flex = 0;
  std::string pipes, deactivated;
  desk.UpdatePipeSettings(nullptr, rigid, flex, pipes, deactivated);
  EXPECT_EQ(rigid, -1);  // no catalogue open yet: no set-up, no default series
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));  // as the host does
  // This is the first command after the catalogues are open, so it runs the set-up; the copied
  // "WW" below proves it.
  EXPECT_TRUE(desk.ReloadSettings());
  EXPECT_EQ(drawing.getStringValue("LAYER_TW_TWW", kVarsDrawing), "WW");
  desk.UpdatePipeSettings(nullptr, rigid, flex, pipes, deactivated);
  EXPECT_EQ(rigid, 0);  // the pipe tables' default series, registered by the set-up
  // A series key contains three '#', so six of them match two keys.
  EXPECT_EQ(std::count(pipes.begin(), pipes.end(), '#'), 6) << pipes;
  EXPECT_TRUE(symbolTableHas("APPID", "M1988STL"));
  const std::string other = "KALT";
  // Added only after the first set-up, so its copy under the new key shows that the catalogue
  // change has run the set-up once more.
  drawing.addString("LAYER_1988_TWK", &other, kVarsDrawing);
  EXPECT_TRUE(desk.SetCatalog("USER", "Benutzerdefiniert"));
  EXPECT_EQ(drawing.getStringValue("LAYER_TW_TWK", kVarsDrawing), "KALT");
  // The module is told to unload before the catalogues it works with are closed.
  EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
  mvkCatalogManager::getInstance()->close();
}

}  // namespace
