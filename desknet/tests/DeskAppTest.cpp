/*
 * Checks the application object of a network module from the outside: what it registers with the
 * desktop and SchemeCad, which report entries it builds, and which calls reach the CAD module. A
 * fixture test begins with Start for one network type, drives the application object, and then
 * compares the global registrations or the recorded call list with literal values. Registrations,
 * print job, run state and output receiver are process-wide, so a test depends on ExitInstance and
 * the fixture's TearDown to leave them empty for the next one.
 */
#include "BqRnModuleExports.h"
#include "DeskExports.h"
#include "DeskFixture.h"
#include "PrintEngine.h"
#include "SchemeServices.h"
#include "VxUiInterface.h"
#include "groundwork/Application.h"
#include "groundwork/Groundwork.h"
#include "groundwork/PrintObject.h"
#include "groundwork/ProElements.h"
#include "os/MessageBox.h"

#include <set>
#include <string>

using desktest::DeskTest;

namespace {
// The program's output pane as far as the check log's text lines go.
class TextLogWindow : public ui::CWnd {
 public:
  // The text arrives as a raw pointer in lParam and is copied into a string at once, so the
  // recorded lines do not depend on how long the sender keeps its buffer. The message still goes
  // on to the base class.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == gw::WM_OUTPUT_ADDTEXT)
      lines.emplace_back(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<int, std::string>> lines;
};
}  // namespace

// Needs no fixture, as only the parameter table is read. The heating build is the one with the
// extra scheme kind 5000, and a net type outside 0 to 2, here 3, must give null.
TEST(DeskParameters, TheThreeBuilds) {
  const struct {
    int netType;
    std::string key;
    int module, riserKind;
    std::vector<int> schemeKinds;
    bool heating, units;
  } builds[] = {{1, "HeatingDesk", 800, 8, {0, 2, 3, 4, 5, 5000}, true, false},
                {0, "PotableDesk", 816, 25, {0, 2, 3, 4, 5}, false, true},
                {2, "FuelNetDesk", 832, 26, {0, 2, 3, 4, 5}, false, false}};
  for (const auto& b : builds) {
    const desknet::DeskParameters* p = desknet::ParametersOfNet(b.netType);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->key, b.key);
    EXPECT_EQ(p->module, b.module);
    EXPECT_EQ(p->netType, b.netType);
    EXPECT_EQ(p->riserKind, b.riserKind);
    EXPECT_EQ(p->schemeKinds, b.schemeKinds);
    EXPECT_EQ(p->heatingSurfaces, b.heating);
    EXPECT_EQ(p->consumUnits, b.units);
  }
  EXPECT_FALSE(desknet::ParametersOfNet(3));
}

TEST_F(DeskTest, InitModuleRegistersPagesKindsAndCommandImagesOfTheBuild) {
  // The program makes and keeps one view per class name: two installed builds must not share one.
  std::set<std::string> viewClasses[2];
  // The net type doubles as the index into viewClasses, which has two places, so the gas build (2)
  // cannot simply be added to this list.
  for (int netType : {0, 1}) {
    Start(netType);
    app->InitModule();
    const gw::CModuleRegistrations& r = gw::Registrations();
    const std::string key = desknet::Desk().key;
    std::vector<int> schemeKinds;
    for (const gw::CViewPageRecord& page : r.viewPages) {
      if (page.viewClass == key + ".CSchemeView") schemeKinds.push_back(page.kind);
      viewClasses[netType].insert(page.viewClass);
    }
    EXPECT_EQ(schemeKinds, desknet::Desk().schemeKinds);
    EXPECT_EQ(viewClasses[netType], (std::set<std::string>{key + ".CSchemeView", key + ".CSchemeSettingsView",
                                                           key + ".CStoreySettingsView"}));
    // Of the two networks visited here, heating registers main kinds and drinking water registers
    // none.
    EXPECT_EQ(r.mainKinds.empty(), netType == 0);
    // The scheme view's commands, each with its picture of the module's strip and its text.
    const std::pair<int, const char*> commands[] = {{13003, "Plot-Voransicht"},
                                                    {13005, "Rohrnetz berechnen"},
                                                    {13006, "Schemadatei für CAD-Rohrnetze exportieren"},
                                                    {13007, "Aktuelles Schema löschen"},
                                                    {13008, "Material exportieren"}};
    // Has to stop the test on a mismatch: the loop below indexes commands with the position in
    // r.commands.
    ASSERT_EQ(r.commands.size(), std::size(commands));
    for (std::size_t i = 0; i < r.commands.size(); ++i) {
      const gw::CModuleCommand& c = r.commands[i];
      EXPECT_EQ(c.module, app->moduleNumber);
      EXPECT_EQ(c.command, commands[i].first);
      EXPECT_EQ(c.image, static_cast<int>(i));
      EXPECT_EQ(c.viewClass, key + ".CSchemeView");
      // A command's text has two parts split by a line feed. The part behind it must match the
      // table exactly, while the part in front only has to be non-empty.
      const std::size_t tip = c.text.find('\n');
      ASSERT_NE(tip, std::string::npos) << c.text;
      EXPECT_GT(tip, 0u) << c.text;
      EXPECT_EQ(c.text.substr(tip + 1), commands[i].second);
      // A picture of its own: not empty, not the same as the one before.
      ASSERT_TRUE(c.strip);
      ASSERT_EQ(c.strip->GetImageCount(), 5);
      int drawn = 0;
      // Counts the pixels of the 20 x 20 picture that are not transparent. More than 20 of the 400
      // must be drawn, which an empty or missing picture would not reach.
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) drawn += c.strip->GetPixel(c.image, x, y) != ui::CLR_NONE;
      EXPECT_GT(drawn, 20) << c.command;
    }
    EXPECT_EQ(app->flags, 0x1004u);
    EXPECT_EQ(app->settingsKey, "Software\\" + gw::GetCompanyName() + "\\" + gw::GetProfileName() +
                                    "\\Settings\\" + desknet::Desk().key + "\\");
    // Exactly one call is expected, so InitModule may ask nothing else of the CAD module.
    EXPECT_EQ(binding.cad.calls, std::vector<std::string>{"ReloadSettings"});
    // Called by hand because two networks run in one test: without it the second round would find
    // the registrations of the first added to its own. The recorded calls are no part of TearDown
    // and are cleared after it, which also drops whatever ExitInstance recorded.
    TearDown();
    binding.cad.calls.clear();
  }
  Start(1);
  app->InitModule();
  EXPECT_EQ(app->title, "Heizung\nRohrnetzberechnung");
}

TEST_F(DeskTest, InitAndExitInstanceRegisterWithSchemeCad) {
  Start(0);
  // A local object, gone before the fixture's TearDown runs. The ExitInstance below must therefore
  // take it out of SchemeCad within the test. TearDown then calls ExitInstance a second time, so
  // the method has to bear a repeat.
  desknet::CBqPotableDesk own(&binding.cad);
  CBqRnModuleExports* exports = &own;
  ASSERT_TRUE(app->InitInstance(exports));
  EXPECT_EQ(CVxUiInterface::GetImplPtr()->GetModule(0), exports);
  EXPECT_TRUE(app->scheme.GetBqImplPtr());
  // The scheme answers the messages of an element dragged from the desktop's tree: three numbers of
  // their own.
  const unsigned* dragged = gw::ProjectInfoValues();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(CVxUiInterface::GetImplPtr()->ProjectMessage(i), 0u) << i;
    EXPECT_EQ(CVxUiInterface::GetImplPtr()->ProjectMessage(i), dragged[i]) << i;
  }
  EXPECT_NE(dragged[0], dragged[1]);
  EXPECT_NE(dragged[1], dragged[2]);
  // What SchemeCad tells of a loaded drawing reaches the check log as a warning while the module runs.
  TextLogWindow log;
  ASSERT_TRUE(log.CreateEx(0, "Static", "", 0, ui::RECT{0, 0, 10, 10}, nullptr, 0));
  // The receiver is a global pointer to a local window; it is set back to null before the window
  // is destroyed.
  gw::GetCentralObject().SetOutputReceiver(&log);
  PostSchemeCheckLog("Zeichnung repariert");
  // The 1 is the message's wParam, the kind under which a warning is logged.
  EXPECT_EQ(log.lines, (std::vector<std::pair<int, std::string>>{{1, "Zeichnung repariert"}}));
  // Fills the theme tree and the report roots first, so that the checks for emptiness at the end
  // prove that ExitInstance clears them.
  app->RegisterReportThemes();
  app->ExitInstance();
  PostSchemeCheckLog("danach");
  // Still the one line from before: the text posted after ExitInstance no longer reaches the log.
  EXPECT_EQ(log.lines.size(), 1u);
  gw::GetCentralObject().SetOutputReceiver(nullptr);
  log.DestroyWindow();
  EXPECT_EQ(CVxUiInterface::GetImplPtr()->GetModule(0), nullptr);
  EXPECT_FALSE(app->scheme.GetBqImplPtr());
  EXPECT_TRUE(app->themeRoot.entries.empty());
  EXPECT_TRUE(gw::Registrations().reportRoots.empty());
}

TEST_F(DeskTest, ThemeTreeFollowsTheCadModuleCalcFirst) {
  Start(1);
  VxRnModule::tMainTheme first, second;
  first.text = "Ergebnisse";
  first.subThemes.Add({"Rohrliste", nullptr, nullptr});
  first.subThemes.Add({"Heizkörper", nullptr, nullptr});
  second.text = "Material";
  // RecordingCad hands these themes out through GetReportThemes, in the order they are added.
  binding.cad.themes.Add(first);
  binding.cad.themes.Add(second);
  app->RegisterReportThemes();
  const gw::CReportThemeEntry& root = app->themeRoot;
  EXPECT_EQ(root.caption, "Rohrnetz Heizung");
  std::vector<std::string> captions;
  for (const auto& entry : root.entries) captions.push_back(entry->caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Calc", "Ergebnisse", "Material"}));
  // The entry Calc takes place 0, so the CAD module's themes are shifted by one: entries[1] is
  // "Ergebnisse" and entries[2] is "Material".
  ASSERT_EQ(root.entries[1]->entries.size(), 2u);
  EXPECT_EQ(root.entries[1]->entries[1]->caption, "Heizkörper");
  EXPECT_TRUE(root.entries[2]->entries.empty());
  ASSERT_EQ(gw::Registrations().reportRoots.size(), 1u);
}

namespace {
// A module report: available or not; the calls with a device counted.
bool reportAvailable = false;
int reportFills = 0;
// Answers two questions in one function. With neither device nor print info it only tells whether
// there is data and leaves the counter alone; any other call counts as a fill.
bool FillTestReport(gfx::DC* dc, ui::CPrintInfo* info, CPrintEngine*) {
  if (!dc && !info) return reportAvailable;
  ++reportFills;
  return false;
}
}  // namespace

// Every report the CAD module has becomes an entry of the project's print job, once however often the
// tree is built; one it has no data for is not offered, and lays out no page when its data go; the
// entries go with the module.
TEST_F(DeskTest, TheModulesReportsJoinTheProjectsPrintJob) {
  Start(0);
  gw::CPrintObject& print = gw::GetPrintObject();
  // An entry that is not the module's. It must keep its place at the front and outlive
  // ExitInstance.
  print.reports.push_back({"Projektdaten", true, nullptr, nullptr});
  CPrintEngine engine;
  VxRnModule::tMainTheme theme;
  theme.text = "Trinkwasser";
  theme.subThemes.Add({"Teilstrecken", &engine, &FillTestReport});
  theme.subThemes.Add({"Ohne Bericht", nullptr, nullptr});
  binding.cad.themes.Add(theme);
  reportAvailable = false;
  app->RegisterReportThemes();
  EXPECT_EQ(print.reports.size(), 1u);
  reportAvailable = true;
  // Built twice on purpose: the job must grow from one entry to two, not to three. The sub-theme
  // without a function adds none.
  app->RegisterReportThemes();
  app->RegisterReportThemes();
  ASSERT_EQ(print.reports.size(), 2u);
  // Refers into the job's list, so it may be used only until ExitInstance removes the entry.
  gw::CReportEntry& entry = print.reports[1];
  EXPECT_EQ(entry.title, "Trinkwasser - Teilstrecken");
  ASSERT_TRUE(entry.print && entry.engine);
  gw::CPrintInfo info;
  reportFills = 0;
  // The first round prints with data, the second after the data are gone. The entry was registered
  // while data existed, so the question must be asked again at print time.
  for (bool available : {true, false}) {
    reportAvailable = available;
    entry.engine->Reset();
    entry.engine->Bind(nullptr);
    EXPECT_EQ(entry.print(nullptr, info, entry.engine), available);
    EXPECT_EQ(entry.engine->Layout(), 0);  // an engine without a mask has no page
  }
  // One fill for two rounds: the round without data must not reach the report function with a
  // device.
  EXPECT_EQ(reportFills, 1);
  app->ExitInstance();
  ASSERT_EQ(print.reports.size(), 1u);
  EXPECT_EQ(print.reports[0].title, "Projektdaten");
}

TEST_F(DeskTest, CalcEntryAsksOnlyWhenACalculationIsDueAndNoClearsTheReports) {
  Start(1);
  Building(2, 1);
  app->RegisterReportThemes();
  os::RecordingMessageBoxHost boxes;
  // The calculation entry is the first of the tree, and its routine is called directly, as if the
  // user had chosen it. Every call in this test returns false.
  auto& calc = app->themeRoot.entries.front()->routine;
  // An empty scheme asks nothing.
  EXPECT_FALSE(calc(0, 0));
  app->scheme.GetStrang(0, 0).GetSide(0).AppendSymbol(SchemaData::tSymbol());
  app->scheme.GetStrang(0, 0).GetSide(0).Symbols[0].SetBlockName("HK");
  ASSERT_FALSE(app->scheme.IsEmpty());
  // The scheme now has a symbol, yet a non-zero value in either argument still keeps the question
  // from being asked.
  EXPECT_FALSE(calc(1, 0));
  EXPECT_FALSE(calc(0, 2));
  // Calculated and not modified means nothing is due. Setting modified below makes a calculation
  // due again although calculated stays true.
  desknet::RunState().calculated = true;
  EXPECT_FALSE(calc(0, 0));
  EXPECT_TRUE(boxes.boxes.empty());
  desknet::RunState().modified = true;
  boxes.Answer(os::IDNO);
  EXPECT_FALSE(calc(0, 0));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Rohrnetz Heizung muss neu berechnet werden. Fortfahren?");
  // Answering no clears the reports and does not start Calculate. The modified mark stays set, so
  // the calculation remains due.
  EXPECT_EQ(binding.cad.calls, std::vector<std::string>{"ClearReports"});
  EXPECT_TRUE(desknet::RunState().modified);
}

TEST_F(DeskTest, SettingsGoToTheCadModuleInOrder) {
  Start(1);
  SchemaData::tSchemeSettings& s = app->scheme.Settings;
  s.ModuleConfig = "cfg";
  s.MaterialList = "A;B";
  s.DeactivatedList = "B";
  s.MatIndStarr = 3;
  s.MatIndFlex = 5;
  s.CatId = "NONE";
  // Decoys: the heating build passes on STRVText and STRVSettings, so neither "v" nor "t" may turn
  // up in the expected calls.
  s.STRV = "v";
  s.TSTRV = "t";
  s.STRVText = "H;T;A";
  s.STRVSettings = "w";
  app->SyncModuleSettings();
  // The run state's reset clears the reports first.
  EXPECT_EQ(binding.cad.calls,
            (std::vector<std::string>{"ClearReports", "SetCalcSettings cfg", "SetDeactivatedPipes A;B B",
                                      "SetDefaultPipeSeries 1 3", "SetDefaultPipeSeries 0 5",
                                      "SetCatalog NONE ", "SetValvePreselection H;T;A w"}));
  binding.cad.calls.clear();
  // Cast now gives null. The binding's own SetValvePreselection records without looking at bound,
  // so an empty list proves that SyncModuleSettings stops before it gets there.
  binding.bound = false;
  app->SyncModuleSettings();
  EXPECT_TRUE(binding.cad.calls.empty());
}

// The drinking-water scheme keeps its thermostatic riser valves in TSTRV (its options dialog edits
// STRV and TSTRV): they reach the module with the regulating ones.
TEST_F(DeskTest, TheDrinkingWaterModuleGetsBothRiserValvePreselections) {
  Start(0);
  app->scheme.Settings.STRV = "v";
  app->scheme.Settings.TSTRV = "t";
  app->scheme.Settings.STRVText = "H;T;A";
  app->scheme.Settings.STRVSettings = "w";
  app->SyncModuleSettings();
  ASSERT_FALSE(binding.cad.calls.empty());
  // Only the last call is compared. "H;T;A w" here would mean the heating build's pair of fields
  // had been taken.
  EXPECT_EQ(binding.cad.calls.back(), "SetValvePreselection v t");
}

TEST_F(DeskTest, ProjectLoadedLinksTheRadiatorsOfTheScheme) {
  Start(1);
  gw::CElement* building = Building(1, 1);
  gw::CElement* room = Room(building->children[0]->children[0].get(), "W1", "Bad");
  gw::CElement* surface = gw::InsertChildAt(*room, gw::NewElement(gw::kProHeizflaeche, "HK 1"));
  SchemaData::tSymbol radiator;
  radiator.SetBlockName("HEIZKOERPER");
  radiator.Type = Symbol::kRadiator;
  radiator.Pin = surface->id;
  app->scheme.GetStrang(0, 0).GetSide(0).AppendSymbol(radiator);
  SchemaData::tSymbol stray = radiator;
  // A pin that no element of this small project has. OnProjectLoaded must pass over it and still
  // link the real radiator.
  stray.Pin = 9999;
  app->scheme.GetStrang(0, 0).GetSide(1).AppendSymbol(stray);
  app->OnProjectLoaded();
  EXPECT_EQ(gw::GetAttribute(*surface, gw::AttributeKey("GEBD")), 1);
}
