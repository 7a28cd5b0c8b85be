#include "GasEigenschaften.h"
#include "GasEinstellungen.h"
#include "GasGsGroessen.h"
#include "GasTestBauteile.h"
#include "GasTestDrawing.h"
#include "ReportUtil.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

#include <limits>

namespace fuelnet {
namespace {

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
class GasGSTest : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    ASSERT_NE(getActiveGasContainer(), nullptr);
    getActiveGasContainer()->drawingType = 1;
    strecke_.series = series_.get();
    strecke_.segment.betriebsdruck = 2300;
    ASSERT_TRUE(strecke_.segment.setDimension(25));
    monitor_ = strecke_.add<mvkGasGS>();
    gastest::addPoint(*monitor_, 0, 0, 0);
    gastest::addPoint(*monitor_, 1000, 0, 0);
  }
  void TearDown() override {
    getActiveGasContainer()->getEinstellungen().verfahren = kGasTrgi;
    GasTestDrawing::TearDown();
  }
  void towards(double x, double y) { monitor_->getAnschluss(1)->point = {x, y, 0}; }
  // Load and volume flow in m³/h.
  void flows(double load, double volumeFlow, int appliances = 2) {
    strecke_.segment.streckenbelastung = load * GasNormheizwert();
    strecke_.segment.lastAnzahl = appliances;
    getActiveGasContainer()->fixedFlowMode = 1;
    getActiveGasContainer()->fixedFlow = volumeFlow;
  }
  std::string label() const {
    std::string text;
    EXPECT_TRUE(monitor_->getAttributeValue("KBZ", text));
    return text;
  }
  size_t hints() const { return getModuleReportList().getCount(); }

  std::unique_ptr<pt::CPipeSeries> series_ = gastest::testSeries();
  gastest::TestStrecke strecke_;
  mvkGasGS* monitor_ = nullptr;
};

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
  getModuleReportList().clear();

  // Built into the cock in front of a G10 meter: type K at 1.45 whatever its place, the meter's size.
  mvkGasZaehler meter;
  gastest::addPoint(meter, 0, -1000, 0);
  meter.meterType = 5;
  monitor_->getAnschluss(1)->neighbour = &meter;
  monitor_->meterCockKind = 1;
  monitor_->presetType = 2;
  monitor_->checkDesign();
  EXPECT_EQ(hints(), 0u);
  EXPECT_EQ(monitor_->inMeterCock, 1);
  EXPECT_EQ(monitor_->type, 1);
  EXPECT_DOUBLE_EQ(monitor_->closingFactor, 1.45);
  EXPECT_EQ(monitor_->getAnschluss(0)->calcSize, 40);
  EXPECT_EQ(monitor_->pipeConnected, 0);
  monitor_->catalogue = "OWN1";
  std::vector<std::string> articles{"alt"}, shortTexts{"alt"};
  monitor_->getAdditionalData("GAS1", articles, shortTexts);
  EXPECT_TRUE(articles.empty());
  EXPECT_EQ(monitor_->catalogue, "OWN1");
  std::string description = monitor_->getBeschreibung();
  EXPECT_EQ(description.rfind("Gaszählerhahn für Einrohrzähler\nG 10.0 m³/h, DN 40\nmit Gasströmungswächter\n"
                              "Durchgangsform\nTyp K, 4 m³/h\nSchließfaktor 1.45\nBetriebsdruck 23.00 mbar",
                              0),
            0u)
      << description;
  monitor_->getAnschluss(1)->neighbour = nullptr;
}

TEST_F(GasGSTest, DescriptionOfAStandAloneMonitor) {
  mvkTecData data;
  data.texts[4] = "Gasströmungswächter";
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
