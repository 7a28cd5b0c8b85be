/*
 * Tests the module's printouts from registration to finished output. registerReportTree() puts the
 * entries into the shared CPrintInfoRegistry, and entries() picks them out again in order, so a
 * printout is identified by its place in that list. Through an entry's function pointers the tests
 * create its engine, lay out and print pages to PDF, and export text. Whether an entry can be
 * chosen depends on the network container, the configuration and the chart flag, which are global
 * state that the tests set up by hand.
 */
#include "PotableReportTestSupport.h"

#include "MarvekLib.h"
#include "PipeSimulation.h"
#include "PotableDesk.h"
#include "PotableReportTree.h"
#include "PrintEngine.h"
#include "PrintInfoRegistry.h"
#include "Verbraucher.h"
#include "ZirkAnlage.h"
#include "gfx/DC.h"
#include "os/FileSystem.h"
#include "ui/PrintInfo.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Serves both as filter and as clean-up list: an entry under a theme that is missing here would be
// neither tested nor removed.
const char* const kReportTreeThemes[] = {"Trinkwasser", "Zirkulation", "Protokolle", "Material"};

// The registered entries of the module's four themes, in registry order; removed again at the end.
class PotableReportTree : public PotableReportTest {
 protected:
  void SetUp() override {
    PotableReportTest::SetUp();
    registerReportTree();
  }
  // entries() collects the pointers before the first removal, so no registry walk is under way
  // while entries disappear. The themes go after their entries.
  void TearDown() override {
    CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
    for (PRINTINFO_DATA* entry : entries()) registry.RemovePrintInfo(entry->appName, entry->reportName);
    for (const char* theme : kReportTreeThemes) registry.RemoveAppInfo(theme);
    PotableReportTest::TearDown();
  }
  // Entries of other themes are skipped, so an index depends on the registration order of these
  // four themes alone. The theme names differ, so an entry is listed at most once.
  static std::vector<PRINTINFO_DATA*> entries() {
    std::vector<PRINTINFO_DATA*> out;
    CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
    CPrintInfoRegistry::POSITION pos = 0;
    for (PRINTINFO_DATA* entry = registry.GetFirstPrintInfo(pos, ""); entry;
         entry = registry.GetNextPrintInfo(pos))
      for (const char* theme : kReportTreeThemes)
        if (entry->appName == theme) out.push_back(entry);
    return out;
  }
  // Numbers the active entries from 1, as the tables in the tests do: an active all[12] is
  // reported as 13.
  static std::set<int> available() {
    std::set<int> numbers;
    const std::vector<PRINTINFO_DATA*> all = entries();
    for (size_t i = 0; i < all.size(); ++i)
      if (CPrintInfoRegistry::IsActive(*all[i])) numbers.insert(static_cast<int>(i) + 1);
    return numbers;
  }
  // A network of one flow path to a draw-off point.
  mvkNetFliessweg* smallNetwork() {
    // The path is built directly instead of being captured from a drawing, so the component count
    // in the totals has to be set by hand as well.
    mvkNetFliessweg* made = path(1, {segment(0, {part(kTwVerbraucher)}, 2.0f)}, part(kTwVerbraucher));
    network_->summen.componentCount = 2;
    return made;
  }
};

TEST_F(PotableReportTree, RegisteringTwiceKeepsFourThemesAndTheEntriesInTheirOrder) {
  // SetUp() has registered the tree once already, so this is the second time. Duplicates would
  // show up as extra themes below or as more than 26 entries.
  registerReportTree();
  std::vector<std::string> themes;
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  CPrintInfoRegistry::POSITION pos = 0;
  for (APPINFO_DATA* app = registry.GetFirstAppInfo(pos); app; app = registry.GetNextAppInfo(pos))
    for (const char* theme : kReportTreeThemes)
      if (app->appName == theme) themes.push_back(app->appName);
  EXPECT_EQ(themes, (std::vector<std::string>{"Trinkwasser", "Zirkulation", "Protokolle", "Material"}));

  const std::vector<PRINTINFO_DATA*> all = entries();
  ASSERT_EQ(all.size(), 26u);
  // Just the first eight names are compared one by one. They go through getLangText(), as the
  // registered names do, so the check does not depend on the language in use.
  const char* const titles[] = {"Allgemein",           "Fließwegdruckbilanz nach benannten Strängen",
                                "Entnahmearmaturen",   "Nutzungseinheit",
                                "Teilstrecken",        "Spitzendurchfluss",
                                "Trinkwassererwärmer", "Teilstrecken je Fließweg"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(all[i]->reportName, getLangText(titles[i]));
  EXPECT_EQ(all[14]->groupTitle, getLangText("Cleanflow+"));
  EXPECT_EQ(all[25]->reportName, getLangText("XML-Export für Quillon-Spülstation"));
  // The zeros stand at indices 1, 7, 24 and 25, so entries 2, 8, 25 and 26 start out unselected.
  const int selected[] = {1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
  for (int i = 0; i < 26; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(all[i]->selected, selected[i]);
    EXPECT_EQ(all[i]->exportEntry, i >= 24 ? 1 : 0);
    EXPECT_EQ(all[i]->contentsEntry, 0);
    EXPECT_TRUE(all[i]->pfnCreateEngine && all[i]->pfnLayout && all[i]->pfnPrintPage &&
                all[i]->pfnEndPrinting);
    // Index 14 and indices 18 to 23, seven entries in all, can be printed but not exported. For
    // them the format list and pfnExport must both be missing; the other 19 must have both.
    const bool formsOrNozzle = i == 14 || (i >= 18 && i <= 23);
    EXPECT_EQ(all[i]->exportFormats.empty(), formsOrNozzle);
    EXPECT_EQ(static_cast<bool>(all[i]->pfnExport), !formsOrNozzle);
  }
  EXPECT_EQ(all[0]->exportFormats, std::string("TXT|") + getLangText("ASCII-Export") + ";");
  std::vector<std::string> keys;
  std::istringstream formats(all[24]->exportFormats);
  // The list is made of key|label pairs, each closed by a semicolon. "TXT|ASCII-Export;" is read
  // up to the semicolon and cut at the bar, giving "TXT". The last semicolon adds no empty key,
  // because getline() then fails at the end of the text.
  for (std::string pair; std::getline(formats, pair, ';');) keys.push_back(pair.substr(0, pair.find('|')));
  EXPECT_EQ(keys, (std::vector<std::string>{"TXT", "XLS", "ASD", "UGS", "D81"}));
}

TEST_F(PotableReportTree, EachPrintoutHasAnEngineOfItsOwnMadeOnce) {
  const std::vector<PRINTINFO_DATA*> all = entries();
  ASSERT_EQ(all.size(), 26u);
  std::set<CPrintEngine*> engines;
  for (PRINTINFO_DATA* entry : all) {
    CPrintEngine* engine = entry->pfnCreateEngine();
    ASSERT_NE(engine, nullptr);
    // A second call must return the same object. Together with the set, which drops repeated
    // pointers, 26 distinct engines mean that no two entries share one.
    EXPECT_EQ(entry->pfnCreateEngine(), engine);
    engines.insert(engine);
  }
  EXPECT_EQ(engines.size(), 26u);
  // The getters must hand out the very engines the entries use, since other code recognises a
  // report by comparing engine pointers.
  EXPECT_EQ(all[0]->pfnCreateEngine(), getPrintEngineTwBerechnung());
  EXPECT_EQ(all[4]->pfnCreateEngine(), getPrintEngineTwTeilstrecken());
  EXPECT_EQ(all[7]->pfnCreateEngine(), getPrintEngineTwFliesswegTs());
}

TEST_F(PotableReportTree, AvailabilityFollowsNetworkStageMethodAndChartPrint) {
  C1988Config& config = getC1988Config();
  // These entries are expected to be active even without a network. Number 22 lies in the same
  // range but is missing here and in every case below.
  const std::set<int> forms{19, 20, 21, 23, 24};
  // Works on a copy of forms, so the cases do not affect one another: with({13}) gives {13, 19,
  // 20, 21, 23, 24}.
  auto with = [&forms](std::initializer_list<int> more) {
    std::set<int> numbers = forms;
    numbers.insert(more);
    return numbers;
  };
  setNetContainer(nullptr);
  EXPECT_EQ(available(), forms) << "before any capture";

  // The container has been exchanged, so network_ must be fetched again before smallNetwork()
  // writes through it.
  setNetContainer(std::make_unique<mvkNetContainer>());
  network_ = getNetContainer();
  network_->createSupplyList(std::make_unique<mvkNetFliessweg>());
  mvkNetFliessweg* first = smallNetwork();
  config.strangNames = {"Strang 1"};
  loadAmbientData();
  auto units = [&config] { config.usageUnits.addUnit({"1A"}); };
  units();
  // Together with the riser name, the usage unit and the simulation, this circulation system
  // supplies the data the printouts need. In the table below just the stage and the method change
  // the outcome.
  auto system = std::make_unique<mvkZirkAnlage>();
  system->strangventile.push_back(part(44));
  system->pumpen.push_back(part(45));
  network_->zirkAnlagen.push_back(std::move(system));
  first->ejection.reset(new CPipeSimulation());

  struct Case {
    int stage;
    int method;
    std::set<int> expected;
  };
  // Read downwards, the stages add entries: capturing brings 1, 3, 5, 6, 8 and 16, peak flows
  // bring 2 and 4, sizing brings 9 to 12 and 14, and materials bring 25. The last two rows repeat
  // the peak flow stage with other methods: kVewin loses 4, kSvgw loses 4 and 16.
  const Case cases[] = {
      {C1988Config::kNothing, C1988Config::kDin1988_300, with({13})},
      {C1988Config::kCaptured, C1988Config::kDin1988_300, with({1, 3, 5, 6, 8, 13, 16})},
      {C1988Config::kPeakFlows, C1988Config::kDin1988_300, with({1, 2, 3, 4, 5, 6, 8, 13, 16})},
      {C1988Config::kSized, C1988Config::kDin1988_300,
       with({1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16})},
      {C1988Config::kMaterials, C1988Config::kDin1988_300,
       with({1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 25})},
      {C1988Config::kPeakFlows, C1988Config::kVewin, with({1, 2, 3, 5, 6, 8, 13, 16})},
      {C1988Config::kPeakFlows, C1988Config::kSvgw, with({1, 2, 3, 5, 6, 8, 13})},
  };
  for (const Case& c : cases) {
    config.calcLevel = c.stage;
    config.method = c.method;
    EXPECT_EQ(available(), c.expected) << "stage " << c.stage << ", method " << c.method;
  }
  config.calcLevel = C1988Config::kMaterials;
  config.method = C1988Config::kDin1988_300;
  // Entry 4 is available at this stage and method, as the table has shown, so its absence comes
  // from this switch.
  config.considerNe = 0;
  EXPECT_EQ(available().count(4), 0u) << "usage units not considered";
  // The flag outranks everything else: even the entries that need no network drop out.
  chartPrintFlag() = 1;
  EXPECT_TRUE(available().empty()) << "while a chart is printed";
}

TEST_F(PotableReportTree, TheDesktopAsksOnlyWhileTheModuleHoldsResults) {
  smallNetwork();
  CVxPotableDesk& desk = *CVxPotableDesk::GetImplPtr();
  CArrayEx<VxRnModule::tMainTheme> themes;
  desk.GetReportThemes(themes);
  CPrintEngine* berechnung = nullptr;
  // The desk's themes are searched by engine pointer. berechnung stays null if the desk does not
  // offer this report, and the assertion after the loop then ends the test.
  for (int t = 0; t < themes.GetSize(); ++t)
    for (int r = 0; r < themes[t].subThemes.GetSize(); ++r)
      if (themes[t].subThemes[r].engine == getPrintEngineTwBerechnung())
        berechnung = getPrintEngineTwBerechnung();
  ASSERT_NE(berechnung, nullptr);
  // The desk is a single shared object that outlives the test, so its flag is remembered here and
  // put back at the end.
  const int32_t saved = desk.calculated;
  desk.calculated = 0;
  EXPECT_FALSE(fillReport(nullptr, nullptr, berechnung));
  desk.calculated = 1;
  EXPECT_TRUE(fillReport(nullptr, nullptr, berechnung));
  // calculated is still 1, so the refusal comes from the stage alone: fillReport() needs both the
  // flag and a stage beyond kNothing.
  getC1988Config().calcLevel = C1988Config::kNothing;
  EXPECT_FALSE(fillReport(nullptr, nullptr, berechnung));
  desk.calculated = saved;
}

// A network whose printouts all have something to show: two risers, a cold and a hot path, a unit.
class PotableReportPrint : public PotableReportTree {
 protected:
  void SetUp() override {
    PotableReportTree::SetUp();
    installLayouts();
    C1988Config& config = getC1988Config();
    config.strangNames = {"Strang Nord"};
    loadAmbientData();
    NetTestBauteil* sink = part(kTwVerbraucher, "Waschtisch");
    NetTestBauteil* shower = part(kTwVerbraucher, "Dusche");
    mvkNetTeilstrecke* main = segment(0, {}, 4.0f);
    mvkNetTeilstrecke* toSink = segment(1, {sink}, 0.0f);
    mvkNetTeilstrecke* toShower = segment(2, {shower}, 0.0f, 2);
    // The main segment belongs to both paths and branches into the other two. Printouts number
    // segments from 1, so the children with indices 1 and 2 appear as "Verzweigung nach TS-Nr.: 2,
    // 3".
    main->children = {toSink, toShower};
    main->calcRecord.peakFlow = 0.00042;
    for (mvkNetTeilstrecke* s : {main, toSink, toShower}) s->location.ints[3] = 1;
    network_->summen.worstCold = path(1, {main, toSink}, sink);
    network_->summen.worstHot = path(2, {main, toShower}, shower, 2);
    // A conspicuous number: finding 123456 in an output shows that the value of this path got
    // there.
    network_->summen.worstCold->calcRecord.supplyPressure = 123456;
    network_->summen.componentCount = 3;
    config.usageUnits.addUnit({"1A"})->name = "Wohnung Süd";
  }
  // A print leaves its context in the engine; the test's context goes with the test.
  void TearDown() override {
    // Must come before the base class's TearDown(), which removes the entries through which the
    // engines are reached.
    for (PRINTINFO_DATA* entry : entries()) entry->pfnCreateEngine()->SetEngineDC(nullptr);
    PotableReportTree::TearDown();
  }
};

TEST_F(PotableReportPrint, EachPrintoutGoesToPdfAndToText) {
  // Without pdftotext the whole test is skipped, including the text export, which does not need
  // the tool.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no poppler tools";
  // Values of the report data (in the PDF and the text) and captions of the printed layout.
  struct Case {
    int entry;
    int method;
    std::vector<std::string> words;
    std::vector<std::string> captions;
  };
  // The entry numbers count from 1. Entries 3 and 5 run twice because their captions follow the
  // method: the same report says "VR kalt" under kDin1988_300 and "TE koud" under kVewin.
  const Case cases[] = {
      {1,
       C1988Config::kDin1988_300,
       {"123456", "Fließweg 1", "Summe Rohrreibungsdruckverlust"},
       {"Allgemeine Angaben"}},
      {2, C1988Config::kDin1988_300, {"Strang Nord", "Fließweg 1", "123456"}, {}},
      {3, C1988Config::kDin1988_300, {"Waschtisch", "Dusche", "123456"}, {"VR kalt"}},
      {3, C1988Config::kVewin, {"Waschtisch"}, {"TE koud"}},
      {4, C1988Config::kDin1988_300, {"Wohnung Süd", "Anzahl gleichzeitiger Nutzer"}, {}},
      {5, C1988Config::kDin1988_300, {"Verzweigung nach TS-Nr.: 2, 3", "Waschtisch"}, {}},
      {5, C1988Config::kVewin, {"Waschtisch"}, {"Teilstrecken (Vewin)"}},
      {8, C1988Config::kDin1988_300, {"Fließweg Nr. 2, Dusche", "Verzweigung nach TS-Nr.: 2, 3"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    getC1988Config().method = c.method;
    PRINTINFO_DATA& entry = *entries()[static_cast<size_t>(c.entry - 1)];
    const std::string pdf = folder_.path() + "/entry" + std::to_string(c.entry) + ".pdf";
    {
      // The surrounding block ends the life of the context before pdftotext opens the file.
      std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(pdf);
      ui::CPrintInfo info;
      info.offsetPage = 0;
      std::vector<std::string> index;
      int pages = 0;
      // The layout comes before StartDoc(), because it fills in pages, the limit of the printing
      // loop.
      ASSERT_GT(entry.pfnLayout(dc.get(), &info, index, pages), 0);
      dc->StartDoc("Bericht");
      for (int page = 1; page <= pages; ++page) {
        dc->StartPage();
        entry.pfnPrintPage(dc.get(), &info, page, page);
        dc->EndPage();
      }
      // SetEngineDC() returns the context held so far. The call thus proves that the pages were
      // drawn on this one, and also detaches it from the engine before it is destroyed.
      EXPECT_EQ(entry.pfnCreateEngine()->SetEngineDC(nullptr), dc.get());
      dc->EndDoc();
    }
    // Kept for looking at (with the text below): MVK_REPORT_PDFS=<folder>.
    if (const char* keep = std::getenv("MVK_REPORT_PDFS"))
      std::filesystem::copy_file(
          pdf,
          std::string(keep) + "/entry" + std::to_string(c.entry) + "-" + std::to_string(c.method) + ".pdf",
          std::filesystem::copy_options::overwrite_existing);
    const std::string text = gfxtest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    // The PDF has to contain the data values and the captions of the printed layout; the text
    // export further down is searched for the values alone.
    for (const auto* list : {&c.words, &c.captions})
      for (const std::string& word : *list)
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    entry.pfnEndPrinting(nullptr, nullptr);

    const std::string txt = folder_.path() + "/entry" + std::to_string(c.entry) + ".txt";
    std::vector<std::string> index;
    int pages = 0;
    // The export runs on the entry that has just been printed, so anything left over from the PDF
    // layout would show in the text.
    ASSERT_TRUE(entry.pfnExport("TXT", txt, index, pages));
    EXPECT_GT(pages, 0);
    std::ifstream in(txt, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    for (const std::string& word : c.words)
      EXPECT_NE(written.str().find(word), std::string::npos) << word << written.str();
    // Laid out in the text layout's own cells, not in the units the print before left behind.
    EXPECT_NE(written.str().find("Marvek Trinkwasserrohrnetzberechnung\r\nTrinkwasser - "),
              std::string::npos);
    if (const char* keep = std::getenv("MVK_REPORT_PDFS"))
      std::filesystem::copy_file(
          txt,
          std::string(keep) + "/entry" + std::to_string(c.entry) + "-" + std::to_string(c.method) + ".txt",
          std::filesystem::copy_options::overwrite_existing);
    // The file name holds the entry number but not the method. Removing the file keeps the second
    // run of entry 3 or 5 from finding the text of the first.
    std::filesystem::remove(txt);
  }
}

TEST_F(PotableReportPrint, PagesAreDrawnFromTheirOwnPlaceInTheLayout) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no poppler tools";
  PRINTINFO_DATA& entry = *entries()[0];
  const std::string pdf = folder_.path() + "/zweite.pdf";
  {
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(pdf);
    ui::CPrintInfo info;
    std::vector<std::string> index;
    int pages = 0;
    // At least three pages are required, so that page 2 has neighbours on both sides that could be
    // drawn by mistake.
    ASSERT_GE(entry.pfnLayout(dc.get(), &info, index, pages), 3);
    dc->StartDoc("Bericht");
    dc->StartPage();
    // Page 2 of the layout is printed as page 1 of the document; the other test passes the same
    // number for both.
    entry.pfnPrintPage(dc.get(), &info, 2, 1);
    dc->EndPage();
    dc->EndDoc();
  }
  const std::string text = gfxtest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  EXPECT_NE(text.find("Zusammenfassung"), std::string::npos) << text;
  // This caption belongs to entry 1, as the full print above shows. Its absence means that drawing
  // began at page 2 and not at the start of the layout.
  EXPECT_EQ(text.find("Allgemeine Angaben"), std::string::npos) << text;
}

}  // namespace
