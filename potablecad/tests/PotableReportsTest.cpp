/*
 * Fills the report trees of the potable-water printouts from small networks built by hand and
 * reads the results back by value name, which pins the texts, number formats and row choices. No
 * calculation runs, so each test sets the pressures, losses and flows that a fill should read.
 * Where a fixture has its own fill helper, that helper clears the tree first, because nodes are
 * found by child index. Fills mostly get a null device context and then write data without laying
 * out pages. The base fixture saves the configuration and drops the network afterwards, so tests
 * may change both freely.
 */
#include "PotableReportTestSupport.h"

#include "ComponentTestSupport.h"
#include "Hausanschluss.h"
#include "ModuleHelpers.h"
#include "PrintEngine.h"
#include "RohrTestSupport.h"
#include "Verbraucher.h"
#include "ZirkAnlage.h"
#include "gfx/DC.h"
#include "ui/PrintInfo.h"

#include <limits>

namespace {

// rfind with position 0 can only match at the very start, so this is a prefix test that does not
// search the rest of a long text.
bool reportTextStartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

// The calculation printout: general node 0, summary node 1, table node 2.
class TwBerechnungFill : public PotableReportTest {
 protected:
  // A cold path of 12.34 m ending at a wash basin; optionally a hot path.
  mvkNetFliessweg* coldPath(float supply = 200000) {
    // The empty component list makes segment() insert one pipe of 12.34 m, which path() then adds
    // up as the path's length.
    mvkNetTeilstrecke* s = segment(0, {}, 12.34f);
    s->calcRecord.frictionLoss = 1000;
    mvkNetFliessweg* made = path(3, {s}, part(kTwVerbraucher, "Waschtisch"));
    made->calcRecord.supplyPressure = supply;
    made->calcRecord.minFlowPressure = 100000;
    // The fill takes the decisive path and the total length from here. The total of 14.34 m
    // differs from the path's 12.34 m, so value 8 (14.3 m) cannot be mistaken for value 26 (12.3).
    network_->summen.worstCold = made;
    network_->summen.totalLength = 14.34f;
    return made;
  }
  // Medium 2 marks both the segment and the path as hot. No minimum flow pressure is set, and the
  // path reaches the printout only through worstHot.
  mvkNetFliessweg* hotPath(float supply) {
    mvkNetFliessweg* made = path(4, {segment(1, {}, 2.0f, 2)}, part(kTwVerbraucher, "Dusche"), 2);
    made->calcRecord.supplyPressure = supply;
    network_->summen.worstHot = made;
    return made;
  }
  // Returns the summary node, which lives inside the tree. The next call clears the tree, so a
  // pointer kept from an earlier fill has to be fetched again.
  const CDataTree* fill() {
    int pages = -1;
    tree("TW_Berechnung").cleanUp();
    fillTwBerechnung(nullptr, nullptr, nullptr, &pages);
    return node("TW_Berechnung", {1});
  }
};

// Only worstCold is set, so every value of the hot block must be missing altogether rather than be
// printed as zero. The lone supply pressure carries the key of its line type in front.
TEST_F(TwBerechnungFill, WithoutHotWaterOnlyTheColdPathIsBalancedAndListed) {
  coldPath();
  const CDataTree* summary = fill();
  EXPECT_EQ(value(node("TW_Berechnung", {0}), "PMINV"), getLineTypeKey(1) + ":200000 Pa");
  EXPECT_TRUE(has(summary, "TW"));
  EXPECT_FALSE(has(summary, "TWW"));
  for (int n = 28; n <= 44; ++n) EXPECT_FALSE(has(summary, std::to_string(n))) << n;
  EXPECT_FALSE(has(summary, "13"));
  // The supply pressure of 200000 Pa less the minimum flow pressure of 100000 Pa leaves 100000 Pa.
  // Spread over 12.34 m that is 8103.7 Pa/m, rounded to 8104 in value 27.
  EXPECT_EQ(value(summary, "11"), "200000");
  EXPECT_EQ(value(summary, "20"), "100000");
  EXPECT_EQ(value(summary, "25"), "100000");
  // One decimal, padded on the left to six characters: two blanks and 12.3.
  EXPECT_EQ(value(summary, "26"), "  12.3");
  EXPECT_EQ(value(summary, "27"), "8104");  // 100000 Pa over 12.34 m
  EXPECT_TRUE(reportTextStartsWith(value(summary, "TW"), "TW: Waschtisch, Fließweg 3\nTS-Nr"))
      << value(summary, "TW");
  // Rows are found by position, so index 4 is the last of the three sums. Its RL is the 100000 Pa
  // left over minus the 1000 Pa of friction set in coldPath().
  const CDataTree* table = node("TW_Berechnung", {2, 0});
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetChildren().size(), 6u);  // heading, one segment, three sums, empty row
  EXPECT_EQ(value(table->GetChildren()[0].get(), "TEXT"), "Fließweg TW:");
  EXPECT_EQ(value(table->GetChildren()[1].get(), "L"), "12.34");
  EXPECT_EQ(value(table->GetChildren()[4].get(), "RL"), "99000");  // remainder less friction
}

// One figure holds for both media here, so the line type in front of it, present in the cold-only
// test, has to drop out.
TEST_F(TwBerechnungFill, EqualSupplyPressuresNameNoLineType) {
  coldPath(150000);
  hotPath(150000);
  fill();
  EXPECT_EQ(value(node("TW_Berechnung", {0}), "PMINV"), "150000 Pa");
  // Value 43 is the length of the hot path, 2.0 m, and unlike value 26 it is not padded in this
  // printout.
  EXPECT_EQ(value(node("TW_Berechnung", {1}), "43"), "2.0");
}

// Both rounds use the same network and the same connection unit, so only the method can make the
// note appear or vanish.
TEST_F(TwBerechnungFill, TheNoteAfterTheWaterMeterOnlyWithTheEuropeanMethod) {
  auto house = makeComponent<Hausanschluss>(kTwHausanschluss);
  house->connectionUnit = 1;
  mvkNetFliessweg* cold = coldPath();
  mvkNetTeilstrecke* first = segment(5, {house.get()});
  // The segment goes in front of the pipe made by coldPath(), so the path begins at the house
  // connection. It holds nothing else, since segment() adds no pipe when it gets a component and
  // no length.
  cold->teilstrecken.insert(cold->teilstrecken.begin(), first);
  for (auto [method, note] : {std::pair{C1988Config::kDin1988_300, true}, {C1988Config::kDin1988_3, false}}) {
    getC1988Config().method = method;
    fill();
    EXPECT_EQ(value(node("TW_Berechnung", {0}), "PMINV").find("(Mindestdruck nach Wasserzähler)") !=
                  std::string::npos,
              note)
        << method;
  }
}

// Walks through three stages on one network: no tolerance and no circulation, then both, then the
// methods that need no loss coefficients. Each stage fills anew, because the texts are written at
// fill time.
TEST_F(TwBerechnungFill, ConditionsCirculationAndLossCoefficientTexts) {
  coldPath();
  const CDataTree* summary = fill();
  EXPECT_TRUE(reportTextStartsWith(
      value(node("TW_Berechnung", {0}), "TEXT"),
      "Mindestfließdruck darf nicht unterschritten werden.\nMedium: Trinkwasser\nTemperatur:"));
  for (const char* name : {"4", "5", "6"}) EXPECT_EQ(value(summary, name), "-");
  EXPECT_FALSE(has(summary, "8a"));
  EXPECT_FALSE(has(summary, "9a"));
  EXPECT_EQ(value(summary, "8"), "14.3 m");
  EXPECT_EQ(value(summary, "10"), "DN 0");

  getC1988Config().pMinTol = 5000;
  auto system = std::make_unique<mvkZirkAnlage>();
  // The entry is null, so the fill must manage with the list and the key figures and may not look
  // into the path itself.
  system->zirkFliesswege.push_back(nullptr);
  system->kennzahlen.zirkLength = 2.5;
  network_->zirkAnlagen.push_back(std::move(system));
  summary = fill();
  EXPECT_TRUE(reportTextStartsWith(value(node("TW_Berechnung", {0}), "TEXT"),
                                   "Mindestfließdruck darf bis zu 5000 Pa unterschritten werden.\n"));
  // The circulation length is added to the network's total: 14.34 m + 2.5 m = 16.84 m, printed as
  // 16.8 m. Value 8a then names the circulation's share, and it is left out when there is none.
  EXPECT_EQ(value(summary, "8"), "16.8 m");
  EXPECT_EQ(value(summary, "4"), "1");
  EXPECT_EQ(value(summary, "5"), "0");
  EXPECT_EQ(value(summary, "8a"), "Davon 2.5 m Zirkulation");

  for (int method : {C1988Config::kDin1988_3, C1988Config::kVewin, C1988Config::kNone}) {
    getC1988Config().method = method;
    EXPECT_EQ(value(fill(), "ZETA"), "Bei dem Verfahren sind keine Angaben erforderlich.") << method;
  }
}

// Each pipe series is listed with the roughness of its table, the one its pipes are calculated with.
TEST_F(TwBerechnungFill, TheSeriesAreListedWithTheirRoughness) {
  // The pipe with the series sits in a segment that belongs to no flow path, yet its series is
  // listed. The list is therefore drawn from the network's segments and not from the decisive
  // path.
  coldPath();
  std::unique_ptr<pt::CPipeSeries> steel = makeNetTestCopperTable();
  steel->displayName = "Gewinderohr";
  steel->roughness = 0.045f;
  std::unique_ptr<Rohr> pipe = makeTestRohr(20);
  // The pipe only points to the table, so steel has to live at least until the fill is done.
  pipe->pipeTable = steel.get();
  segment(1, {pipe.get()});
  EXPECT_EQ(value(fill(), "ZETA"),
            "Gewinderohr, k = 0.045 mm, Widerstandsbeiwerte: Metall-Rohrsysteme (CU, Rg, Fe)");
}

TEST_F(TwBerechnungFill, APathOfNoLengthHasNoGradient) {
  // A component without a length keeps segment() from adding a pipe, so the path is 0 m long. The
  // gradient would divide 5000 Pa by zero, and the fill has to print 0 instead.
  mvkNetFliessweg* cold = path(1, {segment(0, {part(kTwVerbraucher)})}, part(kTwVerbraucher));
  cold->calcRecord.supplyPressure = 5000;
  network_->summen.worstCold = cold;
  const CDataTree* summary = fill();
  EXPECT_EQ(value(summary, "27"), "0");
  EXPECT_EQ(value(node("TW_Berechnung", {2, 0, 1}), "WST"), "-");
}

// The printout's nodes are addressed by index, so all three must exist even when neither worstCold
// nor worstHot is set. The table is then present but empty, and the pressure reads 0 Pa without a
// line type.
TEST_F(TwBerechnungFill, WithoutDecisivePathsTheFillStillWritesItsThreeNodes) {
  fill();
  EXPECT_EQ(tree("TW_Berechnung").GetChildren().size(), 3u);
  EXPECT_EQ(value(node("TW_Berechnung", {0}), "PMINV"), "0 Pa");
  EXPECT_TRUE(node("TW_Berechnung", {2, 0})->GetChildren().empty());
}

// The flow-path printout: draw-off table {0, 0}, balance table {1, 0}.
class TwFliesswegeFill : public PotableReportTest {
 protected:
  void fill() {
    int pages = -1;
    tree("TW_Fliesswege").cleanUp();
    fillTwFliesswege(nullptr, nullptr, nullptr, &pages);
  }
  // Goes straight through the node found, so it may be called only after a fill that wrote the
  // table.
  size_t rows(size_t table) { return node("TW_Fliesswege", {table, 0})->GetChildren().size(); }
  const CDataTree* row(size_t table, size_t i) { return node("TW_Fliesswege", {table, 0, i}); }
};

// The draw-off table lists fittings and the balance table lists paths. Paths 7 and 8 end at the
// same wash basin, which gives one fitting row, numbered 7 after the first path, but two balance
// rows.
TEST_F(TwFliesswegeFill, EachFittingOnceWithItsFirstPathAndEveryPathBalanced) {
  NetTestBauteil* sink = part(kTwVerbraucher, "Waschtisch");
  mvkNetTeilstrecke* toSink = segment(1, {sink});
  path(7, {segment(0, {}, 1.0f), toSink}, sink);
  path(8, {toSink}, sink);
  NetTestBauteil* outlet = part(kTwStrangausgang, "Strangausgang");
  mvkNetTeilstrecke* outletSegment = segment(2, {outlet}, 1.0f);
  // Path 9 ends at a riser outlet on sub-net level 1. It is balanced like the others, but the
  // outlet is no draw-off fitting and gets no row in the first table.
  outletSegment->subNetLevel = 1;
  path(9, {outletSegment}, outlet);
  // A path that ends at a kTwAbschluss or at no component at all appears in neither table, so
  // paths 10 and 11 are missing and three balance rows remain.
  path(10, {segment(3, {}, 1.0f)}, part(kTwAbschluss));
  path(11, {segment(4, {}, 1.0f)}, nullptr);
  fill();
  ASSERT_EQ(rows(0), 1u);
  EXPECT_EQ(value(row(0, 0), "NR"), "7");
  EXPECT_EQ(value(row(0, 0), "BEZ"), "Waschtisch");
  ASSERT_EQ(rows(1), 3u);
  EXPECT_EQ(value(row(1, 0), "NR"), "7");
  EXPECT_EQ(value(row(1, 1), "NR"), "8");
  EXPECT_EQ(value(row(1, 2), "NR"), "9");
  EXPECT_EQ(value(node("TW_Fliesswege", {0, 0}), "DRUCK"), "Pa");
  fill();  // the marks of the last fill do not hide the fitting
  EXPECT_EQ(rows(0), 1u);
}

// The name lists are compared in order, so a moved column fails as well as a missing one. The
// second fitting has no minimum size, and its DN is then left out of the row instead of being
// written as 0.
TEST_F(TwFliesswegeFill, TheMethodChoosesTheFlowColumnsAndTheSizeOnlyWhenAnswered) {
  NetTestBauteil* sink = part(kTwVerbraucher, "Waschtisch");
  sink->minSize = 15;
  NetTestBauteil* plain = part(kTwVerbraucher, "Ausguss");
  path(1, {segment(0, {sink}, 1.0f)}, sink);
  path(2, {segment(1, {plain}, 1.0f)}, plain);
  const std::vector<std::string> din{"NR", "BEZ", "QKW", "QWW", "QKD", "QWD", "DN", "PMIN"};
  const std::vector<std::string> vewin{"NR", "BEZ", "TEK", "TEW", "SE", "CV", "BSH", "DN", "PMIN"};
  fill();
  EXPECT_EQ(names(row(0, 0)), din);
  EXPECT_EQ(value(row(0, 0), "DN"), "15");
  EXPECT_FALSE(has(row(0, 1), "DN"));
  getC1988Config().method = C1988Config::kVewin;
  fill();
  EXPECT_EQ(names(row(0, 0)), vewin);
  getC1988Config().method = C1988Config::kNone;
  fill();
  EXPECT_EQ(names(row(0, 0)), (std::vector<std::string>{"NR", "BEZ", "DN", "PMIN"}));
  // Without a method there is no layout to print: no pages, but the data are written.
  installLayouts();
  std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(folder_.path() + "/ohne.pdf");
  ui::CPrintInfo info;
  // Starts at -1 so that the expected 0 must have been written by the fill.
  int pages = -1;
  fillTwFliesswege(dc.get(), &info, nullptr, &pages);
  // The engine is shared and outlives this test, so it must let go of the device context before dc
  // is destroyed.
  getPrintEngineTwFliesswege()->SetEngineDC(nullptr);
  EXPECT_EQ(pages, 0);
  EXPECT_EQ(rows(0), 2u);
}

// The segment printouts: table {0, 0}, rows below it.
class TwTeilstreckenFill : public PotableReportTest {
 protected:
  // Passes on the result of the fill, which is false when the method has no segment printout.
  bool fill(int* pages) {
    tree("TW_Teilstrecken").cleanUp();
    return fillTeilstreckenByMethod(nullptr, nullptr, nullptr, pages);
  }
  const CDataTree* table() { return node("TW_Teilstrecken", {0, 0}); }
  const CDataTree* row(size_t i) { return node("TW_Teilstrecken", {0, 0, i}); }
};

// The headings are values of the table node, so one layout can serve several methods. Filling
// twice in one test also shows that the second method's headings replace the first's.
TEST_F(TwTeilstreckenFill, HeadingsFollowTheMethod) {
  segment(0, {}, 1.0f);
  int pages = 0;
  getC1988Config().method = C1988Config::kSvgw;
  fill(&pages);
  EXPECT_EQ(value(table(), "QR_HEADER"), "Q<sub>T</sub>");
  EXPECT_EQ(value(table(), "QS_HEADER"), "Q<sub>D</sub>");
  getC1988Config().method = C1988Config::kDin1988_3;
  fill(&pages);
  EXPECT_EQ(value(table(), "QR_HEADER"), "\u03a3Q<sub>r</sub>");
  EXPECT_EQ(value(table(), "QS_HEADER"), "Q<sub>s</sub>");
}

// Losses and velocity are set negative and must print as magnitudes, while the zeta sum keeps its
// sign. Over 10 m, friction of 500 Pa gives R = 50, and 500 + 20 gives DPG = 520. The peak flow of
// 0.0005 is printed times 1000, as 0.50.
TEST_F(TwTeilstreckenFill, RowsShowMagnitudesNotesAndDrawOffSegments) {
  mvkNetTeilstrecke* main = segment(0, {}, 10.0f);
  main->calcRecord.frictionLoss = -500;
  main->calcRecord.singleLoss = -20;
  main->calcRecord.zetaSum = -1.5f;
  main->calcRecord.velocity = -0.8f;
  main->calcRecord.peakFlow = 0.0005;
  std::vector<mvkNetTeilstrecke*> children;
  // Segment numbers count from 0 in the model and from 1 in print, so 4, 5 and 8 appear as 5, 6
  // and 9 in the notes.
  for (int number : {4, 5, 8}) children.push_back(segment(number, {}, 1.0f));
  main->children.assign(children.begin(), children.end());
  children[0]->children = {children[1]};
  // With a single child, the child's flag decides on the note. Segment 4 leads to the flagged
  // segment 5 and reads as a connection to 6, while segment 5 leads to the unflagged segment 8 and
  // gets no note.
  children[1]->workFlag = 1;
  children[0]->workFlag = 0;
  children[1]->children = {children[2]};
  children[2]->workFlag = 0;
  // This segment has no pipe and no flow. The values that depend on them become a dash, and R
  // becomes 0 instead of a division by zero length.
  mvkNetTeilstrecke* tap = segment(9, {part(kTwVerbraucher, "Waschtisch")});
  int pages = 0;
  fill(&pages);
  ASSERT_EQ(table()->GetChildren().size(), 5u);
  const CDataTree* first = row(0);
  EXPECT_EQ(value(first, "W"), "0.80");
  EXPECT_EQ(value(first, "ZTA"), "-1.50");
  EXPECT_EQ(value(first, "Z"), "20");
  EXPECT_EQ(value(first, "R"), "50");
  EXPECT_EQ(value(first, "RL"), "500");
  EXPECT_EQ(value(first, "DPG"), "520");
  EXPECT_EQ(value(first, "QS"), "0.50");
  EXPECT_EQ(value(first, "DETAIL"), "- Verzweigung nach TS-Nr.: 5, 6, 9");
  EXPECT_EQ(value(row(1), "DETAIL"), "- Anbindung an TS-Nr.: 6");
  EXPECT_EQ(value(row(2), "DETAIL"), "");  // one child that is no connection
  EXPECT_EQ(value(row(4), "DETAIL"), "- An Entnahmearmatur: Waschtisch");
  EXPECT_EQ(value(row(4), "QS"), "-");
  EXPECT_EQ(value(row(4), "WST"), "-");
  EXPECT_EQ(value(row(4), "R"), "0");
  EXPECT_EQ(tap->number, 9);

  getC1988Config().method = C1988Config::kVewin;
  getC1988Config().surcharge = 15;
  fill(&pages);
  EXPECT_EQ(value(row(0), "FZ"), "15");
  // The surcharge of 15 percent is added to the length: 10 m × 1.15 = 11.50 m.
  EXPECT_EQ(value(row(0), "LSUM"), "11.50");
  EXPECT_EQ(names(row(4)), (std::vector<std::string>{"NR", "DN", "DETAIL"}));
  EXPECT_FALSE(has(table(), "QR_HEADER"));
}

TEST_F(TwTeilstreckenFill, WithoutMethodNothingIsFilledOrWritten) {
  segment(0, {}, 1.0f);
  getC1988Config().method = C1988Config::kNone;
  // 7 is a marker: it has to survive both calls, which shows that a refused fill leaves the
  // caller's page count alone.
  int pages = 7;
  EXPECT_FALSE(fill(&pages));
  EXPECT_EQ(pages, 7);
  EXPECT_TRUE(tree("TW_Teilstrecken").GetChildren().empty());
  // With the layouts installed, a missing layout cannot be the reason why no text file is written.
  installLayouts();
  const std::string target = folder_.path() + "/ts.txt";
  fillTwTeilstreckenText("TXT", target, nullptr, &pages);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(pages, 7);
}

// The named-riser balance: header {0}, one block per riser below.
class TwFliesswegNameFill : public PotableReportTest {
 protected:
  // The base has to run first, since it empties the riser names and the ambient lists. The names
  // are in place before loadAmbientData() is called.
  void SetUp() override {
    PotableReportTest::SetUp();
    getC1988Config().strangNames = {"Nord", "", "Süd"};
    loadAmbientData();
  }
  // An open path of the given medium into riser r whose remaining pressure is the supply pressure.
  mvkNetFliessweg* riserPath(int32_t number, int riser, uint16_t medium, float supply, uint16_t level = 0) {
    mvkNetTeilstrecke* s = segment(number, {}, 1.0f, medium);
    // Risers count from 1 here, while the blocks count from 0: riser 1 is Nord in block 0, and
    // riser 3 is Süd in block 2.
    s->location.ints[3] = riser;
    s->subNetLevel = level;
    mvkNetFliessweg* made = path(number, {s}, part(kTwVerbraucher, "Waschtisch"), medium);
    made->calcRecord.supplyPressure = supply;
    return made;
  }
  const CDataTree* block(size_t i) { return node("TW_FliesswegName", {0, i}); }
  void fill() {
    int pages = 0;
    tree("TW_FliesswegName").cleanUp();
    fillTwFliesswegName(nullptr, nullptr, nullptr, &pages);
  }
};

// The least remaining pressure wins within a riser and medium. Of the cold paths, 2 beats 1 with
// 200000 against 300000 Pa. Path 4 would win with 100000 Pa if its sub-net level did not rule it
// out.
TEST_F(TwFliesswegNameFill, EveryRiserHasItsBlockWithTheLeastFavourablePaths) {
  riserPath(1, 1, 1, 300000);
  riserPath(2, 1, 1, 200000);
  riserPath(3, 1, 1, 200000);                                   // equal: the earlier stays
  riserPath(4, 1, 1, 100000, 1);                                // behind a riser outlet: never chosen
  riserPath(5, 1, 3, 250000);                                   // mixed water competes as warm
  riserPath(6, 3, 2, 400000)->endBauteil = part(kTwAbschluss);  // no open end
  fill();
  ASSERT_EQ(node("TW_FliesswegName", {0})->GetChildren().size(), 3u);
  EXPECT_EQ(value(block(0), "STRANGNAME"), "Hydraulisch ungünstigster Fließweg im Strang: Nord");
  EXPECT_NE(value(block(0), "TW").find("Fließweg 2\n"), std::string::npos);
  EXPECT_EQ(value(block(0), "11"), "200000");
  EXPECT_NE(value(block(0), "TWW").find("Fließweg 5\n"), std::string::npos);
  // The padding is the reverse of the calculation printout: there value 26 is filled up to six
  // characters and 43 is not.
  EXPECT_EQ(value(block(0), "26"), "1.0");
  EXPECT_EQ(value(block(0), "43"), "   1.0");
  // A riser without an eligible path still gets its block, but only with the units and the name.
  // An empty name is printed as Unbenannt.
  EXPECT_EQ(names(block(1)), (std::vector<std::string>{"DEINHEIT", "DEINHEITM", "STRANGNAME"}));
  EXPECT_EQ(value(block(1), "STRANGNAME"), "Unbenannt");
  EXPECT_EQ(value(block(1), "DEINHEITM"), "Pa/m");
  EXPECT_EQ(names(block(2)), (std::vector<std::string>{"DEINHEIT", "DEINHEITM", "STRANGNAME"}));
}

// Sixty segment numbers would overrun the printed column, so the list is cut and closed with the
// last one. Segment 59 is printed as 60.
TEST_F(TwFliesswegNameFill, ALongSegmentListEndsWithTheLastNumber) {
  std::vector<mvkNetTeilstrecke*> segments;
  for (int i = 0; i < 60; ++i) segments.push_back(segment(i, {}, 1.0f));
  // Only the last segment carries the riser, and that is enough to put the path into the first
  // block.
  segments.back()->location.ints[3] = 1;
  path(1, segments, part(kTwVerbraucher))->calcRecord.supplyPressure = 1;
  fill();
  const std::string text = value(block(0), "TW");
  EXPECT_NE(text.find("...60"), std::string::npos) << text;
  EXPECT_LT(text.size(), 160u);
}

// Runs without the fixture, so it removes the network itself and clears each tree by hand at the
// end.
TEST(PotableReportsEmpty, FillsWithoutNetworkOrRisersWriteTheirHeadsOnly) {
  setNetContainer(nullptr);
  int pages = 0;
  fillTwFliesswegName(nullptr, nullptr, nullptr, &pages);
  fillTwFliesswegTs(nullptr, nullptr, nullptr, &pages);
  fillTwNutzungseinheit(nullptr, nullptr, nullptr, &pages);
  for (const char* name : {"TW_FliesswegName", "TW_FliesswegTs", "TW_Nutzungseinheit"}) {
    CDataTree& tree = *getPotableReportTree(name);
    ASSERT_EQ(tree.GetChildren().size(), 1u) << name;
    EXPECT_TRUE(tree.GetChildren()[0]->GetChildren().empty()) << name;
    tree.cleanUp();
  }
}

class TwFliesswegTsFill : public PotableReportTest {};

// The shared segment belongs to paths 1 and 2 and may be listed under both. A path without an end
// component shows a question mark in place of the name, and one without segments keeps its heading
// with no rows below.
TEST_F(TwFliesswegTsFill, EveryPathListsItsOwnSegments) {
  mvkNetTeilstrecke* shared = segment(0, {}, 2.0f);
  path(1, {shared, segment(1, {part(kTwVerbraucher, "Waschtisch")})}, part(kTwVerbraucher, "Waschtisch"));
  path(2, {shared}, nullptr);
  path(3, {}, part(kTwVerbraucher, "Ausguss"));
  int pages = 0;
  fillTwFliesswegTs(nullptr, nullptr, nullptr, &pages);
  const CDataTree* header = node("TW_FliesswegTs", {0});
  ASSERT_EQ(header->GetChildren().size(), 3u);
  const CDataTree* first = header->GetChildren()[0].get();
  EXPECT_EQ(value(first, "FL"), "Fließweg Nr. 1, Waschtisch");
  EXPECT_EQ(value(first, "QS_HEADER"), "Q<sub>s</sub>");
  ASSERT_EQ(first->GetChildren().size(), 2u);
  EXPECT_EQ(value(first->GetChildren()[1].get(), "QS"), "-");
  EXPECT_EQ(value(header->GetChildren()[1].get(), "FL"), "Fließweg Nr. 2, ?");
  EXPECT_TRUE(header->GetChildren()[2]->GetChildren().empty());
}

class TwNutzungseinheitFill : public PotableReportTest {};

// A given name is used as it is. Without one, the riser and storey of a located draw-off point are
// used, here from the second point because the first has no location. A unit without components
// ends as ohne Bezeichnung.
TEST_F(TwNutzungseinheitFill, UnitsAreNumberedByPlaceAndNamedByTheirPoints) {
  C1988Config& config = getC1988Config();
  config.strangNames = {"Strang 1"};
  config.geschossNames = {"EG"};
  loadAmbientData();
  auto unlocated = makeComponent<Verbraucher>(kTwVerbraucher);
  auto located = makeComponent<Verbraucher>(kTwVerbraucher);
  located->setNumber(11);
  located->own.peakFlowMode = 2;
  located->resolvedUsage = 1;
  unlocated->own.peakFlowMode = 0;
  segment(0, {unlocated.get()});
  mvkNetTeilstrecke* storey = segment(1, {located.get()});
  storey->location.ints[3] = 1;
  storey->location.ints[4] = 1;
  Nutzungseinheit* named = config.usageUnits.addUnit({"1A"});
  named->name = "Wohnung 1";
  config.usageUnits.addUnit({"2A"});
  // Three keys but only two components: the number of draw-off points follows the keys, while the
  // rows below follow the components.
  Nutzungseinheit* unnamed = config.usageUnits.addUnit({"3A", "3B", "3C"});
  unnamed->bauteile = {unlocated.get(), located.get()};
  int pages = 0;
  fillTwNutzungseinheit(nullptr, nullptr, nullptr, &pages);
  const CDataTree* root = node("TW_Nutzungseinheit", {0});
  ASSERT_EQ(root->GetChildren().size(), 3u);
  EXPECT_EQ(value(root->GetChildren()[0].get(), "NE1"), "Nutzungseinheit Nr. 1, Wohnung 1");
  EXPECT_EQ(value(root->GetChildren()[1].get(), "NE1"), "Nutzungseinheit Nr. 2, ohne Bezeichnung");
  const CDataTree* third = root->GetChildren()[2].get();
  EXPECT_EQ(value(third, "NE1"), "Nutzungseinheit Nr. 3, Strang 1, EG");
  EXPECT_EQ(value(third, "NE2"), "Anzahl gleichzeitiger Nutzer: 2");
  EXPECT_EQ(value(third, "NE3"), "Anzahl Entnahmestellen: 3");
  ASSERT_EQ(third->GetChildren().size(), 2u);
  EXPECT_EQ(value(third->GetChildren()[0].get(), "STATE"), "nicht berücksichtigt");
  EXPECT_EQ(value(third->GetChildren()[1].get(), "STATE"), "berücksichtigt");
  // The component's number 11 counts from 0 and is printed as 12.
  EXPECT_EQ(value(third->GetChildren()[1].get(), "ZAPF").substr(0, 7), "Nr. 12,");
  // The units hold plain pointers to the two local components, so the list is emptied before these
  // are destroyed.
  config.usageUnits.removeAll();
}

}  // namespace
