#include "Config1988.h"
#include "RohrDimension.h"
#include "WaterProperties.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
constexpr double kWaterTestKelvin = 273.15;

// Colebrook-White solved by bisection on x = 1/sqrt(lambda), independent of the module's iteration.
double WaterTestColebrookGradient(double v, double d, double k, double nu, double rho) {
  const double re = std::fabs(v) * d / nu;
  auto f = [&](double x) { return x + 2.0 * std::log10(k / (3.71 * d) + 2.51 / re * x); };
  double lo = 1.0, hi = 100.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (f(mid) > 0 ? hi : lo) = mid;
  }
  const double x = (lo + hi) / 2;
  return 0.5 * rho * v * std::fabs(v) / (x * x * d);
}
}  // namespace

TEST(WaterProperties, PolynomialsAtTenDegrees) {
  const double t = 10.0;
  EXPECT_NEAR(waterDensity(283.15), 1000.6493, 5e-5);
  EXPECT_DOUBLE_EQ(waterDensity(283.15),
                   1002.045 - 0.1029905 * t - 0.003698162 * t * t + 3.991053e-6 * t * t * t);
  EXPECT_DOUBLE_EQ(waterHeatCapacity(283.15),
                   4173.666 + 0.04691707 * t - 0.0006695665 * t * t + 4.217099e-5 * t * t * t);
  EXPECT_DOUBLE_EQ(waterThermalConductivity(283.15),
                   0.5587913 + 0.002268458 * t - 1.248304e-5 * t * t + 1.890318e-8 * t * t * t);
  EXPECT_DOUBLE_EQ(waterViscosity(283.15),
                   1.0 / (556272.7 + 19703.39 * t + 124.4091 * t * t + 0.3770952 * t * t * t));
}

TEST(WaterProperties, PhysicsWithinTolerance) {
  // Reference values of water at 1 bar (20 °C and 60 °C). The viscosity fit is the module's own: it
  // runs about 7 % below the reference at 60 °C.
  struct Case {
    double celsius, rho, cp, lambda, nu, nuTolerance;
  } cases[] = {{20, 998.21, 4184.0, 0.598, 1.0034e-6, 1e-2}, {60, 983.2, 4185.0, 0.654, 0.4748e-6, 8e-2}};
  for (const Case& c : cases) {
    const double kelvin = c.celsius + kWaterTestKelvin;
    EXPECT_NEAR(waterDensity(kelvin), c.rho, c.rho * 2e-3) << c.celsius;
    EXPECT_NEAR(waterHeatCapacity(kelvin), c.cp, c.cp * 5e-3) << c.celsius;
    EXPECT_NEAR(waterThermalConductivity(kelvin), c.lambda, c.lambda * 1e-2) << c.celsius;
    EXPECT_NEAR(waterViscosity(kelvin), c.nu, c.nu * c.nuTolerance) << c.celsius;
  }
}

TEST(WaterProperties, TemperaturesOutsideTheRangeTakeTheBound) {
  const double k4 = 4 + kWaterTestKelvin, k10 = 10 + kWaterTestKelvin;
  const double k100 = 100 + kWaterTestKelvin, k150 = 150 + kWaterTestKelvin;
  EXPECT_DOUBLE_EQ(waterDensity(k4), waterDensity(k10));
  EXPECT_DOUBLE_EQ(waterDensity(k150), waterDensity(k100));
  EXPECT_DOUBLE_EQ(waterHeatCapacity(k150), waterHeatCapacity(k100));
  EXPECT_DOUBLE_EQ(waterThermalConductivity(k4), waterThermalConductivity(k10));
  EXPECT_LT(waterViscosity(k150), waterViscosity(k100));  // not clamped at 100 °C
  EXPECT_DOUBLE_EQ(waterViscosity(250 + kWaterTestKelvin), waterViscosity(200 + kWaterTestKelvin));
  EXPECT_DOUBLE_EQ(waterViscosity(0), waterViscosity(k10));
}

TEST(WaterProperties, PowInt) {
  EXPECT_DOUBLE_EQ(powInt(2.0, 10), 1024.0);
  EXPECT_DOUBLE_EQ(powInt(2.0, -2), 0.25);
  EXPECT_DOUBLE_EQ(powInt(-3.0, 3), -27.0);
  EXPECT_DOUBLE_EQ(powInt(5.0, 0), 1.0);
  EXPECT_DOUBLE_EQ(powInt(1.0, -2147483647 - 1), 1.0);
}

TEST(PressureGradient, AgreesWithColebrook) {
  const double t = 283.15, d = 0.02, k = 1.5e-6, v = 1.0;
  const double nu = waterViscosity(t), rho = waterDensity(t);
  const double expected = WaterTestColebrookGradient(v, d, k, nu, rho);
  EXPECT_NEAR(expected, 695.0, 5.0);
  EXPECT_NEAR(pressureGradient(v, nu, rho, d, k), expected, expected * 1e-6);
  // The explicit approximation is close but not the same.
  const double approx = pressureGradient(v, nu, rho, d, k, true);
  EXPECT_NEAR(approx, expected, expected * 2e-2);
}

TEST(PressureGradient, RepeatedInputsAnswerAsTheirOwn) {
  // More inputs than the remembered answers, asked twice in other orders (the second time also through
  // the thread's memo, right after the explicit form), each against the law itself.
  const double nu = 1.3e-6, rho = 1000.0;
  PressureGradientMemo& memo = pressureGradientMemo();
  std::vector<std::pair<double, double>> inputs;  // velocity, diameter
  for (int i = 1; i <= 3000; ++i) inputs.emplace_back(0.01 * i, 0.01 + 0.001 * (i % 7));
  std::vector<double> first, firstExplicit;
  for (const auto& [v, d] : inputs) {
    first.push_back(pressureGradient(v, nu, rho, d, 1e-5));
    firstExplicit.push_back(pressureGradient(v, nu, rho, d, 1e-5, true));
  }
  for (size_t i = inputs.size(); i-- > 0;) {
    const auto& [v, d] = inputs[i];
    ASSERT_EQ(pressureGradient(v, nu, rho, d, 1e-5, true), firstExplicit[i]) << i;
    ASSERT_EQ(pressureGradient(memo, v, nu, rho, d, 1e-5), first[i]) << i;
    ASSERT_EQ(pressureGradient(v, nu, rho, d, 1e-5), first[i]) << i;
    if (v * d / nu > 4000) {
      const double law = WaterTestColebrookGradient(v, d, 1e-5, nu, rho);
      ASSERT_NEAR(first[i], law, law * 1e-6) << i;
      ASSERT_NE(firstExplicit[i], first[i]) << i;
    }
  }
}

TEST(PressureGradient, ExponentKeptWithTheGradientIsTheExponentsOwn) {
  // The exponent the look-up keeps is pressureGradientExponent at the same inputs, bit for bit: on a
  // miss, on a hit, for an answer first remembered without it, and for inputs the look-up bounds alike
  // (no viscosity, negative roughness) or keeps nothing for.
  const double rho = 990.0;
  struct Case {
    double v, nu, d, k;
  } cases[] = {{0.8, 0.5e-6, 0.02, 1.5e-6}, {-1.1, 0.5e-6, 0.02, 1.5e-6}, {0.05, 1e-6, 0.02, 0.0},
               {2.0, 0.3e-6, 0.1, -1e-4},   {2.0, 0.3e-6, 0.1, 0.0},      {0.7, -1.0, 0.03, 1e-5},
               {0.7, 1e-6, 0.03, 1e-5},     {0.0, 1e-6, 0.02, 1e-5},      {1.0, 1e-6, 0.0, 1e-5}};
  PressureGradientMemo& memo = pressureGradientMemo();
  for (const Case& c : cases) {
    const double gradient = pressureGradient(c.v, c.nu, rho, c.d, c.k);  // remembered without the exponent
    const double expected = pressureGradientExponent(gradient, c.v, c.nu, rho, c.d, c.k);
    for (int again = 0; again < 2; ++again) {
      double exponent = -1;
      EXPECT_EQ(pressureGradient(memo, c.v, c.nu, rho, c.d, c.k, exponent), gradient) << c.v << " " << again;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(exponent), std::bit_cast<std::uint64_t>(expected))
          << c.v << " " << c.nu << " " << c.k << " " << again;
    }
  }
  // A miss answered with the exponent first, then the plain gradient.
  const double v = 1.37, nu = 0.61e-6, d = 0.025, k = 7e-6;
  double exponent = 0;
  const double gradient = pressureGradient(memo, v, nu, rho, d, k, exponent);
  EXPECT_EQ(pressureGradient(v, nu, rho, d, k), gradient);
  EXPECT_EQ(exponent, pressureGradientExponent(gradient, v, nu, rho, d, k));
  EXPECT_GT(exponent, 1.7);
  // More inputs than the remembered answers, twice over: entries taken over by other inputs keep no
  // exponent of their former ones.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 1; i <= 3000; ++i) {
      const double vi = 0.01 * i, di = 0.01 + 0.001 * (i % 7);
      const double gi = pressureGradient(memo, vi, nu, rho, di, k, exponent);
      ASSERT_EQ(exponent, pressureGradientExponent(gi, vi, nu, rho, di, k)) << i << " " << pass;
    }
}

TEST(PressureGradient, SignRoughnessAndDegenerateInput) {
  const double nu = 1.3e-6, rho = 1000.0, plus = 1.0, minus = -1.0;
  EXPECT_DOUBLE_EQ(pressureGradient(minus, nu, rho, 0.02, 1e-5),
                   -pressureGradient(plus, nu, rho, 0.02, 1e-5));
  EXPECT_DOUBLE_EQ(pressureGradient(plus, nu, rho, 0.02, -1e-4), pressureGradient(plus, nu, rho, 0.02, 0.0));
  const double zero = 0.0, negativeNu = -1.0;
  EXPECT_EQ(pressureGradient(plus, nu, rho, 0.0, 0.0), 0.0);
  EXPECT_EQ(pressureGradient(plus, nu, rho, -0.02, 0.0), 0.0);
  EXPECT_EQ(pressureGradient(zero, nu, rho, 0.02, 0.0), 0.0);
  // Asked again (nothing remembered for them) and through the memo.
  EXPECT_EQ(pressureGradient(plus, nu, rho, 0.0, 0.0), 0.0);
  EXPECT_EQ(pressureGradient(pressureGradientMemo(), plus, nu, rho, 0.0, 0.0), 0.0);
  EXPECT_EQ(pressureGradient(pressureGradientMemo(), zero, nu, rho, 0.02, 0.0), 0.0);
  // Without a viscosity, 1e-6 m²/s.
  const double oneE6 = 1e-6;
  EXPECT_DOUBLE_EQ(pressureGradient(plus, negativeNu, rho, 0.02, 0.0),
                   pressureGradient(plus, oneE6, rho, 0.02, 0.0));
}

TEST(PressureGradient, LaminarRangeTakesTheLargerValue) {
  const double nu = 1e-6, rho = 1000.0, d = 0.02;
  struct Case {
    double v, k;
  } cases[] = {{0.1, 0.0}, {0.1, 0.002}, {-0.1, 0.002}, {0.05, 0.0}, {0.116, 0.0}};
  for (const Case& c : cases) {
    const double re = std::fabs(c.v) * d / nu;
    ASSERT_LE(re, 2320.0);
    const double laminar = 32.0 * nu * rho * c.v / (d * d);
    const double turbulent = WaterTestColebrookGradient(c.v, d, c.k, nu, rho);
    const double got = pressureGradient(c.v, nu, rho, d, c.k);
    const double larger =
        std::fabs(laminar) >= std::fabs(turbulent) ? std::fabs(laminar) : std::fabs(turbulent);
    EXPECT_NEAR(std::fabs(got), larger, larger * 1e-5) << c.v << " " << c.k;
    EXPECT_EQ(got < 0, c.v < 0);
  }
  // Above 2320 only the turbulent value counts, even where the laminar one would be larger.
  const double v = 0.2;
  EXPECT_NEAR(pressureGradient(v, nu, rho, d, 0.0), WaterTestColebrookGradient(v, d, 0.0, nu, rho), 1e-3);
}

TEST(PressureGradient, TheDimensionRecordsHydraulicDiameter) {
  const C1988Config saved = getC1988Config();
  const double v = 0.5, nu = 1.0e-6, rho = 990.0;
  RohrDimension pipe;
  pipe.innerDiameter = 0.020;
  pipe.roughness = 0.0000015;
  EXPECT_DOUBLE_EQ(pressureGradient(v, nu, rho, pipe), pressureGradient(v, nu, rho, 0.020, 0.0000015));
  RohrDimension inner;
  inner.outerDiameter = 0.012;
  pipe.setInner(inner);
  struct Case {
    int inliner;
    double diameter;
  } cases[] = {{1, 0.008}, {0, 0.020}};
  for (const Case& c : cases) {
    getC1988Config().inlinerZirkulation = c.inliner;
    EXPECT_DOUBLE_EQ(pressureGradient(v, nu, rho, pipe), pressureGradient(v, nu, rho, c.diameter, 0.0000015))
        << c.inliner;
  }
  getC1988Config().inlinerZirkulation = 1;
  inner.outerDiameter = 0.025;  // an inner pipe that does not fit leaves the bore
  pipe.setInner(inner);
  EXPECT_DOUBLE_EQ(pressureGradient(v, nu, rho, pipe), pressureGradient(v, nu, rho, 0.020, 0.0000015));
  getC1988Config() = saved;
}

TEST(PressureGradient, ExponentIsTheLawsOwnSlope) {
  // d ln G / d ln v against a central difference of the independently solved law, smooth to rough,
  // low to high Reynolds numbers; the laminar range goes with v.
  const double nu = 0.47e-6, rho = 983.0;
  struct Case {
    double v, d, k;
  } cases[] = {{0.3, 0.016, 1.5e-6}, {1.2, 0.016, 1.5e-6}, {0.05, 0.1, 4.5e-5},  {2.0, 0.1, 4.5e-5},
               {0.8, 0.02, 1e-3},    {3.0, 0.3, 1e-6},     {-1.2, 0.016, 1.5e-6}};
  for (const Case& c : cases) {
    RohrDimension pipe;
    pipe.innerDiameter = c.d;
    pipe.roughness = c.k;
    const double h = 1e-4;
    const double slope = (std::log(std::fabs(WaterTestColebrookGradient(c.v * (1 + h), c.d, c.k, nu, rho))) -
                          std::log(std::fabs(WaterTestColebrookGradient(c.v * (1 - h), c.d, c.k, nu, rho)))) /
                         (std::log1p(h) - std::log1p(-h));
    const double exponent = pressureGradientExponent(c.v, nu, rho, pipe);
    EXPECT_NEAR(exponent, slope, 1e-4) << c.v << " " << c.d << " " << c.k;
    EXPECT_GT(exponent, 1.7);
    EXPECT_LE(exponent, 2.0);
  }
  RohrDimension pipe;
  pipe.innerDiameter = 0.02;
  const double laminar = 0.05, none = 0.0;
  EXPECT_EQ(pressureGradientExponent(laminar, 1e-6, rho, pipe), 1.0);
  EXPECT_EQ(pressureGradientExponent(none, nu, rho, pipe), 0.0);
  pipe.innerDiameter = 0;
  EXPECT_EQ(pressureGradientExponent(laminar, nu, rho, pipe), 0.0);
}

TEST(ZetaPressureLoss, HalfTheDynamicPressureTimesZeta) {
  const float t = 283.15f, v = 2.0f, minusV = -2.0f;
  const float rho = static_cast<float>(waterDensity(t));
  const float zeta = 1.5f, none = 0.0f, negative = -1.0f;
  EXPECT_FLOAT_EQ(zetaPressureLoss(zeta, t, v), 1.5f * rho / 2 * 4.0f);
  EXPECT_FLOAT_EQ(zetaPressureLoss(zeta, t, minusV), -zetaPressureLoss(zeta, t, v));
  EXPECT_EQ(zetaPressureLoss(none, t, v), 0.0f);
  EXPECT_EQ(zetaPressureLoss(negative, t, v), 0.0f);
}
