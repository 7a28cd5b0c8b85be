/*
 * Checks the pressure loss of an apparatus given by reference points, and the pressures, monitor
 * size and texts of a regulator. The fixture fixes the flow at 20 m³/h, so an apparatus loss
 * follows from its reference data alone, while the regulator's monitor is chosen from the load
 * booked on the segment. checkDesign computes these values and must run before they are read.
 */
#include "GasEigenschaften.h"
#include "GasEinstellungen.h"
#include "GasFesterStrom.h"
#include "GasMaterial.h"
#include "GasTestBauteile.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"

#include "ModulePaths.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

// Apparatus and regulator on a segment of a fixed flow under TRGI.
class GasApparatTest : public GasFesterStrom {
 protected:
  void SetUp() override {
    GasFesterStrom::SetUp();
    net_->fixedFlow = 20.0;
  }
};

TEST_F(GasApparatTest, ReferencePointsScaleWithTheSquareOfTheFlow) {
  struct Case {
    double zeta, flow1, loss1, flow2, loss2;
    double apparat1, einzel;
  } cases[] = {
      {0, 10, 100, 0, 0, 400, 0},         // 100 Pa at 10 m³/h → 400 Pa at 20 m³/h
      {0, 0, 0, 10, 100, 400 * 0.64, 0},  // the second point is for relative density 1
      {0, 0, 100, 10, 0, 0, 0},           // a point without flow or loss counts for nothing
      {2, 10, 100, 40, 100, 400 + 100 * 0.64 / 4, 20},
  };
  for (const Case& c : cases) {
    auto* apparatus = part<mvkGasApparat>();
    apparatus->zeta = c.zeta;
    apparatus->referenceFlow1 = c.flow1;
    apparatus->referenceLoss1 = c.loss1;
    apparatus->referenceFlow2 = c.flow2;
    apparatus->referenceLoss2 = c.loss2;
    EXPECT_EQ(apparatus->checkDesign(), 99);
    EXPECT_NEAR(apparatus->calc.apparat1, c.apparat1, 1e-9) << c.flow1 << " " << c.flow2;
    EXPECT_DOUBLE_EQ(apparatus->calc.einzel, c.einzel);
    EXPECT_DOUBLE_EQ(apparatus->calc.zeta, c.zeta);
  }
}

TEST_F(GasApparatTest, TheRegulatorSizesItsMonitorByTheSegmentsLoad) {
  // The table gives loads in m³/h but the segment takes kW, so the conversion is inverted here.
  const double kwPerM3h = 1.0 / GasBelastungInEinheit(3, 1.0);
  struct Case {
    double load;  // m³/h
    int appliances;
    int index;
    // The choice depends on the number of appliances as well as the load: 13.0 for one appliance
    // finds no size, while 16.04 spread over three still gets 16.0, slightly above the nominal
    // flow. Index -1 with nominal flow 0 means that no size fits.
    double nominal;
  } cases[] = {{2.6, 2, 1, 4.0},    {2.6, 1, 1, 4.0},   {3.3, 1, 2, 6.0},
               {16.04, 3, 4, 16.0}, {17.0, 2, -1, 0.0}, {13.0, 1, -1, 0.0}};
  for (const Case& c : cases) {
    auto* regulator = part<mvkGasDruckregler>();
    // The cases share one segment, so the loads of the previous one must go first. Each load is
    // split evenly, which changes the appliance count but not the total.
    s_.segment.resetBelastung();
    for (int i = 0; i < c.appliances; ++i)
      s_.segment.addAnschlussbelastung(c.load * kwPerM3h / c.appliances, false);
    EXPECT_EQ(regulator->checkDesign(), 99);
    EXPECT_EQ(regulator->monitorSizeIndex, c.index) << c.load << " / " << c.appliances;
    EXPECT_DOUBLE_EQ(regulator->monitorNominalFlow, c.nominal);
    EXPECT_DOUBLE_EQ(regulator->closingFactor, 1.8);
    EXPECT_EQ(regulator->monitorType, 2);
  }
}

TEST_F(GasApparatTest, RegulatorPressuresLabelAndDescription) {
  auto* regulator = part<mvkGasDruckregler>();
  EXPECT_DOUBLE_EQ(regulator->getReglerdruck(1), 23.0);
  // The argument selects the unit: 1000 Pa and 0.01 bar are the same difference.
  EXPECT_DOUBLE_EQ(regulator->getDruckdifferenz(0), 1000.0);
  EXPECT_DOUBLE_EQ(regulator->getDruckdifferenz(2), 0.01);
  s_.segment.addAnschlussbelastung(3.0 / GasBelastungInEinheit(3, 1.0), false);
  // Adds a second appliance without raising the load, since the count takes part in choosing the
  // monitor.
  s_.segment.addAnschlussbelastung(0.0, false);
  regulator->checkDesign();

  const std::string mbar = getUnitText("mbar");
  std::string text;
  ASSERT_TRUE(regulator->getAttributeValue("KBZ", text));
  EXPECT_EQ(text, "Reglerdruck 23.0 " + mbar);
  // The monitor's size joins the label only when it is built in.
  regulator->builtInMonitor = 1;
  ASSERT_TRUE(regulator->getAttributeValue("KBZ", text));
  EXPECT_EQ(text, "Reglerdruck 23.0 " + mbar + " / GS4.0M");
  ASSERT_TRUE(regulator->getAttributeValue("NUM", text));
  EXPECT_EQ(text, "Nr. 0");
  EXPECT_FALSE(regulator->getAttributeValue("DPG", text));

  mvkTecData tec;
  // This text becomes the first line of the regulator's description and, further down, the whole
  // label of the apparatus.
  tec.texts[4] = "Regler";
  regulator->setTecData(tec);
  regulator->checkDesign();
  EXPECT_EQ(regulator->getBeschreibung(),
            "Regler\nBetriebsdruck 21.00/ 23.00 mbar\n" + GasAnschlussTypenText(regulator));

  auto* apparatus = part<mvkGasApparat>();
  tec.texts[4] = "Filter";
  apparatus->setTecData(tec);
  ASSERT_TRUE(apparatus->getAttributeValue("KBZ", text));
  EXPECT_EQ(text, "Filter");
}

}  // namespace
}  // namespace fuelnet
