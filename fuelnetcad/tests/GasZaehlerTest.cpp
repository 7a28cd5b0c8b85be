/*
 * Checks how a gas meter is picked from its size table, what pressure loss it causes and how it is
 * reported, logged and stored. The first two tests call the table and loss functions directly. The
 * fixture tests put load and flow on a segment, run checkDesign and then read the meter's fields,
 * attributes and calc results, so the flows have to be set before that call. Report list, log list
 * and active container come from global getters, so tests put back what they change there.
 */
#include "GasEigenschaften.h"
#include "GasEinstellungen.h"
#include "GasTestStrecke.h"
#include "GasZaehlerAuslegung.h"
#include "LogList.h"
#include "ReportUtil.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

namespace fuelnet {
namespace {

// The same number finds different rows by column: 3.0 as a flow gives index 2, as a nominal size
// it goes up to index 3 (G4). A flow above the last row stays at index 12. Negative and NaN sizes
// give -1, but as flows they give 0.
TEST(GasZaehlerTabelle, TypesByFlowAndBySizeWithTheTablesEnds) {
  struct Case {
    double value;
    int byFlow, bySize;
  } cases[] = {
      {3.0, 2, 3}, {30.0, 7, 8},  {400.0, 12, 12}, {401.0, 12, 12},
      {0.0, 0, 0}, {-1.0, 0, -1}, {4.0, 2, 3},     {std::numeric_limits<double>::quiet_NaN(), 0, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(GasZaehlerIndexFuerDurchfluss(c.value), c.byFlow) << c.value;
    EXPECT_EQ(GasZaehlerIndexFuerNennwert(c.value), c.bySize) << c.value;
  }
  EXPECT_EQ(GasZaehlerTabelle(7).dn, 50);
  EXPECT_EQ(GasZaehlerTypText(1), "G1,6");
  EXPECT_EQ(GasZaehlerTypText(13), "");
  for (int outside : {-1, 13}) {
    EXPECT_DOUBLE_EQ(GasZaehlerTabelle(outside).g, -1.0);
    EXPECT_DOUBLE_EQ(GasZaehlerTabelle(outside).maxDurchfluss, 0.0);
    EXPECT_EQ(GasZaehlerTabelle(outside).dn, -1);
  }
}

// The loss has a fixed 30 Pa share plus one that grows with flow and density. At 4 m³/h through
// G4, 44.4 of the 74.4 Pa come from the flow. The third case has twice the density, which doubles
// its 135 Pa but not the 30. A size of 0 drops the fixed share too.
TEST(GasZaehlerTabelle, TrgiLossBySize) {
  EXPECT_NEAR(GasZaehlerDruckverlustTRGI(4.0, 0.784, 4.0), 74.4, 0.05);
  EXPECT_NEAR(GasZaehlerDruckverlustTRGI(25.0, 0.784, 16.0), 203.6, 0.05);
  EXPECT_NEAR(GasZaehlerDruckverlustTRGI(37.5, 1.568, 25.0), 2 * 135.0 + 30.0, 1e-9);
  EXPECT_DOUBLE_EQ(GasZaehlerDruckverlustTRGI(0.0, 0.784, 4.0), 30.0);
  EXPECT_DOUBLE_EQ(GasZaehlerDruckverlustTRGI(4.0, 0.784, 0.0), 0.0);
}

// A meter on a segment at 2300 Pa with a connected load and a volume flow in m³/h.
class GasZaehlerTest : public gastest::BauteilAufStrecke<mvkGasZaehler> {
 protected:
  void SetUp() override {
    BauteilAufStrecke::SetUp();
    meter_ = part_;
  }
  void TearDown() override {
    // Hints would otherwise stay in the shared list and be counted by the next test.
    getModuleReportList().clear();
    BauteilAufStrecke::TearDown();
  }
  // The segment holds power, so volumes are multiplied by a heating value: the load by the one at
  // norm conditions, the flow by the one at 2300 Pa. The component thereby arrives at the m³/h
  // given here.
  void flows(double load, double volumeFlow) {
    strecke_.segment.kleineLasten = load * GasNormheizwert();
    strecke_.segment.streckenbelastung = volumeFlow * GasBetriebsheizwert(2300);
  }
  double trgiLoss(double volumeFlow, double g) const {
    return GasZaehlerDruckverlustTRGI(volumeFlow, GasBetriebsdichte(2300), g);
  }
  mvkGasZaehler* meter_ = nullptr;
};

// Load 3.0 would be index 2 by the flow table, but the design does not go below index 3 (G4). Load
// 500 lies beyond the table and gets the last row.
TEST_F(GasZaehlerTest, TheLoadChoosesTheMeterAtLeastG4) {
  struct Case {
    double load;
    int type, size;
    const char* label;
    const char* schemeLabel;
  } cases[] = {{3.0, 3, 25, "G4.0", "G4"}, {30.0, 7, 50, "G25.0", "G25"}, {500.0, 12, 200, "G250.0", "G250"}};
  std::string none;
  EXPECT_FALSE(meter_->getAttributeValue("GROESSE", none));  // not calculated
  for (const Case& c : cases) {
    flows(c.load, c.load);
    EXPECT_EQ(meter_->checkDesign(), 99);
    EXPECT_EQ(meter_->meterType, c.type) << c.load;
    EXPECT_EQ(meter_->connectionSize, c.size);
    EXPECT_EQ(meter_->getAnschluss(1)->calcSize, c.size);
    EXPECT_DOUBLE_EQ(meter_->getAnschluss(1)->calcInner, c.size * 0.001);
    std::string label;
    EXPECT_TRUE(meter_->getAttributeValue("KBZ", label));
    EXPECT_EQ(label, c.label);
    EXPECT_TRUE(meter_->getAttributeValue("GROESSE", label));
    EXPECT_EQ(label, c.schemeLabel);
  }
  // While the flow monitors are balanced the meter keeps its size; a fixed one is always taken.
  getActiveGasContainer()->fixedFlowMode = 1;
  // The loop left the meter at type 12. A load of 3.0 would now give 3, so staying at 12 shows
  // that no new choice was made.
  flows(3.0, 3.0);
  meter_->checkDesign();
  EXPECT_EQ(meter_->meterType, 12);
  meter_->meterTypeSetting = 5;
  meter_->checkDesign();
  EXPECT_EQ(meter_->meterType, 5);
  getActiveGasContainer()->fixedFlowMode = 0;
}

TEST_F(GasZaehlerTest, TrgiLossWithoutFlowAndWithAPreset) {
  flows(4.0, 4.0);
  meter_->checkDesign();
  EXPECT_DOUBLE_EQ(meter_->calc.apparat1, trgiLoss(4.0, 4.0));
  // The load still selects G4 while the flow is zero, which leaves just the fixed 30 Pa.
  flows(4.0, 0.0);
  meter_->checkDesign();
  EXPECT_DOUBLE_EQ(meter_->calc.apparat1, 30.0);
  // A preset of 0 Pa leaves a flowing meter without loss: the hint, once per text.
  meter_->lossPreset = 1;
  meter_->presetLoss = 0.0;
  meter_->checkDesign();
  EXPECT_EQ(hints(), 0u);
  flows(4.0, 4.0);
  meter_->checkDesign();
  meter_->checkDesign();
  ASSERT_EQ(hints(), 1u);
  EXPECT_EQ(getModuleReportList().getAt(0).level, 1001);
  EXPECT_NE(getModuleReportList().getAt(0).text.find("Der Gaszähler weist keinen Druckverlust auf."),
            std::string::npos);
}

TEST_F(GasZaehlerTest, OevgwUsesItsCoefficientOnlyForG4AndG6) {
  getActiveGasContainer()->getEinstellungen().verfahren = kGasOevgw;
  flows(4.0, 4.0);
  meter_->checkDesign();  // G4
  EXPECT_GT(meter_->calc.zeta, 0.0);
  EXPECT_GT(meter_->calc.einzel, 0.0);
  EXPECT_DOUBLE_EQ(meter_->calc.innendurchmesser, 0.0279);
  EXPECT_DOUBLE_EQ(meter_->calc.apparat1, 0.0);
  EXPECT_EQ(hints(), 0u);

  // For G10 the loss falls back to the TRGI formula and moves from einzel to apparat1, with a
  // hint.
  meter_->meterTypeSetting = 5;  // G10
  meter_->checkDesign();
  EXPECT_DOUBLE_EQ(meter_->calc.apparat1, trgiLoss(4.0, 10.0));
  EXPECT_DOUBLE_EQ(meter_->calc.einzel, 0.0);
  ASSERT_EQ(hints(), 1u);
  EXPECT_EQ(getModuleReportList().getAt(0).level, 1003);
  EXPECT_EQ(getModuleReportList().getAt(0).text.rfind("Hinweis Gaszähler", 0), 0u);
  EXPECT_NE(getModuleReportList().getAt(0).text.find(
                "Für Gaszähler kleiner G4 und größer G6 existiert kein Druckverlust-Ansatz nach ÖVGW G11."),
            std::string::npos);

  // Emptied so that the count below shows that a preset loss replaces the fallback and raises no
  // hint.
  getModuleReportList().clear();
  meter_->lossPreset = 1;
  meter_->presetLoss = 80.0;
  meter_->checkDesign();
  EXPECT_DOUBLE_EQ(meter_->calc.apparat1, 80.0);
  EXPECT_EQ(hints(), 0u);
  getActiveGasContainer()->getEinstellungen().verfahren = kGasTrgi;
}

TEST_F(GasZaehlerTest, TheLogShowsTheMetersLossFlowAndSize) {
  const std::string path = folder_ / "gs.log";
  flows(3.0, 0.0);
  meter_->setNumber(3);
  CLogList& logs = getLogList();
  logs.enabled = true;
  logs.Open("GS", path);
  meter_->checkDesign();
  logs.Close("GS");
  logs.enabled = false;
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  // Load 3.0 is sized up to G4, hence Gn 4.00, and zero flow leaves 30 Pa. The \xB3 escape ends at
  // the slash because that is no hex digit.
  EXPECT_EQ(
      text.str(),
      // The log is written in the 8-bit code page.
      "\r\n\r\nBauteil Nr. 3 mvkGasZaehler - Totaldruckverluste in Pa\r\ndpZG: 30\r\nV.: 0.00m\xB3/h\r\n"
      "Gn: 4.00m\xB3/h");
}

TEST_F(GasZaehlerTest, OnlyTheFixedMeterIsStoredAsItsG) {
  const std::string handle = objectIdToHandle(line("GAS", {0, 0, 0}, {1000, 0, 0}));
  struct Case {
    int setting;
    int readBack;
  } cases[] = {{0, 0}, {3, 3}, {12, 12}};
  for (const Case& c : cases) {
    mvkGasZaehler stored;
    stored.setHandle(handle);
    stored.createAnschluesse();
    stored.meterTypeSetting = c.setting;
    // A calculated type is not stored: it must read back as 0, unlike the setting.
    stored.meterType = 7;
    stored.onePipe = 0;
    stored.lossPreset = 1;
    stored.presetLoss = 55.0;
    stored.variant = 2;
    ASSERT_EQ(stored.writeToEntity(&db, {}), cad::eOk);
    mvkGasZaehler back;
    back.setHandle(handle);
    back.readFromEntity(&db, {2, 8});
    EXPECT_EQ(back.meterTypeSetting, c.readBack);
    EXPECT_EQ(back.meterType, 0);
    EXPECT_EQ(back.onePipe, 0);
    EXPECT_EQ(back.lossPreset, 1);
    EXPECT_DOUBLE_EQ(back.presetLoss, 55.0);
    EXPECT_EQ(back.variant, 2);
  }
}

TEST_F(GasZaehlerTest, KeywordsLabelsAndDescription) {
  mvkTecData data;
  data.texts[4] = "Gaszähler";
  data.extras = {{"#DPV", "1"}, {"#STZ", "Zweirohr"}};
  meter_->setTecData(data);
  EXPECT_EQ(meter_->lossPreset, 1);
  EXPECT_EQ(meter_->onePipe, 0);
  data.extras = {{"#STZ", "Keins"}};
  meter_->setTecData(data);
  EXPECT_EQ(meter_->onePipe, 1);

  flows(3.0, 0.0);
  meter_->checkDesign();
  EXPECT_EQ(
      meter_->getBeschreibung().rfind("Gaszähler\nEinrohrzähler G4.0 DN25\nBetriebsdruck 23.00 mbar", 0), 0u);
  std::string text;
  EXPECT_TRUE(meter_->getAttributeValue("DPA", text));
  EXPECT_EQ(text, "30");
  EXPECT_FALSE(meter_->getAttributeValue("DN", text));
}

}  // namespace
}  // namespace fuelnet
