/*
 * Checks the friction factor, the pressure losses a pipe record derives from its flow, and what
 * the record's three resets clear and keep. The expected friction comes from a separate bisection,
 * so the tested function is not compared with its own method. Records are filled by hand, run
 * through calculate with a water state and a surcharge, then read back. Diameters, roughness and
 * areas are in millimetres, while velocity, gradient and losses come out in SI units, hence the
 * powers of ten in the expected values.
 */
#include "HzBerechnungsWerte.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Colebrook-White solved by bisection on x = 1/sqrt(lambda): converged, independent of the iteration.
double hzConvergedColebrook(double reynolds, double roughness, double diameter) {
  // The bracket covers lambda from 1/900 to 4, so the root lies inside it for every case used
  // here.
  double low = 0.5, high = 30.0;  // x
  // Rises steadily with x, so a positive value means the root lies below. Roughness and diameter
  // enter only as a ratio and need just a common unit.
  auto residual = [&](double x) {
    return x + 2.0 * std::log10(2.51 * x / reynolds + roughness / (3.71 * diameter));
  };
  for (int i = 0; i < 200; ++i) {
    const double mid = (low + high) / 2;
    (residual(mid) > 0 ? high : low) = mid;
  }
  const double x = (low + high) / 2;
  return 1.0 / (x * x);
}

// Density in kg/m³, then kinematic viscosity in m²/s: 5 m/s in a 20 mm bore gives Re = 5 * 0.02 /
// 1e-6 = 1e5.
constexpr HzFluidState kWater{1000.0, 1e-6};

HzBerechnungsWerte hzPipeRecord(float massFlow, float innerDiameter, float roughness) {
  HzBerechnungsWerte r;
  r.massFlow = massFlow;
  r.innerDiameter = innerDiameter;
  r.area = static_cast<float>(M_PI / 4 * innerDiameter * innerDiameter);
  r.roughness = roughness;
  r.length = 10;
  return r;
}

}  // namespace

TEST(HzFrictionFactor, LaminarBelow2320ColebrookFromIt) {
  EXPECT_DOUBLE_EQ(hzFrictionFactor(2319, 0.0, 20), 64.0 / 2319);
  // At 2320 the turbulent law, far from 64/Re.
  EXPECT_NEAR(hzFrictionFactor(2320, 0.0, 20), hzConvergedColebrook(2320, 0.0, 20), 0.01 * 0.05);
  // The jump is about 0.047 against 0.0276, so a laminar result at 2320 cannot pass.
  EXPECT_GT(std::fabs(hzFrictionFactor(2320, 0.0, 20) - 64.0 / 2320), 0.01);
  EXPECT_NEAR(hzFrictionFactor(1e5, 0.0, 20), 0.0180, 0.0002);
  struct Case {
    double re, k, d;
  } cases[] = {{2320, 0.0, 20}, {1e4, 0.007, 16}, {1e5, 0.0, 20}, {3e5, 0.1, 25}, {1e6, 1.0, 20}};
  for (const Case& c : cases) {
    const double converged = hzConvergedColebrook(c.re, c.k, c.d);
    EXPECT_NEAR(hzFrictionFactor(c.re, c.k, c.d), converged, 0.01 * converged) << c.re << " " << c.k;
  }
}

TEST(HzBerechnungsWerte, CalculateTable) {
  // Temperature by side.
  struct SideCase {
    int side;
    float expected;
  } sides[] = {{-1, 340}, {0, 330}, {1, 350}};
  // Side 1 takes the supply temperature, 0 the return, and -1 the mean: (350 + 330) / 2 = 340.
  for (const SideCase& c : sides) {
    HzBerechnungsWerte r;
    r.side = c.side;
    r.supplyTemperature = 350;
    r.returnTemperature = 330;
    r.calculate(kWater, 0);
    EXPECT_FLOAT_EQ(r.temperature, c.expected) << c.side;
  }

  // No cross-section: the velocity stays, no gradient.
  HzBerechnungsWerte still;
  still.velocity = 1.5f;
  still.rValue = 99;
  // The diameter is set but the area is not, so the diameter alone must not lead to a velocity or
  // a gradient.
  still.innerDiameter = 20;
  still.calculate(kWater, 0);
  EXPECT_FLOAT_EQ(still.velocity, 1.5f);
  EXPECT_FLOAT_EQ(still.rValue, 0);
  EXPECT_FLOAT_EQ(still.dpFriction, 0);

  // A pipe: velocity, Re 1e5 smooth, gradient, friction loss.
  HzBerechnungsWerte pipe = hzPipeRecord(0, 20, 0);
  pipe.massFlow = static_cast<float>(5.0 * pipe.area * 1e-6 * 1000);  // 5 m/s
  pipe.calculate(kWater, 0);
  EXPECT_NEAR(pipe.velocity, 5.0, 1e-5);
  const double lambda = hzConvergedColebrook(1e5, 0, 20);
  // Darcy-Weisbach per metre, lambda * rho * v² / (2 d): with lambda near 0.018 about 11250 Pa/m.
  const double gradient = lambda * 1000 * 25 / (2 * 0.02);
  EXPECT_NEAR(pipe.rValue, gradient, 0.01 * gradient);
  EXPECT_FLOAT_EQ(pipe.dpFriction, 10 * pipe.rValue);

  // Surcharge and loss coefficients.
  HzBerechnungsWerte surcharged = hzPipeRecord(0.1f, 20, 0.007f);
  // A surcharge of 30 percent takes precedence: zeta is set too but must not count.
  surcharged.zeta = 4;
  surcharged.calculate(kWater, 30);
  EXPECT_FLOAT_EQ(surcharged.dpSingle, 0.3f * surcharged.dpFriction);
  HzBerechnungsWerte byZeta = hzPipeRecord(0.1f, 20, 0.007f);
  byZeta.zeta = 4;
  byZeta.calculate(kWater, 0);
  EXPECT_NEAR(byZeta.dpSingle, 4 * 1000 * byZeta.velocity * byZeta.velocity / 2, 1e-2);
  // With neither surcharge nor zeta, a single loss entered beforehand survives the calculation.
  HzBerechnungsWerte kept = hzPipeRecord(0.1f, 20, 0.007f);
  kept.dpSingle = 123;
  kept.calculate(kWater, 0);
  EXPECT_FLOAT_EQ(kept.dpSingle, 123);

  // The valve: (m 3600 / (rho kv))^2 1e5, only when not given.
  HzBerechnungsWerte valve;
  valve.massFlow = 0.1f;
  valve.kv = 1;
  valve.calculate(kWater, 0);
  // 0.1 * 3600 / 1000 = 0.36 m³/h through kv 1 gives 0.36² = 0.1296 bar, or 12960 Pa.
  EXPECT_NEAR(valve.dpValve, 12960, 0.05);
  HzBerechnungsWerte given = valve;
  given.dpValve = 500;
  given.calculate(kWater, 0);
  EXPECT_FLOAT_EQ(given.dpValve, 500);
}

TEST(HzBerechnungsWerte, CalculateWithoutFluidComputesNothingThatDividesByIt) {
  HzBerechnungsWerte r = hzPipeRecord(0.1f, 20, 0);
  r.kv = 1;
  EXPECT_TRUE(r.calculate(HzFluidState{}, 0));
  EXPECT_FLOAT_EQ(r.velocity, 0);
  EXPECT_FLOAT_EQ(r.rValue, 0);
  EXPECT_FLOAT_EQ(r.dpValve, 0);
}

TEST(HzBerechnungsWerte, Resets) {
  HzBerechnungsWerte filled;
  // Nonzero everywhere, so a zero found later can only come from the reset under test.
  filled.heatFlow = filled.massFlow = filled.value2 = filled.length = filled.velocity = 1;
  filled.dpValve = filled.value21 = 1;
  filled.dn = 20;
  filled.dn2 = 25;
  filled.supplyTemperature = 350;
  filled.returnTemperature = 330;
  filled.temperature = 340;
  filled.flag = 1;
  filled.side = 1;
  filled.value24 = 7;

  HzBerechnungsWerte r = filled;
  r.Reset();
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.side, -1);
  EXPECT_EQ(r.value24, 0);
  EXPECT_EQ(r.dn, 0);
  EXPECT_FLOAT_EQ(r.supplyTemperature, 0);
  EXPECT_FLOAT_EQ(r.heatFlow, 0);

  r = filled;
  r.ResetValues();
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.side, 1);
  EXPECT_EQ(r.value24, 7);
  EXPECT_EQ(r.dn2, 0);
  EXPECT_FLOAT_EQ(r.supplyTemperature, 350);
  EXPECT_FLOAT_EQ(r.returnTemperature, 330);
  EXPECT_FLOAT_EQ(r.temperature, 340);
  EXPECT_FLOAT_EQ(r.velocity, 0);
  EXPECT_FLOAT_EQ(r.value21, 0);

  r = filled;
  r.ResetSummen();
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(r.side, -1);
  EXPECT_EQ(r.value24, 7);
  EXPECT_FLOAT_EQ(r.supplyTemperature, 350);
  EXPECT_FLOAT_EQ(r.length, 0);
}

TEST(HzBerechnungsWerte, DnIsSignedForTheSegmentsMark) {
  HzBerechnungsWerte r;
  r.dn = -1;
  EXPECT_LT(r.dn, 0);
  HzRohrDimension d;
  d.dn = 20;
  d.article = 9;
  d.Reset();
  EXPECT_EQ(d.dn, 0);
  EXPECT_EQ(d.article, 0u);
  EXPECT_EQ(d.name, "Unbenannt");
}
