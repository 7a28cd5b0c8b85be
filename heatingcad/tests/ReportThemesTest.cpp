/*
 * Checks how the heating reports are offered to the print system: what is registered, when each
 * report is available, and how pages are rendered. The fixture replaces the calculation
 * subsystem's report routines with a double that records calls and lets a test say whether the
 * system holds valves or pumps. Registration, availability and rendering are then driven through
 * the module's own functions. Availability also reads the calculation state and the network
 * container, which the tests set directly and, for the container, put back.
 */
#include "../../toolshelf/tests/ReportTestUtil.h"
#include "HeatingReports.h"
#include "HeatingTestSupport.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzSubsystem12.h"
#include "PrintEngine.h"
#include "ReportData.h"

#include <set>

namespace {

// The report routines of the calculation subsystem: which system holds valves and pumps, and what was
// filled.
class ReportRoutinesDouble : public HzReportRoutines {
 public:
  // Set by a test through routines_ before it asks for availability; both start as absent.
  bool valves = false, pumps = false;
  std::vector<std::string> calls;
  // Returns the page count and stores it in pages too, so a caller may use either. The kind is
  // recorded as its number.
  int fill(HzReportKind kind, gfx::DC*, ui::CPrintInfo*, std::vector<std::string>&, int& pages) override {
    calls.push_back("fill " + std::to_string(static_cast<int>(kind)));
    return pages = 2;
  }
  // Reports success without writing a file; the file name is not recorded.
  bool exportText(HzReportKind kind, const std::string& format, const std::string&, std::vector<std::string>&,
                  int&) override {
    calls.push_back("export " + std::to_string(static_cast<int>(kind)) + " " + format);
    return true;
  }
  bool hasValves() override { return valves; }
  bool hasPumps() override { return pumps; }
};

class ReportThemesTest : public HeatingModuleTest {
 protected:
  // The module takes ownership of the double, and routines_ merely observes it so that tests can
  // set its flags and read its calls.
  void SetUp() override {
    HeatingModuleTest::SetUp();
    auto routines = std::make_unique<ReportRoutinesDouble>();
    routines_ = routines.get();
    saved_ = setHzReportRoutines(std::move(routines));
  }
  // Restoring the former routines gives up the double, so routines_ must not be used from here on.
  void TearDown() override {
    setHzReportRoutines(std::move(saved_));
    HeatingModuleTest::TearDown();
  }
  // The applications and entries of the heating module in the registry.
  std::pair<int, int> registered() {
    CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
    // The registry is a single shared instance that may hold entries of others, so just the names
    // of the heating module are counted.
    const std::set<std::string> ours = {"Heizung_Kaelte", "Protokolle", "Material"};
    int apps = 0, entries = 0;
    // The same position variable serves both walks; each starts anew with its own GetFirst call.
    CPrintInfoRegistry::POSITION at = 0;
    for (APPINFO_DATA* app = registry.GetFirstAppInfo(at); app; app = registry.GetNextAppInfo(at))
      apps += ours.count(app->appName) ? 1 : 0;
    for (PRINTINFO_DATA* entry = registry.GetFirstPrintInfo(at, ""); entry;
         entry = registry.GetNextPrintInfo(at))
      entries += ours.count(entry->appName) ? 1 : 0;
    return {apps, entries};
  }
  ReportRoutinesDouble* routines_ = nullptr;
  std::unique_ptr<HzReportRoutines> saved_;
};

// Registering twice must leave the counts at three and nine, so repeated start-up of the module
// adds no duplicates.
TEST_F(ReportThemesTest, ThreeApplicationsAndNineEntriesWhateverTheRegistrations) {
  registerReportThemes();
  registerReportThemes();
  EXPECT_EQ(registered(), (std::pair<int, int>{3, 9}));
  // One entry per kind of layout. first is compared with selected and second with exportEntry: the
  // results report is the preselected one, the bill of materials the export entry.
  const struct {
    HzReportKind kind;
    const char *app, *group, *title, *formats;
    int first, second;
    bool exports;
  } cases[] = {
      {HzReportKind::kBerechnung, "Heizung_Kaelte", "Ergebnisse", "Allgemein", "TXT|ASCII-Export;", 1, 0,
       true},
      {HzReportKind::kFliesswegTs, "Heizung_Kaelte", "Ergebnisse", "Teilstrecken je Fließweg",
       "TXT|ASCII-Export;", 0, 0, true},
      {HzReportKind::kFormblatt, "Protokolle", "Protokolle und Formblätter", "KfW Hydraulischer Abgleich", "",
       0, 0, false},
      {HzReportKind::kStueckliste, "Material", "Material", "Stückliste (Projekt)",
       "TXT|ASCII-Export;XLS|Excel-Export;ASD|ASD-Export;UGS|UGS-Export;D81|GAEB-Export;", 0, 1, true},
  };
  for (const auto& c : cases) {
    const PRINTINFO_DATA entry = makeHzReportEntry(c.kind);
    EXPECT_EQ(entry.appName, c.app);
    EXPECT_EQ(entry.groupTitle, c.group);
    EXPECT_EQ(entry.reportName, c.title);
    EXPECT_EQ(entry.exportFormats, c.formats);
    EXPECT_EQ(entry.selected, c.first);
    EXPECT_EQ(entry.exportEntry, c.second);
    // An entry without export formats has an empty function here, so callers must test it before
    // calling.
    EXPECT_EQ(static_cast<bool>(entry.pfnExport), c.exports) << c.title;
    // The entry hands out the engine kept for its kind, the same one getHzPrintEngine() gives.
    EXPECT_EQ(entry.pfnCreateEngine(), getHzPrintEngine(c.kind));
  }
  // Fill and export go to the subsystem's routines.
  PRINTINFO_DATA entry = makeHzReportEntry(HzReportKind::kVentile);
  std::vector<std::string> index;
  int pages = 0;
  // The 2 comes from the double's fill(), which proves that the layout function passes the
  // routine's result on.
  EXPECT_EQ(entry.pfnLayout(nullptr, nullptr, index, pages), 2);
  EXPECT_TRUE(entry.pfnExport("TXT", "x.txt", index, pages));
  // The valve report has the number 4, hence "fill 4" and then "export 4 TXT", in the order of the
  // two calls.
  EXPECT_EQ(routines_->calls, (std::vector<std::string>{"fill 4", "export 4 TXT"}));
}

// Availability depends on three things together: the calculation state, a captured network, and
// what the system holds. The pressure test protocol needs none of them.
TEST_F(ReportThemesTest, AvailabilityFollowsTheStateTheRegionAndTheSystem) {
  CHeizungConfig& config = *getHeizungConfig();
  // No network captured: only the two protocols (the funding form where the region allows).
  for (int state : {0, 3}) {
    // State 3 would be enough for all results if there were a network, so the refusals here are
    // due to the missing one.
    config.calcState = state;
    EXPECT_FALSE(isHzReportAvailable(HzReportKind::kBerechnung));
    EXPECT_FALSE(isHzReportAvailable(HzReportKind::kStueckliste));
    EXPECT_TRUE(isHzReportAvailable(HzReportKind::kDruckprobe));
  }
  // The region is compared in any case, as "DEU" and "deu" show; Austria and Switzerland do not
  // get the funding form.
  const struct {
    const char* region;
    bool offered;
  } regions[] = {{"", true}, {"DEU", true}, {"deu", true}, {"AUT", false}, {"CHE", false}};
  for (const auto& r : regions) EXPECT_EQ(isHzFormRegion(r.region), r.offered) << r.region;

  // A network with its current system: results from the dimensioning on, the bill of materials with the
  // materials, valves and pumps only when the system holds some.
  auto network = std::make_unique<mvkNetContainer>();
  // The current system is the same object as the one in the list, not a second one.
  network->currentAnlage = new heating::mvkNetAnlage;
  network->anlagen.push_back(network->currentAnlage);
  network->fliesswege.push_back(new heating::mvkNetFliessweg);
  std::unique_ptr<mvkNetContainer> saved = setHzNetContainer(std::move(network));
  const struct {
    int state;
    // results begins at state 2 and materials at state 3. Valve and pump reports need state 2 and
    // the matching flag: with state 3, no valves but pumps, the valve report is refused while the
    // pump report and the bill of materials are offered.
    bool valves, pumps;
    bool results, valveReport, pumpReport, materials;
  } cases[] = {{0, true, true, false, false, false, false},
               {1, true, true, false, false, false, false},
               {2, false, false, true, false, false, false},
               {2, true, true, true, true, true, false},
               {3, false, true, true, false, true, true}};
  for (const auto& c : cases) {
    config.calcState = c.state;
    routines_->valves = c.valves;
    routines_->pumps = c.pumps;
    for (HzReportKind kind : {HzReportKind::kBerechnung, HzReportKind::kFliesswege,
                              HzReportKind::kTeilstrecken, HzReportKind::kFliesswegTs})
      EXPECT_EQ(isHzReportAvailable(kind), c.results) << c.state;
    EXPECT_EQ(isHzReportAvailable(HzReportKind::kVentile), c.valveReport) << c.state;
    EXPECT_EQ(isHzReportAvailable(HzReportKind::kPumpen), c.pumpReport) << c.state;
    EXPECT_EQ(isHzReportAvailable(HzReportKind::kStueckliste), c.materials) << c.state;
    // The function stored in the entry must agree with the direct question, because the print
    // system asks through the entry.
    EXPECT_EQ(makeHzReportEntry(HzReportKind::kStueckliste).pfnIsAvailable(), c.materials);
    EXPECT_TRUE(isHzReportAvailable(HzReportKind::kDruckprobe));
  }
  // Without flow paths no bill of materials.
  getHzNetContainer()->clear();
  // The state is still 3 from the last case, so the emptied network alone makes both reports
  // unavailable.
  getHzNetContainer()->currentAnlage = nullptr;
  EXPECT_FALSE(isHzReportAvailable(HzReportKind::kStueckliste));
  EXPECT_FALSE(isHzReportAvailable(HzReportKind::kBerechnung));
  // Puts the container from before the test back; the one built here is given up with it.
  setHzNetContainer(std::move(saved));
}

TEST_F(ReportThemesTest, PagesAreRenderedFromTheFirstWithTheOffsetOfTheRest) {
  const std::vector<std::string> mask = {"VER(2.0)", "DOC(0,700)", "PAG(form,0)",
                                         report_test::Obj({.text = "x", .top = 40, .variable = "Name"}),
                                         "PAG(%EOF,0)"};
  // The mask must be on disk before the engine is given its path further down.
  ASSERT_TRUE(writeMaskFile(dir_ / "mask.prx", mask));
  std::unique_ptr<CPrintEngine> engine = CPrintEngine::newInstance();
  CDataTree tree;
  for (const char* name : {"a", "b", "c", "d", "e"}) tree.AddChild()->AddValue("Name", name);
  // The engine gets its mask, then its data, and lays the pages out last; the page count is known
  // only after that.
  ASSERT_EQ(engine->SetMaskFilePath(dir_ / "mask.prx"), 1);
  engine->SetDataPtr(&tree);
  engine->WriteTempFile(0);
  ASSERT_EQ(engine->GetPageCount(), 5);
  // Renders the range from page 3 to 5. The page count shown becomes 7, the five pages laid out
  // plus the offset of 2.
  renderHzReport(engine.get(), nullptr, 3, 5);
  EXPECT_EQ(engine->GetCurrentPage(), 3) << "the engine stands on page 3";
  PRINTOBJ count;
  count.variable = "PAGECOUNT";
  EXPECT_EQ(engine->pageVariableText(count), "7") << "two pages after the first";
  // The tree is declared after the engine and therefore destroyed before it, so the engine is
  // reset while its data still exists.
  engine->reset();

  // The clean-up of an entry empties its tree.
  getHzReportTree(HzReportKind::kPumpen)->AddChild()->AddValue("Name", "P1");
  // Emptied, not deleted: the tree can still be fetched afterwards and has no children.
  makeHzReportEntry(HzReportKind::kPumpen).pfnEndPrinting(nullptr, nullptr);
  EXPECT_TRUE(getHzReportTree(HzReportKind::kPumpen)->GetChildren().empty());
}

}  // namespace
