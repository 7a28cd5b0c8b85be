/*
 * Checks the circulation reports on pressure losses per segment, pressure losses per flow path and
 * heat balance per flow path. A test builds an installation, then its segments, then the paths
 * over them, because each step takes pointers or references to what the step before made. It
 * writes the operating values straight into the records, runs a fill function and compares the
 * texts in the resulting data tree, so the expected numbers follow from the values entered in the
 * test. The last test takes the same three reports on to PDF and text output.
 */
#include "PotableReportTestSupport.h"

#include "BauteilTypen.h"
#include "CtrString.h"
#include "Format.h"
#include "ModuleHelpers.h"
#include "NetModelHooks.h"
#include "PipeTableObjects.h"
#include "Pumpe.h"
#include "Rohr.h"
#include "ZirkDaten.h"
#include "ZirkTestSupport.h"
#include "ZirkValues.h"
#include "pipetables/InsulationTables.h"

#include <cstdlib>

namespace {

// Circulation installations in the captured network, their segments and flow paths owned here.
class ZirkVerlustReports : public PotableReportTest {
 protected:
  // The two tables get different conductivities, so a pipe's value tells which table was found by
  // name and a mean over both differs from either. The tables stay in the fixture; the
  // registration is just a pointer to them.
  void SetUp() override {
    PotableReportTest::SetUp();
    auto first = std::make_unique<pt::CInsulationTable>();
    first->name = "Mineralwolle";
    first->lambda = 0.035;
    insulation_.AddTable(std::move(first));
    auto second = std::make_unique<pt::CInsulationTable>();
    second->name = "Kautschuk";
    second->lambda = 0.04;
    insulation_.AddTable(std::move(second));
    setInsulationTable(&insulation_);
  }
  // The registered pointer has to go before the fixture and its tables are destroyed, or it would
  // dangle after the test.
  void TearDown() override {
    setInsulationTable(nullptr);
    PotableReportTest::TearDown();
  }

  // Numbers count from 0 here, while the reports show them from 1. The installation lives on the
  // heap, so a reference returned earlier stays valid when a further one is added.
  mvkZirkAnlage& system(int32_t number) {
    auto made = std::make_unique<mvkZirkAnlage>();
    made->number = number;
    network_->zirkAnlagen.push_back(std::move(made));
    return *network_->zirkAnlagen.back();
  }
  // A segment of the installation with its number, size and one pipe of the length (none for 0).
  mvkNetTeilstrecke* segment(mvkZirkAnlage& owner, int32_t number, uint16_t medium, float length = 2,
                             int32_t dn = 15) {
    // A valve stands in for the pipe when the length is 0, so the segment still has a component
    // but no pipe length. The part must be made first: the two lines below reach it as the newest
    // entry of parts_.
    std::vector<mvkNetBauteil*> components{part(length > 0 ? kTwRohr : kTwAbsperrventil)};
    if (length > 0) parts_.back()->length = length;
    parts_.back()->medium = medium;  // the segment takes its components' medium
    mvkNetTeilstrecke* made = addNetTestZirkSegment(owner, segments_, components, medium);
    // Counted from 0; the reports print number + 1, so 4 appears as TS 5.
    made->number = number;
    made->dimension.dn = dn;
    return made;
  }
  // A pipe of the length whose insulation table gives the conductivity.
  Rohr* pipe(float length, const char* insulation, int16_t millimetres, float ambient) {
    std::string key;
    auto entity = std::make_unique<RESBUFCLASS>();
    entity->Add(0, "LINE");
    std::unique_ptr<mvkNetBauteil> made = createRohr("Rohr", key, "", "", std::move(entity));
    // The typed pointer stays good after the move into pipes_, which changes the owner but not the
    // object. The segment built from it later holds just the raw pointer.
    auto* typed = dynamic_cast<Rohr*>(made.get());
    EXPECT_TRUE(typed);
    typed->initType();
    typed->setLength(length);
    typed->insulationKind = insulation;
    typed->insulationCode = millimetres;
    typed->ambientTemperature = ambient;
    pipes_.push_back(std::move(made));
    return typed;
  }
  mvkNetFliessweg* path(mvkZirkAnlage& owner, const std::vector<mvkNetTeilstrecke*>& own,
                        mvkNetTeilstrecke* feeding = nullptr) {
    // The number given comes from the size of paths_, so it runs on across all installations of a
    // test instead of starting again for each. Tests that need another number overwrite it
    // afterwards.
    return addZirkTestPath(owner, paths_, own, feeding);
  }
  // Row 0 is the first child of the table node, which itself sits at {0, 0} and carries table-wide
  // values such as the pressure unit.
  static const CDataTree* row(const char* tree, size_t index) { return node(tree, {0, 0, index}); }
  // A missing table counts as 0 rows, so a test stops at its row count check instead of reading
  // through a null pointer.
  static size_t rowCount(const char* tree) {
    const CDataTree* table = node(tree, {0, 0});
    return table ? table->GetChildren().size() : 0;
  }

  // The entry as the print view reaches it: its pages to PDF, then its text export; each output
  // holds its words.
  void printEntry(int number, const char* name, const std::vector<const char*>& words) {
    // A failed ASSERT below leaves this helper but not the calling test, which goes on to its next
    // entry.
    installLayouts();
    const PotableReportEntry& entry = *potableReportEntry(number);
    ASSERT_TRUE(entry.fill && entry.fillText && entry.isAvailable) << number;
    EXPECT_TRUE(entry.isAvailable()) << number;
    const std::string pdf = folder_.path() + "/" + name + ".pdf";
    ASSERT_GT(printEntryToPdf(entry, pdf, 0), 0);
    // The -layout option keeps the text placed as on the page. The search is for plain substrings,
    // so a word has to come out unbroken in both the PDF text and the export.
    const std::string text = gfxtest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    const std::string txt = folder_.path() + "/" + name + ".txt";
    int pages = 0;
    entry.fillText("TXT", txt, nullptr, &pages);
    EXPECT_GT(pages, 0);
    const std::string written = readReportFile(txt);
    for (const char* word : words) {
      EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
      EXPECT_NE(written.find(word), std::string::npos) << word << "\n" << written;
    }
  }

  // Reached through the pointer registered in SetUp, so it must outlive each fill.
  pt::CInsulationTables insulation_;
  // Owners of what the installations and paths refer to by raw pointer; they keep it alive until
  // the fixture goes.
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments_;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths_;
  std::vector<std::unique_ptr<mvkNetBauteil>> pipes_;
};

// The heading text expected for an installation, from its 0-based number: 0 gives "Nr. 1".
std::string ZirkVerlustSystemName(int number) {
  return formatLangText("Zirkulationsanlage Nr. %d", number + 1);
}

// Segments 0, 4, 6 and 7 go in; TS 5 and 7 come out first and TS 1, the hot water, last. Segment 7
// has lost its record and gets no row. The second installation has no segments but still shows its
// name, which makes five rows.
TEST_F(ZirkVerlustReports, SegmentRowsPerInstallationWithHotWaterAfterCirculation) {
  mvkZirkAnlage& first = system(0);
  mvkNetTeilstrecke* hot = segment(first, 0, kTwWarm);
  mvkNetTeilstrecke* circulation = segment(first, 4, kTwZirkulation, 2, 12);
  mvkNetTeilstrecke* still = segment(first, 6, kTwZirkulation, 0);
  mvkNetTeilstrecke* unrecorded = segment(first, 7, kTwZirkulation);
  unrecorded->zirkRecord.reset();
  system(1);
  ZirkWerte& values = circulation->zirkRecord->betrieb;
  values.massenstrom = 0.01;
  values.dpRohr = 300;
  values.dpEinzelwiderstaende = 40;
  values.dpArmaturen = 100;
  values.dpVentil = 50;
  values.dpGesamt = 490;
  values.tEin = values.tAus = 330;
  circulation->zirkZetaSum = 1.5f;
  // Loss without length: R must come out as 0.0 and not as 80 divided by 0, while RL still shows
  // the 80.
  still->zirkRecord->betrieb.dpRohr = 80;
  int pages = 0;
  ASSERT_TRUE(fillZDruckverlustTs(nullptr, nullptr, nullptr, &pages));
  EXPECT_EQ(value(node("ZDruckverlustTs", {0, 0}), "DRUCK"), "Pa");
  ASSERT_EQ(rowCount("ZDruckverlustTs"), 5u) << "name, two circulation rows, the hot-water row, name";
  EXPECT_EQ(names(row("ZDruckverlustTs", 0)), std::vector<std::string>{"NAME"});
  EXPECT_EQ(value(row("ZDruckverlustTs", 0), "NAME"), ZirkVerlustSystemName(0));
  const CDataTree* sized = row("ZDruckverlustTs", 1);
  // Compares the order of the columns as well as their names.
  EXPECT_EQ(names(sized), (std::vector<std::string>{"TS", "WST", "DN", "MP", "W", "L", "R", "RL", "ZTA", "Z",
                                                    "DPAPP", "DPGES"}));
  // MP is 0.01 * 3600 = 36.0, R is 300 / 2 m = 150.0, and DPAPP joins fittings and valve, 100 + 50
  // = 150.0. W is taken from the record's own velocity function, so this checks the formatting and
  // not the formula.
  const std::vector<std::pair<const char*, std::string>> expected{
      {"TS", "5"},
      {"WST", getZirkLineTypeCode(circulation)},
      {"DN", "12"},
      {"MP", "36.0"},
      {"L", "2.0"},
      {"R", "150.0"},
      {"RL", "300.0"},
      {"ZTA", "1.50"},
      {"Z", "40.0"},
      {"DPAPP", "150.0"},
      {"DPGES", "490.0"},
      {"W", std::string(CStringFormat(
                "%.1f", circulation->zirkRecord->GetGeschwindigkeitBetrieb(circulation->dimension)))}};
  for (const auto& [name, text] : expected) EXPECT_EQ(value(sized, name), text) << name;
  EXPECT_EQ(value(row("ZDruckverlustTs", 2), "TS"), "7");
  EXPECT_EQ(value(row("ZDruckverlustTs", 2), "R"), "0.0") << "length 0";
  EXPECT_EQ(value(row("ZDruckverlustTs", 2), "RL"), "80.0");
  EXPECT_EQ(value(row("ZDruckverlustTs", 3), "TS"), "1");
  EXPECT_EQ(value(row("ZDruckverlustTs", 3), "WST"), getZirkLineTypeCode(hot));
  // Without different codes for the two media, the WST checks above could not tell a hot-water row
  // from a circulation row.
  EXPECT_NE(getZirkLineTypeCode(hot), getZirkLineTypeCode(circulation));
  EXPECT_EQ(value(row("ZDruckverlustTs", 4), "NAME"), ZirkVerlustSystemName(1)) << "no segments, no rows";
}

// One loss of 1234 is shown under four units: unchanged under unit 0, a hundredth under unit 1
// (12.34, shown as 12.3), a thousandth under unit 4 (1.234, shown as 1.2). Under unit 2 the value
// is so small that 0.0 remains.
TEST_F(ZirkVerlustReports, PressuresTakeTheUnitsDecimalsThenOneDecimal) {
  mvkZirkAnlage& only = system(0);
  segment(only, 0, kTwZirkulation)->zirkRecord->betrieb.dpGesamt = 1234;
  struct Case {
    int unit;
    const char* text;
  };
  for (const Case& c : {Case{2, "0.0"}, Case{1, "12.3"}, Case{4, "1.2"}, Case{0, "1234.0"}}) {
    getC1988Config().pressureUnit = c.unit;
    int pages = 0;
    ASSERT_TRUE(fillZDruckverlustTs(nullptr, nullptr, nullptr, &pages));
    EXPECT_EQ(value(node("ZDruckverlustTs", {0, 0}), "DRUCK"), getPressureUnitText(c.unit));
    EXPECT_EQ(value(row("ZDruckverlustTs", 1), "DPGES"), c.text) << "unit " << c.unit;
    // Empties the tree so that row 1 belongs to the next unit's fill and not to this one.
    tree("ZDruckverlustTs").cleanUp();
  }
}

// DPREST is the pump head less the path's total loss: 25000 - 25000 = 0.0 with the pump, 0 - 700 =
// -700.0 without one. A negative remainder is printed as it is, not cut off at zero.
TEST_F(ZirkVerlustReports, FlowPathRowsWithPumpHeadAndRemainder) {
  mvkZirkAnlage& first = system(0);
  mvkNetTeilstrecke* hot = segment(first, 0, kTwWarm, 3);
  std::unique_ptr<mvkNetBauteil> made = createBauteil(kTwPumpe, "Pumpe", "1988", "", "", nullptr);
  auto* pump = dynamic_cast<Pumpe*>(made.get());
  ASSERT_TRUE(pump);
  pipes_.push_back(std::move(made));
  pump->medium = kTwZirkulation;
  pump->head = 2.5;  // m: 25000 Pa without a catalogue pump
  pump->zirkRecord = std::make_unique<ZirkDaten>();
  mvkNetTeilstrecke* withPump = segment(first, 1, kTwZirkulation, 4);
  // Added by hand, since segment() makes a single component. The pump is found through the path's
  // segments; pipes_ stays its owner.
  withPump->bauteile.push_back(pump);
  mvkNetTeilstrecke* plain = segment(first, 2, kTwZirkulation, 5);
  mvkNetFliessweg* balanced = path(first, {withPump}, hot);
  // Replaces the automatic number 1, so FL is shown to come from the path's number and not from
  // its position.
  balanced->number = 3;
  ZirkFliesswegWerte& values = balanced->getCalcRecord()->betrieb;
  values.massenstrom = 0.02;
  values.dpRohr = 20000;
  values.dpEinzelwiderstaende = 2000;
  values.dpArmaturen = 1000;
  values.dpVentil = 2000;
  values.dpGesamt = 25000;
  mvkNetFliessweg* unpumped = path(first, {plain});
  unpumped->getCalcRecord()->betrieb.dpGesamt = 700;
  system(1);
  int pages = 0;
  ASSERT_TRUE(fillZDruckverlustFl(nullptr, nullptr, nullptr, &pages));
  ASSERT_EQ(rowCount("ZDruckverlustFl"), 4u) << "name, two paths, name of the system without paths";
  const CDataTree* first_row = row("ZDruckverlustFl", 1);
  EXPECT_EQ(names(first_row), (std::vector<std::string>{"FL", "L", "MP", "RL", "Z", "DPARM", "DPV", "DPGES",
                                                        "DPPMP", "DPREST"}));
  // L counts the feeding hot-water segment too: 4 + 3 = 7.0. MP is 0.02 * 3600 = 72.0.
  const std::vector<std::pair<const char*, const char*>> expected{
      {"FL", "3"},         {"L", "7.0"},      {"MP", "72.0"},       {"RL", "20000.0"},    {"Z", "2000.0"},
      {"DPARM", "1000.0"}, {"DPV", "2000.0"}, {"DPGES", "25000.0"}, {"DPPMP", "25000.0"}, {"DPREST", "0.0"}};
  for (const auto& [name, text] : expected) EXPECT_EQ(value(first_row, name), text) << name;
  EXPECT_EQ(value(row("ZDruckverlustFl", 2), "DPPMP"), "0.0");
  EXPECT_EQ(value(row("ZDruckverlustFl", 2), "DPREST"), "-700.0");
  EXPECT_EQ(value(row("ZDruckverlustFl", 3), "NAME"), ZirkVerlustSystemName(1));
}

// Two pipes of unequal length in one segment tell a mean weighted by length from a plain one. For
// the surroundings that is (2 * 20 + 6 * 12) / 8 = 14, where the plain mean would be 16.
TEST_F(ZirkVerlustReports, HeatBalanceWeighsThePipesByLength) {
  mvkZirkAnlage& only = system(0);
  Rohr* near = pipe(2, "Kautschuk", 13, 20);
  Rohr* far = pipe(6, "Mineralwolle", 20, 12);
  // Built without segment(), which would make its own single pipe; the record and the entry in the
  // installation therefore have to be added here.
  auto made = makeNetTestSegment({near, far}, kTwZirkulation, 8);
  mvkNetTeilstrecke* circulation = made.get();
  segments_.push_back(std::move(made));
  circulation->dimension.dn = 20;
  circulation->zirkRecord = std::make_unique<ZirkDaten>();
  only.zirkTeilstrecken.push_back(circulation);
  ZirkWerte& values = circulation->zirkRecord->betrieb;
  values.waermestrom = 16;
  values.massenstrom = 0.005;
  values.tEin = 333.15;
  values.tAus = 331.15;
  path(only, {circulation})->number = 4;
  int pages = 0;
  ASSERT_TRUE(fillZWaermebilanz(nullptr, nullptr, nullptr, &pages));
  ASSERT_EQ(rowCount("ZWaermebilanz"), 2u);
  EXPECT_TRUE(node("ZWaermebilanz", {0, 0})->GetValues().empty());
  EXPECT_EQ(names(row("ZWaermebilanz", 0)), std::vector<std::string>{"FLNR"});
  EXPECT_EQ(value(row("ZWaermebilanz", 0), "FLNR"),
            std::string(CStringFormat(CtrString::translate("Fließweg-Nr. %d, %s"), 4,
                                      ZirkVerlustSystemName(0).c_str())));
  const CDataTree* balance = row("ZWaermebilanz", 1);
  EXPECT_EQ(names(balance), (std::vector<std::string>{"TS", "TYP", "DN", "TISO", "TAMB", "LAMBDA", "QM", "L",
                                                      "Q", "MP", "T1", "T2", "DT"}));
  // The circulation segment is walked against its order: the pipe nearer the heater comes last.
  const std::vector<std::pair<const char*, std::string>> expected{
      {"TS", "9"},    {"TYP", getZirkLineTypeCode(circulation)},
      {"DN", "20"},   {"TISO", "13"},
      {"TAMB", "14"}, {"LAMBDA", "0.036"},
      {"QM", "2.0"},  {"L", "8.0"},
      {"Q", "16.0"},  {"MP", "18.0"},
      {"T1", "60.0"}, {"T2", "58.0"},
      {"DT", "2.0"}};
  for (const auto& [name, text] : expected) EXPECT_EQ(value(balance, name), text) << name;
}

// A hot-water segment feeding two paths is listed again under each heading. The path's own
// segments follow it in reverse of the order given, ending at the heater side: {return1, riser1}
// gives TS 2, then 3.
TEST_F(ZirkVerlustReports, SharedHotWaterSegmentUnderEachPathAndAnEmptySegment) {
  mvkZirkAnlage& only = system(0);
  mvkNetTeilstrecke* hot = segment(only, 0, kTwWarm);
  mvkNetTeilstrecke* riser1 = segment(only, 1, kTwZirkulation);
  mvkNetTeilstrecke* return1 = segment(only, 2, kTwZirkulation);
  mvkNetTeilstrecke* riser2 = segment(only, 3, kTwZirkulation, 0);
  riser2->zirkRecord->betrieb.waermestrom = 5;
  path(only, {return1, riser1}, hot);
  path(only, {riser2}, hot);
  int pages = 0;
  ASSERT_TRUE(fillZWaermebilanz(nullptr, nullptr, nullptr, &pages));
  std::vector<std::string> listed;
  for (size_t i = 0; i < rowCount("ZWaermebilanz"); ++i) {
    const CDataTree* r = row("ZWaermebilanz", i);
    // Heading rows carry FLNR and segment rows TS, so one list shows both kinds in order.
    listed.push_back(has(r, "FLNR") ? value(r, "FLNR") : value(r, "TS"));
  }
  const std::string name = ZirkVerlustSystemName(0);
  const std::string heading1 = CStringFormat(CtrString::translate("Fließweg-Nr. %d, %s"), 1, name.c_str());
  const std::string heading2 = CStringFormat(CtrString::translate("Fließweg-Nr. %d, %s"), 2, name.c_str());
  EXPECT_EQ(listed, (std::vector<std::string>{heading1, "1", "2", "3", heading2, "1", "4"}));
  // Row 6 is TS 4, the last one, with a heat flow of 5 but no pipe. QM and LAMBDA, which are
  // divided by length, must fall back to zero.
  const CDataTree* empty = row("ZWaermebilanz", 6);
  EXPECT_EQ(value(empty, "LAMBDA"), "0.000");
  EXPECT_EQ(value(empty, "QM"), "0.0");
  EXPECT_EQ(value(empty, "L"), "0.0");
  EXPECT_EQ(value(empty, "TAMB"), "-") << "no pipe length, no surroundings";
}

// The losses 4321 and 5678 differ, so each report is seen to print its own value. The path has no
// pump, hence the remainder of -5678.0. The word lists hold raw pointers into name, which must
// live until the last call that uses it.
TEST_F(ZirkVerlustReports, TheRegisteredEntriesPrintToPdfAndToText) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no poppler tools";
  mvkZirkAnlage& only = system(0);
  mvkNetTeilstrecke* hot = segment(only, 0, kTwWarm);
  mvkNetTeilstrecke* back = segment(only, 1, kTwZirkulation);
  back->zirkRecord->betrieb.dpGesamt = 4321;
  back->zirkRecord->betrieb.waermestrom = 37.5;
  path(only, {back}, hot)->getCalcRecord()->betrieb.dpGesamt = 5678;
  const std::string name = ZirkVerlustSystemName(0);
  printEntry(11, "teilstrecken", {"Teilstrecken-Druckverluste", name.c_str(), "4321.0"});
  printEntry(10, "fliesswege", {"Fließweg-Druckverluste", name.c_str(), "5678.0", "-5678.0"});
  printEntry(12, "waermebilanz", {"Wärmebilanz", "Fließweg-Nr. 1", "37.5"});
}

}  // namespace
