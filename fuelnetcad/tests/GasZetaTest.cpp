/*
 * Checks the pressure loss coefficients of fittings, and the lookups behind them, against values
 * worked out by hand. A coefficient is asked for by table index, diameter and either velocity or
 * volume flow; the velocities are derived from a wanted Reynolds number so that both sides of the
 * laminar limit 2320 can be hit. Cock and meter functions also return their inner diameter and
 * Reynolds number through reference arguments. The expected values hold for the viscosity used
 * without a gas container, so a container active during these tests could shift them.
 */
#include "GasEigenschaften.h"
#include "GasZeta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace fuelnet {
namespace {

// Without a gas container the coefficients read the TRGI gas: viscosity 1.49e-5 m²/s.
constexpr double kTrgiViscosity = 1.49e-5;
constexpr double kZetaNaN = std::numeric_limits<double>::quiet_NaN();

// The velocity in a diameter whose Reynolds number is exactly the target (to the last bit).
double velocityForReynolds(double re, double d) {
  // The inverted formula gives for Re 2320 and d 0.025 about 1.38272 m/s, but rounding may put the
  // Reynolds number a last bit off. The first loop climbs until the target is reached, the second
  // steps down until it is not exceeded, so the result is never above the target.
  double w = re * kTrgiViscosity / d;
  while (GasReynoldszahl(w, d, kTrgiViscosity) < re) w = std::nextafter(w, 1e9);
  while (GasReynoldszahl(w, d, kTrgiViscosity) > re) w = std::nextafter(w, 0.0);
  return w;
}

TEST(GasZeta, CoefficientsOfTheReferenceTablesAndFormulas) {
  const double d = 0.025;
  const double wLimit = velocityForReynolds(2320.0, d);
  // The cases at the limit mean something only if this holds exactly: one bit less and the reducer
  // would take its laminar formula, 1100 / Re, instead of giving -0.32316.
  ASSERT_EQ(GasReynoldszahl(wLimit, d, kTrgiViscosity), 2320.0);
  const double wLaminar = velocityForReynolds(2000.0, d);
  // Written by the cock, meter and appliance cases; their contents are checked in a later test.
  double outD = -1, outRe = -1;
  struct Case {
    const char* what;
    std::function<double()> value;
    // Spelled out where the parts matter: the tee branch at Re 2320 is 0.79 + 0.17 + 0.47414 =
    // 1.43414. Welds count in steps of 0.05, so 6 m gives 0.1, 6.01 m already 0.15, and a NaN
    // length still one step.
    double expected;
  } cases[] = {
      {"name in other case", [] { return GasRefZetaIndex("refzeta_inox"); }, 3},
      {"last name", [] { return GasRefZetaIndex("RefZeta_Stahl_Kunststoff"); }, 6},
      {"other name", [] { return GasRefZetaIndex("RefZeta_Inox2"); }, 0},
      {"empty name", [] { return GasRefZetaIndex(""); }, 0},
      {"tee passage of table 0",
       [&] { return GasZetaTStueckDurchgang(GasRefZetaIndex("x"), d, wLimit, 0, 0); }, 0.3},
      {"tee branch of table 0",
       [&] { return GasZetaTStueckAbzweig(GasRefZetaIndex("x"), d, wLimit, 0, 0, 0); }, 1.5},
      {"tee passage at Re 2320", [&] { return GasZetaTStueckDurchgang(1, d, wLimit, wLimit, 0); },
       0.09 + 1100.0 / 2320},
      {"tee passage laminar", [&] { return GasZetaTStueckDurchgang(1, d, wLaminar, 0, 0); },
       1100.0 / 2000 - 0.2},
      {"tee branch at Re 2320", [&] { return GasZetaTStueckAbzweig(4, d, wLimit, wLimit, 0, 0); },
       0.79 + 0.5 * 0.17 * 2 + 1100.0 / 2320},
      {"tee branch laminar", [&] { return GasZetaTStueckAbzweig(4, d, wLaminar, 0, 0, 0); }, 1100.0 / 2000},
      {"tee without flow", [&] { return GasZetaTStueckDurchgang(2, d, 0, 0, 0); }, 0},
      {"reducer at Re 2320", [&] { return GasZetaQuerschnittsaenderung(2, 0.032, d, wLimit, 0); }, -0.32316},
      {"reducer laminar", [&] { return GasZetaQuerschnittsaenderung(2, 0.032, d, wLaminar, 0); },
       1100.0 / 2000},
      {"reducer of table 0", [&] { return GasZetaQuerschnittsaenderung(0, 0.032, d, wLaminar, 0); }, 0.5},
      {"reducer of table 5", [&] { return GasZetaQuerschnittsaenderung(5, 0.032, d, wLimit, 0); }, 0.5},
      {"cock DN 10", [&] { return GasZetaHahn(10, 0.001, 0, false, outD, outRe); }, 2.0},
      {"cock angle form", [&] { return GasZetaHahn(25, 0.001, 0, true, outD, outRe); }, 5.0},
      {"cock FED angle form", [&] { return GasZetaHahnFED(25, 0.001, 0, true, outD, outRe); }, 5.0},
      {"welds 6 m", [] { return GasZetaSchweissnaehte(4, 6.0); }, 0.1},
      {"welds 6.01 m", [] { return GasZetaSchweissnaehte(4, 6.01); }, 0.15},
      {"welds other table", [] { return GasZetaSchweissnaehte(3, 6.01); }, 0},
      {"bend table 1 DN 65 90°", [] { return GasZetaBogen(0.07, 65, 1, 0.02, 90); }, 0.4},
      {"bend table 1 DN 65 45°", [] { return GasZetaBogen(0.07, 65, 1, 0.02, 45); }, 0.3},
      {"bend table 0 DN 150", [] { return GasZetaBogen(0.15, 150, 0, 0.02, 90); }, 1.5},
      {"bend factor r 10", [] { return GasBogenFaktor(10, 1); }, 0.6051},
      {"bend factor r 20", [] { return GasBogenFaktor(40, 2); }, 0.7184},
      {"bend factor r 30", [] { return GasBogenFaktor(30, 1); }, 1.0},
      {"bend factor b 0", [] { return GasBogenFaktor(10, 0); }, 1.0},
      {"ÖVGW diameter steel DN 25", [] { return GasInnendurchmesserOevgw(4, 0.5, 25); }, 0.027},
      {"ÖVGW diameter steel DN 12", [] { return GasInnendurchmesserOevgw(4, 0.5, 12); }, 0.5},
      {"ÖVGW diameter table 0", [] { return GasInnendurchmesserOevgw(0, 0.5, 25); }, 0.5},
      {"cock diameter DN 65", [] { return GasHahnInnendurchmesser(65); }, 0.0597},
      {"meter kind 2", [&] { return GasZetaZaehler(0.001, 0, 2, outD, outRe); }, 0},
      {"press fitting DN 20", [] { return GasZetaPressfitting(20, 0.02, 2); }, 0.056 * 0.06 / 0.02},
      {"smooth lambda below limit", [] { return GasLambdaGlatt(2319, 2320); }, 75.0 / 2319},
      // Bad input gives numbers.
      {"reducer without larger diameter", [&] { return GasZetaQuerschnittsaenderung(2, 0, d, wLimit, 0); },
       0},
      {"widening passed as reducer", [&] { return GasZetaQuerschnittsaenderung(2, 0.02, d, wLimit, 0); },
       0.33671 - 0.06306 * std::log(20.0)},
      {"bend without diameter", [] { return GasZetaBogen(0, 25, 4, 0.02, 90); }, 0},
      {"cock without flow", [&] { return GasZetaHahn(25, 0, 0, false, outD, outRe); }, 0},
      {"cock of flow NaN", [&] { return GasZetaHahn(25, kZetaNaN, 0, false, outD, outRe); }, 0},
      {"welds of length NaN", [] { return GasZetaSchweissnaehte(4, kZetaNaN); }, 0.05},
      {"appliance without flow", [&] { return GasZetaGeraeteanschluss(-1, 1, outD, outRe); }, 0},
  };
  // The lambdas run here, while the locals they capture by reference still exist. A NaN result
  // would fail the comparison, so the bad input cases also prove that a number comes back.
  for (const Case& c : cases) EXPECT_NEAR(c.value(), c.expected, 5e-6) << c.what;
}

TEST(GasZeta, OrdinaryReductionsGiveTheFormulasNegativeCoefficient) {
  // Kept as the formula gives it; see the open point in the module's notes.
  const double w = velocityForReynolds(5000.0, 0.025);
  // The sign comes from the diameter ratio: 0.032 to 0.025 gives -0.3232, while equal diameters at
  // the same velocity give a positive value.
  EXPECT_NEAR(GasZetaQuerschnittsaenderung(1, 0.032, 0.025, w, 0), -0.3232, 5e-5);
  EXPECT_NEAR(GasZetaQuerschnittsaenderung(1, 0.025, 0.025, w, 0), 0.1337, 5e-5);
}

TEST(GasZeta, CocksAndMetersHandOutTheirDiameterAndReynoldsNumber) {
  double d = -1, re = -1;
  const double v = 0.002;
  const double zeta = GasZetaHahn(25, v, 0, false, d, re);
  EXPECT_EQ(d, 0.0247);
  // The flow is in m³/s and the velocity follows from the returned 0.0247 m, not from DN 25: about
  // 4.17 m/s and Re 6919.
  const double w = 4 * v / (M_PI * d * d);
  EXPECT_NEAR(re, w * d / kTrgiViscosity, 1e-6);
  EXPECT_NEAR(zeta, 160 * GasLambdaGlatt(re, 2320) * d + 0.2, 1e-12);
  EXPECT_NEAR(GasZetaHahnFED(25, v, 0, false, d, re), 300 * GasLambdaGlatt(re, 2320) * d + 0.75, 1e-12);
  const double meter = GasZetaZaehler(v, 0, 3, d, re);
  EXPECT_EQ(d, 0.0279);
  // The larger of two formulas counts. Here Re is about 6126, so 176000 / Re gives 28.7 and 170 /
  // log10(Re) gives 44.9, which wins.
  EXPECT_NEAR(meter, std::max(160 * 1100 / re, 170 / std::log10(re)), 1e-12);
  // Angle form: nothing handed out.
  GasZetaHahn(25, v, 0, true, d, re);
  // Both are overwritten with 0, so the meter's values from the call before do not linger.
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(re, 0.0);
}

TEST(GasZeta, BendRatiosAndTheBendFormula) {
  struct Case {
    int index, dn;
    // A ratio of 0 alone does not mean unknown: index 5 at DN 25 is known with 0. Callers have to
    // look at the return value; when it is false, k is set to 0 as well.
    bool known;
    double k;
  } cases[] = {{1, 15, true, 1.4},  {1, 40, true, 1.2},   {1, 65, false, 0},  {3, 50, true, 1.3},
               {4, 12, true, 1.8},  {4, 25, true, 1.3},   {4, 65, true, 1.4}, {4, 100, true, 1.5},
               {6, 65, true, 0.37}, {6, 100, true, 0.18}, {5, 25, true, 0},   {2, 125, false, 0}};
  for (const Case& c : cases) {
    double k = -1;
    EXPECT_EQ(GasBogenVerhaeltnis(c.index, c.dn, k), c.known) << c.index << " DN " << c.dn;
    EXPECT_EQ(k, c.k) << c.index << " DN " << c.dn;
  }
  // Copper press fitting: lambda (pi k / 2 + g) plus the fitting's addition.
  const double k = 1.3, d = 0.0198, lambda = 0.03;
  // The tanh below keeps q under a: with k 1.3, a is about 8.60 and q about 5.39.
  const double a = 9.3 * std::exp(-0.06 * k);
  const double q = a * std::tanh(100.5 * (0.0788 * std::tanh(0.8 * k) + 0.00124 * k) / a);
  // About 8.17 + 5.39 = 13.55, which gives 0.468 for the bend plus 0.170 for the fitting. The 30°
  // passed in does not enter the expected value, which uses a quarter turn.
  const double g =
      0.6561 * std::exp(-4.455) * (15000 * std::exp(-2.7 * k) + 1780 * std::exp(-0.0234 * 6.7 * 6.7)) + q;
  EXPECT_NEAR(GasZetaBogen(d, 20, 2, lambda, 30), lambda * (M_PI * k / 2 + g) + 0.056 * 0.06 / d, 1e-12);
}

}  // namespace
}  // namespace fuelnet
