/*
 * Builds small heating networks by hand, fills the report trees from them and checks rows, number
 * formats, availability, text export and PDF printing. The fixture's helpers create components,
 * join them to segments and segments to flow paths; filled then runs a report without a device and
 * returns its data tree for reading. Trees and print engines are fetched by report kind and
 * outlive a single test, so TearDown empties and detaches them. Tests that export or print must
 * first copy the layouts with installLayouts, while those that only read a tree do without.
 */
#include "HeatingReports.h"
#include "HzNetworkTestSupport.h"
#include "HzPumpe.h"
#include "HzReportFill.h"
#include "HzSubsystem12.h"
#include "PrintEngine.h"
#include "PrintInfoRegistry.h"
#include "ReportData.h"
#include "VxRnModuleExports.h"
#include "gfx/DC.h"
#include "ui/PrintInfo.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// A component answering the value numbers the test gives it.
class HzReportPart : public HzTestBauteil {
 public:
  HzReportPart(uint16_t code, const std::string& name) : HzTestBauteil(code, "", nullptr, name) {}
  // Answers from the first map that holds the code, in the order texts, floats, doubles, and
  // returns 0 for a code the test did not set. The caller's pointer must match the map's type,
  // since value is written through a cast: a code asked for as float belongs in floats, not in
  // doubles.
  int accessValue(int code, void* value, int) override {
    if (auto t = texts.find(code); t != texts.end()) return *static_cast<std::string*>(value) = t->second, 1;
    if (auto f = floats.find(code); f != floats.end()) return *static_cast<float*>(value) = f->second, 1;
    if (auto d = doubles.find(code); d != doubles.end()) return *static_cast<double*>(value) = d->second, 1;
    return 0;
  }
  int getDnText(std::string& text) override {
    text = dn;
    return 1;
  }
  std::map<int, std::string> texts;
  std::map<int, float> floats;
  std::map<int, double> doubles;
  std::string dn = "DN 15";
};

// The map sorts by name and keeps the last of equal names, so checks on column order read
// GetValues directly. Reading a missing name with [] gives an empty string; a test that a value is
// absent has to use count.
std::map<std::string, std::string> HzValuesOf(const CDataTree& node) {
  std::map<std::string, std::string> values;
  for (const VARIABLE& v : node.GetValues()) values[v.name] = v.value;
  return values;
}

std::string HzReadAll(const std::filesystem::path& path) {
  // Binary mode leaves the line ends as written, so two readings can be compared byte by byte.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class HzReportsTest : public HeatingModuleTest {
 protected:
  void SetUp() override {
    HeatingModuleTest::SetUp();
    world_ = std::make_unique<HzNetworkWorld>();
    // Passing nullptr takes out the routines in force, which TearDown puts back; in between the
    // report routines proper are installed.
    savedRoutines_ = setHzReportRoutines(nullptr);
    installHzReportRoutines();
    network_ = getHzNetContainer();
    system_ = new heating::mvkNetAnlage;
    system_->sourceName = "Anlage 1";
    network_->anlagen.push_back(system_);
    network_->currentAnlage = system_;
    network_->fliesswege.push_back(new heating::mvkNetFliessweg);  // the segment register
  }
  void TearDown() override {
    for (int i = 0; i < kHzReportKindCount; ++i) {
      // The device is detached as well, because the tests' devices are locals and the engine would
      // otherwise carry a dangling pointer into the next test.
      getHzReportTree(static_cast<HzReportKind>(i))->cleanUp();
      getHzPrintEngine(static_cast<HzReportKind>(i))->SetEngineDC(nullptr);
    }
    CPrintEngine::SetPageWidth(0);
    setHzReportRoutines(std::move(savedRoutines_));
    // The network goes before parts_: segments and paths hold plain pointers to the components
    // that parts_ owns. The base class comes last, the reverse of SetUp.
    network_->clear();
    world_.reset();
    parts_.clear();
    HeatingModuleTest::TearDown();
  }

  HzReportPart* part(uint16_t code, const std::string& name = "Teil") {
    parts_.push_back(std::make_unique<HzReportPart>(code, name));
    // Set after the push, so the first part gets number 1.
    parts_.back()->number = static_cast<int32_t>(parts_.size());
    return static_cast<HzReportPart*>(parts_.back().get());
  }
  heating::mvkNetTeilstrecke* segment(int32_t number,
                                      const std::vector<heating::mvkNetBauteil*>& components) {
    auto* made = new heating::mvkNetTeilstrecke;
    // Segment numbers count from 0 and the reports print them one higher: segment(0, ...) appears
    // as TS 1.
    made->number = number;
    for (heating::mvkNetBauteil* c : components) {
      made->bauteile.push_back(c);
      // The component points back to one segment only, so it should be given to a single call; a
      // second one would overwrite the link.
      c->segment = made;
    }
    // The register is the front entry made in SetUp, and path appends behind it. The system lists
    // the segment as well.
    network_->fliesswege.front()->teilstrecken.push_back(made);
    system_->teilstrecken.push_back(made);
    return made;
  }
  heating::mvkNetFliessweg* path(int32_t number, const std::vector<heating::mvkNetTeilstrecke*>& segments,
                                 heating::mvkNetBauteil* end) {
    auto* made = new heating::mvkNetFliessweg;
    // Unlike segment numbers, path numbers are printed as given. Several paths may list the same
    // segment, which is how the tests build a shared supply.
    made->number = number;
    made->teilstrecken = segments;
    made->endBauteil = end;
    network_->fliesswege.push_back(made);
    system_->fliesswege.push_back(made);
    return made;
  }
  // The installed layouts in the test's module folder.
  void installLayouts() {
    const std::filesystem::path installed =
        std::filesystem::path(HEATINGCAD_MODULE).parent_path() / "User-Standards/PrintLayouts";
    const std::string layouts = getModulePaths().userStandardsFolder + "PrintLayouts";
    std::filesystem::create_directories(layouts);
    // Overwriting lets the copy succeed when the folder already holds layouts.
    std::filesystem::copy(
        installed, layouts,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  const CDataTree& filled(HzReportKind kind) {
    int pages = 0;
    CDataTree& tree = *getHzReportTree(kind);
    // Every call for a kind returns the same tree, emptied and filled anew. References to nodes of
    // an earlier fill of that kind must not be used afterwards.
    tree.cleanUp();
    // The tree is filled even with a null device and null print info, so the content tests need no
    // output.
    printHzReport(kind, nullptr, nullptr, pages);
    return tree;
  }

  std::unique_ptr<HzNetworkWorld> world_;
  std::unique_ptr<HzReportRoutines> savedRoutines_;
  mvkNetContainer* network_ = nullptr;
  heating::mvkNetAnlage* system_ = nullptr;
  // Owns the components; segments, paths and the system only point to them.
  std::vector<std::unique_ptr<heating::mvkNetBauteil>> parts_;
};

// Limits are compared before rounding: 99999.6 still prints as "100000", while 100000 becomes
// "100.00k" on the flow path, and 999999.6 gives "1000.00k" instead of "1.00M". The flow-path text
// drops the sign and pads, turning -2500 into " 2500", and shows "-" for zero. The segment text
// keeps the sign, leaves zero empty and changes to k only at one million.
TEST(HzReportNumbers, HeatAndMassFlowRules) {
  const struct {
    double value;
    const char *flowPath, *segment;
  } heat[] = {{0, "-", ""},
              {-2500, " 2500", "-2500"},
              {99999.6, "100000", "100000"},
              {100000, "100.00k", "100000"},
              {2500000, "2.50M", "2500.0k"},
              {999999.6, "1000.00k", "1000000"},
              {1000000, "1.00M", "1000.0k"},
              {12345678, "12.35M", "12.346M"}};
  for (const auto& h : heat) {
    EXPECT_EQ(hzFlowPathHeatText(h.value), h.flowPath) << h.value;
    EXPECT_EQ(hzSegmentHeatText(h.value), h.segment) << h.value;
  }
  // 0.1 kg/s times 3600 gives 360 kg/h. The ">" appears for 70 percent but for neither 100 nor 0,
  // and a zero flow stays empty whatever the percentage.
  const struct {
    double massFlow;
    int percent;
    const char* text;
  } mass[] = {{0, 70, ""}, {0.1, 70, ">  360"}, {0.1, 100, "    360"}, {0.1, 0, "    360"}};
  for (const auto& m : mass) EXPECT_EQ(hzSegmentMassText(m.massFlow, m.percent), m.text) << m.percent;
}

TEST_F(HzReportsTest, SegmentRowsAndFlowPathLabels) {
  HzReportPart* consumer = part(heating::kHzWaermeverbraucher, "HK 1");
  // The line break in the room text becomes ", " in the path label. The pump below answers no
  // value 10, so its path is labelled with its name instead.
  consumer->texts[10] = "Raum 1\nBad";
  HzReportPart* other = part(heating::kHzPumpe, "Endpumpe");
  heating::mvkNetTeilstrecke* shared = segment(0, {});
  // A fixed dimension is marked with an asterisk, hence "*20" for this segment and a plain "15"
  // for the end segment. The four losses set below add up to the DPG of 100.
  shared->festDn = 1;
  shared->calcValues.dn = 20;
  shared->calcValues.zeta = 2.5f;
  shared->calcValues.dpSingle = 10;
  shared->calcValues.dpFriction = 20;
  shared->calcValues.dpApparatus = 30;
  shared->calcValues.dpValve = 40;
  heating::mvkNetTeilstrecke* end = segment(1, {consumer});
  end->calcValues.heatFlow = -2500;
  end->calcValues.dn = 15;
  heating::mvkNetTeilstrecke* second = segment(2, {other});
  path(1, {shared, end}, consumer);
  path(2, {shared, second}, other);

  const CDataTree& ts = filled(HzReportKind::kFliesswegTs);
  // One header node for the system, below it a node per path, and below that a row per segment.
  ASSERT_EQ(ts.GetChildren().size(), 1u);
  const CDataTree& header = *ts.GetChildren()[0];
  EXPECT_EQ(HzValuesOf(header)["ANLAGE"], "Anlage 1");
  ASSERT_EQ(header.GetChildren().size(), 2u);
  EXPECT_EQ(HzValuesOf(*header.GetChildren()[0])["FL"], "Fließweg 1, Raum 1, Bad");
  EXPECT_EQ(HzValuesOf(*header.GetChildren()[1])["FL"], "Fließweg 2, Endpumpe");
  // The shared segment under both paths, its row in the table's order.
  for (const auto& node : header.GetChildren()) {
    ASSERT_EQ(node->GetChildren().size(), 2u);
    std::vector<std::string> names;
    for (const VARIABLE& v : node->GetChildren()[0]->GetValues()) names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{"TS", "WS", "MS", "LEN", "DIM", "WW", "RW", "DPR", "ZT", "DPE",
                                               "DPV", "DPA", "DPG"}));
    auto row = HzValuesOf(*node->GetChildren()[0]);
    EXPECT_EQ(row["TS"], "1");
    EXPECT_EQ(row["DIM"], "*20");
    EXPECT_EQ(row["ZT"], "2.5");
    EXPECT_EQ(row["DPG"], "100");
  }
  EXPECT_EQ(HzValuesOf(*header.GetChildren()[0]->GetChildren()[1])["DIM"], "15");

  // A surcharge stands for the loss coefficients: ZT empty; the flow-path row's WL from the end segment.
  world_->config.surchargePercent = 10;
  // The same network is filled again after the config change. ZT is now empty although the shared
  // segment still has a zeta of 2.5, and WL shows the end segment's -2500 without its sign.
  const CDataTree& paths = filled(HzReportKind::kFliesswege);
  const CDataTree& list = *paths.GetChildren()[0]->GetChildren()[0];
  ASSERT_EQ(list.GetChildren().size(), 2u);
  auto first = HzValuesOf(*list.GetChildren()[0]);
  EXPECT_EQ(first["WL"], " 2500");
  EXPECT_EQ(first["AT"], "2");
  EXPECT_EQ(first["ZT"], "");
  // The segment table follows the same surcharge rule as the path table.
  EXPECT_EQ(
      HzValuesOf(
          *filled(HzReportKind::kTeilstrecken).GetChildren()[0]->GetChildren()[0]->GetChildren()[0])["ZT"],
      "");
}

TEST_F(HzReportsTest, CalculationReportHeaderAndResults) {
  const std::string project = "P-17";
  // The project fields of the header come from the drawing variables, so PR_NR has to be set
  // before the fill.
  getMarvekVars()->addString("PR_NR", &project, kVarsDrawing);
  HzReportPart* boiler = part(heating::kHzKessel, "Kessel");
  system_->quelle = boiler;
  // Temperatures are in kelvin: 343.15 prints as 70 and 323.15 as 50. The volume of 0.0126 m³
  // becomes 12.6 litres, and the loss of 25000 Pa appears both in Pa and as 0.250 bar.
  system_->supplyTemperature = 343.15f;
  system_->returnTemperature = 323.15f;
  system_->summary.volume = 0.0126;
  system_->summary.criticalLoss = 25000;
  // Mode 3 puts both limits into S1; mode 0, set further down, leaves S1 empty.
  world_->config.calcMode = 3;
  world_->config.maxPressureGradient = 150;
  world_->config.maxVelocity = 0.8;

  // No segment holds the boiler: no MS, HL 0.
  const CDataTree& tree = filled(HzReportKind::kBerechnung);
  ASSERT_EQ(tree.GetChildren().size(), 2u);
  const CDataTree& header = *tree.GetChildren()[0];
  std::vector<std::string> names;
  for (const VARIABLE& v : header.GetValues()) names.push_back(v.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ANLAGE",   "PROGRAM", "Z_NAME", "PR_NR",    "PR_1",   "PR_2",
                                             "BH_1",     "BH_2",    "BH_PLZ", "BH_ORT",   "BH_TEL", "BH_FAX",
                                             "BH_EMAIL", "BH_SB",   "PL_1",   "PL_2",     "PL_STR", "PL_PLZ",
                                             "PL_ORT",   "PL_TEL",  "PL_FAX", "PL_EMAIL", "PL_SB"}));
  EXPECT_EQ(HzValuesOf(header)["PR_NR"], "P-17");
  // The module title names the program once.
  EXPECT_EQ(HzValuesOf(header)["PROGRAM"], "Marvek Heizungsrohrnetz");
  EXPECT_EQ(header.layoutFlag, 0);
  auto result = HzValuesOf(*tree.GetChildren()[1]);
  EXPECT_EQ(result["S1"], "R-max = 150.00 Pa/m und w-max = 0.80 m/s");
  EXPECT_EQ(result["T_V"], "70");
  EXPECT_EQ(result["T_R"], "50");
  EXPECT_EQ(result["WI"], "12.6");
  EXPECT_EQ(result["GP"], "25000");
  EXPECT_EQ(result["GB"], "0.250");
  EXPECT_EQ(result["HL"], "0.000");
  // Asked with count, because MS must be missing from the row and not merely be empty.
  EXPECT_EQ(result.count("MS"), 0u);

  world_->config.calcMode = 0;
  // With the boiler in a segment, its values reach the report: 0.5 kg/s times 3600 gives MS 1800,
  // and 12000 W gives HL 12.000.
  heating::mvkNetTeilstrecke* feed = segment(0, {boiler});
  feed->calcValues.massFlow = 0.5f;
  feed->calcValues.heatFlow = 12000;
  result = HzValuesOf(*filled(HzReportKind::kBerechnung).GetChildren()[1]);
  EXPECT_EQ(result["ANNAHME"], "");
  EXPECT_EQ(result["S1"], "");
  EXPECT_EQ(result["MS"], "1800");
  EXPECT_EQ(result["HL"], "12.000");
  EXPECT_EQ(result["TS"], "1");
  EXPECT_EQ(result["BA"], "1");
}

// The header node is not laid out: the cover sheet, printed or exported, shows the project, builder
// and planner itself.
TEST_F(HzReportsTest, CalculationReportPrintsTheProjectFields) {
  installLayouts();
  const std::map<std::string, std::string> fields = {{"PR_NR", "P-17"},         {"BH_1", "Bauherr Weidlich"},
                                                     {"BH_ORT", "Talstadt"},    {"PL_1", "Planbüro Ost"},
                                                     {"PL_STR", "Lindenweg 4"}, {"PL_SB", "Frau Kessler"}};
  for (const auto& [name, value] : fields) getMarvekVars()->addString(name.c_str(), &value, kVarsDrawing);
  system_->quelle = part(heating::kHzKessel, "Kessel");
  const std::filesystem::path file = dir_ / "berechnung.txt";
  int pages = 0;
  ASSERT_TRUE(exportHzReport(HzReportKind::kBerechnung, "TXT", file.string(), pages));
  // Searching the exported text, not the tree, shows that the fields get through the layout.
  const std::string text = HzReadAll(file);
  for (const auto& [name, value] : fields)
    EXPECT_NE(text.find(value), std::string::npos) << name << "\n" << text;
  EXPECT_NE(text.find("Wasserinhalt"), std::string::npos) << "the results stay on the sheet";
}

TEST_F(HzReportsTest, ValveRowsAndTheirAvailability) {
  // Set before the first check, so that the refusal below rests on the missing valves and not on
  // the calculation state; the same state later allows the report.
  world_->config.calcState = CHeizungConfig::kDimensioned;
  HzReportPart* pipe = part(heating::kHzRohr);
  segment(0, {pipe});
  path(1, {system_->teilstrecken[0]}, nullptr);
  EXPECT_FALSE(isHzReportAvailable(HzReportKind::kVentile)) << "no valve-bearing component";

  HzReportPart* withReturn = part(heating::kHzWaermeverbraucher);
  // Value 30 names the valve and 31 the return fitting, with settings in 33 and 34 and kv values
  // in 111 and 112. A text in 31 gives the consumer a second row.
  withReturn->texts = {{10, "Raum 1"}, {30, "TV A"}, {31, "RLV B"}, {33, "3"}, {34, "2"}};
  withReturn->floats = {{111, 0.4567f}, {112, 1.2f}};
  HzReportPart* plain = part(heating::kHzWaermeverbraucher);
  // The empty 31 yields no second row, the empty room drops the first line of LAGE, and the unset
  // kv value prints as 0.000.
  plain->texts = {{10, ""}, {30, "TV C"}, {31, ""}, {33, "N"}};
  HzReportPart* valve = part(heating::kHzStrangventil);
  valve->texts = {{32, "STRV"}, {35, "4.5"}};
  HzReportPart* mixer = part(heating::kHzMischventil);
  mixer->texts = {{64, "Mischer"}};
  mixer->doubles = {{91, 2.5}};
  // Valve and mixer lie on both paths but may be listed only once.
  heating::mvkNetTeilstrecke* common = segment(3, {valve, mixer});
  heating::mvkNetTeilstrecke* a = segment(4, {withReturn});
  heating::mvkNetTeilstrecke* b = segment(5, {plain});
  path(2, {common, a}, withReturn);
  path(3, {common, b}, plain);
  EXPECT_TRUE(isHzReportAvailable(HzReportKind::kVentile));

  HzVentilList consumers, controllers, valves, mixers;
  // Four counts components, not rows: two consumers, one valve and one mixer. The consumer with a
  // return fitting counts once although it fills two rows, and the pipe does not count.
  EXPECT_EQ(collectHzVentilInfos(system_, consumers, controllers, valves, mixers), 4);
  ASSERT_EQ(valves.size(), 1u);
  EXPECT_EQ(valves[0].pFliessweg->number, 2) << "listed once, with the first path";

  const CDataTree& header = *filled(HzReportKind::kVentile).GetChildren()[0];
  // Four lists but three groups: without a controller in the network its group is left out, which
  // puts the mixers at index 2.
  ASSERT_EQ(header.GetChildren().size(), 3u);
  const CDataTree& radiators = *header.GetChildren()[0];
  EXPECT_EQ(HzValuesOf(radiators)["LEGENDE"], "Legende: R - Rücklaufverschraubung");
  ASSERT_EQ(radiators.GetChildren().size(), 3u);
  // The return fitting shares the position of its valve with an R added, so the next consumer is 2
  // and not 3. Segments 4 and 5 print as 5 and 6.
  const struct {
    const char *pos, *bez, *kv, *es, *lage;
  } rows[] = {{"1", "TV A", "0.457", "3", "Raum 1\nFließweg-Nr.: 2\nTeilstrecke-Nr.: 5"},
              {"1R", "RLV B", "1.200", "2", "Raum 1\nFließweg-Nr.: 2\nTeilstrecke-Nr.: 5"},
              {"2", "TV C", "0.000", "N", "Fließweg-Nr.: 3\nTeilstrecke-Nr.: 6"}};
  for (size_t i = 0; i < 3; ++i) {
    auto row = HzValuesOf(*radiators.GetChildren()[i]);
    EXPECT_EQ(row["POS"], rows[i].pos);
    EXPECT_EQ(row["BEZ"], rows[i].bez);
    EXPECT_EQ(row["KV"], rows[i].kv);
    EXPECT_EQ(row["ES"], rows[i].es);
    EXPECT_EQ(row["LAGE"], rows[i].lage);
    EXPECT_EQ(row["DN"], "DN 15");
  }
  auto mixing = HzValuesOf(*header.GetChildren()[2]->GetChildren()[0]);
  EXPECT_EQ(HzValuesOf(*header.GetChildren()[2])["TEXT"], "Mischventile");
  EXPECT_EQ(mixing["KV"], "2.500");
  // A mixer row has no ES at all, not an empty one.
  EXPECT_EQ(mixing.count("ES"), 0u);
}

TEST_F(HzReportsTest, PumpRowsAndForms) {
  std::vector<heating::Pumpe*> pumps;
  for (int i = 0; i < 3; ++i) {
    // Real pumps instead of HzReportPart, so they do not pass through part and get no number
    // there. parts_ still owns them.
    parts_.push_back(std::make_unique<heating::Pumpe>("", "Hersteller", "", "", hzPipeList({}, "INSERT")));
    pumps.push_back(static_cast<heating::Pumpe*>(parts_.back().get()));
    system_->pumps.push_back(pumps.back());
  }
  heating::Pumpe& third = *pumps[2];
  third.number = 11;
  third.volumeFlow = 1.23456;
  third.head = 4;
  third.calcValues->temperature = 343.15f;
  // Only the third pump lies in a segment, yet it is row 3, because rows follow the system's pump
  // list. Component 11 and segment 4 print as 12 and 5.
  segment(4, {&third});
  auto row = HzValuesOf(*filled(HzReportKind::kPumpen).GetChildren()[0]->GetChildren()[0]->GetChildren()[2]);
  EXPECT_EQ(row["NR"], "3");
  EXPECT_EQ(row["BEZ"], third.getDisplayName() + "\nBauteil 12, Teilstrecke 5");
  EXPECT_EQ(row["Q"], "1.235");
  EXPECT_EQ(row["DP"], "4.00");
  EXPECT_EQ(row["T"], "70.0");

  for (HzReportKind kind : {HzReportKind::kFormblatt, HzReportKind::kDruckprobe}) {
    // The two forms need no system: both still deliver two nodes with nothing but the program
    // name. The pointer stays null for the check behind the loop.
    network_->currentAnlage = nullptr;
    const CDataTree& form = filled(kind);
    ASSERT_EQ(form.GetChildren().size(), 2u);
    for (const auto& node : form.GetChildren()) {
      ASSERT_EQ(node->GetValues().size(), 1u);
      EXPECT_EQ(node->GetValues()[0].name, "PROGRAM");
      EXPECT_EQ(node->GetValues()[0].value, "Marvek Heizungsrohrnetz");
      EXPECT_TRUE(node->GetChildren().empty());
    }
  }
  // Without a current system a result report stays empty.
  EXPECT_TRUE(filled(HzReportKind::kPumpen).GetChildren().empty());
}

TEST_F(HzReportsTest, TextExportAppendsOnlyForTxtAndCountsOnce) {
  installLayouts();
  HzReportPart* pump = part(heating::kHzPumpe, "P1");
  system_->pumps.push_back(pump);
  segment(0, {pump});
  const std::filesystem::path file = dir_ / "bericht.txt";
  int pages = 5;
  // The format is compared with its case, so "txt" is refused like "XLS". A refusal leaves the
  // counter at 5 and creates no file.
  for (const char* format : {"txt", "XLS"}) {
    EXPECT_FALSE(exportHzReport(HzReportKind::kPumpen, format, file.string(), pages));
    EXPECT_EQ(pages, 5);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  ASSERT_TRUE(exportHzReport(HzReportKind::kPumpen, "TXT", file.string(), pages));
  const int reportPages = getHzPrintEngine(HzReportKind::kPumpen)->GetPageCount();
  ASSERT_GT(reportPages, 0);
  // The export adds its pages to the counter instead of replacing it, so several reports can be
  // counted in one run.
  EXPECT_EQ(pages, 5 + reportPages);
  const std::string once = HzReadAll(file);
  std::vector<std::string> texts;
  EXPECT_NE(once.find("Pumpen"), std::string::npos);
  EXPECT_FALSE(exportHzReport(HzReportKind::kFormblatt, "TXT", file.string(), pages)) << "no text variant";
  ASSERT_TRUE(makeHzReportEntry(HzReportKind::kFliesswege).pfnExport("TXT", file.string(), texts, pages));
  const std::string both = HzReadAll(file);
  // rfind with position 0 matches only at the start, so the first report must stand unchanged
  // ahead of the second.
  EXPECT_EQ(both.rfind(once, 0), 0u) << "the first report stays";
  EXPECT_NE(both.find("Fließwege"), std::string::npos);

  // An unwritable target: nothing written, the counter as handed in.
  const int before = pages;
  EXPECT_FALSE(exportHzReport(HzReportKind::kPumpen, "TXT", dir_ / "missing/x.txt", pages));
  EXPECT_EQ(pages, before);
}

TEST_F(HzReportsTest, EntriesPrintToPdfThroughTheInstalledLayouts) {
  installLayouts();
  world_->config.calcState = CHeizungConfig::kDimensioned;
  HzReportPart* consumer = part(heating::kHzWaermeverbraucher, "HK");
  consumer->texts = {{10, "Raum 2"}, {30, "Thermostatventil"}, {33, "4"}};
  heating::mvkNetTeilstrecke* s = segment(0, {consumer});
  s->calcValues.heatFlow = 1500;
  // The valve and path reports walk the flow paths, so the segment alone would not be enough.
  path(1, {s}, consumer);
  for (HzReportKind kind : {HzReportKind::kBerechnung, HzReportKind::kVentile, HzReportKind::kFliesswegTs,
                            HzReportKind::kDruckprobe}) {
    const PRINTINFO_DATA entry = makeHzReportEntry(kind);
    ASSERT_TRUE(entry.pfnIsAvailable()) << entry.reportName;
    const std::filesystem::path pdf = dir_ / (std::to_string(static_cast<int>(kind)) + ".pdf");
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(pdf.string());
    ui::CPrintInfo info;
    std::vector<std::string> texts;
    int pages = 0;
    // Layout comes first because it fills the tree and yields the page count that the print loop
    // below runs to.
    entry.pfnLayout(dc.get(), &info, texts, pages);
    EXPECT_GE(pages, kind == HzReportKind::kDruckprobe ? 2 : 1) << entry.reportName;
    dc->StartDoc("Bericht");
    for (int page = 1; page <= pages; ++page) {
      dc->StartPage();
      entry.pfnPrintPage(dc.get(), &info, page, page);
      dc->EndPage();
    }
    // The engine lets go of the device before it is destroyed. The device is released before the
    // file size is read, so that the PDF is complete by then.
    getHzPrintEngine(kind)->SetEngineDC(nullptr);
    dc->EndDoc();
    dc.reset();
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u) << entry.reportName;
    // A second fill gives the same tree.
    const size_t nodes = getHzReportTree(kind)->GetChildren().size();
    std::unique_ptr<gfx::DC> again = gfx::DC::CreatePdf(dir_ / "again.pdf");
    entry.pfnLayout(again.get(), &info, texts, pages);
    getHzPrintEngine(kind)->SetEngineDC(nullptr);
    // An equal count shows that the second layout replaced the nodes and did not append to them.
    EXPECT_EQ(getHzReportTree(kind)->GetChildren().size(), nodes);
  }
}

// The desktop's view: the exports object's themes and its completion flag.
class HzReportsDesk : public CVxRnModuleExports {
 public:
  // Stubs for the calls these tests do not use; here only the themes, the calculated flag and the
  // page counter matter.
  bool ChoosePipeSeries(void*, bool, int&, void*) override { return false; }
  int UpdatePipeSettings(void*, int&, int&, std::string&, std::string&) override { return 0; }
  bool ReloadSettings() override { return false; }
  void EditCalcSettings(std::string&) override {}
  void SetCalcSettings(const std::string&) override {}
  void Calculate() override {}
  bool EditLabelSettings() override { return false; }
};

TEST_F(HzReportsTest, TheDesktopOffersNothingBeforeTheCalculationFlag) {
  world_->config.calcState = CHeizungConfig::kDimensioned;
  HzReportPart* pump = part(heating::kHzPumpe, "P1");
  system_->pumps.push_back(pump);
  path(1, {segment(0, {pump})}, nullptr);
  registerReportThemes();
  HzReportsDesk desk;
  CArrayEx<VxRnModule::tMainTheme> themes;
  desk.GetReportThemes(themes);
  std::map<std::string, VxRnModule::tMainTheme::tSubTheme> entries;
  for (int t = 0; t < themes.GetSize(); ++t)
    for (int i = 0; i < themes[t].subThemes.GetSize(); ++i)
      entries[themes[t].subThemes[i].text] = themes[t].subThemes[i];
  // Keyed by title, so nine entries also mean nine different titles. The map's sorting gives
  // offered its fixed order.
  ASSERT_EQ(entries.size(), 9u);
  // Without a device, fill serves as a query: its result tells whether the report is offered.
  auto offered = [&entries] {
    std::vector<std::string> titles;
    for (const auto& [title, entry] : entries)
      if (entry.fill(nullptr, nullptr, entry.engine)) titles.push_back(title);
    return titles;
  };
  // Nothing is offered although the config already says kDimensioned; the desktop's own flag
  // decides first.
  EXPECT_TRUE(offered().empty());
  // Seven of nine: the bill of materials waits for kMaterials, and this network has no component
  // that bears a valve.
  desk.calculated = 1;
  EXPECT_EQ(offered(), (std::vector<std::string>{"Allgemein", "Fließwege", "KfW Hydraulischer Abgleich",
                                                 "Protokoll Druckprobe", "Pumpen", "Teilstrecken",
                                                 "Teilstrecken je Fließweg"}));
  world_->config.calcState = CHeizungConfig::kMaterials;
  EXPECT_EQ(offered().size(), 8u) << "the bill of materials too";

  // Printing through the desktop's entry fills the engine's tree and leaves the pages in the counter.
  installLayouts();
  const auto& pumps = entries.at("Pumpen");
  std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(dir_ / "desk.pdf");
  ui::CPrintInfo info;
  pumps.fill(dc.get(), &info, pumps.engine);
  // Detached before dc goes out of scope, as the engine outlives it.
  pumps.engine->SetEngineDC(nullptr);
  EXPECT_EQ(desk.pageCount, 1);
  EXPECT_EQ(pumps.engine->GetDataPtr(), getHzReportTree(HzReportKind::kPumpen));
  EXPECT_EQ(getHzReportTree(HzReportKind::kPumpen)->GetChildren().size(), 1u);
}

}  // namespace
