/*
 * Checks how a gas flow monitor (mvkGasGS) is sized, typed, described and matched to catalogue
 * articles. A fixture places one monitor on a segment; a test sets load, flow, preset type and
 * direction, calls checkDesign, and then reads the size, closing factor, loss, label or hint. The
 * second fixture adds a catalogue with its pipe system and follows the same monitor on to its
 * candidate articles and its material. Manifold tees are tested there as well, because they search
 * the same pipe-system data.
 */
#include "ArticleDb.h"
#include "GasEigenschaften.h"
#include "GasEinstellungen.h"
#include "GasGsGroessen.h"
#include "GasMaterial.h"
#include "GasTestKatalog.h"
#include "GasTestStrecke.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <limits>

namespace fuelnet {
namespace {

// A size's upper limit belongs to it: 2.5 still gives index 0, 2.51 the next size. The single flag
// moves 2.1 up to 4.0. Flows above 16, negative flows and NaN give index -1, for which the nominal
// flow is 0. The pressure range 0 includes both its ends, 1500 and 10000 Pa. An unknown type such
// as 7 gets the factor 1.45.
TEST(GasGsGroessen, SizesRangesAndClosingFactors) {
  struct Size {
    double flow;
    bool single;
    int index;
    double nominal;
  } sizes[] = {{2.5, false, 0, 2.5},   {2.51, false, 1, 4.0},
               {16.0, false, 4, 16.0}, {16.01, false, -1, 0},
               {2.1, true, 1, 4.0},    {-0.1, false, -1, 0},
               {0.0, false, 0, 2.5},   {std::numeric_limits<double>::quiet_NaN(), false, -1, 0}};
  for (const Size& s : sizes) {
    EXPECT_EQ(GasGsGroesse(s.flow, s.single), s.index) << s.flow;
    EXPECT_DOUBLE_EQ(GasZaehlerGroesse(GasGsGroesse(s.flow, s.single)), s.nominal) << s.flow;
  }
  struct Range {
    double pressure;
    int range;
  } ranges[] = {{1500, 0}, {10000, 0}, {10001, 1}, {1499, -1}};
  for (const Range& r : ranges) EXPECT_EQ(GasGsDruckbereich(r.pressure), r.range) << r.pressure;
  EXPECT_DOUBLE_EQ(GasGsSchliessfaktor(3, 0), 1.8);
  EXPECT_DOUBLE_EQ(GasGsSchliessfaktor(3, 1), 1.45);
  EXPECT_DOUBLE_EQ(GasGsSchliessfaktor(2, 2), 1.8);
  EXPECT_DOUBLE_EQ(GasGsSchliessfaktor(7, 0), 1.45);
  EXPECT_EQ(GasGsGroesseText(-1, true), "nicht definiert");
  EXPECT_EQ(GasGsGroesseText(5, true), "");
  EXPECT_EQ(GasGsTypText(3, true), "Typ M/K");
  EXPECT_EQ(GasGsEinbauortText(1, true), "vor Druckregelgerät");
}

// A monitor from (0, 0, 0) to a point given per test on a segment at 2300 Pa; the drawing is a scheme
// (y is vertical).
class GasGSTest : public gastest::BauteilAufStrecke<mvkGasGS> {
 protected:
  // The base fixture has to run first, as it provides part_ and the gas container used here.
  void SetUp() override {
    BauteilAufStrecke::SetUp();
    getActiveGasContainer()->drawingType = 1;
    monitor_ = part_;
  }
  // A test may end under another method, as the sizing test does with kGasTrf. Restoring TRGI here
  // also works when a failed ASSERT has left the test early.
  void TearDown() override {
    getActiveGasContainer()->getEinstellungen().verfahren = kGasTrgi;
    BauteilAufStrecke::TearDown();
  }
  // Connection 0 stays at the origin, so the point given is also the direction of the monitor.
  void towards(double x, double y) { monitor_->getAnschluss(1)->point = {x, y, 0}; }
  // Load and volume flow in m³/h.
  void flows(double load, double volumeFlow, int appliances = 2) {
    // The segment stores a load, so the flow is multiplied by the heating value; the monitor's
    // sizing divides it out again. Load and fixed flow are set apart because the load chooses the
    // size, while the fixed flow gives the loss through it.
    strecke_.segment.streckenbelastung = load * GasNormheizwert();
    strecke_.segment.lastAnzahl = appliances;
    getActiveGasContainer()->fixedFlowMode = 1;
    getActiveGasContainer()->fixedFlow = volumeFlow;
  }
  std::string label() const {
    std::string text;
    // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT macros.
    EXPECT_TRUE(monitor_->getAttributeValue("KBZ", text));
    return text;
  }
  mvkGasGS* monitor_ = nullptr;
};

// Orientation 0 is upward, 1 horizontal and 2 downward. A rise of 100 on 1000 still counts as
// horizontal, 500 on 1000 as upward, and a monitor without length as horizontal. Type 3 acts as M
// with 1.8 when vertical and as K with 1.45 when horizontal; preset 0 becomes type 1. The closing
// flow comes from the nominal size, not from the flow of 3: 4.0 * 1.8 = 7.2.
TEST_F(GasGSTest, TypeAndOrientationGiveTheClosingFactorAndLabel) {
  flows(3.0, 3.0);
  struct Case {
    int preset;
    double x, y;
    int orientation, type;
    double factor;
    const char* label;
  } cases[] = {{3, 0, 1000, 0, 3, 1.8, "GS4.0M"},    {3, 1000, 0, 1, 3, 1.45, "GS4.0K"},
               {3, 1000, 100, 1, 3, 1.45, "GS4.0K"}, {2, 0, -1000, 2, 2, 1.8, "GS4.0M"},
               {0, 1000, 500, 0, 1, 1.45, "GS4.0K"}, {1, 0, 0, 1, 1, 1.45, "GS4.0K"}};
  for (const Case& c : cases) {
    monitor_->presetType = c.preset;
    towards(c.x, c.y);
    EXPECT_EQ(monitor_->checkDesign(), 99);
    EXPECT_EQ(monitor_->orientation, c.orientation) << c.x << " " << c.y;
    EXPECT_EQ(monitor_->type, c.type);
    EXPECT_DOUBLE_EQ(monitor_->closingFactor, c.factor);
    EXPECT_DOUBLE_EQ(monitor_->getSchliessdurchfluss(), 4.0 * c.factor);
    EXPECT_EQ(label(), c.label);
  }
}

// The load is rounded to one decimal before sizing: 2.54 becomes 2.5 and fits the first size,
// 16.01 becomes 16.0 and fits the last, 16.06 becomes 16.1 and fits none. The loss is 50 Pa times
// the square of flow over nominal flow, so 2.0 through size 2.5 gives 50 * 0.64 = 32. A single
// appliance moves 2.1 up to size 4.0, giving 12.5. Without a size, or under the other two methods,
// the loss is 0.
TEST_F(GasGSTest, SizeFromTheRoundedLoadAndLossUnderTrgiOnly) {
  struct Case {
    double load, flow;
    int appliances, method, index;
    double loss;
  } cases[] = {{2.1, 2.0, 1, kGasTrgi, 1, 50.0 * 0.25},
               {2.1, 2.0, 2, kGasTrgi, 0, 50.0 * 0.64},
               {2.54, 2.0, 2, kGasTrgi, 0, 50.0 * 0.64},
               {16.01, 17.0, 2, kGasTrgi, 4, 50.0 * 17 * 17 / 256},
               {16.06, 17.0, 2, kGasTrgi, -1, 0.0},
               {2.1, 2.0, 2, kGasOevgw, 0, 0.0},
               {2.1, 2.0, 2, kGasTrf, 0, 0.0}};
  for (const Case& c : cases) {
    getActiveGasContainer()->getEinstellungen().verfahren = c.method;
    flows(c.load, c.flow, c.appliances);
    monitor_->checkDesign();
    EXPECT_EQ(monitor_->sizeIndex, c.index) << c.load;
    EXPECT_NEAR(monitor_->calc.apparat1, c.loss, 1e-9) << c.load;
  }
  getActiveGasContainer()->fixedFlowMode = 0;
}

TEST_F(GasGSTest, AFallingTypeKIsHintedExceptInAMeterCock) {
  flows(3.0, 3.0);
  towards(0, -1000);
  monitor_->setNumber(4);
  monitor_->checkDesign();
  ASSERT_EQ(hints(), 1u);
  EXPECT_EQ(getModuleReportList().getAt(0).text,
            "Hinweis GS:\nDer Gasströmungswächter Nr. 4 vom Typ K ist vertikal nach unten eingebaut.\n"
            "Bitte die Einsatzgrenzen (Einbaulage) beim Hersteller prüfen.");
  // The hint above must be gone before the next checkDesign, or the count of 0 below would fail.
  getModuleReportList().clear();

  // Built into the cock in front of a G10 meter: type K at 1.45 whatever its place, the meter's size.
  mvkGasZaehler meter;
  gastest::addPoint(meter, 0, -1000, 0);
  meter.meterType = 5;
  monitor_->getAnschluss(1)->neighbour = &meter;
  monitor_->meterCockKind = 1;
  // Preset M is overruled by the cock: the type becomes 1. The monitor still points downward, yet
  // no hint may appear.
  monitor_->presetType = 2;
  monitor_->checkDesign();
  EXPECT_EQ(hints(), 0u);
  EXPECT_EQ(monitor_->inMeterCock, 1);
  EXPECT_EQ(monitor_->type, 1);
  EXPECT_DOUBLE_EQ(monitor_->closingFactor, 1.45);
  EXPECT_EQ(monitor_->getAnschluss(0)->calcSize, 40);
  EXPECT_EQ(monitor_->pipeConnected, 0);
  monitor_->catalogue = "OWN1";
  // The old entries show that the lists are emptied even when nothing is found.
  std::vector<std::string> articles{"alt"}, shortTexts{"alt"};
  monitor_->getAdditionalData("GAS1", articles, shortTexts);
  EXPECT_TRUE(articles.empty());
  EXPECT_EQ(monitor_->catalogue, "OWN1");
  std::string description = monitor_->getBeschreibung();
  // rfind from position 0 can match only at the very start, so this compares the beginning and
  // leaves the rest of the description open.
  EXPECT_EQ(description.rfind("Gaszählerhahn für Einrohrzähler\nG 10.0 m³/h, DN 40\nmit Gasströmungswächter\n"
                              "Durchgangsform\nTyp K, 4 m³/h\nSchließfaktor 1.45\nBetriebsdruck 23.00 mbar",
                              0),
            0u)
      << description;
  // The meter is a local object and the monitor belongs to the fixture, so the link must be cut
  // before the meter is destroyed.
  monitor_->getAnschluss(1)->neighbour = nullptr;
}

TEST_F(GasGSTest, DescriptionOfAStandAloneMonitor) {
  mvkTecData data;
  data.texts[4] = "Gasströmungswächter";
  // With the extra #ECK the description says Eckform, where the monitor in the cock above says
  // Durchgangsform. The 2300 Pa of the segment appear as 23.00 mbar and lie in pressure range 0,
  // printed as 15...100 mbar.
  data.extras = {{"#ECK", "1"}};
  monitor_->setTecData(data);
  flows(3.0, 3.0);
  towards(1000, 0);
  monitor_->checkDesign();
  EXPECT_EQ(monitor_->getBeschreibung().rfind("Gasströmungswächter\nDN 25\nEckform\nTyp K, 4 m³/h\n"
                                              "Schließfaktor 1.45\nnach Druckregelgerät\n15...100 mbar\n"
                                              "Betriebsdruck 23.00 mbar",
                                              0),
            0u)
      << monitor_->getBeschreibung();
  getActiveGasContainer()->fixedFlowMode = 0;
}

}  // namespace
}  // namespace fuelnet

namespace fuelnet {
namespace {

// The catalogue "GAS1" with its gas tables, chosen in the drawing; the monitor and a manifold tee lie on
// its pipe system.
class GasGsArtikel : public GasGSTest {
 protected:
  void SetUp() override {
    GasGSTest::SetUp();
    CMatTableBody* system = gastest::gasTestKatalog("GasGsArtikel.txt", boxes_);
    ASSERT_NE(system, nullptr);
    monitor_->setRohrsystemDaten(CRohrNetzSystem::Get(system, "Gas"));
    getActiveGasContainer()->herstellerKatalog = "GAS1";
    flows(3.0, 3.0);
    towards(1000, 0);
  }
  // The pipe-system data was obtained from a catalogue table, so it is released before the tables
  // themselves.
  void TearDown() override {
    CRohrNetzSystem::Release(nullptr);
    MatReleaseAll();
    GasGSTest::TearDown();
  }
  std::vector<std::string> candidates(const std::string& catalogue,
                                      std::vector<std::string>* shortTexts = nullptr) {
    // An empty catalogue name searches the one chosen in the drawing. Article and short text
    // belong together by index, hence the check for equal lengths.
    std::vector<std::string> articles{"alt"}, texts{"alt"};
    monitor_->getAdditionalData(catalogue, articles, texts);
    EXPECT_EQ(articles.size(), texts.size());
    if (shortTexts) *shortTexts = texts;
    return articles;
  }

  os::RecordingMessageBoxHost boxes_;
};

TEST_F(GasGsArtikel, MonitorsOfTypeFlowPressureAndPlaceInTheNearestSize) {
  struct Case {
    int segmentSize, preset;
    double x, y;
    std::vector<std::string> articles;
  } cases[] = {
      {25, 0, 1000, 0, {"GS4K25", "GS4MK25"}},  // type K horizontal: "MK" too
      {40, 0, 1000, 0, {"GS4K32"}},             // no larger size: the largest
      {15, 0, 1000, 0, {"GS4K20"}},
      {25, 2, 1000, 0, {"GS4M25"}},
      {25, 1, 0, -1000, {"GS4K25U"}},  // falling
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(strecke_.segment.setDimension(c.segmentSize));
    monitor_->presetType = c.preset;
    towards(c.x, c.y);
    monitor_->checkDesign();
    // The order counts too, since determineMaterial takes the first candidate when no article is
    // chosen. For DN 15, which has no article of its own, the next larger size, 20, is taken.
    EXPECT_EQ(candidates(""), c.articles) << c.segmentSize << " " << c.preset;
  }
  std::vector<std::string> shortTexts;
  ASSERT_TRUE(strecke_.segment.setDimension(25));
  monitor_->presetType = 0;
  towards(1000, 0);
  monitor_->checkDesign();
  candidates("", &shortTexts);
  EXPECT_EQ(shortTexts.front(), "GS 4 K DN 25");
  // Another catalogue has no such table; the monitor keeps its own.
  monitor_->catalogue = "GAS1";
  EXPECT_TRUE(candidates("XXXX").empty());
  EXPECT_EQ(monitor_->catalogue, "GAS1");
  // Without pipe-system data nothing is searched.
  monitor_->setRohrsystemDaten(nullptr);
  EXPECT_TRUE(candidates("GAS1").empty());
}

TEST_F(GasGsArtikel, MeterCocksFitTheMetersSizeAndPipes) {
  mvkGasZaehler meter;
  gastest::addPoint(meter, 1000, 0, 0);
  meter.meterType = 3;  // G4
  monitor_->getAnschluss(1)->neighbour = &meter;
  monitor_->meterCockKind = 1;
  monitor_->checkDesign();
  std::vector<std::string> shortTexts;
  EXPECT_EQ(candidates("", &shortTexts), std::vector<std::string>{"ZHGS1"});
  EXPECT_EQ(shortTexts, std::vector<std::string>{"Zählerhahn mit GS 4"});
  // No new checkDesign is needed: the search reads the pipe kind and the type from the
  // neighbouring meter each time.
  meter.onePipe = 0;
  EXPECT_EQ(candidates(""), std::vector<std::string>{"ZHGS3"});
  meter.meterType = 5;  // G10
  EXPECT_TRUE(candidates("").empty());
  monitor_->getAnschluss(1)->neighbour = nullptr;
}

TEST_F(GasGsArtikel, TheManifoldArticleForItsMeters) {
  mvkGasAbzweig tee;
  tee.setRohrsystemDaten(monitor_->getRohrsystemDaten());
  tee.manifoldMeterSize = 25;
  tee.manifoldSize = 32;
  struct Case {
    int meterKind, meters;
    bool found;
    const char* article;
    double quantity;
  } cases[] = {{1, 6, true, "VT3ER", 2}, {1, 5, true, "VT2ER", 3}, {0, 4, true, "VT1ZR", 4}};
  // Article and quantity follow from the kind and number of meters: six take 2 pieces of VT3ER,
  // five take 3 of VT2ER, and four of the other kind take 4 of VT1ZR.
  for (const Case& c : cases) {
    tee.meterKind = c.meterKind;
    tee.meterCount = c.meters;
    double quantity = -1;
    std::string article = "alt";
    EXPECT_EQ(tee.findVerteilerArtikel(quantity, article), c.found);
    EXPECT_EQ(article, c.article);
    EXPECT_DOUBLE_EQ(quantity, c.quantity);
  }
  // Kind and number stay as in the last case, so the size of 50 alone makes the search fail. The
  // article passed in must then stay unchanged.
  tee.manifoldSize = 50;
  double quantity = -1;
  std::string article = "alt";
  EXPECT_FALSE(tee.findVerteilerArtikel(quantity, article));
  EXPECT_EQ(article, "alt");
}

TEST_F(GasGsArtikel, MaterialTheChosenOrFirstArticleElseTheDescription) {
  ASSERT_TRUE(strecke_.segment.setDimension(25));
  monitor_->checkDesign();
  ASSERT_TRUE(monitor_->determineMaterial());
  ASSERT_EQ(monitor_->getOwnArticles().GetSize(), 1u);
  EXPECT_EQ(monitor_->getOwnArticles().GetAt(0)->articleNumber, "GS4K25");
  // Both articles are candidates for this horizontal type K monitor, and the choice beats the
  // order. The new run replaces the earlier article, so index 0 holds the chosen one.
  monitor_->chosenArticle = "GS4MK25";
  ASSERT_TRUE(monitor_->determineMaterial());
  EXPECT_EQ(monitor_->getOwnArticles().GetAt(0)->articleNumber, "GS4MK25");
  // A catalogue without monitors: the description.
  monitor_->catalogue = "GAS9";
  ASSERT_TRUE(monitor_->determineMaterial());
  ASSERT_EQ(monitor_->getOwnArticles().GetSize(), 1u);
  EXPECT_EQ(monitor_->getOwnArticles().GetAt(0)->text, monitor_->getBeschreibung());
}

TEST_F(GasGsArtikel, TheFirstPieceOfAManifoldCarriesItsArticle) {
  mvkGasAbzweig first, second;
  for (mvkGasAbzweig* tee : {&first, &second}) {
    gastest::addPoint(*tee, 0, 0, 0, 0);
    gastest::addPoint(*tee, 0, 0, 0, -1);
    gastest::addPoint(*tee, 0, 0, 0, 1);
    tee->setRohrsystemDaten(monitor_->getRohrsystemDaten());
    tee->manifold = 1;
    tee->meterKind = 1;
    tee->meterCount = 6;
    tee->manifoldMeterSize = 25;
    tee->manifoldSize = 32;
  }
  // The link is set on both tees so that each finds the other: connection 2 of the first meets
  // connection 0 of the second.
  first.getAnschluss(2)->neighbour = &second;
  second.getAnschluss(0)->neighbour = &first;
  // The first tee must be run before the second. It takes the article for all six meters, 2 pieces
  // of VT3ER, and settles the shared connection on both sides. The second is flagged by then, so
  // its own run succeeds but adds nothing, and the manifold is not counted twice.
  ASSERT_TRUE(first.determineMaterial());
  ASSERT_EQ(first.getOwnArticles().GetSize(), 1u);
  EXPECT_EQ(first.getOwnArticles().GetAt(0)->articleNumber, "VT3ER");
  EXPECT_FLOAT_EQ(first.getOwnArticles().GetAt(0)->quantity, 2.0f);
  EXPECT_FALSE(GasAnschlussMaterialErledigt(&first, 0));
  EXPECT_TRUE(GasAnschlussMaterialErledigt(&first, 2));
  EXPECT_EQ(second.getFlagA(), 1);
  EXPECT_TRUE(GasAnschlussMaterialErledigt(&second, 0));
  EXPECT_TRUE(second.determineMaterial());
  EXPECT_EQ(second.getOwnArticles().GetSize() + second.getConnectionArticles().GetSize(), 0u);
}

}  // namespace
}  // namespace fuelnet
