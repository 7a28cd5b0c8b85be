/*
 * Checks the SchemeCad application object at two levels: built directly in the test process, and
 * as the installed shared module reached through its entry point or the CAD host. The SchemeApp
 * tests send CApp the host's messages and read back what each leaves behind in variables, services
 * and registry keys. The module tests store damaged settings in the drawing before the load
 * message and expect defaults for them, while a sound value survives. The toolbar list and the
 * recorded log lines live outside the fixtures, so the tests clear them themselves.
 */
#include "App.h"
#include "AppStartGuard.h"
#include "FittingLayer.h"
#include "HeatingProjectData.h"
#include "InstalledModules.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "RegUtil.h"
#include "RegisteredSettings.h"
#include "SchemeFixture.h"
#include "SymbolToolbars.h"
#include "modelcore/FrameworkManager.h"
#include "os/Module.h"

#include <cfloat>
#include <climits>
#include <tuple>
#include "skinkit/Skin.h"

using namespace schemetest;

namespace {

// Builds CApp in the test process without loading the shared module. SetUp publishes it through
// setSchemeApp, and TearDown undoes the steps in reverse, so code that looks up the current
// application finds this one only while it exists.
class SchemeApp : public SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    // The module as installed: <program>/Cad/Schema/SchemeCad_2k3x32.so, its line types in
    // <program>/Cad/User-standards/.
    ostest::Touch(dir_ / "Programs/Cad/User-standards/acadiso.lin",
                  "*CONTINUOUS,Solid\nA,.5\n*DASHED,__ __\n");
    started_.emplace();
    // The module paths are derived from the module's own file name, so this comes before CApp is
    // built and before initApp looks for the line type file. The .lin file touched above has to
    // exist at the place derived from this path.
    getModulePaths().initFromPath(dir_ / "Programs/Cad/Schema/SchemeCad_2k3x32.so");
    app_ = std::make_unique<CApp>(nullptr);
    setSchemeApp(app_.get());
  }
  void TearDown() override {
    // The global pointer is cleared first, because app_.reset() would otherwise leave it pointing
    // at a destroyed object.
    setSchemeApp(nullptr);
    app_.reset();
    started_.reset();
    SchemeTest::TearDown();
  }
  std::optional<AppStartGuard> started_;
  std::unique_ptr<CApp> app_;
};

TEST_F(SchemeApp, InitAppSetsUpTheServicesAndRegistersTheVariablesInOrder) {
  EXPECT_EQ(app_->entryPoint(MvkAppDbx::kInitAppMsg, nullptr), 0);
  EXPECT_EQ(getMarvekVars(), app_->vars());
  for (const RegisteredVariable& v : memoryVariables()) {
    std::string ignored;
    // A variable's type is not known here, so it counts as registered when one of the three
    // getters finds it. INT_MAX and DBL_MAX are what the numeric getters give for a variable they
    // can't read; a variable holding exactly that value would look missing.
    EXPECT_TRUE(app_->vars()->getString(v.name, &ignored, kVarsMemory) ||
                app_->vars()->getIntValue(v.name, kVarsMemory) != INT_MAX ||
                app_->vars()->getDoubleValue(v.name, kVarsMemory) != DBL_MAX)
        << v.name;
  }
  EXPECT_EQ((std::tuple{Skinkit::GetUsingXPTheme(), Skinkit::GetDrawRoundCorners(),
                        Skinkit::GetDrawGradientFill()}),
            (std::tuple{1, 0, 1}));
  EXPECT_EQ(mvkFrameworkManager::getLineTypeFile(), dir_ / "Programs/Cad/User-standards/acadiso.lin");
  EXPECT_EQ(mvkFrameworkManager::getLineTypeNames(), (std::vector<std::string>{"CONTINUOUS", "DASHED"}));
  EXPECT_STREQ(app_->commandGroupName(), "MARVEK-PLANUNG");
  EXPECT_TRUE(MvkAppDbx::isServiceRegistered("SchemeCad12"));
  // Unloading has to take the service away again, or the next test that registers the same name in
  // this process would fail as in AFailingBaseInitAppGivesThreeAndRegistersNothing.
  EXPECT_EQ(app_->entryPoint(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
  EXPECT_FALSE(MvkAppDbx::isServiceRegistered("SchemeCad12"));
}

// The names may be told after the module started: the key follows them.
TEST_F(SchemeApp, TheRegistryKeyFollowsTheNamesToldAfterTheStart) {
  // The names are process-wide, so they are copied into strings before the loop overwrites them
  // and handed back at the end.
  const std::string company = CRegUtil::getRegCompany() ? CRegUtil::getRegCompany() : "";
  const std::string application = CRegUtil::getRegApplikation() ? CRegUtil::getRegApplikation() : "";
  app_->onAppStart();
  const struct {
    const char* company;
    const char* application;
    const char* key;
  } cases[] = {
      {"Firma", "Programm", "Software\\Firma\\Programm\\Settings\\SchemeCad12\\"},
      {nullptr, "Profil", "Software\\Marvek GmbH\\Profil\\Settings\\SchemeCad12\\"},
      {"Firma", "", "Software\\Firma\\Settings\\SchemeCad12\\"},
  };
  for (const auto& c : cases) {
    CRegUtil::setRegistryKey(c.company, c.application);
    EXPECT_EQ(app_->registryKey(), c.key);
    // The toolbars keep a key of their own, which has to move along with the module's. No second
    // onAppStart is sent between the rows, so the new names alone must bring this about.
    EXPECT_EQ(GetSymbolToolbarWindows().key(), std::string(c.key) + "Dialogs\\DlgSymbolToolbar");
  }
  // An empty company is handed back as null, since null is what getRegCompany gave when none was
  // set.
  CRegUtil::setRegistryKey(company.empty() ? nullptr : company.c_str(), application.c_str());
}

TEST_F(SchemeApp, AFailingBaseInitAppGivesThreeAndRegistersNothing) {
  MvkAppDbx other("SchemeCad12", nullptr);  // an application of the same name runs already
  ASSERT_EQ(other.registerServices(), 0);
  EXPECT_EQ(app_->initApp(), 3);
  // The third argument is the value returned for an absent variable. Getting -7 back shows that
  // initApp stopped before it registered even the first memory variable.
  EXPECT_EQ(app_->vars()->getIntValue(memoryVariables()[0].name, kVarsMemory, -7), -7);
}

TEST_F(SchemeApp, InitDwgKeepsValuesAndSetsTheDrawingType) {
  ASSERT_EQ(app_->initDwg(), 0);
  EXPECT_EQ(app_->vars()->getIntValue("MCDB_ZEICHNUNGSTYP", kVarsDrawing), 1);
  // The drawing names the heating parts catalogue the drawn radiators carry.
  EXPECT_EQ(app_->vars()->getStringValue("MMDCATALOGS_STLHEIZUNG", kVarsDrawing),
            kDefaultHeatingPartsCatalog);
  // The first initDwg left 1 in the drawing. Storing 4 and sending the load message again shows
  // that the default is written only where the drawing has no value yet.
  int changed = 4;
  ASSERT_TRUE(app_->vars()->setInt("MCDB_ZEICHNUNGSTYP", &changed, kVarsDrawing));
  ASSERT_EQ(app_->entryPoint(MvkAppDbx::kLoadDwgMsg, nullptr), 0);
  EXPECT_EQ(app_->vars()->getIntValue("MCDB_ZEICHNUNGSTYP", kVarsDrawing), 4);
}

TEST_F(SchemeApp, QuitRecordsTheShownToolbarsUnderTheModuleKey) {
  CRegUtil::setRegistryKey("Firma", "Programm");
  app_->onAppStart();
  CSymbolToolbarWindows& windows = GetSymbolToolbarWindows();
  EXPECT_EQ(windows.key(), app_->registryKey() + "Dialogs\\DlgSymbolToolbar");
  // The names stand in for open toolbars. On quit each becomes a value named after the toolbar
  // with "_Show" appended, so "Armaturen" is recorded as "Armaturen_Show" with 1.
  windows.windows() = {"Armaturen", "Heizkessel"};
  // The key must be absent beforehand, or the check after the quit message would prove nothing.
  EXPECT_FALSE(os::RegKeyExists(os::HKEY_CURRENT_USER, windows.key()));
  EXPECT_EQ(app_->entryPoint(MvkAppDbx::kQuitMsg, nullptr), 0);
  EXPECT_TRUE(os::RegKeyExists(os::HKEY_CURRENT_USER, windows.key()));
  for (const char* name : {"Armaturen_Show", "Heizkessel_Show"}) {
    auto value = os::RegGetValue(os::HKEY_CURRENT_USER, windows.key(), name);
    ASSERT_TRUE(value) << name;
    EXPECT_EQ(value->dword, 1u);
  }
  windows.windows().clear();
}

TEST(SchemeHelp, DialogTemplatesMapToTheirTopics) {
  const std::pair<unsigned, unsigned> cases[] = {{3086, 3110}, {4017, 3117}, {3091, 3078}, {3000, 3000},
                                                 {3098, 3098}, {3003, 0},    {5000, 0},    {2999, 0},
                                                 {4018, 0},    {3050, 0}};
  // The topic sits in the upper 16 bits of the help id: template 3086 maps to topic 3110, which
  // gives 3110 * 65536 = 203816960. Templates without a topic, such as 5000, give 0.
  for (auto [templateId, topic] : cases) EXPECT_EQ(mapDialogHelpId(templateId), topic * 65536u) << templateId;
}

TEST_F(SchemeTest, FittingWatcherLeavesEveryLayerOnlyWhenAFittingsLayerExists) {
  cad::ObjectId a = AddLayer("A");
  // Opens the layer for writing, adds the watcher if asked and reports whether the layer has it.
  // The record is closed again when the lambda returns, so detachFittingLayerReactor can open the
  // same layer afterwards.
  auto watch = [&](bool on) {
    cad::ObjectPointer<cad::LayerTableRecord> layer(a, cad::OpenMode::kForWrite);
    if (on) layer->addWatcher(fittingLayerWatcher());
    return layer->hasWatcher(fittingLayerWatcher());
  };
  ASSERT_TRUE(watch(true));
  detachFittingLayerReactor(db_.get());
  EXPECT_TRUE(watch(false));  // no "FITTINGS" layer: nothing done
  AddLayer("FITTINGS");
  detachFittingLayerReactor(db_.get());
  EXPECT_FALSE(watch(false));
}

// The installed module: its entry point answers the host's messages through the application object
// its library entry made.
TEST_F(SchemeTest, TheInstalledModuleAnswersTheHost) {
  os::HMODULE module = os::LoadLibrary(SCHEMECAD_MODULE);
  ASSERT_TRUE(module);
  // The entry is fetched by name and called through a pointer, so the messages reach the code
  // inside the loaded library and not the CApp linked into the test.
  auto entry = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module, "acrxEntryPoint"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry(MvkAppDbx::kInitAppMsg, nullptr), 0);
  EXPECT_TRUE(MvkAppDbx::isServiceRegistered("SchemeCad12"));
  // The drawing's settings: one damaged (a text where the flow temperature stands), one kept.
  MARVEKVARS drawing(db_.get());
  // A text is stored where the module expects a number. Loading must replace it with the default
  // 70, while the number 65 in RLTEMP stays although it was stored in the same way.
  const std::string damaged = "siebzig";
  const double kept = 65;
  ASSERT_EQ(drawing.addString("VLTEMP", &damaged, kVarsDrawing), 2);
  ASSERT_EQ(drawing.addDouble("RLTEMP", &kept, kVarsDrawing), 2);
  EXPECT_EQ(entry(MvkAppDbx::kLoadDwgMsg, nullptr), 0);
  // The loaded drawing holds the module's defaults, a damaged value replaced, a sound one kept.
  EXPECT_EQ(drawing.getDoubleValue("VLTEMP", kVarsDrawing), 70.0);
  EXPECT_EQ(drawing.getDoubleValue("RLTEMP", kVarsDrawing), 65.0);
  EXPECT_EQ(drawing.getIntValue("MCDB_ZEICHNUNGSTYP", kVarsDrawing), 1);
  EXPECT_EQ(drawing.getStringValue("MMDCATALOGS_STLHEIZUNG", kVarsDrawing), kDefaultHeatingPartsCatalog);
  EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
  EXPECT_FALSE(MvkAppDbx::isServiceRegistered("SchemeCad12"));
}

// The lines are kept in a function-local static because RecordCheckLogLine is a free function with
// no object to write to. They last until the process ends, so a test clears them before it counts.
std::vector<std::string>& CheckLogLines() {
  static std::vector<std::string> lines;
  return lines;
}

void RecordCheckLogLine(const std::string& text) {
  CheckLogLines().push_back(text);
}

// A drawing whose stored settings are damaged, loaded as the desktop program has the host load it, the
// check log handed in as a desktop module hands it: the defaults are taken and the check log told once
// in one line naming each; a sound value stays unnamed; the next load message tells nothing.
TEST_F(SchemeTest, DamagedDrawingSettingsAreToldToTheCheckLogOnce) {
  CVxUiInterface* vx = nullptr;
  void (*quitHost)() = nullptr;
  ASSERT_NO_FATAL_FAILURE(LoadInstalledSchemeCad(vx, quitHost));
  vx->SetCheckLog(RecordCheckLogLine);
  MARVEKVARS drawing(db_.get());
  const std::string flow = "siebzig", height = "hoch";
  const double kept = 65;
  ASSERT_EQ(drawing.addString("VLTEMP", &flow, kVarsDrawing), 2);
  ASSERT_EQ(drawing.addString("HK_BH", &height, kVarsDrawing), 2);
  ASSERT_EQ(drawing.addDouble("RLTEMP", &kept, kVarsDrawing), 2);
  auto drawingLoaded = InstalledHostCall<void (*)()>("notifyDrawingLoaded");
  ASSERT_TRUE(drawingLoaded);
  // Lines told while the module was starting don't belong to the drawing, so counting begins right
  // before the load message.
  CheckLogLines().clear();
  drawingLoaded();
  EXPECT_EQ(drawing.getDoubleValue("VLTEMP", kVarsDrawing), 70.0);
  EXPECT_EQ(drawing.getIntValue("HK_BH", kVarsDrawing), 500);
  EXPECT_EQ(drawing.getDoubleValue("RLTEMP", kVarsDrawing), 65.0);
  EXPECT_EQ(CheckLogLines(), std::vector<std::string>{"Beschädigte Einstellungen der Zeichnung, die Vorgaben "
                                                      "wurden übernommen: VLTEMP = 70, HK_BH = 500"});
  // The first load has already written the defaults into the drawing, so the second one finds
  // nothing damaged and the count stays at 1.
  drawingLoaded();
  EXPECT_EQ(CheckLogLines().size(), 1u);
  // The callback is taken back while the module is still loaded; after quitHost the vx pointer
  // must not be used.
  vx->SetCheckLog(nullptr);
  quitHost();
}

}  // namespace
