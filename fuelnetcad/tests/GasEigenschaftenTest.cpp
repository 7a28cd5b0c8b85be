/*
 * Tests the formulas for gas properties, flow, load units and display settings, many of which read
 * the active container's settings besides their arguments. A test therefore selects a method or
 * stores values first and calls the functions afterwards. The fixture opens a new drawing for each
 * test, so stored values do not carry over. NaN and codes out of range are fed in as well, to pin
 * down the fallback number or text they lead to.
 */
#include "GasEigenschaften.h"
#include "GasTestDrawing.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fuelnet {
namespace {

// Ordered comparisons with NaN are false, so this value shows where a chain of limits ends up when
// no limit matches.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The gas container of a new drawing, its settings at hand.
class GasProperties : public GasTestDrawing {
 protected:
  // The base class has to set up the drawing before it can be opened, and only then is there an
  // active container to fetch. A failed ASSERT here keeps the test body from running, so
  // settings() does not meet a null pointer.
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    container_ = getActiveGasContainer();
    ASSERT_NE(container_, nullptr);
  }
  GasEinstellungen& settings() { return container_->getEinstellungen(); }
  void method(int m) { settings().verfahren = m; }

  mvkGasNetContainer* container_ = nullptr;
};

TEST_F(GasProperties, TrgiFixesTheGasWhateverIsStored) {
  method(kGasTrgi);
  settings().normDichte = 2.5;
  settings().normHeizwert = 30.0;
  EXPECT_DOUBLE_EQ(GasNormdichte(), 0.784);
  EXPECT_DOUBLE_EQ(GasRelativeDichte(), 0.64);
  for (double p : {0.0, 2300.0, 1e6}) {
    EXPECT_DOUBLE_EQ(GasBetriebsdichte(p), 0.784) << p;
    EXPECT_DOUBLE_EQ(GasBetriebsheizwert(p), 8.6) << p;
  }
  EXPECT_DOUBLE_EQ(GasNormheizwert(), 8.6);
  // The 30.0 stored above is gone: the property calls write the fixed 8.6 back, so reading a value
  // under TRGI changes the settings.
  EXPECT_DOUBLE_EQ(settings().normHeizwert, 8.6);
}

TEST_F(GasProperties, AmbientPressureAndCompressibilityUnderOevgw) {
  method(kGasOevgw);
  // The limits act as if on whole metres: 300.4 counts as 300 and stays in the lowest band, 300.5
  // counts as 301 and takes the next. Heights below the table use the lowest band; NaN and huge
  // heights use the highest.
  struct Altitude {
    double metres, pascal;
  } altitudes[] = {{300.4, 99433}, {300.5, 95783}, {1500, 85591}, {1500.6, 82441},
                   {-50, 99433},   {1e9, 82441},   {kNaN, 82441}};
  for (const Altitude& a : altitudes) {
    settings().hoehenlage = a.metres;
    EXPECT_EQ(GasLuftdruck(), a.pascal) << a.metres;
  }
  // The factor falls with pressure and then stays at 0.989, which 600000 Pa and 1e12 Pa both give;
  // 250000 Pa lies halfway at 0.9945. Negative pressure and NaN count as 1.0.
  struct Pressure {
    double pascal, factor;
  } pressures[] = {{250000, 0.9945}, {600000, 0.989}, {-5000, 1.0}, {0, 1.0}, {kNaN, 1.0}, {1e12, 0.989}};
  for (const Pressure& p : pressures)
    EXPECT_NEAR(GasKompressibilitaetszahl(p.pascal), p.factor, 1e-12) << p.pascal;
  EXPECT_DOUBLE_EQ(GasNormheizwert(), 11.2);

  method(kGasTrgi);
  settings().hoehenlage = 1500;
  EXPECT_EQ(GasLuftdruck(), 101325);
  EXPECT_EQ(GasKompressibilitaetszahl(600000), 1.0);
}

TEST_F(GasProperties, StateFactorAndOperatingValuesOfTheOtherMethods) {
  method(kGasTrf);
  settings().normDichte = 2.011;
  settings().normHeizwert = 25.866;
  // Without overpressure only the temperatures remain: 273.15 K / 288.15 K = 0.948, which scales
  // density and calorific value alike.
  EXPECT_NEAR(GasZustandszahl(0), 273.15 / 288.15, 1e-12);
  EXPECT_NEAR(GasZustandszahl(0), 0.948, 5e-4);
  EXPECT_NEAR(GasBetriebsdichte(0), 2.011 * 273.15 / 288.15, 1e-12);
  EXPECT_NEAR(GasBetriebsheizwert(0), 25.866 * 273.15 / 288.15, 1e-12);
  EXPECT_NEAR(GasRelativeDichte(), 2.011 / 1.2929, 1e-12);
  EXPECT_DOUBLE_EQ(GasNormheizwert(), 25.866);
  // A method code outside the table computes the density as the pressure-dependent methods; its
  // operating calorific value is 0.
  method(9);
  EXPECT_NEAR(GasBetriebsdichte(0), 2.011 * 273.15 / 288.15, 1e-12);
  EXPECT_EQ(GasBetriebsheizwert(0), 0.0);
  EXPECT_TRUE(std::isfinite(GasBetriebsdichte(kNaN)));
}

TEST_F(GasProperties, FlowQuantities) {
  const double nu = 1.5e-5;
  // The velocity that gives the Reynolds number in a pipe of 0.1 m.
  auto w = [nu](double re) { return re * nu / 0.1; };
  // Laminar flow at Re 2000 has 64 / 2000 = 0.032 as the lower bound for laws 0 and 1, while law 2
  // gives 75 / 2000 = 0.0375.
  struct Case {
    const char* what;
    int law;
    double re, relativeRoughness, expected, tolerance;  // tolerance relative; < 0: at least expected
  } cases[] = {
      {"laminar Colebrook", 1, 2000, 0.0, 0.032, -1},
      {"laminar Zanke", 0, 2000, 0.0, 0.032, -1},
      {"laminar Karman", 2, 2000, 0.0, 0.0375, 1e-12},
      {"rough Colebrook", 1, 1e5, 0.001, 0.0222, 0.01},
      {"rough Zanke", 0, 1e5, 0.001, 0.0222, 0.03},
      {"smooth Colebrook", 1, 1e5, 0.0, GasLambdaGlatt(1e5, 2320), 0.001},
      {"smooth Colebrook high", 1, 1e7, 0.0, GasLambdaGlatt(1e7, 2320), 0.001},
      {"law out of range", 7, 1e5, 0.001, 0.0222, 0.03},
  };
  for (const Case& c : cases) {
    settings().lambdaModell = c.law;
    // The function takes the absolute roughness, so the relative one is multiplied by the
    // diameter: 0.001 * 0.1 = 1e-4.
    const double lambda = GasRohrreibungszahl(w(c.re), 0.1, c.relativeRoughness * 0.1, nu);
    ASSERT_TRUE(std::isfinite(lambda)) << c.what;
    if (c.tolerance < 0)
      EXPECT_GE(lambda, c.expected) << c.what;
    else
      EXPECT_NEAR(lambda, c.expected, c.expected * c.tolerance) << c.what;
  }
  // The law 0 in the same pipe agrees with the law out of range.
  settings().lambdaModell = 0;
  const double zanke = GasRohrreibungszahl(w(1e5), 0.1, 1e-4, nu);
  settings().lambdaModell = 5;
  EXPECT_EQ(GasRohrreibungszahl(w(1e5), 0.1, 1e-4, nu), zanke);

  // No diameter: nothing flows, nothing rubs.
  EXPECT_EQ(GasStroemungsgeschwindigkeit(0.01, 0.0), 0.0);
  EXPECT_EQ(GasRohrreibungszahl(3.0, 0.0, 1e-4, nu), 0.0);
  EXPECT_EQ(GasReibungsanteil(10.0, 0.0, 0.02), 0.0);
  EXPECT_EQ(GasReynoldszahl(3.0, 0.1, 0.0), 0.0);
  // Velocity is 4 * Q / (pi * d²), dynamic pressure 0.8 / 2 * 5² = 10 and friction per metre 0.02
  // / 0.1 * 10 = 2.
  EXPECT_NEAR(GasStroemungsgeschwindigkeit(0.01, 0.1), 0.04 / (M_PI * 0.01), 1e-12);
  EXPECT_DOUBLE_EQ(GasStaudruck(0.8, 5.0), 10.0);
  EXPECT_DOUBLE_EQ(GasReibungsanteil(10.0, 0.1, 0.02), 2.0);

  // TRGI and ÖVGW give negative values although the gas passed in is denser than the air, so the
  // sign does not follow the densities. TRF and the general method use the difference, 0.8 * 9.81
  // = 7.848 per metre, and an unknown method gives 0.
  struct Height {
    int method;
    double expected;
  } heights[] = {{kGasTrgi, -4.0},
                 {kGasOevgw, -4.944},
                 {kGasTrf, (2.0 - 1.2) * 9.81},
                 {kGasAllgemein, (2.0 - 1.2) * 9.81},
                 {8, 0.0}};
  for (const Height& h : heights) {
    method(h.method);
    EXPECT_NEAR(GasHoehendruck(1.0, 2.0, 1.2), h.expected, 1e-12) << h.method;
  }
  EXPECT_NEAR(GasLuftdichte(288.15), 1.2929 * 273.15 / 288.15, 1e-12);
  EXPECT_EQ(GasLuftdichte(0.0), 0.0);
}

TEST_F(GasProperties, KinematicViscosityByMethod) {
  settings().viskositaet = 2e-5;
  // Only ÖVGW divides by the density, 1.088e-5 / 0.8 = 1.36e-5, and returns 0 for a density of 0
  // or NaN. TRGI has a fixed value, and the other two return the stored viscosity.
  struct Case {
    int method;
    double density, expected;
  } cases[] = {{kGasTrgi, 0.8, 1.49e-5}, {kGasOevgw, 0.8, 1.088e-5 / 0.8},
               {kGasOevgw, 0.0, 0.0},    {kGasOevgw, kNaN, 0.0},
               {kGasTrf, 0.8, 2e-5},     {kGasAllgemein, 2.0, 2e-5}};
  for (const Case& c : cases) {
    method(c.method);
    EXPECT_DOUBLE_EQ(GasKinematischeViskositaet(c.density), c.expected) << c.method << " " << c.density;
  }
}

TEST_F(GasProperties, VolumeFlowFollowsTheFixedFlowOfTheBalancing) {
  // 36 kW / 10 kWh/m³ = 3.6 m³/h, divided by 3600 gives 0.001 m³/s.
  EXPECT_NEAR(GasVolumenstrom(36.0, 10.0), 0.001, 1e-15);
  EXPECT_EQ(GasVolumenstrom(36.0, 0.0), 0.0);
  EXPECT_EQ(GasVolumenstrom(kNaN, 10.0), 0.0);
  // In this mode the load no longer counts: 7.2 m³/h / 3600 = 0.002 m³/s for the same arguments.
  container_->fixedFlowMode = 2;
  container_->fixedFlow = 7.2;
  EXPECT_NEAR(GasVolumenstrom(36.0, 10.0), 0.002, 1e-15);
}

TEST_F(GasProperties, LoadUnitsInvertEachOther) {
  method(kGasTrf);
  settings().normDichte = 2.0;
  settings().normHeizwert = 25.0;
  // 50 kW / 25 = 2 m³/h is unit 3; times the density of 2.0 it becomes 4 kg/h, unit 2. The
  // tolerance of the round trip scales with the load, so a load of 0 has to come back as exactly
  // 0.
  EXPECT_DOUBLE_EQ(GasBelastungInEinheit(2, 50.0), 4.0);
  EXPECT_DOUBLE_EQ(GasBelastungInEinheit(3, 50.0), 2.0);
  for (int unit : {1, 2, 3})
    for (double load : {0.0, 12.5, 1e6})
      EXPECT_NEAR(GasBelastungInKW(unit, GasBelastungInEinheit(unit, load)), load, load * 1e-12) << unit;
  for (int unit : {0, 4, -1}) {
    EXPECT_EQ(GasBelastungInEinheit(unit, 10.0), 0.0);
    EXPECT_EQ(GasBelastungInKW(unit, 10.0), 0.0);
  }
  EXPECT_EQ(GasBelastungInEinheit(2, kNaN), 0.0);
  EXPECT_EQ(GasBelastungInKW(3, kNaN), 0.0);
}

TEST_F(GasProperties, DisplaySettingsAndOptionTexts) {
  // Setting and unit code are different numberings: setting 1 leads to code 3. A setting out of
  // range falls back to kW.
  struct Load {
    int setting, code;
    const char *format, *unit;
  } loads[] = {{0, 1, "%.1f", "kW"}, {1, 3, "%.2f", "m³/h"}, {2, 2, "%.2f", "kg/h"}, {5, 1, "%.1f", "kW"}};
  for (const Load& l : loads) {
    settings().leistungAnzeige = l.setting;
    const GasAnzeige shown = GasBelastungsanzeige();
    EXPECT_EQ(shown.code, l.code) << l.setting;
    EXPECT_EQ(shown.format, l.format);
    EXPECT_EQ(shown.unit, l.unit);
    EXPECT_EQ(GasBelastungseinheit(), l.code);
    EXPECT_EQ(GasBelastungseinheitText(false), l.unit);
  }
  settings().leistungAnzeige = 1;
  EXPECT_EQ(GasBelastungseinheitText(true), "m3/h");

  settings().druckverlustAnzeige = 1;
  EXPECT_EQ(GasDruckverlustanzeige().format, "%.2f");
  EXPECT_EQ(GasDruckverlustanzeige().unit, "mbar");
  settings().druckverlustAnzeige = 3;
  EXPECT_EQ(GasDruckverlustanzeige().code, 0);
  settings().einzelwiderstandAnzeige = 0;
  EXPECT_EQ(GasEinzelwiderstandanzeige().code, 1);
  settings().einzelwiderstandAnzeige = 4;
  EXPECT_EQ(GasEinzelwiderstandanzeige().unit, "-");

  // The limit is stored in Pa and converted on reading, so 300 Pa become 3 mbar or 0.003 bar; an
  // unknown code returns the Pa value.
  settings().zulDruckverlust = 300.0;
  EXPECT_DOUBLE_EQ(GasZulDruckverlust(0), 300.0);
  EXPECT_DOUBLE_EQ(GasZulDruckverlust(1), 3.0);
  EXPECT_DOUBLE_EQ(GasZulDruckverlust(2), 0.003);
  EXPECT_DOUBLE_EQ(GasZulDruckverlust(9), 300.0);

  EXPECT_EQ(GasReibungsgesetzText(1), "nach Prandtl-Colebrook");
  EXPECT_EQ(GasAnsichtText(2), "3D-Zeichnung");
  EXPECT_EQ(GasVerfahrenText(3), "Bemessung nach ÖVGW G11");
  for (int code : {-1, 3}) EXPECT_EQ(GasReibungsgesetzText(code), "?");
  EXPECT_EQ(GasAnsichtText(3), "?");
  EXPECT_EQ(GasVerfahrenText(4), "?");
}

}  // namespace
}  // namespace fuelnet
