// The calculation reports (TRGI, TRF, ÖVGW with its flow paths), the balancing report and the TRGI
// protocol form: availability, the report data, text export and print through the installed layouts.
#include "Format.h"
#include "GasBerichte.h"
#include "GasModulInit.h"
#include "GasTestAnlage.h"
#include "ModulePaths.h"
#include "PrintEngine.h"
#include "PrintInfoRegistry.h"
#include "ReportData.h"
#include "gfx/DC.h"
#include "mvkGasBauteile.h"
#include "os/FileSystem.h"
#include "ui/PrintInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fuelnet::gastest {
namespace {

// Returns the value of the first entry with this name. A null node and an absent value give two
// different marker texts, so a failed comparison shows which of the two happened. Some tests also
// compare with "<fehlt>" on purpose, to prove that the report did not write a value at all.
std::string berichtWert(const CDataTree* node, const std::string& name) {
  if (!node) return "<kein Knoten>";
  for (const VARIABLE& v : node->GetValues())
    if (v.name == name) return v.value;
  return "<fehlt>";
}

// The named values of a node, each as expected.
void berichtWertePruefen(const CDataTree* node,
                         std::initializer_list<std::pair<const char*, std::string>> expected) {
  for (const auto& [name, value] : expected) EXPECT_EQ(berichtWert(node, name), value) << name;
}

// Common ground for the report tests: a named installation, a calculation state of 10 and the
// module paths set to the installed layouts. The report trees, their engines, the registered
// entries and the module paths live longer than a test, so TearDown resets them before the base
// class takes its own set-up down. Several suites below are aliases of this class and differ from
// it in name only.
class GasBerichte : public AnlageTest {
 protected:
  void SetUp() override {
    AnlageTest::SetUp();
    // The copy has to be taken before the folder is changed in the next statement, or TearDown
    // would put the changed path back.
    savedPaths_ = getModulePaths();
    // The layouts as the build installs them.
    getModulePaths().userStandardsFolder = std::string(MVK_PROGRAM_DIR) + "/Cad/Rohrnetz Gas/User-Standards/";
    anlage_.setName("Anlage 1");
    container().calcState = 10;
  }
  void TearDown() override {
    // The cast from the index relies on the report kinds being numbered from 0 to
    // kGasBerichtsartAnzahl - 1 without gaps. Each engine also loses its device context, because
    // the engine stays while a context lent by a test does not.
    for (int i = 0; i < kGasBerichtsartAnzahl; ++i) {
      GasBerichtLeeren(static_cast<GasBerichtsart>(i));
      GasBerichtEngine(static_cast<GasBerichtsart>(i))->SetEngineDC(nullptr);
    }
    // This runs after each test, also after those that registered nothing or have already
    // unregistered the reports, so the call has to bear finding nothing to remove.
    GasUnregisterReports();
    getModulePaths() = savedPaths_;
    AnlageTest::TearDown();
  }
  static const CDataTree& daten(GasBerichtsart kind) { return GasBerichtDaten(kind); }
  // Follows child indices down from the root: {0, 0} is the first child of the first section, and
  // an empty path is the root itself. An index past the end gives null. berichtWert turns that
  // into a marker text, but a test that goes through the pointer itself needs a check first.
  static const CDataTree* knoten(GasBerichtsart kind, std::initializer_list<size_t> path) {
    const CDataTree* node = &daten(kind);
    for (size_t i : path) {
      if (i >= node->GetChildren().size()) return nullptr;
      node = node->GetChildren()[i].get();
    }
    return node;
  }
  // A part of a role with a calculation record (losses, zeta, Reynolds number, inner diameter).
  TestTeil* teil(const std::string& role, int connections = 2, GasCalcRecord record = {}) {
    TestTeil* made = part<TestTeil>(connections, role);
    made->hasRecord = true;
    made->record = record;
    // The number is the count of parts made so far, so the row labels the tests expect depend on
    // the order of creation. A braced list evaluates its elements from left to right, which keeps
    // that order fixed for parts made inside a call to strecke.
    made->setNumber(static_cast<int>(parts_.size()));
    // Drops the six characters of "mvkGas", so "mvkGasHahn" becomes "Hahn". A role shorter than
    // six characters would make substr throw.
    made->setTypeName(role.substr(6));
    return made;
  }
  // Writes the results straight into the segment, with no calculation run, so a test can predict
  // the printed cells. The inner diameter is given in metres and printed in millimetres: 0.026
  // appears as 26.0.
  mvkGasTeilstrecke* strecke(std::initializer_list<mvkNetBauteil*> members, int dn, double inner, double w) {
    mvkGasTeilstrecke* s = segment(members);
    s->nennweite = dn;
    s->innendurchmesser = inner;
    s->w = w;
    return s;
  }
  using Fuellen = void (*)(gfx::DC*, ui::CPrintInfo*, int, int*);
  // Fills the report for a print job onto a PDF and draws its pages one by one, as the job does; the
  // report's page count, -1 when no PDF came out.
  int pdfDrucken(GasBerichtsart kind, Fuellen fill) {
    // The kind is part of the file name, so a test that prints several reports gets a PDF for
    // each.
    const std::string pdf = folder_.path() + "/bericht" + std::to_string(static_cast<int>(kind)) + ".pdf";
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(pdf);
    ui::CPrintInfo info;
    int pages = 0;
    // The fill comes before the document is opened because it delivers the page count that bounds
    // the loop below. If it counts nothing, pages stays 0 and no page is drawn.
    fill(dc.get(), &info, 0, &pages);
    dc->StartDoc("Bericht");
    for (int page = 1; page <= pages; ++page) {
      dc->StartPage();
      GasBerichtSeitenZeichnen(kind, dc.get(), page, page);
      dc->EndPage();
    }
    // The engine outlives this function, whereas dc is destroyed at its end, so the pointer is
    // taken from the engine first.
    GasBerichtEngine(kind)->SetEngineDC(nullptr);
    dc->EndDoc();
    std::string bytes;
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // test for the PDF signature as a prefix. The file is read after EndDoc has finished the
    // document. The -1 lies below any page count, so it fails exact and minimum comparisons alike.
    return os::ReadFile(pdf, bytes) && bytes.rfind("%PDF", 0) == 0 ? pages : -1;
  }
  mvkModulePaths savedPaths_;
};

using GasBerichtOVGW = GasBerichte;

TEST_F(GasBerichtOVGW, AvailableOnlyForValidResultsOfAnOevgwCalculation) {
  struct Case {
    int method;
    bool valid;
    int state;
    bool available;
  } cases[] = {{kGasOevgw, true, 10, true},
               {kGasOevgw, true, 99, true},
               {kGasTrgi, true, 10, false},
               {kGasOevgw, false, 10, false},
               {kGasOevgw, true, 9, false}};
  // Each refused case differs from the first one in a single field: the method, the valid flag, or
  // a state of 9 in place of 10. State 99 is accepted like 10.
  for (const Case& c : cases) {
    container().getEinstellungen().verfahren = c.method;
    c.valid ? anlage_.setFlagB() : anlage_.clearFlagB();
    container().calcState = c.state;
    EXPECT_EQ(GasBerichtOVGWVerfuegbar(), c.available) << c.method << " " << c.valid << " " << c.state;
  }
  // The method is still kGasOevgw from the last case, so with the flag and state restored only the
  // null installation can refuse the report.
  anlage_.setFlagB();
  container().calcState = 10;
  container().currentInstallation = nullptr;
  EXPECT_FALSE(GasBerichtOVGWVerfuegbar());
}

TEST_F(GasBerichtOVGW, SettingsShowTheFixedLimitBesideTheSetOneAndWhatIsNotUsed) {
  GasEinstellungen& s = container().getEinstellungen();
  struct Case {
    double zulDp;
    bool wmaxOn;
    double wmax;
    bool lengthOn;
    const char* setdruck;
    const char* zulw;
    const char* lfakt;
  } cases[] = {{300, true, 0, false, "300 Pa", "nicht verwendet", "nicht verwendet (1.0)"},
               {150, false, 6, true, "150 Pa", "nicht verwendet", "1.2500"},
               {80, true, 6, false, "80 Pa", "6 m/s", "nicht verwendet (1.0)"}};
  // The factor stays 1.25 for all three cases. The text with 1.0 therefore comes from the switch
  // being off, not from the stored number. The speed limit likewise counts as unused in two ways:
  // its switch is on but the limit is 0, or a limit of 6 is set but the switch is off.
  container().lengthFactor = 1.25;
  for (const Case& c : cases) {
    s.zulDruckverlust = c.zulDp;
    s.wmaxPruefen = c.wmaxOn;
    s.wmax = c.wmax;
    container().lengthFactorSwitch = c.lengthOn;
    // Emptying the tree first makes sure that the section read below was written by this case and
    // not by the one before.
    GasBerichtLeeren(GasBerichtsart::kBerechnungOVGW);
    GasBerichtOVGWFuellen(nullptr, nullptr, 0, nullptr);
    const CDataTree* settings = knoten(GasBerichtsart::kBerechnungOVGW, {0});
    EXPECT_EQ(berichtWert(settings, "ZULDRUCK"), "200 Pa");
    EXPECT_EQ(berichtWert(settings, "SETDRUCK"), c.setdruck);
    EXPECT_EQ(berichtWert(settings, "ZULW"), c.zulw);
    EXPECT_EQ(berichtWert(settings, "LFAKT"), c.lfakt);
    EXPECT_EQ(berichtWert(settings, "ANLAGE"), "Anlage 1");
  }
}

// The method takes one line per distinct resistance table, the empty one included, first met first.
TEST_F(GasBerichtOVGW, MethodListsEachResistanceTableOnce) {
  container().getEinstellungen().verfahren = kGasOevgw;
  series_->setName = "RefZeta_Inox";
  // The three pipes share one series, and so one resistance table, which may appear in the method
  // text only once.
  for (int i = 0; i < 3; ++i) anlage_.addBauteil(pipe(1.0));
  GasBerichtOVGWFuellen(nullptr, nullptr, 0, nullptr);
  const std::string method = GasVerfahrenText(kGasOevgw);
  EXPECT_EQ(berichtWert(knoten(GasBerichtsart::kBerechnungOVGW, {0}), "VERF"),
            method + "\nWiderstandsbeiwerte: Rohrsystem Edelstahl");

  TestRohr* without = pipe(1.0);
  without->pipeSeries = nullptr;
  // The pipe without a series goes to the front because the lines follow the order of the
  // components. Its "<nicht ausgewählt>" must come before the table that the three earlier pipes
  // share; appended at the end, it would come second.
  anlage_.components.insert(anlage_.components.begin(), without);
  GasBerichtLeeren(GasBerichtsart::kBerechnungOVGW);
  GasBerichtOVGWFuellen(nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(berichtWert(knoten(GasBerichtsart::kBerechnungOVGW, {0}), "VERF"),
            method + "\n<nicht ausgewählt>\nWiderstandsbeiwerte: Rohrsystem Edelstahl");
}

TEST_F(GasBerichtOVGW, SummaryFromTheInstallationsStatistics) {
  // No network is captured in this test, so the summary can draw on these statistics alone. The
  // number of flow paths is printed as the number of appliances, 3. The volume is held in cubic
  // metres and shown in litres: 0.0042 * 1000 = 4.2.
  GasAnlagenStatistik& st = anlage_.statistik;
  st.fliesswege = 3;
  st.minDN = 15;
  st.maxDN = 40;
  st.rohrlaenge = 12.5;
  st.volumen = 0.0042;
  GasBerichtOVGWFuellen(nullptr, nullptr, 0, nullptr);
  const CDataTree* summary = knoten(GasBerichtsart::kBerechnungOVGW, {1});
  EXPECT_EQ(berichtWert(summary, "VERB"), " - 3 Verbraucher");
  EXPECT_EQ(berichtWert(summary, "DNBEREICH"), " - von DN 15 bis DN 40");
  EXPECT_EQ(berichtWert(summary, "L2"), " - Gasanlage:     12.5 m (ab HAE)");
  EXPECT_EQ(berichtWert(summary, "VOLUMEN"), " - Volumen: 4.2 Liter");
  // Both nodes open with the program line of the gas calculation.
  EXPECT_EQ(berichtWert(summary, "PROGRAM"), "Marvek Dizozidarizberechnung");
  EXPECT_EQ(berichtWert(knoten(GasBerichtsart::kBerechnungOVGW, {0}), "PROGRAM"),
            "Marvek Dizozidarizberechnung");
}

TEST_F(GasBerichtOVGW, WithoutInstallationNothingIsFilledOrCounted) {
  container().currentInstallation = nullptr;
  // A start value other than 0 tells a count left untouched from one reset to 0.
  int pages = 7;
  GasBerichtOVGWFuellen(nullptr, nullptr, 0, &pages);
  EXPECT_EQ(pages, 7);
  EXPECT_TRUE(daten(GasBerichtsart::kBerechnungOVGW).GetChildren().empty());
}

TEST_F(GasBerichtOVGW, TextExportAppendsAndAddsItsPagesToTheCountHanded) {
  const std::string file = folder_.path() + "/bericht.txt";
  int pages = 4;
  // The format is compared with its case, so "txt" is refused just like "XLS" and the empty text.
  // A refusal must neither create the file nor change the count.
  for (const char* format : {"XLS", "txt", ""}) {
    EXPECT_FALSE(GasBerichtOVGWExport(format, file, 0, &pages)) << format;
    EXPECT_FALSE(os::FileExists(file)) << format;
  }
  EXPECT_EQ(pages, 4);
  // The line written beforehand must survive and stand in front of the report's title, which shows
  // that the export appends and does not overwrite.
  ostest::Touch(file, "Vorher\n");
  ASSERT_TRUE(GasBerichtOVGWExport("TXT", file, 0, &pages));
  // The engine is asked after the export, when the report has been filled. Its two pages are added
  // to the 4 handed in, so the count ends at 6.
  const int reportPages = GasBerichtEngine(GasBerichtsart::kBerechnungOVGW)->GetPageCount();
  EXPECT_EQ(reportPages, 2);  // settings and summary, a form page each
  EXPECT_EQ(pages, 4 + reportPages);
  std::string text;
  ASSERT_TRUE(os::ReadFile(file, text));
  EXPECT_NE(text.find("Vorher"), std::string::npos);
  EXPECT_LT(text.find("Vorher"), text.find("Berechnungsergebnisse ÖVGW - Einstellungen"));
  EXPECT_NE(text.find("200 Pa"), std::string::npos);
  EXPECT_NE(text.find("Anlage 1"), std::string::npos);
}

// The registered entry reaches the report: availability, export through the text layout with the
// pages added to the job's count, and the clean-up at the end of a print job.
TEST_F(GasBerichtOVGW, TheRegisteredEntryReachesTheReport) {
  GasRegisterReports();
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  CPrintInfoRegistry::POSITION pos = 0;
  PRINTINFO_DATA* entry = registry.GetFirstPrintInfo(pos, "Dizozidarizberechnung");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->reportName, "Berechnungsergebnisse");
  // GetNextPrintInfo goes on from the position that the first call left in pos, so the two calls
  // must share the variable and keep their order.
  entry = registry.GetNextPrintInfo(pos);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->reportName, "Berechnungsergebnisse ÖVGW");
  // The entry hands out the very engine the report functions use. What is filled through the one
  // can therefore be drawn through the other.
  EXPECT_EQ(entry->pfnCreateEngine(), GasBerichtEngine(GasBerichtsart::kBerechnungOVGW));
  container().getEinstellungen().verfahren = kGasOevgw;
  anlage_.setFlagB();
  EXPECT_TRUE(entry->pfnIsAvailable());
  std::vector<std::string> texts;
  int pages = 3;
  // The export fills the report by itself. It adds the report's two pages to the 3 already
  // counted, and the rows stay in the tree until pfnEndPrinting empties it.
  EXPECT_TRUE(entry->pfnExport("TXT", folder_.path() + "/job.txt", texts, pages));
  EXPECT_EQ(pages, 5);
  EXPECT_FALSE(daten(GasBerichtsart::kBerechnungOVGW).GetChildren().empty());
  entry->pfnEndPrinting(nullptr, nullptr);
  EXPECT_TRUE(daten(GasBerichtsart::kBerechnungOVGW).GetChildren().empty());
  GasUnregisterReports();
  pos = 0;
  EXPECT_EQ(registry.GetFirstPrintInfo(pos, "Dizozidarizberechnung"), nullptr);
}

using GasStroemungswegeOVGW = GasBerichte;

// Three segments of two components: one flow-path node whose rows are each segment followed by its
// components; the last segment has no kinetic change of a following one.
TEST_F(GasStroemungswegeOVGW, SegmentsFollowedByTheirComponentsAlongTheWay) {
  std::vector<mvkGasTeilstrecke*> way;
  for (int i = 0; i < 3; ++i)
    way.push_back(strecke({teil("mvkGasHahn"), teil("mvkGasApparat")}, 25, 0.026, 1.0));
  TestTeil* appliance = teil("mvkGasVerbraucher");
  // The appliance becomes the third component of the last segment. This gives the additional row
  // 3/7 and supplies the name in the flow path's heading.
  way.back()->addBauteil(appliance, true);
  path({way[0], way[1], way[2]});
  // Starting at -1 lets the final check of pages prove that the fill wrote the count.
  int pages = -1;
  GasStroemungswegeOVGWFuellen(nullptr, nullptr, 0, &pages);
  const CDataTree* header = knoten(GasBerichtsart::kStroemungswegeOVGW, {0});
  EXPECT_EQ(berichtWert(header, "ANLAGE"), "Anlage 1");
  ASSERT_EQ(header->GetChildren().size(), 1u);
  const CDataTree* flow = header->GetChildren()[0].get();
  EXPECT_EQ(berichtWert(flow, "FL"), "Fließweg 1, Verbraucher: Verbraucher");
  std::vector<std::string> numbers;
  for (const auto& row : flow->GetChildren()) numbers.push_back(berichtWert(row.get(), "NR"));
  // A segment's row bears its number alone, a component's row the segment and its own number: 2/3
  // is component 3 within segment 2. The component numbers run on across the segments because teil
  // counts over the whole test.
  EXPECT_EQ(numbers,
            (std::vector<std::string>{"1", "1/1", "1/2", "2", "2/3", "2/4", "3", "3/5", "3/6", "3/7"}));
  // Row 6 is the third segment: the two segments before it take three rows each, one for the
  // segment and two for its components.
  const CDataTree* last = flow->GetChildren()[6].get();
  EXPECT_EQ(berichtWert(last, "BEZ"), "Teilstrecke");
  EXPECT_EQ(berichtWert(last, "DPKIN"), "0.0");
  EXPECT_EQ(berichtWert(last, "ZTA"), "-");
  const CDataTree* component = flow->GetChildren()[1].get();
  EXPECT_EQ(berichtWert(component, "LAE"), "-");
  EXPECT_EQ(berichtWert(component, "DPSTAT"), "-");
  EXPECT_EQ(berichtWert(component, "BEZ"), "Hahn");
  EXPECT_GE(pages, 0);
}

// The size cells of a component row: both segments for a tee followed by a segment, the plain form of
// its own segment at the end of the way, the record's diameter for a valve that has one.
TEST_F(GasStroemungswegeOVGW, SizeCellsOfTeesAtTheEndAndOfValvesWithTheirOwnDiameter) {
  container().fixedFlowMode = 1;
  container().fixedFlow = 3.6;  // m³/h: 0.001 m³/s
  GasCalcRecord valveRecord;
  // The valve's bore of 25 mm differs from the 16 mm of its segment, so its row cannot just repeat
  // the segment's cells. Its speed comes from the fixed flow: 0.001 / (pi * 0.025² / 4) = 0.001 /
  // 0.000491 = 2.04 m/s, where the segment has 1.50.
  valveRecord.innendurchmesser = 0.025;
  TestTeil* valve = teil("mvkGasHahn", 2, valveRecord);
  TestTeil* tee = teil("mvkGasAbzweig", 3);
  TestTeil* lastTee = teil("mvkGasAbzweig", 3);
  mvkGasTeilstrecke* first = strecke({valve, tee}, 15, 0.016, 1.5);
  mvkGasTeilstrecke* second = strecke({lastTee}, 25, 0.026, 0.8);
  path({first, second});
  GasStroemungswegeOVGWFuellen(nullptr, nullptr, 0, nullptr);
  const CDataTree* flow = knoten(GasBerichtsart::kStroemungswegeOVGW, {0, 0});
  ASSERT_NE(flow, nullptr);
  // The five rows are the first segment, its valve and tee, the second segment and its tee. Rows
  // 1, 2 and 4 checked below are thus the components.
  ASSERT_EQ(flow->GetChildren().size(), 5u);
  struct Expected {
    size_t row;
    const char* dn;
    const char* di;
    const char* v;
  } expected[] = {{1, "25", "25.0", "2.04"},  // 0.001 m³/s through 25 mm
                  {2, "15/25", "16.0/26.0", "1.50/0.80"},
                  {4, "25", "26.0", "0.80"}};
  for (const Expected& e : expected) {
    const CDataTree* row = flow->GetChildren()[e.row].get();
    EXPECT_EQ(berichtWert(row, "DN"), e.dn) << e.row;
    EXPECT_EQ(berichtWert(row, "DI"), e.di) << e.row;
    EXPECT_EQ(berichtWert(row, "V"), e.v) << e.row;
  }
}

// A pipe's zeta adds its friction over the segment's dynamic pressure, unless that is zero; the
// component's own Reynolds number goes before the segment's; its loss is the sum of its four parts.
TEST_F(GasStroemungswegeOVGW, PipeZetaReynoldsNumberAndLossOfComponentRows) {
  // The first four numbers are the losses, which add up to the 16.0 shown as DPTOT: 10 + 1 + 2 +
  // 3. After them come the zeta, the Reynolds number and the inner diameter. A Reynolds number of
  // 0 counts as not set, so the pipe's row shows the segment's 5000, while the bend shows its own
  // 1234.
  GasCalcRecord pipeRecord{10.0, 1.0, 2.0, 3.0, 0.5, 0.0, 0.0};
  GasCalcRecord bendRecord{0.0, 0.0, 0.0, 4.0, 0.75, 1234.0, 0.0};
  TestTeil* rohr = teil("mvkGasRohr", 2, pipeRecord);
  TestTeil* bend = teil("mvkGasRichtungsaenderung", 2, bendRecord);
  mvkGasTeilstrecke* s = strecke({rohr, bend}, 20, 0.02, 1.0);
  s->reynolds = 5000;
  path({s});
  struct Case {
    double staudruck;
    const char* pipeZeta;
  } cases[] = {{0.0, "0.50"}, {20.0, "1.00"}};
  // At a dynamic pressure of 20 the pipe's friction of 10 adds 10 / 20 = 0.5 to its own 0.5 and
  // gives 1.00. At 0 the division must be left out, and 0.50 remains. The bend shows 0.75 in both
  // cases.
  for (const Case& c : cases) {
    s->staudruck = c.staudruck;
    GasBerichtLeeren(GasBerichtsart::kStroemungswegeOVGW);
    GasStroemungswegeOVGWFuellen(nullptr, nullptr, 0, nullptr);
    const CDataTree* flow = knoten(GasBerichtsart::kStroemungswegeOVGW, {0, 0});
    ASSERT_NE(flow, nullptr);
    ASSERT_EQ(flow->GetChildren().size(), 3u);
    const CDataTree* pipeRow = flow->GetChildren()[1].get();
    EXPECT_EQ(berichtWert(pipeRow, "ZTA"), c.pipeZeta);
    EXPECT_EQ(berichtWert(pipeRow, "RE"), "5000");
    EXPECT_EQ(berichtWert(pipeRow, "DPTOT"), "16.0");
    EXPECT_EQ(berichtWert(flow->GetChildren()[2].get(), "RE"), "1234");
    EXPECT_EQ(berichtWert(flow->GetChildren()[2].get(), "ZTA"), "0.75");
  }
  // The way ends in a bend and has no appliance, so the heading shows a question mark in place of
  // a name.
  EXPECT_EQ(berichtWert(knoten(GasBerichtsart::kStroemungswegeOVGW, {0, 0}), "FL"),
            "Fließweg 1, Verbraucher: ?");
}

TEST_F(GasStroemungswegeOVGW, TextExportListsTheFlowPathsRows) {
  mvkGasTeilstrecke* s = strecke({teil("mvkGasHahn"), teil("mvkGasVerbraucher")}, 20, 0.02, 1.0);
  path({s});
  const std::string file = folder_.path() + "/wege.txt";
  int pages = 0;
  // No fill function is called before this; the export fills the report on its own and counts its
  // single page.
  ASSERT_TRUE(GasStroemungswegeOVGWExport("TXT", file, 0, &pages));
  EXPECT_EQ(pages, 1);
  std::string text;
  ASSERT_TRUE(os::ReadFile(file, text));
  for (const char* line : {"Druckbilanz Strömungswege ÖVGW", "Anlage 1",
                           "Fließweg 1, Verbraucher: Verbraucher", "Teilstrecke", "Hahn", "1/2"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// Both reports print through the installed layouts onto a PDF page by page, as the print job does.
TEST_F(GasStroemungswegeOVGW, BothReportsPrintToPdf) {
  mvkGasTeilstrecke* s = strecke({teil("mvkGasHahn"), teil("mvkGasVerbraucher")}, 20, 0.02, 1.0);
  path({s});
  struct Report {
    GasBerichtsart kind;
    Fuellen fill;
    int pages;
  } reports[] = {{GasBerichtsart::kBerechnungOVGW, GasBerichtOVGWFuellen, 2},
                 {GasBerichtsart::kStroemungswegeOVGW, GasStroemungswegeOVGWFuellen, 1}};
  // Here the page counts must match exactly. They equal those of the text exports above, 2 and 1.
  for (const Report& r : reports) EXPECT_EQ(pdfDrucken(r.kind, r.fill), r.pages);
}

// ---- TRGI and TRF calculation reports ------------------------------------------------------------

class GasBerechnungTRGI : public GasBerichte {
 protected:
  // The base set-up must come first, since it prepares the installation whose flag is set here.
  // With state 10 from the base, valid results and TRGI as the method, the calculation report is
  // on offer, and a test changes only what it examines.
  void SetUp() override {
    GasBerichte::SetUp();
    anlage_.setFlagB();
    einstellungen().verfahren = kGasTrgi;
  }
  GasEinstellungen& einstellungen() { return container().getEinstellungen(); }
  const CDataTree* abschnitt(GasBerichtsart kind, std::initializer_list<size_t> path) {
    return knoten(kind, path);
  }
  // Empties the report before filling it, so a test may call this repeatedly with changed settings
  // and read the sections from index 0 each time. Any kind other than kBerechnung fills the TRF
  // report, so only these two kinds may be passed.
  void fuellen(GasBerichtsart kind) {
    GasBerichtLeeren(kind);
    if (kind == GasBerichtsart::kBerechnung)
      GasBerechnungTRGIDrucken(nullptr, nullptr, 0, nullptr);
    else
      GasBerechnungTRFDrucken(nullptr, nullptr, 0, nullptr);
  }
  // An appliance of the load (kW) whose factor counts when given.
  mvkGasVerbraucher* verbraucher(double load, bool factorGiven = false, double factor = 1.0) {
    auto* appliance = part<mvkGasVerbraucher>(1);
    appliance->nominalLoad = load;
    // The factor is stored even when the switch is off, so the switch alone decides whether the
    // report shows it.
    appliance->simultaneityGiven = factorGiven;
    appliance->simultaneity = factor;
    return appliance;
  }
};

TEST_F(GasBerechnungTRGI, AvailabilityByMethodStateAndResults) {
  struct Case {
    int method;
    bool valid;
    int state;
    bool trgi;
    bool trf;
  } cases[] = {{kGasTrgi, true, 10, true, false},  {kGasAllgemein, true, 10, true, false},
               {kGasTrgi, true, 9, false, false},  {kGasTrgi, false, 10, false, false},
               {kGasTrf, true, 1, false, true},    {kGasTrf, false, 10, false, false},
               {kGasOevgw, true, 10, false, false}};
  // The TRGI report also serves the general method and needs a state of 10. The TRF report asks
  // only for its method and valid results, which is why state 1 suffices for it.
  for (const Case& c : cases) {
    einstellungen().verfahren = c.method;
    c.valid ? anlage_.setFlagB() : anlage_.clearFlagB();
    container().calcState = c.state;
    EXPECT_EQ(GasBerechnungTRGIVerfuegbar(), c.trgi) << c.method << " " << c.valid << " " << c.state;
    EXPECT_EQ(GasBerechnungTRFVerfuegbar(), c.trf) << c.method << " " << c.valid << " " << c.state;
  }
  // Flag, state and method would allow each report in turn, so the refusals below can come only
  // from the null installation.
  anlage_.setFlagB();
  container().currentInstallation = nullptr;
  einstellungen().verfahren = kGasTrf;
  EXPECT_FALSE(GasBerechnungTRFVerfuegbar());
  einstellungen().verfahren = kGasTrgi;
  container().calcState = 10;
  EXPECT_FALSE(GasBerechnungTRGIVerfuegbar());
}

// The general method shows the gas of the settings at norm conditions, neither a permitted loss nor a
// remark, and no count of flow monitors; TRGI shows natural gas at operating conditions.
TEST_F(GasBerechnungTRGI, SettingsAndSummaryFollowTheMethod) {
  einstellungen().fluidBezeichnung = "Stadtgas";
  struct Case {
    int method;
    const char* gas;
    const char* dichte;
    const char* heizwert;
    const char* zuldruck;
    bool remarked;
    bool monitors;
  } cases[] = {{kGasAllgemein, "Stadtgas", "Normdichte", "Normheizwert", "-", false, false},
               {kGasTrgi, "Erdgas", "Betriebsdichte", "Betriebsheizwert", "300 Pa", true, true}};
  for (const Case& c : cases) {
    einstellungen().verfahren = c.method;
    fuellen(GasBerichtsart::kBerechnung);
    const CDataTree* settings = abschnitt(GasBerichtsart::kBerechnung, {0});
    EXPECT_EQ(berichtWert(settings, "GAS"), c.gas);
    EXPECT_EQ(berichtWert(settings, "DICHTETEXT"), c.dichte);
    EXPECT_EQ(berichtWert(settings, "HEIZWERTTEXT"), c.heizwert);
    EXPECT_EQ(berichtWert(settings, "ZULDRUCK"), c.zuldruck);
    EXPECT_EQ(berichtWert(settings, "BEM") != "-", c.remarked);
    EXPECT_EQ(berichtWert(settings, "VERF"), GasVerfahrenText(c.method));
    const CDataTree* summary = abschnitt(GasBerichtsart::kBerechnung, {1});
    // Under the general method the value is absent from the node, not just empty, so the
    // comparison is with the marker text of berichtWert.
    EXPECT_EQ(berichtWert(summary, "ANZ2") != "<fehlt>", c.monitors) << c.method;
    EXPECT_EQ(berichtWert(summary, "ANZ3"), " - Anzahl Druckregler: 0");
    // The sections are settings, summary, decisive flow path, flow paths and segments. They are
    // present under both methods even though no flow path is captured here, so the other tests can
    // rely on fixed section indices.
    EXPECT_EQ(daten(GasBerichtsart::kBerechnung).GetChildren().size(), 5u);
  }
}

// TRGI judges the set loss against 300 Pa, TRF against the 250 Pa it shows.
TEST_F(GasBerechnungTRGI, RemarkJudgesTheSetPressureLossAgainstTheRulesLimit) {
  struct Case {
    GasBerichtsart kind;
    int method;
    double set;
    const char* zuldruck;
    const char* remark;
  } cases[] = {
      {GasBerichtsart::kBerechnung, kGasTrgi, 300.0, "300 Pa",
       "Der eingestellte Druckverlust entspricht den Anforderungen der TRGI"},
      {GasBerichtsart::kBerechnung, kGasTrgi, 300.5, "300 Pa",
       "Der eingestellte Druckverlust entspricht nicht der TRGI (max. 300 Pa)"},
      {GasBerichtsart::kBerechnungTRF, kGasTrf, 250.0, "250 Pa",
       "Der eingestellte Druckverlust entspricht den Anforderungen der TRF"},
      {GasBerichtsart::kBerechnungTRF, kGasTrf, 251.0, "250 Pa",
       "Der eingestellte Druckverlust entspricht nicht der TRF (max. 250 Pa)"},
  };
  // The limit itself still complies: 300.0 meets the TRGI and 300.5 does not, and 250.0 meets the
  // TRF while 251.0 does not.
  for (const Case& c : cases) {
    einstellungen().verfahren = c.method;
    einstellungen().zulDruckverlust = c.set;
    fuellen(c.kind);
    const CDataTree* settings = abschnitt(c.kind, {0});
    EXPECT_EQ(berichtWert(settings, "ZULDRUCK"), c.zuldruck) << c.set;
    EXPECT_EQ(berichtWert(settings, "BEM"), c.remark) << c.set;
    // The set loss is printed without decimals, so 300.5 can look like a whole number, while the
    // remark judges the unrounded value.
    EXPECT_EQ(berichtWert(settings, "SETDRUCK"), CStringFormat("%.0f Pa", c.set)) << c.set;
  }
  // This is still the tree of the last case. Unlike the TRGI report, the TRF settings contain no
  // density text at all.
  const CDataTree* trf = abschnitt(GasBerichtsart::kBerechnungTRF, {0});
  EXPECT_EQ(berichtWert(trf, "GAS"), "Flüssiggas");
  EXPECT_EQ(berichtWert(trf, "HEIZWERTTEXT"), "Normheizwert:");
  EXPECT_EQ(berichtWert(trf, "DICHTETEXT"), "<fehlt>");
}

TEST_F(GasBerechnungTRGI, OptionValuesOutsideTheirListsPrintAQuestionMark) {
  // Stored numbers beyond the lists of option texts must give a question mark and not a read past
  // the end of a list.
  einstellungen().lambdaModell = 7;
  container().drawingType = 9;
  einstellungen().wmaxPruefen = 1;
  einstellungen().wmax = 6.0;
  einstellungen().gsAbgleich = 0;
  fuellen(GasBerichtsart::kBerechnung);
  const CDataTree* settings = abschnitt(GasBerichtsart::kBerechnung, {0});
  EXPECT_EQ(berichtWert(settings, "LAMBDA"), "?");
  EXPECT_EQ(berichtWert(settings, "ZTYP"), "?");
  EXPECT_EQ(berichtWert(settings, "ZULW"), "6 m/s");
  EXPECT_EQ(berichtWert(settings, "GSABGLEICH"), "ist deaktiviert");
  // An unknown method does not stop the print function from filling the report; only the method's
  // text becomes a question mark.
  einstellungen().verfahren = 9;
  fuellen(GasBerichtsart::kBerechnung);
  EXPECT_EQ(berichtWert(abschnitt(GasBerichtsart::kBerechnung, {0}), "VERF"), "?");
}

// A ring gives a row per way, numbered with the way; only its first way counts in the sum; the
// factor shows only for an appliance whose switch is on. The way selected before stays selected.
TEST_F(GasBerechnungTRGI, FlowPathRowsOfARingAndTheSumOfTheFirstWays) {
  einstellungen().leistungAnzeige = 0;  // kW
  mvkGasTeilstrecke* common = strecke({pipe(2.0)}, 25, 0.026, 1.0);
  mvkGasTeilstrecke* left = strecke({pipe(1.0), verbraucher(10.0, true, 0.8)}, 15, 0.016, 1.0);
  mvkGasTeilstrecke* right = strecke({pipe(1.0), verbraucher(4.0)}, 15, 0.016, 1.0);
  mvkGasTeilstrecke* single = strecke({pipe(3.0)}, 15, 0.016, 1.0);
  // Both ways of the ring start with the same segment and end at different appliances, which tells
  // the rows per way from the sum over first ways.
  mvkGasFliessweg* ring = path({common, left}, {common, right});
  path({single});
  // The second way is selected beforehand. The report has to go through both ways to write their
  // rows and must then restore this choice, because the selection belongs to the flow path and
  // others read it.
  ring->selectWay(1);
  fuellen(GasBerichtsart::kBerechnung);
  EXPECT_EQ(ring->selected, 1);
  const CDataTree* list = abschnitt(GasBerichtsart::kBerechnung, {3, 0});
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetChildren().size(), 3u);
  struct Row {
    const char* nr;
    const char* fg;
    const char* qa;
  } rows[] = {{"1 (1)", "80.00", "10.0"}, {"1 (2)", "--", "4.0"}, {"2", "--", "0.0"}};
  // The factor 0.8 appears as 80.00 percent, and the appliance whose switch is off gets two
  // dashes. The sum is 10.0 + 0.0 = 10.0, from the ring's first way and the single path without an
  // appliance. The 4.0 of the ring's second way is left out, so 14.0 would be wrong.
  for (size_t i = 0; i < 3; ++i) {
    const CDataTree* row = list->GetChildren()[i].get();
    EXPECT_EQ(berichtWert(row, "NR"), rows[i].nr);
    EXPECT_EQ(berichtWert(row, "FG"), rows[i].fg) << rows[i].nr;
    EXPECT_EQ(berichtWert(row, "QA"), rows[i].qa) << rows[i].nr;
    EXPECT_EQ(berichtWert(row, "DPVERF"), "300.0");
  }
  EXPECT_EQ(berichtWert(list, "QSUM"), "10.0");
  EXPECT_EQ(berichtWert(list, "EINHEIT_LEISTUNG"), "kW");

  // The segment list takes the shared segment once, in the order the ways reach them.
  const CDataTree* segments = abschnitt(GasBerichtsart::kBerechnung, {4, 0});
  ASSERT_NE(segments, nullptr);
  std::vector<std::string> numbers;
  for (const auto& row : segments->GetChildren()) numbers.push_back(berichtWert(row.get(), "TS"));
  // The ways name five segments in total, but the shared one is listed once, which leaves four
  // rows.
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4"}));
  // Flag A must be clear on each segment after the fill, as a mark left behind could mislead a
  // later pass that uses the same flag.
  for (mvkGasTeilstrecke* s : {common, left, right, single}) EXPECT_EQ(s->getFlagA(), 0);
}

// The decisive flow path lists only the segments behind the last regulator and sums its losses; the
// pressures and the single resistances follow the display settings.
TEST_F(GasBerechnungTRGI, DecisiveFlowPathListsTheSegmentsBehindTheRegulator) {
  einstellungen().druckverlustAnzeige = 1;      // mbar
  einstellungen().einzelwiderstandAnzeige = 1;  // zeta
  mvkGasTeilstrecke* before = strecke({pipe(2.0)}, 25, 0.026, 1.0);
  mvkGasTeilstrecke* behind = strecke({pipe(4.0)}, 20, 0.02, 2.0);
  // Marks the first segment as not behind a regulator, so the decisive flow path has to leave it
  // out. The remaining row keeps the segment's own number 2 and is not renumbered.
  before->hinterRegler = 0;
  behind->R = 50.0;
  behind->rohrreibung = 200.0;
  behind->einzel = 30.0;
  behind->staudruck = 10.0;
  // The row's total is friction, single losses and apparatus: 200 + 30 + 20 = 250 Pa, or 2.50 mbar
  // at 100 Pa each. With the zeta display on, the single losses are divided by the dynamic
  // pressure, 30 / 10 = 3.0.
  behind->apparat = 20.0;
  mvkGasFliessweg* way = path({before, behind});
  way->druckverlust = 250.0;
  way->druckaenderung = 270.0;
  // No calculation runs here, so the test names the decisive flow path and the index of its way
  // itself.
  anlage_.worstFlowPath = way;
  anlage_.worstWay = 0;
  fuellen(GasBerichtsart::kBerechnung);
  const CDataTree* decisive = abschnitt(GasBerichtsart::kBerechnung, {2, 0});
  ASSERT_NE(decisive, nullptr);
  EXPECT_EQ(berichtWert(decisive, "FLIESSWEG"), "1");
  EXPECT_EQ(berichtWert(decisive, "ZTA"), "Zeta");
  EXPECT_EQ(berichtWert(decisive, "EINHEIT_DRUCK"), "mbar");
  ASSERT_EQ(decisive->GetChildren().size(), 1u);
  berichtWertePruefen(decisive->GetChildren()[0].get(),
                      {{"TS", "2"}, {"R", "0.50"}, {"RMALL", "2.00"}, {"ZETA", "3.0"}, {"DPGES", "2.50"}});
  berichtWertePruefen(decisive, {{"SUMDPTS", "2.50"}, {"SUMDP", "2.70"}});

  // Without a decisive flow path the section holds only the program line.
  anlage_.worstFlowPath = nullptr;
  fuellen(GasBerichtsart::kBerechnung);
  // The section stays in the tree without any rows, so the sections after it keep their indices.
  const CDataTree* section = abschnitt(GasBerichtsart::kBerechnung, {2});
  EXPECT_TRUE(section->GetChildren().empty());
  EXPECT_EQ(berichtWert(section, "PROGRAM"), "Marvek Dizozidarizberechnung");
}

TEST_F(GasBerechnungTRGI, WithoutInstallationNothingIsFilledOrCounted) {
  container().currentInstallation = nullptr;
  for (GasBerichtsart kind : {GasBerichtsart::kBerechnung, GasBerichtsart::kBerechnungTRF}) {
    int pages = 7;
    if (kind == GasBerichtsart::kBerechnung)
      GasBerechnungTRGIDrucken(nullptr, nullptr, 0, &pages);
    else
      GasBerechnungTRFDrucken(nullptr, nullptr, 0, &pages);
    EXPECT_EQ(pages, 7);
    EXPECT_TRUE(daten(kind).GetChildren().empty());
  }
  int pages = 3;
  // With nothing to fill, the export reports failure and leaves the count at 3.
  EXPECT_FALSE(GasBerechnungTRGITextExport("TXT", folder_.path() + "/leer.txt", 0, &pages));
  EXPECT_EQ(pages, 3);
}

// The text export adds the report's pages to the count once and appends after what the file held.
TEST_F(GasBerechnungTRGI, TextExportsAddTheirPagesOnce) {
  path({strecke({pipe(1.0), verbraucher(10.0)}, 20, 0.02, 1.0)});
  struct Case {
    bool (*exporter)(const std::string&, const std::string&, int, int*);
    GasBerichtsart kind;
    const char* title;
  } cases[] = {{GasBerechnungTRGITextExport, GasBerichtsart::kBerechnung, "Berechnungsergebnisse TRGI"},
               {GasBerechnungTRFTextExport, GasBerichtsart::kBerechnungTRF, "Berechnungsergebnisse TRF"}};
  for (const Case& c : cases) {
    // The title goes into the file name, so each of the two exports starts with a file of its own.
    const std::string file = folder_.path() + "/" + c.title + ".txt";
    int pages = 4;
    EXPECT_FALSE(c.exporter("PDF", file, 0, &pages));
    EXPECT_FALSE(os::FileExists(file));
    ostest::Touch(file, "Vorher\n");
    ASSERT_TRUE(c.exporter("TXT", file, 0, &pages)) << c.title;
    const int reportPages = GasBerichtEngine(c.kind)->GetPageCount();
    // Only a lower bound is asked here, whereas the sum below must be exact for whatever number of
    // pages the engine reports.
    EXPECT_GE(reportPages, 4) << c.title;  // settings, summary, flow paths, segments
    EXPECT_EQ(pages, 4 + reportPages) << c.title;
    std::string text;
    ASSERT_TRUE(os::ReadFile(file, text));
    EXPECT_LT(text.find("Vorher"), text.find(c.title)) << c.title;
    EXPECT_NE(text.find("Anlage 1"), std::string::npos) << c.title;
  }
}

// ---- balancing report and protocol form ------------------------------------------------------------

using GasGSAbgleich = GasBerechnungTRGI;

TEST_F(GasGSAbgleich, OfferedOnlyWithBalancingRecordsOfATrgiCalculation) {
  // Method, state and flag already fit at this point, so the refusal is due to the empty list of
  // balancing records.
  EXPECT_FALSE(GasGSAbgleichVerfuegbar());  // no record
  anlage_.addGsAbgleich(CGsAbgleich{});
  struct Case {
    int method;
    bool valid;
    int state;
    bool available;
  } cases[] = {{kGasTrgi, true, 10, true},
               {kGasTrgi, true, 9, false},
               {kGasTrgi, false, 10, false},
               {kGasAllgemein, true, 10, false}};
  // The general method is refused here although it shares the calculation report with TRGI.
  for (const Case& c : cases) {
    einstellungen().verfahren = c.method;
    c.valid ? anlage_.setFlagB() : anlage_.clearFlagB();
    container().calcState = c.state;
    EXPECT_EQ(GasGSAbgleichVerfuegbar(), c.available) << c.method << " " << c.valid << " " << c.state;
  }
}

TEST_F(GasGSAbgleich, RowsPerRecordAndTheVerdict) {
  auto* monitor = part<mvkGasGS>(2);
  monitor->setNumber(7);
  monitor->sizeIndex = 1;
  auto* regler = part<mvkGasDruckregler>(2);
  regler->setNumber(3);
  regler->monitorNominalFlow = 2.5;
  regler->closingFactor = 1.8;
  // Regulator, deduction, loss, flow path, way, monitor, regulator.
  anlage_.addGsAbgleich({2300, 300, 2000, 12, 0, monitor, nullptr});
  // The way is shown counted from 1, so way 0 of flow path 12 reads "12.1", while -1 means that no
  // way is named and leaves "12". The remainder is the regulator pressure less deduction and loss:
  // 2300 - 300 - 2000 = 0 for the first record and 2300 - 300 - 1500 = 500 for this one. A
  // remainder of 0 still counts as OK.
  anlage_.addGsAbgleich({2300, 300, 1500, 12, -1, nullptr, regler});
  GasGSAbgleichDrucken(nullptr, nullptr, 0, nullptr);
  const CDataTree* node = knoten(GasBerichtsart::kGSAbgleich, {0, 0});
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(berichtWert(node, "ANLAGE"), "Anlage 1");
  ASSERT_EQ(node->GetChildren().size(), 2u);
  const CDataTree* first = node->GetChildren()[0].get();
  EXPECT_EQ(berichtWert(first, "FL"), "12.1");
  EXPECT_EQ(berichtWert(first, "GS"), "7");
  // The expected text is built from the monitor's own getters, because its nominal flow and
  // closing factor follow from the size index. For the regulator they are set directly, giving 2.5
  // * 1.8 = 4.50.
  EXPECT_EQ(berichtWert(first, "VOL"),
            CStringFormat("%.2f * %.2f = %.2f", monitor->getZaehlergroesse(), monitor->getSchliessfaktor(),
                          monitor->getSchliessdurchfluss()));
  EXPECT_EQ(berichtWert(first, "DPREST"), "0");
  EXPECT_EQ(berichtWert(first, "ERF"), "OK");
  berichtWertePruefen(node->GetChildren()[1].get(), {{"FL", "12"},
                                                     {"GS", "3"},
                                                     {"VOL", "2.50 * 1.80 = 4.50"},
                                                     {"PEIN", "2300"},
                                                     {"PABZ", "300"},
                                                     {"DP", "1500"},
                                                     {"DPREST", "500"},
                                                     {"ERF", "OK"}});
  EXPECT_EQ(berichtWert(node, "STATUS"), "Nachweis der Wirksamkeit ist erbracht.");

  // One failing record, whatever the others show; a record naming neither gives -1 and no volume.
  anlage_.addGsAbgleich({2300, 300, 2001, 4, -1, nullptr, nullptr});
  // The new record leaves 2300 - 300 - 2001 = -1, just below the accepted 0, and this alone turns
  // the verdict for the whole installation.
  GasBerichtLeeren(GasBerichtsart::kGSAbgleich);
  GasGSAbgleichDrucken(nullptr, nullptr, 0, nullptr);
  // Clearing the report gave up the nodes of the first fill, so the old pointer must not be used
  // any more and the node is looked up again.
  node = knoten(GasBerichtsart::kGSAbgleich, {0, 0});
  ASSERT_EQ(node->GetChildren().size(), 3u);
  const CDataTree* failing = node->GetChildren()[2].get();
  EXPECT_EQ(berichtWert(failing, "GS"), "-1");
  EXPECT_EQ(berichtWert(failing, "VOL"), "");
  EXPECT_EQ(berichtWert(failing, "ERF"), "FEHLER");
  EXPECT_EQ(berichtWert(node, "STATUS"), "Nachweis der Wirksamkeit ist nicht erbracht.");
}

TEST_F(GasGSAbgleich, OnlyTextExportsAndNothingWithoutInstallation) {
  anlage_.addGsAbgleich({2300, 300, 100, 1, -1, nullptr, nullptr});
  const std::string file = folder_.path() + "/gs.txt";
  int pages = 2;
  EXPECT_FALSE(GasGSAbgleichTextExport("XLS", file, 0, &pages));
  EXPECT_FALSE(os::FileExists(file));
  ASSERT_TRUE(GasGSAbgleichTextExport("TXT", file, 0, &pages));
  EXPECT_EQ(pages, 3);
  std::string text;
  ASSERT_TRUE(os::ReadFile(file, text));
  EXPECT_NE(text.find("Nachweis der Wirksamkeit ist erbracht."), std::string::npos);

  container().currentInstallation = nullptr;
  // The export above left its rows in the tree. Without this step the final check could not tell
  // them from a new fill.
  GasBerichtLeeren(GasBerichtsart::kGSAbgleich);
  pages = 5;
  GasGSAbgleichDrucken(nullptr, nullptr, 0, &pages);
  EXPECT_EQ(pages, 5);
  EXPECT_TRUE(daten(GasBerichtsart::kGSAbgleich).GetChildren().empty());
}

// The form is offered under TRGI before any capture and prints four empty sections.
TEST_F(GasGSAbgleich, ProtocolFormWithoutInstallation) {
  container().currentInstallation = nullptr;
  // Availability of the form depends on the method: it needs no installation and no calculated
  // results, unlike the reports.
  EXPECT_TRUE(GasProtokollTRGIVerfuegbar());
  einstellungen().verfahren = kGasAllgemein;
  EXPECT_FALSE(GasProtokollTRGIVerfuegbar());
  einstellungen().verfahren = kGasTrgi;
  // The form has four pages, one for each of its sections.
  EXPECT_EQ(pdfDrucken(GasBerichtsart::kTRGIProtokolle, GasProtokollTRGIDrucken), 4);
  const CDataTree& tree = daten(GasBerichtsart::kTRGIProtokolle);
  ASSERT_EQ(tree.GetChildren().size(), 4u);
  for (const auto& section : tree.GetChildren()) {
    ASSERT_EQ(section->GetValues().size(), 1u);
    EXPECT_EQ(berichtWert(section.get(), "DUMMY"), "");
  }
}

// The registered entries reach their reports; the protocol form has no export.
TEST_F(GasGSAbgleich, RegisteredEntriesInTheirTablePlaces) {
  GasRegisterReports();
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  CPrintInfoRegistry::POSITION pos = 0;
  std::vector<std::string> names;
  std::vector<PRINTINFO_DATA*> entries;
  // GetNextPrintInfo takes no application name, so the loop itself has to stop at the first entry
  // of another application. This requires the gas entries to stand side by side in the registry.
  for (PRINTINFO_DATA* e = registry.GetFirstPrintInfo(pos, "Dizozidarizberechnung");
       e && e->appName == "Dizozidarizberechnung"; e = registry.GetNextPrintInfo(pos)) {
    names.push_back(e->reportName);
    entries.push_back(e);
  }
  // The indices below stand for places in this list, so a different order ends the test here.
  ASSERT_EQ(names, (std::vector<std::string>{"Berechnungsergebnisse", "Berechnungsergebnisse ÖVGW",
                                             "Druckbilanz Strömungswege ÖVGW", "Berechnungsergebnisse TRF",
                                             "GS-Abgleich", "TRGI Protokolle"}));
  EXPECT_TRUE(entries[0]->pfnIsAvailable());
  // With TRGI as the method the TRF entry is not on offer, and the balancing entry lacks a record.
  EXPECT_FALSE(entries[3]->pfnIsAvailable());
  EXPECT_FALSE(entries[4]->pfnIsAvailable());
  EXPECT_TRUE(entries[5]->pfnIsAvailable());
  // An entry without an export has both a null function and an empty list of formats, so a caller
  // must check before using either.
  EXPECT_FALSE(entries[5]->pfnExport);
  EXPECT_EQ(entries[5]->exportFormats, "");
  EXPECT_EQ(entries[4]->exportFormats, "TXT|ASCII-Export;");
  EXPECT_EQ(entries[0]->pfnCreateEngine(), GasBerichtEngine(GasBerichtsart::kBerechnung));
  std::vector<std::string> texts;
  int pages = 1;
  EXPECT_TRUE(entries[0]->pfnExport("TXT", folder_.path() + "/job.txt", texts, pages));
  EXPECT_GT(pages, 1);
  entries[0]->pfnEndPrinting(nullptr, nullptr);
  EXPECT_TRUE(daten(GasBerichtsart::kBerechnung).GetChildren().empty());
  GasUnregisterReports();
}

// The TRGI report, the TRF report and the balancing report print through the installed localised
// layouts onto a PDF page by page, as the print job does.
TEST_F(GasGSAbgleich, ReportsPrintToPdfThroughTheInstalledLayouts) {
  path({strecke({pipe(1.0), verbraucher(10.0)}, 20, 0.02, 1.0)});
  anlage_.addGsAbgleich({2300, 300, 100, 1, -1, nullptr, nullptr});
  struct Report {
    GasBerichtsart kind;
    Fuellen fill;
    int minPages;
  } reports[] = {{GasBerichtsart::kBerechnung, GasBerechnungTRGIDrucken, 4},
                 {GasBerichtsart::kBerechnungTRF, GasBerechnungTRFDrucken, 4},
                 {GasBerichtsart::kGSAbgleich, GasGSAbgleichDrucken, 1}};
  // A PDF that could not be read back gives -1 and so falls below the minimum, just as too few
  // pages would.
  for (const Report& r : reports)
    EXPECT_GE(pdfDrucken(r.kind, r.fill), r.minPages) << static_cast<int>(r.kind);
}

}  // namespace
}  // namespace fuelnet::gastest
