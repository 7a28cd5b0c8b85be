/*
 * Checks the circulation report by putting systems with fixed figures into the captured network
 * and reading back the data tree that fillZirkulation builds from them. The tree has one header
 * node, and under it one child per system with named text values. Because the figures are written
 * by hand, the tests cover formatting and the choice of lines, not the calculation. The last test
 * goes through the registered report entry instead and searches the printed PDF and text file.
 * Configuration, network and report tree are shared state, so they are set or emptied before a
 * fill.
 */
#include "PotableReportTestSupport.h"

#include "MarvekLib.h"
#include "PrintEngine.h"
#include "ZirkAnlage.h"
#include "gfx/DC.h"
#include "ui/PrintInfo.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Circulation systems of the captured network with the summary the calculation left on them.
class ZirkulationReportFill : public PotableReportTest {
 protected:
  void SetUp() override {
    PotableReportTest::SetUp();
    initLanguage(0, "de");
    C1988Config& config = getC1988Config();
    config.vZirk = 0.5;
    config.zirkDnMin = 12;
    config.tempHotWater = 333.15;
    config.dtZirk = 5;
    config.tempHotWaterTh = 343.15;
    config.dtZirkTh = 4;
    config.inlinerZirkulation = 0;
  }
  // A system of the counts given (flow paths numbered from 1), its summary as the calculation left it.
  mvkZirkAnlage& system(int paths, int segments, int components, int pumps, int valves) {
    // The network owns the system, while paths_ and segments_ own what it points to, so these
    // outlive a zirkAnlagen.clear() within a test. The returned reference stays valid when further
    // systems are added, because the list holds pointers.
    network_->zirkAnlagen.push_back(std::make_unique<mvkZirkAnlage>());
    mvkZirkAnlage& made = *network_->zirkAnlagen.back();
    // Counted from 0; the report prints it one higher, so the first system appears as
    // "Zirkulationsanlage Nr. 1".
    made.number = static_cast<int32_t>(network_->zirkAnlagen.size()) - 1;
    for (int i = 0; i < paths; ++i) {
      paths_.push_back(std::make_unique<mvkNetFliessweg>());
      paths_.back()->number = i + 1;
      made.zirkFliesswege.push_back(paths_.back().get());
    }
    for (int i = 0; i < segments; ++i) {
      segments_.push_back(std::make_unique<mvkNetTeilstrecke>());
      made.zirkTeilstrecken.push_back(segments_.back().get());
    }
    for (int i = 0; i < components; ++i) made.zirkBauteile.push_back(part(kTwRohr));
    for (int i = 0; i < pumps; ++i) made.pumpen.push_back(part(kTwPumpe));
    for (int i = 0; i < valves; ++i) made.strangventile.push_back(part(kTwStrangventil));
    ZirkKennzahlen& figures = made.kennzahlen;
    // The values are chosen to show rounding and sums: 180.4 prints as 180 W and 250.6 as 251 W,
    // the lengths 8.25 + 4.25 print as 12.5 m, and the volumes 0.002 + 0.003 m³ as 5.0 litres.
    figures.heatFlow = 180.4;
    figures.heatFlowDesinfektion = 250.6;
    figures.zirkLength = 8.25;
    figures.hotLength = 4.25;
    figures.zirkVolume = 0.002;
    figures.hotVolume = 0.003;
    figures.minPathLength = 10;
    figures.maxPathLength = 14.5f;
    figures.minSize = 12;
    figures.maxSize = 20;
    figures.checkValveCount = 3;
    return made;
  }
  mvkNetFliessweg* pathOf(mvkZirkAnlage& made, int number) { return made.zirkFliesswege[number - 1]; }
  // Empties the tree first, so that a test can fill it repeatedly without finding the nodes of an
  // earlier run. Returns the header node; the page count is required by the call but not looked
  // at.
  const CDataTree* fill() {
    tree("Zirkulation").cleanUp();
    int pages = 0;
    fillZirkulation(nullptr, nullptr, nullptr, &pages);
    return node("Zirkulation", {0});
  }
  // Fills the tree anew on each call, so changes to a system made beforehand are seen. An index
  // without a system gives null instead of reading past the children.
  const CDataTree* systemNode(size_t index) {
    const CDataTree* header = fill();
    return header && index < header->GetChildren().size() ? header->GetChildren()[index].get() : nullptr;
  }

  std::vector<std::unique_ptr<mvkNetFliessweg>> paths_;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments_;
};

TEST_F(ZirkulationReportFill, WithoutSystemsOnlyTheProgramEntry) {
  const CDataTree* header = fill();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(names(header), (std::vector<std::string>{"PROGRAM"}));
  EXPECT_TRUE(header->GetChildren().empty());
}

TEST_F(ZirkulationReportFill, SystemValuesInTheirOrder) {
  mvkZirkAnlage& made = system(5, 2, 7, 1, 2);
  made.kennzahlen.worstPath = pathOf(made, 3);
  system(1, 1, 1, 0, 0);
  const CDataTree* header = fill();
  ASSERT_EQ(header->GetChildren().size(), 2u);
  const CDataTree* n = header->GetChildren()[0].get();
  EXPECT_EQ(names(n), (std::vector<std::string>{"ANLAGE", "ZULW", "MINDIM", "TEMP", "ZULTEMPDIFF", "1",
                                                "TEMP2", "ZULTEMPDIFF2", "3", "FLUNG", "FL", "TS", "BT",
                                                "SPEZBT", "L2", "L22", "L33", "VOLUMEN"}));
  const std::string celsius = getUnitText("°C", true);
  EXPECT_EQ(value(n, "ANLAGE"), "Zirkulationsanlage Nr. 1");
  EXPECT_EQ(value(n, "ZULW"), std::string("0.50 ") + getUnitText("m/s", true));
  EXPECT_EQ(value(n, "MINDIM"), "12");
  EXPECT_EQ(value(n, "TEMP"), "60.0 " + celsius);
  EXPECT_EQ(value(n, "ZULTEMPDIFF"), "5.0 " + celsius);
  // The second temperature is the hot-water temperature less the permitted difference: 60 - 5 = 55
  // here, and 70 - 4 = 66 in the disinfection line below. The configuration holds the first ones
  // in kelvin, 333.15 and 343.15.
  EXPECT_EQ(value(n, "1"), "Wärmestrom über Rohrwandung mit 60.0/55.0°C:  Q = 180 W");
  EXPECT_EQ(value(n, "TEMP2"), "70.0 " + celsius);
  EXPECT_EQ(value(n, "ZULTEMPDIFF2"), "4.0 " + celsius);
  EXPECT_EQ(value(n, "3"), "Wärmestrom über Rohrwandung mit 70.0/66.0°C:  Q = 251 W");
  EXPECT_EQ(value(n, "FLUNG"), "Fließweg Nr.3");
  EXPECT_EQ(value(n, "FL"), "- 5 Fließwege");
  EXPECT_EQ(value(n, "TS"), "- 2 Teilstrecken");
  EXPECT_EQ(value(n, "BT"), "- 7 Bauteile");
  EXPECT_EQ(value(n, "SPEZBT"),
            "- Anzahl Pumpen: 1 \n- Anzahl Strangregulierventile: 2\n- Anzahl Rückflussvehinderer: 3");
  EXPECT_EQ(value(n, "L2"), "- WW und Zirkulation:     12.5 m");
  EXPECT_EQ(value(n, "L22"), "- von 10.0 bis 14.5 m");
  EXPECT_EQ(value(n, "L33"), "- von DN 12 bis DN 20");
  EXPECT_EQ(value(n, "VOLUMEN"), "- Volumen (WW/Z): 5.0 Liter / Volumen (Z): 2.0 Liter");
  EXPECT_EQ(value(header->GetChildren()[1].get(), "ANLAGE"), "Zirkulationsanlage Nr. 2");
}

TEST_F(ZirkulationReportFill, DecisiveFlowPaths) {
  struct Case {
    int regular;
    int disinfection;
    const char* flung;
  };
  // 0 stands for no worst path. The disinfection path is appended to the regular one and does not
  // appear by itself, so {0, 5} still gives "-".
  const Case cases[] = {
      {0, 0, "-"},
      {0, 5, "-"},
      {3, 0, "Fließweg Nr.3"},
      {3, 5, "Fließweg Nr.3/ Nr.5 (th. Desinfektion)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flung);
    network_->zirkAnlagen.clear();
    mvkZirkAnlage& made = system(5, 1, 1, 0, 0);
    made.kennzahlen.worstPath = c.regular ? pathOf(made, c.regular) : nullptr;
    made.kennzahlen.worstPathDesinfektion = c.disinfection ? pathOf(made, c.disinfection) : nullptr;
    EXPECT_EQ(value(systemNode(0), "FLUNG"), c.flung);
  }
}

TEST_F(ZirkulationReportFill, SpecialComponentsNamePipeInPipeOnlyWhenSwitchedOnAndPresent) {
  struct Case {
    int inliner;
    int32_t count;
    int lines;
  };
  // Pumps, riser valves and check valves make three lines, even where a count is 0. The fourth
  // needs both the switch and a count above 0, which just {1, 2} has.
  const Case cases[] = {{0, 0, 3}, {0, 2, 3}, {1, 0, 3}, {1, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inliner * 10 + c.count);
    network_->zirkAnlagen.clear();
    getC1988Config().inlinerZirkulation = c.inliner;
    system(1, 1, 1, 2, 0).kennzahlen.inlinerCount = c.count;
    const std::string text = value(systemNode(0), "SPEZBT");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, c.lines) << text;
    if (c.lines == 4) {
      EXPECT_EQ(text.substr(text.rfind('\n') + 1), "- Anzahl Rohr-in-Rohr Systeme: 2");
    }
  }
}

TEST_F(ZirkulationReportFill, ASystemWithoutFlowPathsPrintsNoLengthExtremes) {
  mvkZirkAnlage& made = system(0, 1, 1, 0, 0);
  // These are the start values of the search for extremes, left over when there is no flow path.
  // The report must turn the huge minimum into 0.0, unlike the text summary, which prints it; the
  // tiny maximum comes out as 0.0 at one decimal.
  made.kennzahlen.minPathLength = std::numeric_limits<float>::max();
  made.kennzahlen.maxPathLength = std::numeric_limits<float>::min();
  EXPECT_EQ(value(systemNode(0), "L22"), "- von 0.0 bis 0.0 m");
}

TEST_F(ZirkulationReportFill, AvailableFromTheSizingWithASystem) {
  // Three conditions are taken away one at a time: no system yet, then a calculation level of only
  // kPeakFlows, then a set chart print flag. The level goes back to kSized before the last check,
  // so that the flag alone decides there.
  EXPECT_FALSE(isZirkulationAvailable());
  system(1, 1, 1, 0, 0);
  EXPECT_TRUE(isZirkulationAvailable());
  getC1988Config().calcLevel = C1988Config::kPeakFlows;
  EXPECT_FALSE(isZirkulationAvailable());
  getC1988Config().calcLevel = C1988Config::kSized;
  chartPrintFlag() = 1;
  EXPECT_FALSE(isZirkulationAvailable());
}

// Through its registered entry, as the print view reaches it: to PDF and to text.
TEST_F(ZirkulationReportFill, TheRegisteredEntryPrintsToPdfAndToText) {
  // The PDF can only be searched after pdftotext has turned it into text, so the test is skipped
  // where that tool is not installed.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no poppler tools";
  installLayouts();
  mvkZirkAnlage& made = system(5, 2, 7, 1, 2);
  made.kennzahlen.worstPath = pathOf(made, 3);
  made.kennzahlen.worstPathDesinfektion = pathOf(made, 5);
  const PotableReportEntry& entry = *potableReportEntry(9);
  ASSERT_TRUE(entry.fill && entry.fillText && entry.isAvailable && entry.isAvailable());
  EXPECT_EQ(entry.getEngine(), getPrintEngineZirkulation());
  const std::string pdf = folder_.path() + "/zirkulation.pdf";
  ASSERT_GT(printEntryToPdf(entry, pdf), 0);
  // The -layout option keeps text of one printed line together, which the search for whole phrases
  // needs.
  const std::string text = gfxtest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  for (const char* word :
       {"Zirkulation - Allgemein", "Zirkulationsanlage Nr. 1", "Fließweg Nr.3/ Nr.5 (th. Desinfektion)",
        "- Anzahl Rückflussvehinderer: 3", "- Volumen (WW/Z): 5.0 Liter / Volumen (Z): 2.0 Liter"})
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
  const std::string txt = folder_.path() + "/zirkulation.txt";
  int pages = 0;
  entry.fillText("TXT", txt, nullptr, &pages);
  EXPECT_GT(pages, 0);
  const std::string written = readReportFile(txt);
  for (const char* word :
       {"Zirkulationsanlage Nr. 1", "- Anzahl Pumpen: 1", "- Anzahl Strangregulierventile: 2",
        "- WW und Zirkulation:     12.5 m", "Ungünstigster Fließweg:"})
    EXPECT_NE(written.find(word), std::string::npos) << word << "\n" << written;
  // With this environment variable naming a folder, both outputs are kept there for viewing.
  // Overwriting is asked for because copy_file otherwise fails on a file left by an earlier run.
  if (const char* keep = std::getenv("MVK_REPORT_PDFS")) {
    std::filesystem::copy_file(pdf, std::string(keep) + "/zirkulation.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(txt, std::string(keep) + "/zirkulation.txt",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
