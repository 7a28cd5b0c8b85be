/*
 * Checks when the heating module loads its manufacturer data, runs its commands, stores its
 * settings in the drawing and gives its services up again. The fixture puts a recorder in place of
 * the module commands, so a test reads from runs_ which commands the module called and in which
 * order. The tests drive the module through its free functions and then compare the recorder, the
 * drawing variables and the double of the user interface. The catalogue is not installed by the
 * fixture: a test that needs the data calls installCatalogue() before its first successful
 * request.
 */
#include "HeatingTestSupport.h"
#include "HeizungConfig.h"
#include "HzSubsystem12.h"
#include "NameRegistry.h"
#include "PipeMedium.h"
#include "os/MessageBox.h"

namespace {

// The module commands as the calculation subsystem registers them: each run recorded.
class RecordingCommands : public HzModuleCommands {
 public:
  // Holds a reference to the fixture's list, not a copy, so the list must outlive this object.
  explicit RecordingCommands(std::vector<std::string>& runs) : runs_(runs) {}
  void runCalcSettingsDialog(ui::CWnd* parent) override { record("settings", parent); }
  void runPipeTableCommand(ui::CWnd* parent) override { record("pipes", parent); }
  void runValvePreselection(ui::CWnd* parent) override { record("valves", parent); }
  // Clears the saved flag as a calculation that changed settings would, so the storing that
  // follows has something to write. The entries test relies on this when it expects the flag to be
  // 1 again.
  void runCalculation(ui::CWnd* parent) override {
    record("calculation", parent);
    getHeizungConfig()->saved = 0;
  }
  void runLabelSettings(ui::CWnd* parent) override { record("labels", parent); }
  void reloadInsulationTables() override { runs_.push_back("insulation"); }

 private:
  // A parent window adds "+parent" to the text. A test that expects plain "settings" therefore
  // also proves that the command was given a null parent.
  void record(const char* what, ui::CWnd* parent) {
    runs_.push_back(std::string(what) + (parent ? "+parent" : ""));
  }
  std::vector<std::string>& runs_;
};

class ModuleServicesTest : public HeatingDataTest {
 protected:
  // The base set-up comes first because the drawing settings are read through its app_ and vars().
  // The commands in force before are kept in saved_ for TearDown.
  void SetUp() override {
    HeatingDataTest::SetUp();
    app_->readDrawingSettings(&vars());
    saved_ = setHzModuleCommands(std::make_unique<RecordingCommands>(runs_));
    ui.strings[kHzNoCatalogueText] = "Keine Herstellerdaten für Heizung.";
  }
  // Puts the former commands back while runs_ still exists, so no recorder is left with a
  // reference to a destroyed list.
  void TearDown() override {
    setHzModuleCommands(std::move(saved_));
    HeatingDataTest::TearDown();
  }
  std::vector<std::string> runs_;
  std::unique_ptr<HzModuleCommands> saved_;
};

// The whole course of the wait message while the data loads. The tests compare it as one list, so
// a missing, extra or reordered step fails.
const std::vector<std::pair<std::string, int>> kInitialisingSteps = {
    {"Herstellerdaten werden initialisiert...", 0},
    {"Herstellerdaten werden initialisiert...", 30},
    {"Herstellerdaten werden initialisiert...", 60},
    {"Herstellerdaten werden initialisiert...", 80},
    {"Herstellerdaten werden initialisiert...", 100}};

// A missing catalogue is a failure that can be repeated: the request returns false but keeps the
// services, and the same call succeeds once the catalogue is there.
TEST_F(ModuleServicesTest, WithoutCatalogueTheMessageComesTheServicesStayAndTheNextRequestTriesAgain) {
  CHeizungConfig* config = getHeizungConfig();
  EXPECT_FALSE(ensureManufacturerData());
  EXPECT_FALSE(isManufacturerDataLoaded());
  EXPECT_EQ(ui.messages, (std::vector<std::pair<std::string, unsigned>>{
                             {"Keine Herstellerdaten für Heizung.", os::MB_ICONINFORMATION}}));
  EXPECT_EQ(ui.waitShown, ui.waitHidden);
  EXPECT_EQ(getHeizungConfig(), config) << "nothing is released";
  // The entry needs the manufacturer data as well and must stop before its command, so the
  // recorder stays empty.
  runHeatingEntry(HzEntry::kCalculation);
  EXPECT_TRUE(runs_.empty());

  installCatalogue();
  // What the failed attempts left is dropped, so the comparisons below see the successful request
  // alone.
  ui.waitSteps.clear();
  ui.messages.clear();
  EXPECT_TRUE(ensureManufacturerData());
  EXPECT_EQ(ui.waitSteps, kInitialisingSteps);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.waitShown, ui.waitHidden);
  EXPECT_EQ(ui.cursorDepth, 0);
  // Depth 0 says that each wait cursor was taken back, and a maximum of 1 that they were not
  // nested.
  EXPECT_EQ(ui.cursorMost, 1);
  EXPECT_EQ(runs_, std::vector<std::string>{"insulation"}) << "the drawing settings are loaded";
  EXPECT_EQ(getHzPipeMedium()->GetMediumCount(), 1);
  EXPECT_EQ(vars().getStringValue("MEDIUM_HEIZUNG", kVarsDrawing),
            cad_ + "User-Standards/Calculation/Wasser.mdd");

  ui.waitSteps.clear();
  EXPECT_TRUE(ensureManufacturerData());
  EXPECT_TRUE(ui.waitSteps.empty()) << "a second request shows no wait message";
}

// Unlike a missing catalogue, a medium file that fails to load takes the services down too:
// configuration and medium are null afterwards, and callers must fetch the pointers anew.
TEST_F(ModuleServicesTest, AMediumFileThatDoesNotLoadReleasesEverything) {
  installCatalogue();
  std::filesystem::remove(cad_ + "User-Standards/Calculation/Wasser.mdd");
  EXPECT_FALSE(ensureManufacturerData());
  // Asserted because back() on an empty list is undefined.
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back(), (std::pair<std::string, unsigned>{"mdd-Datei konnte nicht geladen werden!",
                                                                  os::MB_ICONINFORMATION}));
  EXPECT_EQ(getHeizungConfig(), nullptr);
  EXPECT_EQ(getHzPipeMedium(), nullptr);
  EXPECT_FALSE(isManufacturerDataLoaded());
  EXPECT_EQ(ui.waitShown, ui.waitHidden);

  // The next request makes the services again.
  installWater(cad_ + "Support/Wasser.mdd");
  ui.waitSteps.clear();
  EXPECT_TRUE(ensureManufacturerData());
  EXPECT_NE(getHeizungConfig(), nullptr);
  EXPECT_EQ(ui.waitSteps, kInitialisingSteps);
}

TEST_F(ModuleServicesTest, EntriesRunTheirCommandAndStoreTheModulesData) {
  installCatalogue();
  const struct {
    HzEntry entry;
    const char* run;
  } cases[] = {{HzEntry::kCalcSettings, "settings"},
               {HzEntry::kPipeTables, "pipes"},
               {HzEntry::kValvePreselection, "valves"},
               {HzEntry::kCalculation, "calculation"},
               {HzEntry::kLabelSettings, "labels"}};
  for (const auto& c : cases) {
    // The first entry also loads the data, which records "insulation" ahead of the command. That
    // is why the last record is compared and not the whole list.
    runs_.clear();
    runHeatingEntry(c.entry);
    ASSERT_FALSE(runs_.empty());
    EXPECT_EQ(runs_.back(), c.run);
  }
  EXPECT_EQ(vars().getDoubleValue("VERSION_HEIZUNG", kVarsDrawing), 8.6);
  EXPECT_EQ(getHeizungConfig()->saved, 1);
}

// Storing depends on the saved flag: at 1 just the version is written, at 0 the settings and the
// pipe systems follow and the flag returns to 1.
TEST_F(ModuleServicesTest, StoringWritesTheVersionAndOnlyUnsavedSettings) {
  installCatalogue();
  ASSERT_TRUE(ensureManufacturerData());
  CHeizungConfig& config = *getHeizungConfig();
  // The value is changed without touching the flag, so the first storing must leave HZ_RWERT at
  // 150; after the flag is set to 0, the second writes 99.
  config.maxPressureGradient = 99;
  getHzPipeSystemRegistry().findOrAdd("ST#Heizung#Stahlrohr#R9");
  storeAllSettings();
  EXPECT_EQ(vars().getDoubleValue("VERSION_HEIZUNG", kVarsDrawing), 8.6);
  EXPECT_EQ(vars().getDoubleValue("HZ_RWERT", kVarsDrawing), 150.0) << "saved 1: only the version";
  EXPECT_EQ(vars().getStringValue("HERSTELLER_SYSTEME_HEIZUNG", kVarsDrawing), "");

  config.saved = 0;
  storeAllSettings();
  EXPECT_EQ(vars().getDoubleValue("HZ_RWERT", kVarsDrawing), 99.0);
  EXPECT_EQ(vars().getStringValue("HERSTELLER_SYSTEME_HEIZUNG", kVarsDrawing), "ST#Heizung#Stahlrohr#R9");
  EXPECT_EQ(config.saved, 1);
}

// A second createModuleServices() reports success and leaves the existing objects in place, so
// pointers taken earlier stay valid until the release.
TEST_F(ModuleServicesTest, ServicesAreMadeOnceAndReleasedWhole) {
  CHeizungConfig* config = getHeizungConfig();
  CPipeMedium* medium = getHzPipeMedium();
  EXPECT_TRUE(createModuleServices());
  EXPECT_EQ(getHeizungConfig(), config);
  EXPECT_EQ(getHzPipeMedium(), medium);
  installCatalogue();
  ASSERT_TRUE(ensureManufacturerData());
  std::vector<std::string> networkCalls;
  setHzNetworkHooks({nullptr, [&] { networkCalls.push_back("delete"); }, nullptr, nullptr});
  EXPECT_TRUE(releaseModuleServices());
  EXPECT_EQ(networkCalls, std::vector<std::string>{"delete"});
  EXPECT_EQ(getHzSeriesTables(), nullptr);
  EXPECT_EQ(getHzAppNames(), nullptr);
  // The registry is still reachable after the release, but empty, whereas the other getters return
  // null.
  EXPECT_EQ(getHzPipeSystemRegistry().getCount(), 0);
  EXPECT_FALSE(isManufacturerDataLoaded());
  // The hook captures the local networkCalls by reference and must be gone before the test
  // returns.
  setHzNetworkHooks({});
}

}  // namespace
