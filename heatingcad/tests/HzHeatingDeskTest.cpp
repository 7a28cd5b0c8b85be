// The module's exports object as the desktop heating module calls it, on the test's drawing with the
// module's commands as a double (the calculation double runs what the module's calculation runs).
#include "CadHelpers.h"
#include "DrawingFiles.h"
#include "EntityData.h"
#include "EntityUtil.h"
#include "HzCapture.h"
#include "HzDialogTestSupport.h"
#include "HzHeatingDesk.h"
#include "HzNetFactory.h"
#include "HzRohr.h"
#include "HzTestBauteil.h"
#include "HzValvePreselection.h"
#include "HzWaermeverbraucher.h"
#include "NameRegistry.h"
#include "PipeMedium.h"
#include "ReportUtil.h"
#include "VentilDaten.h"
#include "VentilDatenbank.h"
#include "WasserTabelle.h"
#include "XDataFiler.h"
#include "cad/Status.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The module's commands: each runs what the test gives it.
class HzDeskCommands : public HzModuleCommands {
 public:
  std::function<void()> settings, pipes, valves, calculation, labels;
  void runCalcSettingsDialog(ui::CWnd*) override { run(settings); }
  void runPipeTableCommand(ui::CWnd*) override { run(pipes); }
  void runValvePreselection(ui::CWnd*) override { run(valves); }
  void runCalculation(ui::CWnd*) override { run(calculation); }
  void runLabelSettings(ui::CWnd*) override { run(labels); }
  void reloadInsulationTables() override {}

 private:
  static void run(const std::function<void()>& command) {
    if (command) command();
  }
};

// The module's calculation command: capture and build, every system, the first failing one current.
void hzDeskCalculation() {
  if (!captureAndBuildNetwork()) return;
  mvkNetContainer& network = *getHzNetContainer();
  network.calculateAll();
  if (heating::mvkNetAnlage* failing = network.findAnlageWithErrors()) network.currentAnlage = failing;
}

class HzDesk : public HeatingDataTest {
 protected:
  void SetUp() override {
    HeatingDataTest::SetUp();
    initLanguage(0, "de");
    installHeatingWindows();
    auto made = std::make_unique<HzDeskCommands>();
    commands = made.get();
    savedCommands_ = setHzModuleCommands(std::move(made));
    config = getHeizungConfig();
    ASSERT_NE(config, nullptr);
    setHeatingCadApp(app_.get());
  }
  void TearDown() override {
    desk.ClearReports();
    clearHzValvePreselectionResult();
    setHzModuleCommands(std::move(savedCommands_));
    resetHzEditors();
    setHzNetContainer(nullptr);
    setHzNetErfassung(nullptr);
    setHeatingCadApp(nullptr);
    HeatingDataTest::TearDown();
  }
  // The scheme drawing (a boiler, four radiators, their pipes) with the master data the installation
  // ships.
  void loadScheme() {
    const std::filesystem::path installed =
        std::filesystem::path(HEATINGCAD_MODULE).parent_path() / "Support" / "Heizung.tec";
    std::filesystem::copy_file(installed, module_ + "Support/Heizung.tec");
    ASSERT_EQ(db.readDxfFile(std::string(MVK_TEST_DATA_DIR) + "/SchemeRadiators.dxf"), cad::eOk);
  }
  // Calculates as the desktop does, with the module's calculation run, system operations and water
  // properties in place of the test's for the call; `installed` runs once they are in place.
  void calculateWithTheModulesRun(const std::function<void()>& installed = {}) {
    auto savedOperations = setHzSystemOperations(nullptr);
    auto savedRun = setHzCalculationRun(nullptr);
    auto savedWater = setHzWaterProperties(nullptr);
    installHzCalculation();
    if (installed) installed();
    desk.SetCalcSettings("1:1:0,5:3:150:0:0:0,8:0:25000:0");
    commands->calculation = hzDeskCalculation;
    desk.Calculate();
    setHzSystemOperations(std::move(savedOperations));
    setHzCalculationRun(std::move(savedRun));
    setHzWaterProperties(std::move(savedWater));
  }
  // The first entity of the drawing that is a component of the type.
  cad::ObjectId componentOf(uint16_t typeCode) {
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
    const std::vector<cad::ObjectId> ids = space->entityIds();
    space.close();
    for (cad::ObjectId id : ids)
      if (auto made = hzRecognizeEntity(getHzNetFactory(), objectIdToHandle(id));
          made && made->typeCode == typeCode)
        return id;
    return {};
  }
  static std::vector<uint8_t> storedBlock(cad::ObjectId id) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    std::vector<cad::ResItem> items{{-3, {}}};
    for (const cad::ResItem& item : cad::itemsFromChain(entity->xData("Marvek").get())) items.push_back(item);
    RESBUFCLASS list(cad::chainFromItems(items));
    std::vector<uint8_t> bytes;
    heating::hzReadStoredBlock(&list, bytes);
    return bytes;
  }
  static std::vector<size_t> chunkSizes(cad::ObjectId id) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    std::vector<size_t> sizes;
    for (const cad::ResItem& item : cad::itemsFromChain(entity->xData("Marvek").get()))
      if (const auto* bytes = std::get_if<cad::Bytes>(&item.value)) sizes.push_back(bytes->size());
    return sizes;
  }
  static std::string wideAt(const std::vector<uint8_t>& block, size_t at, size_t units) {
    std::vector<char16_t> field(units);
    std::memcpy(field.data(), block.data() + at, units * 2);
    return ventilText(field.data(), units);
  }
  template <class T>
  static T valueAt(const std::vector<uint8_t>& block, size_t at) {
    T value;
    std::memcpy(&value, block.data() + at, sizeof value);
    return value;
  }

  HzHeatingDesk& desk = static_cast<HzHeatingDesk&>(*CVxHeatingDesk::GetImplPtr());
  HzDeskCommands* commands = nullptr;
  CHeizungConfig* config = nullptr;

 private:
  std::unique_ptr<HzModuleCommands> savedCommands_;
};

TEST_F(HzDesk, TheModulesOneObjectIsTheDesktopsHeatingDesk) {
  CVxRnModuleExports* kept = CVxHeatingDesk::GetImplPtr();
  EXPECT_EQ(kept, CVxHeatingDesk::GetImplPtr());
  EXPECT_EQ(dynamic_cast<CVxHeatingDesk*>(kept), &desk);
}

TEST_F(HzDesk, TheCalculationSettingsTextReadsElevenFields) {
  config->defaultRigidPipe = "ST#HZ#Stahl#S1";
  config->defaultFlexPipe = "PE#HZ#Verbund#V1";
  config->maxVelocity = 2;
  config->drawingType = 3;
  const std::string defaults = CHeizungConfig().WriteCalcSettingsText();
  const struct {
    const char* text;
    std::string read;
  } cases[] = {
      {"1:0", "1:0:0:0:0:0:0:0:0:0:0"},
      {"0:1:0,5:2:120,5:1:1:0.9:0:20000:7", "0:1:0.5:2:120.5:1:1:0.9:0:20000:7"},
      {"1:1:1:1:1:1:1:1:1:1:1:99:98", "1:1:1:1:1:1:1:1:1:1:1"},  // extra fields
      {"x:y:1e999::a,b:2", "0:0:0:0:0:2:0:0:0:0:0"},             // non-numeric, empty, missing
      {"", defaults},
  };
  for (const auto& c : cases) {
    desk.SetCalcSettings(c.text);
    EXPECT_EQ(config->WriteCalcSettingsText(), c.read) << c.text;
    EXPECT_EQ(config->drawingType, 1);
  }
  EXPECT_EQ(config->defaultRigidPipe, "ST#HZ#Stahl#S1") << "the defaults keep the default series";
  EXPECT_EQ(config->defaultFlexPipe, "PE#HZ#Verbund#V1");
  EXPECT_EQ(defaults, "1:1:0.5:3:150:0:0:0.8:1:25000:0");
}

// The text comes back changed only when the dialog (or the text itself) changed a value.
TEST_F(HzDesk, EditCalcSettingsHandsBackWhatTheDialogChanged) {
  installCatalogue();
  std::string own = config->WriteCalcSettingsText();
  const std::string before = own;
  int dialogs = 0;
  commands->settings = [&] { ++dialogs; };
  desk.EditCalcSettings(own);
  EXPECT_EQ(own, before) << "confirmed without a change";
  commands->settings = [&] {
    ++dialogs;
    getHeizungConfig()->maxVelocity = 1.2;
  };
  desk.EditCalcSettings(own);
  EXPECT_EQ(own, "1:1:0.5:3:150:0:0:1.2:1:25000:0");
  commands->settings = nullptr;
  // The text as the desktop keeps it: only another value, not another spelling, is handed back.
  const struct {
    const char* text;
    const char* handedBack;
  } texts[] = {
      {"1:1:0,5:3:150:0:0:1,2:1:25000:0", "1:1:0,5:3:150:0:0:1,2:1:25000:0"},
      {"1:1:0.50:3:150:0:0:1.20:1:25000:0", "1:1:0.50:3:150:0:0:1.20:1:25000:0"},
      {"1:0", "1:0:0:0:0:0:0:0:0:0:0"},
      {"1:1:0,5:3:150:0:0:1,2:1:25000:0:9", "1:1:0.5:3:150:0:0:1.2:1:25000:0"},
      {"1:1:x:3:150:0:0:1,2:1:25000:0", "1:1:0:3:150:0:0:1.2:1:25000:0"},
      {"1:1::3:150:0:0:1,2:1:25000:0", "1:1:0:3:150:0:0:1.2:1:25000:0"},
  };
  for (const auto& t : texts) {
    std::string text = t.text;
    desk.EditCalcSettings(text);
    EXPECT_EQ(text, t.handedBack) << t.text;
  }
  EXPECT_EQ(dialogs, 2);
}

// A network of three systems: the second fails, the first has hints only; a message names the second
// system's segment 2 (its number plus one), whose pipes are entities of the drawing.
TEST_F(HzDesk, CalculateHandsOverTheNetworksAndTheFailingSystemsMessages) {
  installCatalogue();
  const cad::ObjectId pipeA = line("0"), pipeB = line("0"), valve = line("0");
  std::vector<std::unique_ptr<HzTestBauteil>> parts;
  for (auto [code, id] :
       {std::pair{heating::kHzRohr, pipeA}, {heating::kHzStrangventil, valve}, {heating::kHzRohr, pipeB}})
    parts.push_back(std::make_unique<HzTestBauteil>(code, objectIdToHandle(id)));
  commands->calculation = [&] {
    auto network = std::make_unique<mvkNetContainer>();
    for (int i = 0; i < 3; ++i) network->anlagen.push_back(new heating::mvkNetAnlage());
    heating::mvkNetAnlage& second = *network->anlagen[1];
    second.createTeilstrecke({});
    second.createTeilstrecke({parts[0].get(), parts[1].get(), parts[2].get()})->number = 1;
    network->getReportList()->addError(3, "Fehler", "im Netz", 0, 0, parts[1].get());
    network->anlagen[0]->getReportList()->addHint(4, "Hinweis", "erste Anlage");
    second.getReportList()->addHint(5, "Hinweis", "zweite Anlage", 0, 2);
    second.getReportList()->addError(6, "Fehler", "zweite Anlage");
    network->anlagen[2]->getReportList()->addError(7, "Fehler", "dritte Anlage");
    network->currentAnlage = network->anlagen[0];
    if (heating::mvkNetAnlage* failing = network->findAnlageWithErrors()) network->currentAnlage = failing;
    setHzNetContainer(std::move(network));
    getHeizungConfig()->calcState = CHeizungConfig::kDimensioned;
  };
  desk.Calculate();
  EXPECT_EQ(desk.calculated, 1);
  ASSERT_EQ(desk.reports.GetSize(), 3);
  const VxRnModule::tReport& network = desk.reports[0];
  EXPECT_EQ(network.kind, 1);
  EXPECT_EQ(network.text, "Fehler:\nim Netz");
  EXPECT_EQ(network.objectId, valve);
  EXPECT_EQ(network.extraCount, 0);
  const VxRnModule::tReport& hint = desk.reports[1];
  EXPECT_EQ(hint.kind, 2);
  EXPECT_EQ(hint.text, "Hinweis:\nzweite Anlage");
  ASSERT_EQ(hint.extraCount, 2);
  EXPECT_EQ(hint.extraIds[0], pipeA);
  EXPECT_EQ(hint.extraIds[1], pipeB);
  EXPECT_EQ(desk.reports[2].kind, 1);
  EXPECT_EQ(desk.reports[2].text, "Fehler:\nzweite Anlage");

  desk.ClearReports();
  EXPECT_EQ(desk.reports.GetSize(), 0);
  EXPECT_EQ(desk.calculated, 0);
  setHzNetContainer(nullptr);  // before its parts go
}

TEST_F(HzDesk, EditLabelSettingsRunsTheLabelCommandWithManufacturerDataOnly) {
  int runs = 0;
  commands->labels = [&] { ++runs; };
  EXPECT_FALSE(desk.EditLabelSettings());
  EXPECT_EQ(runs, 0);
  installCatalogue();
  EXPECT_TRUE(desk.EditLabelSettings());
  EXPECT_EQ(runs, 1);
}

TEST_F(HzDesk, WithoutManufacturerDataCalculateLeavesTheFlagAtZero) {
  bool ran = false;
  commands->calculation = [&] { ran = true; };
  config->calcState = CHeizungConfig::kMaterials;
  desk.Calculate();
  EXPECT_FALSE(ran);
  EXPECT_EQ(desk.calculated, 0);
  EXPECT_EQ(config->calcState, CHeizungConfig::kNothing);
}

// The fixture drawing as the desktop calculates it: settings reloaded, settings text applied, the
// whole network captured and calculated to its results.
TEST_F(HzDesk, TheSchemeDrawingIsCalculatedToItsResults) {
  ASSERT_NO_FATAL_FAILURE(loadScheme());
  // The shipped steel series as the catalogue's pipe table and the drawing's default rigid series.
  std::string steel;
  ASSERT_TRUE(os::ReadFile(MVK_DATA_DIR "/Common Files/Marvek/Rohrtabellen/Stahl_EN10255M.rtb", steel));
  installCatalogue("RS_HZ", steel);
  const std::string rigid = "ST#HZ#Gewinderohr EN 10255 mittelschwer#EN10255M";
  vars().addString("HZ_DEFAULTSTARR", &rigid, kVarsDrawing);
  // The settings are reloaded with the module's run in place.
  calculateWithTheModulesRun([&] {
    EXPECT_TRUE(desk.ReloadSettings());
    for (const char* application : {"Marvek", "LSE", "MVK_HEIZUNG_BT"})
      EXPECT_TRUE(symbolTableHas("APPID", application)) << application;
  });
  EXPECT_EQ(getHeizungConfig()->calcState, CHeizungConfig::kDimensioned);
  EXPECT_EQ(desk.calculated, 1);
  ASSERT_NE(getHzNetContainer(), nullptr);
  ASSERT_NE(getHzNetContainer()->currentAnlage, nullptr);
  // The network is clean; the balancing names each of the four radiators, which have no valve to set
  // (none drawn, none preselected), and nothing else.
  EXPECT_EQ(getHzNetContainer()->getReportList()->getCount(), 0u);
  EXPECT_EQ(getHzNetContainer()->currentAnlage->getReportList()->getCount(), 4u);
  ASSERT_EQ(desk.reports.GetSize(), 4);
  for (int i = 0; i < desk.reports.GetSize(); ++i) {
    EXPECT_EQ(desk.reports[i].kind, 1);
    EXPECT_NE(desk.reports[i].text.find("Ein Heizkörperventil kann nicht automatisch eingesetzt werden"),
              std::string::npos);
    EXPECT_FALSE(desk.reports[i].objectId.isNull());
  }
}

TEST_F(HzDesk, SystemListsAndStrandValvePreselection) {
  desk.SetSystemLists("A:B:C:D:E", "R:S:T:U:V:W");
  EXPECT_EQ(config->thkvPreselection, std::vector<std::string>{"A;B;C"});
  EXPECT_EQ(config->rlvPreselection, (std::vector<std::string>{"R;S;T", "U;V;W"}));

  desk.SetValvePreselection("H:T:A", "1:0,2:0.9:300");
  EXPECT_EQ(vars().getStringValue("HZ_GLOBAL_STRV", kVarsDrawing), "H:T:A");
  EXPECT_EQ(vars().getIntValue("HZ_STRVMODE", kVarsDrawing), 1);
  EXPECT_DOUBLE_EQ(vars().getDoubleValue("HZ_STRVAUTMIN", kVarsDrawing), 0.2);
  EXPECT_DOUBLE_EQ(vars().getDoubleValue("HZ_STRVAUTMAX", kVarsDrawing), 0.9);
  EXPECT_EQ(vars().getIntValue("HZ_STRVDPMIN", kVarsDrawing), 300);
  EXPECT_EQ(vars().getIntValue("HZ_STRVDPMAX", kVarsDrawing), 0) << "a missing field is 0";
  EXPECT_EQ(config->WriteStrandValveText(), "1:0.2:0.9:300:0");
  desk.SetValvePreselection("", "");
  EXPECT_EQ(config->WriteStrandValveText(), "0:0:0.99:0:20000") << "an empty text: the defaults";
  EXPECT_EQ(vars().getIntValue("HZ_STRVDPMAX", kVarsDrawing), 20000);
}

TEST_F(HzDesk, SaveKesselWritesTheTemperaturesOfABoilerOnly) {
  ASSERT_NO_FATAL_FAILURE(loadScheme());
  const cad::ObjectId boiler = componentOf(heating::kHzKessel);
  const cad::ObjectId radiator = componentOf(heating::kHzWaermeverbraucher);
  ASSERT_FALSE(boiler.isNull());
  ASSERT_FALSE(radiator.isNull());
  const std::vector<uint8_t> radiatorBefore = storedBlock(radiator);
  EXPECT_EQ(desk.SaveKessel(radiator, 70, 55), 0);
  EXPECT_EQ(desk.SaveKessel(cad::ObjectId(), 70, 55), 0);
  EXPECT_EQ(storedBlock(radiator), radiatorBefore);
  EXPECT_EQ(desk.SaveKessel(boiler, 70, 55), 1);
  auto read = hzRecognizeEntity(getHzNetFactory(), objectIdToHandle(boiler));
  ASSERT_NE(read, nullptr);
  double supply = 0, back = 0;
  read->accessValue(68, &supply, 0);
  read->accessValue(69, &back, 0);
  EXPECT_DOUBLE_EQ(supply, 343.15);
  EXPECT_DOUBLE_EQ(back, 328.15);
  {
    cad::ObjectPointer<cad::Entity> entity(boiler, cad::OpenMode::kForWrite);
    entity->erase();
  }
  EXPECT_EQ(desk.SaveKessel(boiler, 80, 60), 0);
}

TEST_F(HzDesk, WriteComponentDataPutsTheValvesBehindTheConsumersRecord) {
  ASSERT_NO_FATAL_FAILURE(loadScheme());
  const cad::ObjectId radiator = componentOf(heating::kHzWaermeverbraucher);
  ASSERT_FALSE(radiator.isNull());
  const std::vector<uint8_t> before = storedBlock(radiator);
  ASSERT_GE(before.size(), 626u);
  cad::ObjectId id = radiator;
  // No record: a radiator valve marked otherwise, a return fitting without its flag.
  for (auto [thkv, rlv] : {std::pair{"H:T:A:1", ""}, {"", "R:S:T:0:0"}, {"", ""}})
    EXPECT_EQ(desk.WriteComponentData(&id, thkv, rlv), 0) << thkv << "|" << rlv;
  EXPECT_EQ(storedBlock(radiator), before);

  // Manufacturer, type and version cut at 10, 80 and 128 characters, between characters.
  const std::string maker = "Hersteller Ü";
  EXPECT_EQ(
      desk.WriteComponentData(&id, maker + ":" + std::string(90, 'T') + ":" + std::string(130, 'A'), ""), 1);
  std::vector<uint8_t> block = storedBlock(radiator);
  ASSERT_EQ(block.size(), 1634u);
  EXPECT_EQ(chunkSizes(radiator),
            (std::vector<size_t>{127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 110}));
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 626, block.begin()));
  EXPECT_EQ(wideAt(block, 626, 11), "Hersteller");
  EXPECT_EQ(wideAt(block, 626 + 22, 81), std::string(80, 'T'));
  EXPECT_EQ(wideAt(block, 626 + 226, 129), std::string(128, 'A'));
  EXPECT_TRUE(std::all_of(block.begin() + 1118, block.begin() + 1610, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(valueAt<double>(block, 1610), 2.5);
  EXPECT_EQ(valueAt<double>(block, 1618), 0.0);
  EXPECT_EQ(valueAt<int32_t>(block, 1626), 4);  // the scheme gave the heat output only
  EXPECT_EQ(valueAt<int32_t>(block, 1630), 1);

  EXPECT_EQ(desk.WriteComponentData(&id, "H:T:A", "R:S:T:0:1"), 1);
  block = storedBlock(radiator);
  EXPECT_EQ(wideAt(block, 1118, 11), "R");
  EXPECT_EQ(wideAt(block, 1118 + 226, 129), "T");
  EXPECT_EQ(valueAt<int32_t>(block, 1630), 7);
}

// Radiator valves "T" of the heating valve catalogue, in the catalogue's form: names before values,
// falling, one group per proportional band (the last one counts): four settings, kv 0.2 to 0.8, any size.
constexpr char kHzDeskValves[] =
    "#HER Hz\n#ABS HK2R\n#TYP T\n#DIM 0\n#BSN t\n#AFÜ A\n#TXP 1\n#KVE 4;3;2;1;\n#KVW 0.4;0.3;0.2;0.1;\n"
    "#TXP 2\n#KVE 4;3;2;1;\n#KVW 0.8;0.6;0.4;0.2;\n#KVS 1.0\n#END\n#EAB HK2R\n";

// The desktop hands each radiator a valve; the rest as the desktop calculates: settings reloaded (the
// valve catalogue with them), balancing on, the whole network captured and calculated.
class HzDeskValves : public HzDesk {
 protected:
  void SetUp() override {
    HzDesk::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadScheme());
    std::string steel;
    ASSERT_TRUE(os::ReadFile(MVK_DATA_DIR "/Common Files/Marvek/Rohrtabellen/Stahl_EN10255M.rtb", steel));
    installCatalogue("RS_HZ", steel, kHzDeskValves);
    const std::string rigid = "ST#HZ#Gewinderohr EN 10255 mittelschwer#EN10255M";
    vars().addString("HZ_DEFAULTSTARR", &rigid, kVarsDrawing);
    ASSERT_TRUE(getValveCatalogueMode());
  }
  std::vector<cad::ObjectId> radiators() {
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
    const std::vector<cad::ObjectId> ids = space->entityIds();
    space.close();
    std::vector<cad::ObjectId> found;
    for (cad::ObjectId id : ids)
      if (auto made = hzRecognizeEntity(getHzNetFactory(), objectIdToHandle(id));
          made && made->typeCode == heating::kHzWaermeverbraucher)
        found.push_back(id);
    return found;
  }
  // Calculates with the module's calculation; the captured radiators by room number.
  std::map<std::string, heating::Waermeverbraucher*> calculate() {
    calculateWithTheModulesRun();
    std::map<std::string, heating::Waermeverbraucher*> rooms;
    if (const mvkNetErfassung* capture = getHzNetErfassung())
      for (size_t i = 0; i < capture->getCount(); ++i)
        if (auto* r = dynamic_cast<heating::Waermeverbraucher*>(capture->getAt(i))) rooms[r->roomNumber] = r;
    return rooms;
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> texts;
    for (int i = 0; i < desk.reports.GetSize(); ++i)
      if (desk.reports[i].kind == 1) texts.push_back(desk.reports[i].text);
    return texts;
  }
};

// The settings reload fills the calculation's valve data from the catalogue the mode names.
TEST_F(HzDeskValves, TheCatalogueModeGivesTheCalculationItsValves) {
  ASSERT_TRUE(desk.ReloadSettings());
  VentilDatenbank* valves = getHzVentilDatenbank();
  ASSERT_NE(valves, nullptr);
  VentilDaten record;
  setVentilText(record.manufacturer, "Hz");
  setVentilText(record.type, "T");
  setVentilText(record.version, "A");
  EXPECT_EQ(valves->FindVentil(record, kVentilThermostat), kVentilGefunden);
  ASSERT_NE(record.presettings, nullptr);
  ASSERT_EQ(record.presettings->count, 4);
  // Rising, each with its name.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(record.presettings->values[i], 0.2f * static_cast<float>(i + 1)) << i;
    EXPECT_EQ(ventilText(record.presettings->names[i]), std::to_string(i + 1)) << i;
  }
}

// The scheme's radiators carry their heat output only: handed a valve, each keeps "heat output given",
// the run finds its flow, and the balancing presets the valve from its table.
TEST_F(HzDeskValves, ValvesFromTheDesktopKeepTheFlowAndArePreset) {
  ASSERT_TRUE(desk.ReloadSettings());
  const std::vector<cad::ObjectId> ids = radiators();
  ASSERT_EQ(ids.size(), 4u);
  for (cad::ObjectId id : ids) {
    ASSERT_EQ(desk.WriteComponentData(&id, "Hz:T:A", ""), 1);
    const std::vector<uint8_t> block = storedBlock(id);
    EXPECT_EQ(valueAt<int32_t>(block, 1626), 4) << "heat output given";
  }
  const auto rooms = calculate();
  EXPECT_EQ(desk.calculated, 1);
  EXPECT_EQ(errors(), std::vector<std::string>{});
  ASSERT_EQ(rooms.size(), 4u);
  const CPipeMedium* medium = getHzPipeMedium();
  for (const auto& [room, r] : rooms) {
    // The flow from the heat output at the scheme's spread; the kv the balancing asked, by hand.
    EXPECT_GT(r->calcValues->massFlow, 0) << room;
    const double density = medium->GetDensity(r->calcValues->temperature);
    const double volume = r->calcValues->massFlow * 3600 / density;
    const float required = r->valueOf<float>(109);
    ASSERT_GT(required, 0) << room;
    EXPECT_NEAR(required, volume / std::sqrt(r->calcValues->dpValve * 1e-5), 1e-3 * required) << room;
    std::string setting;
    r->accessValue(33, &setting, 0);
    EXPECT_FALSE(setting.empty()) << room;
    const float kv = r->valueOf<float>(111);
    EXPECT_TRUE(kv == 0.2f || kv == 0.4f || kv == 0.6f || kv == 0.8f) << room << " " << kv;
    EXPECT_NEAR(r->valueOf<float>(46), std::pow(volume / kv, 2) * 1e5, 0.5) << room;
  }
}

// A valve the catalogue does not hold: the radiator is named with it, and is calculated without.
TEST_F(HzDeskValves, AValveTheCatalogueLacksIsNamed) {
  ASSERT_TRUE(desk.ReloadSettings());
  const std::vector<cad::ObjectId> ids = radiators();
  ASSERT_FALSE(ids.empty());
  for (cad::ObjectId id : ids) ASSERT_EQ(desk.WriteComponentData(&id, "Hz:X:B", ""), 1);
  calculate();
  const std::vector<std::string> all = errors();
  ASSERT_EQ(all.size(), ids.size());
  for (const std::string& text : all) {
    EXPECT_NE(text.find("Heizkörper (Bauteilnummer "), std::string::npos) << text;
    EXPECT_NE(text.find("Fest gewähltes HK-Ventil:\nHz, X, B\nwurde in den Ventildaten nicht gefunden."),
              std::string::npos)
        << text;
  }
}

// A consumer whose scheme gives a mass flow keeps it given; one with only its heat output keeps that.
TEST_F(HzDesk, WriteComponentDataKeepsWhatTheSchemeGave) {
  ASSERT_NO_FATAL_FAILURE(loadScheme());
  cad::ObjectId id = componentOf(heating::kHzWaermeverbraucher);
  const struct {
    int32_t heat;
    double mass;
    int32_t flags;
  } cases[] = {{800, 0, 4}, {800, 36.5, 2}, {0, 0, 2}};
  for (const auto& c : cases) {
    auto made = hzRecognizeEntity(getHzNetFactory(), objectIdToHandle(id));
    auto* radiator = dynamic_cast<heating::Waermeverbraucher*>(made.get());
    ASSERT_NE(radiator, nullptr);
    radiator->heatOutput = c.heat;
    radiator->massFlow = c.mass;
    radiator->storeRecord();
    ASSERT_TRUE(radiator->writeToEntity());
    ASSERT_EQ(desk.WriteComponentData(&id, "H:T:A", ""), 1);
    EXPECT_EQ(valueAt<int32_t>(storedBlock(id), 1626), c.flags) << c.heat << " " << c.mass;
  }
}

// Bad entities: none, erased, another drawing's, a block shorter than the consumer's record.
TEST_F(HzDesk, WriteComponentDataLeavesOtherEntitiesAlone) {
  EXPECT_EQ(desk.WriteComponentData(nullptr, "H:T:A", ""), 0);
  cad::ObjectId none;
  EXPECT_EQ(desk.WriteComponentData(&none, "H:T:A", ""), 0);
  addRegApp("Marvek");
  auto withBlock = [&](size_t size) {
    cad::ObjectId id = line("0");
    RESBUFCLASS list;
    list.Add(1001, "Marvek");
    list.Add(1004, cad::Bytes(size, 7));
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
    EXPECT_EQ(entity->setXData(list.Get()), cad::eOk);
    return id;
  };
  cad::ObjectId shortBlock = withBlock(100);
  EXPECT_EQ(desk.WriteComponentData(&shortBlock, "H:T:A", ""), 0);
  EXPECT_EQ(chunkSizes(shortBlock), std::vector<size_t>{100});
  cad::ObjectId erased = withBlock(127);
  {
    cad::ObjectPointer<cad::Entity> entity(erased, cad::OpenMode::kForWrite);
    entity->erase();
  }
  EXPECT_EQ(desk.WriteComponentData(&erased, "H:T:A", ""), 0);
  cad::Database other;
  cad::ObjectId foreign;
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(other.modelSpaceId(), cad::OpenMode::kForWrite);
    space->appendAcDbEntity(foreign,
                            std::make_unique<cad::Line>(cad::Point3d{0, 0, 0}, cad::Point3d{1, 0, 0}));
  }
  EXPECT_EQ(desk.WriteComponentData(&foreign, "H:T:A", ""), 0);
}

TEST_F(HzDesk, EditComponentOfAnEntityThatIsNoComponentGivesNoTree) {
  ASSERT_NO_FATAL_FAILURE(loadScheme());
  void* tree = reinterpret_cast<void*>(1);
  // A symbol the master data do not know (as a boiler whose block cannot be read).
  const cad::ObjectId unreadable = insert(block("X_UNBEKANNT", {}));
  EXPECT_FALSE(desk.EditComponent(unreadable, &tree, 0));
  EXPECT_EQ(tree, nullptr);
  // The desktop does not calculate after this: its log says why, with the symbol.
  ASSERT_EQ(desk.reports.GetSize(), 1);
  EXPECT_EQ(desk.reports[0].kind, 1);
  EXPECT_EQ(desk.reports[0].objectId, unreadable);
  EXPECT_EQ(desk.reports[0].text,
            "Fehler Berechnung:\nDas Symbol (Handle " + objectIdToHandle(unreadable) +
                ") konnte nicht als Bauteil der Heizung gelesen werden.\nDie Berechnung "
                "wurde nicht ausgeführt.");
  desk.ClearReports();
  EXPECT_FALSE(desk.EditComponent(cad::ObjectId(), &tree, 0));

  ui::ScriptedHost host;
  std::string caption;
  host.Then([&](ui::HWND dialog) {
    caption = ui::GetWindowText(dialog);
    ui::Click(ui::GetDlgItem(dialog, ui::IDOK));
  });
  EXPECT_TRUE(desk.EditComponent(componentOf(heating::kHzKessel), &tree, 0));
  ASSERT_NE(tree, nullptr);
  std::unique_ptr<CNode> owned(static_cast<CNode*>(tree));
  EXPECT_EQ(owned->GetName(), "xData");
  EXPECT_FALSE(caption.empty());
}

// The catalogue side: the balancing dialog inside the preselection changes the strand-valve settings.
TEST_F(HzDesk, EditValvePreselectionHandsBackTheStrandSettingsAfterOk) {
  installCatalogue();
  ASSERT_TRUE(getValveCatalogueMode());
  commands->valves = [] { openValvePreselection(nullptr); };
  std::string list = "H:T:A";
  std::string settings = config->WriteStrandValveText();
  const std::string before = settings;
  ui::ScriptedHost host;
  auto balancing = [&host](const char* dpMax, int close) {
    host.Then(
        [](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, heating::CArmaturAuswahlDlg::kBalancing)); });
    host.Then([dpMax](ui::HWND modal) {
      ui::SetWindowText(ui::GetDlgItem(modal, CAbgleichDlg::kStrvDpMax), dpMax);
      ui::Click(ui::GetDlgItem(modal, ui::IDOK));
    });
    host.Then([close](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, close)); });
  };
  balancing("30000", ui::IDCANCEL);
  EXPECT_FALSE(desk.EditValvePreselection(list, settings));
  EXPECT_EQ(getHzValvePreselectionResult(), 2);
  EXPECT_EQ(settings, before);
  EXPECT_EQ(list, "H:T:A");

  balancing("35000", ui::IDOK);
  EXPECT_TRUE(desk.EditValvePreselection(list, settings));
  EXPECT_EQ(settings, "0:0:0.99:0:35000");
  EXPECT_EQ(list, vars().getStringValue("HZ_GLOBAL_STRV", kVarsDrawing, ""));

  balancing("35000", ui::IDOK);
  EXPECT_FALSE(desk.EditValvePreselection(list, settings)) << "nothing changed";
}

TEST_F(HzDesk, UpdatePipeSettingsReportsTheDefaultSeriesAndTheDeactivatedPipes) {
  installCatalogue();
  int pipeRuns = 0;
  commands->pipes = [&] { ++pipeRuns; };
  // The drawing's settings, as the manufacturer data's first load reads them.
  for (auto [key, value] : {std::pair{"HZ_DEFAULTSTARR", "ST#HZ#Stahl#S1"},
                            {"HZ_DEFAULTFLEX", "PE#HZ#Verbund#V1"},
                            {"HERSTELLER_SYSTEME_HEIZUNG", "CU#HZ#Kupfer#K1"},
                            {"DEAKTIVIERTE_ROHRE_HEIZUNG", "ST#S1:1:0;"}}) {
    const std::string text = value;
    vars().addString(key, &text, kVarsDrawing);
  }
  int rigid = -1, flex = -1;
  std::string names, off;
  EXPECT_EQ(desk.UpdatePipeSettings(nullptr, rigid, flex, names, off), 1);
  EXPECT_EQ(pipeRuns, 1);
  EXPECT_EQ(rigid, 1);
  EXPECT_EQ(flex, 2);
  EXPECT_EQ(names, "CU#HZ#Kupfer#K1|ST#HZ#Stahl#S1|PE#HZ#Verbund#V1");
  EXPECT_EQ(off, "ST#S1:1:0;");
  EXPECT_EQ(vars().getStringValue("HERSTELLER_SYSTEME_HEIZUNG", kVarsDrawing), names);
  getHzPipeSystemRegistry().clear();
}

}  // namespace

namespace {

// The series selection on the shipped series: the user moves from the current series to the next.
TEST_F(HzDesk, GetPipeSeriesListRegistersTheChosenSeriesOnOkOnly) {
  replaceHzPipeTables(true);
  ASSERT_GT(getHzSeriesTables()->LoadFolder(MVK_DATA_DIR "/Common Files/Marvek/Rohrtabellen"), 0);
  NameRegistry& registry = getHzPipeSystemRegistry();
  registry.clear();
  ui::ScriptedHost host;
  host.Then([](ui::HWND) {
    ui::PressKey(ui::VK_DOWN);
    ui::PressKey(ui::VK_RETURN);
  });
  int index = -1;
  std::string keys = "alt";
  EXPECT_TRUE(desk.ChoosePipeSeries(nullptr, true, index, &keys));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(registry.getAt(0).empty());
  EXPECT_EQ(keys, registry.getAt(0));
  EXPECT_EQ(vars().getStringValue("HERSTELLER_SYSTEME_HEIZUNG", kVarsDrawing), keys);

  host.Then([](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
  EXPECT_FALSE(desk.ChoosePipeSeries(nullptr, false, index, &keys));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(keys, registry.getAt(0));
  EXPECT_EQ(registry.getCount(), 1);
  registry.clear();
}

// The framework's operations keep their behaviour with the heating keys.
TEST_F(HzDesk, TheInheritedOperationsStoreTheHeatingKeys) {
  NameRegistry& registry = getHzPipeSystemRegistry();
  registry.clear();
  desk.SetDeactivatedPipes("ST#HZ#Stahl#S1|CU#HZ#Kupfer#K1", "ST#S1:1:0;");
  EXPECT_EQ(registry.join(), "ST#HZ#Stahl#S1|CU#HZ#Kupfer#K1");
  EXPECT_EQ(vars().getStringValue("DEAKTIVIERTE_ROHRE_HEIZUNG", kVarsDrawing), "ST#S1:1:0;");
  desk.SetDefaultPipeSeries(true, 0);
  desk.SetDefaultPipeSeries(false, 1);
  EXPECT_EQ(vars().getStringValue("HZ_DEFAULTSTARR", kVarsDrawing), "ST#HZ#Stahl#S1");
  EXPECT_EQ(config->defaultRigidPipe, "ST#HZ#Stahl#S1") << "a later save keeps it";
  EXPECT_EQ(config->defaultFlexPipe, "CU#HZ#Kupfer#K1");
  desk.SetLabelBlocks("HK");
  EXPECT_EQ(vars().getStringValue("HZ_LABEL_BLOCKL", kVarsDrawing), "HK_L");
  EXPECT_EQ(vars().getStringValue("HZ_LABEL_BLOCKR", kVarsDrawing), "HK_R");
  for (const char* potable : {"TW_DEFAULTSTARR", "DEAKTIVIERTE_ROHRE_1988", "TW_LABEL_BLOCKL"})
    EXPECT_EQ(vars().getStringValue(potable, kVarsDrawing, "-"), "-") << potable;
  registry.clear();
}

}  // namespace
