/*
 * Checks the pressure loss formulas, the hydraulic diameter of a pipe with an inner pipe, the
 * height pressure and the pressure balance of a calculation record against values worked out by
 * hand. Inputs are in SI units, apart from kv in m³/h. Some of the functions read the calculation
 * method, water temperature or inner-pipe switch from the global configuration, so the fixture
 * copies it on construction and writes it back on destruction.
 */
#include "CalcRecords.h"
#include "Config1988.h"
#include "HydraulicFormulas.h"
#include "RohrDimension.h"
#include "WaterProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

class HydraulicFormulasTest : public ::testing::Test {
 protected:
  HydraulicFormulasTest() : saved_(getC1988Config()) {}
  ~HydraulicFormulasTest() override { getC1988Config() = saved_; }

  // A plain pipe of the flow area (m²).
  static RohrDimension pipeOfArea(double area) {
    RohrDimension dimension;
    // Solves A = π·d²/4 for the diameter; 0.001 m² gives about 0.0357 m.
    dimension.innerDiameter = std::sqrt(4 * area / std::numbers::pi);
    return dimension;
  }

 private:
  C1988Config saved_;
};

TEST_F(HydraulicFormulasTest, KvLossKeepsTheSignOfTheMassFlow) {
  // 1 kg/s at 1000 kg/m³ is 3.6 m³/h, exactly the kv value, and by definition that flow loses 1
  // bar. In the last case the mass flow is doubled (×4), the density halved (×2) and kv doubled
  // (÷4), which makes 200000.
  EXPECT_NEAR(pressureLossFromKv(3.6, 1000, 1), 100000, 1e-6);
  EXPECT_NEAR(pressureLossFromKv(3.6, 1000, -1), -100000, 1e-6);
  // Quadratic in the mass flow, inverse in the density and the square of kv.
  EXPECT_NEAR(pressureLossFromKv(7.2, 500, 2), 200000, 1e-6);
}

TEST_F(HydraulicFormulasTest, ZetaLossOverTheFlowArea) {
  const RohrDimension dimension = pipeOfArea(0.001);
  // The velocity is 1 / (1000 · 0.001) = 1 m/s, so the loss is 2 · 1000/2 · 1² = 1000 Pa. Half the
  // flow backwards gives a quarter of it with a minus sign.
  EXPECT_NEAR(pressureLossFromZeta(2, 1000, 1, dimension), 1000, 1e-6);
  EXPECT_NEAR(pressureLossFromZeta(2, 1000, -0.5, dimension), -250, 1e-6);
}

TEST_F(HydraulicFormulasTest, BadInputGivesNoLoss) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const RohrDimension noArea;
  const RohrDimension dimension = pipeOfArea(0.001);
  struct Case {
    double kv, density;
  };
  // NaN has a case of its own because every ordering comparison with it is false, so a test such
  // as kv <= 0 would let it through.
  for (const Case& c : {Case{0, 1000}, Case{-2, 1000}, Case{3.6, 0}, Case{3.6, -1000}, Case{nan, 1000}}) {
    EXPECT_EQ(pressureLossFromKv(c.kv, c.density, 1), 0) << c.kv << " " << c.density;
    EXPECT_EQ(pressureLossFromZeta(2, c.density, 1, noArea), 0);
  }
  EXPECT_EQ(pressureLossFromZeta(2, 0, 1, dimension), 0);
  EXPECT_EQ(pressureLossFromZeta(2, -1000, 1, dimension), 0);
  EXPECT_EQ(pressureLossFromZeta(2, 1000, nan, dimension), 0);
  EXPECT_EQ(openingPressureLoss(nan, 2000), 0);
}

TEST_F(HydraulicFormulasTest, OpeningLossGrowsUpToTheOpeningPressure) {
  // The mass flow at which the valve is fully open, about 0.00056 kg/s or 2 kg/h for 2000 Pa.
  // Below it the loss rises in proportion, a quarter of the flow giving 500 Pa, and above it the
  // loss stays at 2000.
  const double full = 2000.0 / 3600000;
  struct Case {
    double massFlow, expected;
  };
  for (const Case& c : {Case{0, 0}, Case{full / 4, 500}, Case{full / 2, 1000}, Case{full, 2000},
                        Case{2 * full, 2000}, Case{1, 2000}}) {
    EXPECT_NEAR(openingPressureLoss(c.massFlow, 2000), c.expected, 1e-9) << c.massFlow;
  }
  // Without a positive opening pressure there is no loss, however large the flow.
  EXPECT_EQ(openingPressureLoss(1, 0), 0);
  EXPECT_EQ(openingPressureLoss(1, -5), 0);
}

TEST_F(HydraulicFormulasTest, HydraulicDiameterOfTheAnnulus) {
  RohrDimension inner;
  inner.outerDiameter = 0.012;
  RohrDimension outer;
  outer.innerDiameter = 0.020;
  outer.setInner(inner);
  getC1988Config().inlinerZirkulation = 1;
  // The gap counts as bore minus inner pipe: 0.020 - 0.012 = 0.008. With the switch off, the same
  // pipe gives its full bore.
  EXPECT_NEAR(outer.getHydraulicDiameter(), 0.008, 1e-12);
  getC1988Config().inlinerZirkulation = 0;
  EXPECT_DOUBLE_EQ(outer.getHydraulicDiameter(), 0.020);
  // An inner pipe that does not fit leaves the full bore.
  getC1988Config().inlinerZirkulation = 1;
  // 25 mm does not go into a 20 mm bore, and the plain difference would be negative.
  inner.outerDiameter = 0.025;
  outer.setInner(inner);
  EXPECT_DOUBLE_EQ(outer.getHydraulicDiameter(), 0.020);
}

TEST_F(HydraulicFormulasTest, GeodeticPressureByMethod) {
  BerechnungsWerte record;
  record.height = 10;
  getC1988Config().method = C1988Config::kDin1988_300;
  // This method reckons with a flat 10000 Pa per metre, while the other one uses the density at
  // the cold water temperature.
  EXPECT_FLOAT_EQ(pressureFromHeight(record), 100000);
  getC1988Config().method = C1988Config::kDin1988_3;
  // In kelvin, which is 10 °C. The tolerance of 200 below is about 0.2 % of 98070 Pa.
  getC1988Config().tempColdWater = 283.15;
  // Cold water weighs about 999.7 kg/m³ (the property fit within 0.2 %).
  EXPECT_NEAR(pressureFromHeight(record), 999.7 * 10 * 9.81, 200);
  EXPECT_FLOAT_EQ(pressureFromHeight(record), static_cast<float>(waterDensity(283.15) * 10 * 9.81f));
}

TEST_F(HydraulicFormulasTest, RemainingPressureAndLossSum) {
  getC1988Config().method = C1988Config::kDin1988_300;
  BerechnungsWerte record;
  record.supplyPressure = 300000;
  record.height = 10;
  record.constantLoss = 50000;
  record.additionalLoss = 10000;
  record.singleLoss = 40000;
  record.frictionLoss = 50000;
  record.minFlowPressure = 100000;
  // 50000 + 10000 + 40000 + 50000. The height and the minimum flow pressure are not part of the
  // loss sum.
  EXPECT_FLOAT_EQ(record.getLossSum(), 150000);
  // 300000 - 100000 for the 10 m - 150000 losses - 100000 minimum pressure. A shortfall stays
  // negative and is not cut off at 0.
  EXPECT_FLOAT_EQ(record.getRemainingPressure(), -50000);
  record.pressureGain = 80000;
  EXPECT_FLOAT_EQ(record.getRemainingPressure(), 30000);
}

}  // namespace
