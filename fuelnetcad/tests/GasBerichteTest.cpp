// The ÖVGW reports: the settings and summary of a calculation, the pressure balance of the flow paths,
// their text export and their print through the installed layouts.
#include "GasBerichte.h"
#include "GasModulInit.h"
#include "GasTestAnlage.h"
#include "ModulePaths.h"
#include "PrintEngine.h"
#include "PrintInfoRegistry.h"
#include "ReportData.h"
#include "gfx/DC.h"
#include "os/FileSystem.h"
#include "ui/PrintInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fuelnet::gastest {
namespace {

std::string berichtWert(const CDataTree* node, const std::string& name) {
  if (!node) return "<kein Knoten>";
  for (const VARIABLE& v : node->GetValues())
    if (v.name == name) return v.value;
  return "<fehlt>";
}

class GasBerichte : public AnlageTest {
 protected:
  void SetUp() override {
    AnlageTest::SetUp();
    savedPaths_ = getModulePaths();
    // The layouts as the build installs them.
    getModulePaths().userStandardsFolder = std::string(MVK_PROGRAM_DIR) + "/Cad/Rohrnetz Gas/User-Standards/";
    anlage_.setName("Anlage 1");
    container().calcState = 10;
  }
  void TearDown() override {
    for (int i = 0; i < kGasBerichtsartAnzahl; ++i) {
      GasBerichtLeeren(static_cast<GasBerichtsart>(i));
      GasBerichtEngine(static_cast<GasBerichtsart>(i))->SetEngineDC(nullptr);
    }
    GasUnregisterReports();
    getModulePaths() = savedPaths_;
    AnlageTest::TearDown();
  }
  static const CDataTree& daten(GasBerichtsart kind) { return GasBerichtDaten(kind); }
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
    made->setNumber(static_cast<int>(parts_.size()));
    made->setTypeName(role.substr(6));
    return made;
  }
  mvkGasTeilstrecke* strecke(std::initializer_list<mvkNetBauteil*> members, int dn, double inner, double w) {
    mvkGasTeilstrecke* s = segment(members);
    s->nennweite = dn;
    s->innendurchmesser = inner;
    s->w = w;
    return s;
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
  for (const Case& c : cases) {
    container().getEinstellungen().verfahren = c.method;
    c.valid ? anlage_.setFlagB() : anlage_.clearFlagB();
    container().calcState = c.state;
    EXPECT_EQ(GasBerichtOVGWVerfuegbar(), c.available) << c.method << " " << c.valid << " " << c.state;
  }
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
  container().lengthFactor = 1.25;
  for (const Case& c : cases) {
    s.zulDruckverlust = c.zulDp;
    s.wmaxPruefen = c.wmaxOn;
    s.wmax = c.wmax;
    container().lengthFactorSwitch = c.lengthOn;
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
  for (int i = 0; i < 3; ++i) anlage_.addBauteil(pipe(1.0));
  GasBerichtOVGWFuellen(nullptr, nullptr, 0, nullptr);
  const std::string method = GasVerfahrenText(kGasOevgw);
  EXPECT_EQ(berichtWert(knoten(GasBerichtsart::kBerechnungOVGW, {0}), "VERF"),
            method + "\nWiderstandsbeiwerte: Rohrsystem Edelstahl");

  TestRohr* without = pipe(1.0);
  without->pipeSeries = nullptr;
  anlage_.components.insert(anlage_.components.begin(), without);
  GasBerichtLeeren(GasBerichtsart::kBerechnungOVGW);
  GasBerichtOVGWFuellen(nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(berichtWert(knoten(GasBerichtsart::kBerechnungOVGW, {0}), "VERF"),
            method + "\n<nicht ausgewählt>\nWiderstandsbeiwerte: Rohrsystem Edelstahl");
}

TEST_F(GasBerichtOVGW, SummaryFromTheInstallationsStatistics) {
  GasAnlagenStatistik& st = anlage_.statistik;
  st.fliesswege = 3;
  st.minDN = 15;
  st.maxDN = 40;
  st.rohrlaenge = 12.5;
  st.volumen = 0.0042;
  GasBerichtOVGWFuellen(nullptr, nullptr, 0, nullptr);
  const CDataTree* summary = knoten(GasBerichtsart::kBerechnungOVGW, {1});
  EXPECT_EQ(berichtWert(summary, "VERB"), " - 3 Verbraucher");
  EXPECT_EQ(berichtWert(summary, ""), " - von DN 15 bis DN 40");
  EXPECT_EQ(berichtWert(summary, "L2"), " - Gasanlage:     12.5 m (ab HAE)");
  EXPECT_EQ(berichtWert(summary, "VOLUMEN"), " - Volumen: 4.2 Liter");
  EXPECT_EQ(berichtWert(summary, "PROGRAM"),
            berichtWert(knoten(GasBerichtsart::kBerechnungOVGW, {0}), "PROGRAM"));
}

TEST_F(GasBerichtOVGW, WithoutInstallationNothingIsFilledOrCounted) {
  container().currentInstallation = nullptr;
  int pages = 7;
  GasBerichtOVGWFuellen(nullptr, nullptr, 0, &pages);
  EXPECT_EQ(pages, 7);
  EXPECT_TRUE(daten(GasBerichtsart::kBerechnungOVGW).GetChildren().empty());
}

TEST_F(GasBerichtOVGW, TextExportAppendsAndAddsItsPagesToTheCountHanded) {
  const std::string file = folder_.path() + "/bericht.txt";
  int pages = 4;
  for (const char* format : {"XLS", "txt", ""}) {
    EXPECT_FALSE(GasBerichtOVGWExport(format, file, 0, &pages)) << format;
    EXPECT_FALSE(os::FileExists(file)) << format;
  }
  EXPECT_EQ(pages, 4);
  ostest::Touch(file, "Vorher\n");
  ASSERT_TRUE(GasBerichtOVGWExport("TXT", file, 0, &pages));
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
  EXPECT_EQ(entry->reportName, "Berechnungsergebnisse ÖVGW");
  EXPECT_EQ(entry->pfnCreateEngine(), GasBerichtEngine(GasBerichtsart::kBerechnungOVGW));
  container().getEinstellungen().verfahren = kGasOevgw;
  anlage_.setFlagB();
  EXPECT_TRUE(entry->pfnIsAvailable());
  std::vector<std::string> texts;
  int pages = 3;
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
  way.back()->addBauteil(appliance, true);
  path({way[0], way[1], way[2]});
  int pages = -1;
  GasStroemungswegeOVGWFuellen(nullptr, nullptr, 0, &pages);
  const CDataTree* header = knoten(GasBerichtsart::kStroemungswegeOVGW, {0});
  EXPECT_EQ(berichtWert(header, "ANLAGE"), "Anlage 1");
  ASSERT_EQ(header->GetChildren().size(), 1u);
  const CDataTree* flow = header->GetChildren()[0].get();
  EXPECT_EQ(berichtWert(flow, "FL"), "Fließweg 1, Verbraucher: Verbraucher");
  std::vector<std::string> numbers;
  for (const auto& row : flow->GetChildren()) numbers.push_back(berichtWert(row.get(), "NR"));
  EXPECT_EQ(numbers,
            (std::vector<std::string>{"1", "1/1", "1/2", "2", "2/3", "2/4", "3", "3/5", "3/6", "3/7"}));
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
  EXPECT_EQ(berichtWert(knoten(GasBerichtsart::kStroemungswegeOVGW, {0, 0}), "FL"),
            "Fließweg 1, Verbraucher: ?");
}

TEST_F(GasStroemungswegeOVGW, TextExportListsTheFlowPathsRows) {
  mvkGasTeilstrecke* s = strecke({teil("mvkGasHahn"), teil("mvkGasVerbraucher")}, 20, 0.02, 1.0);
  path({s});
  const std::string file = folder_.path() + "/wege.txt";
  int pages = 0;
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
    void (*fill)(gfx::DC*, ui::CPrintInfo*, int, int*);
    int pages;
  } reports[] = {{GasBerichtsart::kBerechnungOVGW, GasBerichtOVGWFuellen, 2},
                 {GasBerichtsart::kStroemungswegeOVGW, GasStroemungswegeOVGWFuellen, 1}};
  for (const Report& r : reports) {
    const std::string pdf = folder_.path() + "/bericht" + std::to_string(static_cast<int>(r.kind)) + ".pdf";
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(pdf);
    ui::CPrintInfo info;
    int pages = 0;
    r.fill(dc.get(), &info, 0, &pages);
    ASSERT_EQ(pages, r.pages);
    dc->StartDoc("Bericht");
    for (int page = 1; page <= pages; ++page) {
      dc->StartPage();
      GasBerichtSeitenZeichnen(r.kind, dc.get(), page, page);
      dc->EndPage();
    }
    GasBerichtEngine(r.kind)->SetEngineDC(nullptr);
    dc->EndDoc();
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(pdf, bytes));
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
  }
}

}  // namespace
}  // namespace fuelnet::gastest
