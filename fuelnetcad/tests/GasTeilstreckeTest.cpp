/*
 * Checks a gas segment's calculation against worked numbers: loads with simultaneity, flow and
 * friction, the pressure passed to following segments, heights and the search for a size. The load
 * tests use a bare segment, while the fixture tests run under the active container of an open
 * drawing, whose settings the calculation reads, so they are changed before checkDesign is called.
 * checkDesign calculates the parts, sums their records and also writes into the following
 * segments. Without load, series and size the hydraulic results stay zero.
 */
#include "GasEigenschaften.h"
#include "GasTestBauteile.h"
#include "GasTestDrawing.h"
#include "GasZeta.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "ReportUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fuelnet {
namespace {

using gastest::TestAbzweig;
using gastest::TestStrecke;
using gastest::TestTeil;

TEST(GasSegmentLoads, SimultaneityByKindAndSize) {
  struct Load {
    double kw;
    bool separate;
  };
  // Loads up to and including 40 kW count as small. With small loads only, the kind decides: 30
  // and 20 kW give 50 x 0.88 = 44 for kind 4 but the full 50 for kind 1. Once a large load is
  // present, kinds 1 and 3 give the same 54. The load that is no number leaves the other at 20 x
  // 0.9 = 18, as if it stood alone.
  struct Case {
    const char* what;
    int kind;
    std::vector<Load> loads;
    double segmentLoad, connected;
  } cases[] = {
      {"distribution line, two small", 4, {{30, false}, {20, false}}, 44, 50},
      {"single feed, two small", 1, {{30, false}, {20, false}}, 50, 50},
      {"consumer line, small and large", 3, {{10, false}, {50, false}}, 54, 60},
      {"single feed, small and large", 1, {{10, false}, {50, false}}, 54, 60},
      {"40 kW counts small", 4, {{40, false}}, 36, 40},
      {"40.1 kW counts large", 4, {{40.1, false}}, 40.1, 40.1},
      {"separate load stays out", 1, {{10, false}, {30, true}}, 10, 40},
      {"a load that is no number adds nothing",
       4,
       {{std::numeric_limits<double>::quiet_NaN(), false}, {20, false}},
       18,
       20},
  };
  for (const Case& c : cases) {
    mvkGasTeilstrecke segment;
    segment.art = c.kind;
    for (const Load& l : c.loads) segment.addAnschlussbelastung(l.kw, l.separate);
    // Called after the last load, because the simultaneity depends on the loads taken together and
    // not on each one by itself.
    segment.berechneStreckenbelastung();
    EXPECT_NEAR(segment.getStreckenbelastung(1), c.segmentLoad, 1e-12) << c.what;
    EXPECT_NEAR(segment.getAnschlussbelastung(1), c.connected, 1e-12) << c.what;
    // Each added load is counted, even the separate one and the one that is no number, though
    // neither enters the segment load.
    EXPECT_EQ(segment.lastAnzahl, static_cast<int>(c.loads.size())) << c.what;
  }
}

TEST(GasSegmentLoads, UnitsSimultaneityAndAddedLoads) {
  mvkGasTeilstrecke segment;
  // Without loads the answer is 0 and not the result of dividing by zero; later it is 44 / 50 =
  // 0.88.
  EXPECT_EQ(segment.getGleichzeitigkeit(), 0.0);
  segment.art = 4;
  segment.addAnschlussbelastung(30, false);
  segment.addAnschlussbelastung(20, false);
  segment.berechneStreckenbelastung();
  EXPECT_NEAR(segment.getGleichzeitigkeit(), 0.88, 1e-12);
  // TRGI without a container: norm density 0.784 kg/m³, calorific value 8.6 kWh/m³.
  struct Unit {
    // Code 0 is W, 1 kW, 3 the volume flow, 44 / 8.6 = 5.12 m³/h, and 2 the mass flow, 5.12 x
    // 0.784 = 4.01 kg/h. A code outside these, such as 7, answers like 1.
    int code;
    double value;
  } units[] = {{0, 44000}, {1, 44}, {2, 44 * 0.784 / 8.6}, {3, 44 / 8.6}, {7, 44}};
  for (const Unit& u : units) EXPECT_NEAR(segment.getStreckenbelastung(u.code), u.value, 1e-9) << u.code;
  segment.setStreckenbelastungOhneGleichzeitigkeit();
  EXPECT_EQ(segment.getStreckenbelastung(1), 50.0);
  // The factor scales the added load, 10 x 0.5 = 5, so 50 becomes 55. For kind 2 below the factor
  // is left out and the full 10 is added, giving 65.
  segment.addStreckenbelastung(10, 0.5);
  EXPECT_EQ(segment.getStreckenbelastung(1), 55.0);
  segment.art = 2;
  segment.addStreckenbelastung(10, 0.5);
  EXPECT_EQ(segment.getStreckenbelastung(1), 65.0);
  segment.resetBelastung();
  EXPECT_EQ(segment.getAnschlussbelastung(1), 0.0);
  EXPECT_EQ(segment.getGleichzeitigkeit(), 0.0);
}

// A segment calculation under an active gas container (TRGI unless the test says otherwise) with a
// pipe series of DN 15 to 40.
class GasSegmentTest : public GasTestDrawing {
 protected:
  // The base set-up runs first because openDrawing takes the fixture's db. The settings the tests
  // depend on are written explicitly, so the expected numbers do not hang on a container's
  // defaults.
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    container_ = getActiveGasContainer();
    ASSERT_NE(container_, nullptr);
    settings().verfahren = kGasTrgi;
    settings().lambdaModell = 0;
    settings().schwereDruck = 1;
    settings().kinDruck = 0;
    container_->drawingType = 0;  // plan: heights in z
  }
  GasEinstellungen& settings() { return container_->getEinstellungen(); }
  // A segment of one pipe of the length with the load, sized to the DN.
  void pipeSegment(TestStrecke& s, double length, double kw, int dn) {
    // The series comes before the size, since setDimension accepts only sizes the series offers.
    // The fixture keeps ownership; s only borrows the pointer.
    s.series = series_.get();
    s.pipe(length);
    s.segment.streckenbelastung = kw;
    s.segment.betriebsdruck = 2300;
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(s.segment.setDimension(dn));
  }

  mvkGasNetContainer* container_ = nullptr;
  std::unique_ptr<pt::CPipeSeries> series_ = gastest::testSeries();
};

TEST_F(GasSegmentTest, HydraulicsOfADn25SegmentMatchAHandCalculation) {
  TestStrecke s;
  pipeSegment(s, 10, 20, 25);
  settings().lambdaModell = 2;  // smooth pipe: 75 / Re below 2320
  TestTeil* valve = s.add<TestTeil>();
  // The record's four numbers come back below as friction 5, apparatus 2, valves 3 and single
  // resistances 4, together 14. The test pipe therefore adds no loss of its own to these sums.
  valve->withRecord(5, 2, 3, 4);
  EXPECT_EQ(s.segment.checkDesign(), 99);

  // 20 kW / 8.6 is 2.33 m³/h or 0.000646 m³/s, which through 0.000531 m² gives 1.22 m/s and Re =
  // 2123. That lies just below 2320, so the laminar formula applies; a noticeably larger load
  // would leave this branch and the expected values would no longer fit.
  const double d = 0.026, rho = 0.784, nu = 1.49e-5;
  const double v = 20 / 8.6 / 3600;
  const double w = v / (M_PI * d * d / 4);
  const double re = w * d / nu;
  const double lambda = 75 / re;  // laminar
  const double dyn = rho * w * w / 2;
  EXPECT_EQ(s.segment.getNennweite(), 25);
  EXPECT_NEAR(s.segment.innendurchmesser, d, 1e-12);
  EXPECT_NEAR(s.segment.w, w, 1e-9);
  EXPECT_NEAR(s.segment.reynolds, re, 1e-6);
  EXPECT_NEAR(s.segment.lambda, lambda, 1e-9);
  EXPECT_NEAR(s.segment.staudruck, dyn, 1e-9);
  EXPECT_NEAR(s.segment.R, lambda / d * dyn, 1e-9);
  EXPECT_NEAR(s.segment.lambdaLd, lambda * 10 / d, 1e-9);
  EXPECT_NEAR(s.segment.getVolumenstrom(), 20 / 8.6, 1e-12);
  // The components are calculated, marked valid, and their records summed.
  EXPECT_EQ(valve->calls, 1);
  EXPECT_TRUE(valve->getFlagB());
  EXPECT_EQ(s.segment.getRohrreibungsverlust(0), 5.0);
  EXPECT_EQ(s.segment.getApparateverlust(0), 2.0);
  // Unit 1 is a hundredth of unit 0, as from Pa to mbar: 3 becomes 0.03, and the operating
  // pressure 2300 becomes 23 further down.
  EXPECT_EQ(s.segment.getArmaturenverlust(1), 0.03);
  EXPECT_EQ(s.segment.getEinzelwiderstandsverlust(nullptr, 0), 4.0);
  EXPECT_EQ(s.segment.getDruckverlust(nullptr, 0), 14.0);
  // The single loss of 4 Pa is converted back: divided by the dynamic pressure of 0.58 Pa it gives
  // a zeta of about 6.9, divided by the gradient of 0.79 Pa/m an equivalent length of about 5.1 m.
  // An unknown mode gives 0.
  EXPECT_NEAR(s.segment.getZetaOderAequivalenteLaenge(0), 4 / dyn, 1e-9);
  EXPECT_NEAR(s.segment.getZetaOderAequivalenteLaenge(1), 4 / s.segment.R, 1e-9);
  EXPECT_EQ(s.segment.getZetaOderAequivalenteLaenge(2), 0.0);
  EXPECT_TRUE(s.segment.getFlagB());
  // What the components read through the segment base.
  const mvkNetTeilstrecke& base = s.segment;
  EXPECT_EQ(base.getNennweite(), 25);
  EXPECT_NEAR(base.getAussendurchmesser(), 0.028, 1e-12);
  EXPECT_NEAR(base.getBetriebsdruck(1), 23.0, 1e-12);
  EXPECT_NEAR(base.getDruckgefaelle(), lambda / d * dyn, 1e-9);
}

TEST_F(GasSegmentTest, UndrawnBendsAndTheStaticPressure) {
  struct Case {
    const char* what;
    int method, bends90, bends45, schwere;
    double zetaSum;  // < 0: the ÖVGW bend formula
  } cases[] = {
      {"TRGI, two 90° bends", kGasTrgi, 2, 0, 1, 1.2},
      {"TRGI, 45° bends do not count", kGasTrgi, 0, 3, 1, 0},
      {"TRGI, static pressure off", kGasTrgi, 0, 0, 0, 0},
      {"ÖVGW, two 90° bends", kGasOevgw, 2, 0, 1, -1},
      {"ÖVGW, fittings without bends", kGasOevgw, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    // Method and static pressure are set in each round because the container's settings outlive
    // the segment of the round.
    settings().verfahren = c.method;
    settings().schwereDruck = c.schwere;
    TestStrecke s;
    s.series = series_.get();
    s.pipe(10, 0, 3000);  // rises 3 m
    s.segment.streckenbelastung = 20;
    s.segment.betriebsdruck = 2300;
    s.segment.setDimension(25);
    s.segment.bogen90 = c.bends90;
    s.segment.bogen45 = c.bends45;
    s.segment.zetaSummeFittings = 0.5;  // only outside ÖVGW
    s.segment.checkDesign();
    // Under TRGI two 90° bends count 1.2 and the fittings' sum of 0.5 is added, 1.7 in all. Under
    // ÖVGW that sum is left out and the bend formula needs the calculated lambda, so the
    // expectation can be formed only after checkDesign.
    const double expectedZeta =
        c.zetaSum >= 0 ? c.zetaSum + (c.method == kGasOevgw ? 0 : 0.5)
                       : GasZetaBogen(s.segment.getInnendurchmesser(), 25, 0, s.segment.lambda, 90) * 2;
    EXPECT_NEAR(s.segment.einzel, expectedZeta * s.segment.staudruck, 1e-9) << c.what;
    // The rise lowers the pressure change, hence the minus sign: 3 m give -4.0 x 3 = -12 Pa under
    // TRGI and -4.944 x 3 = -14.83 Pa under ÖVGW.
    const double static_ = c.schwere ? (c.method == kGasOevgw ? -4.944 : -4.0) * 3 : 0;
    EXPECT_NEAR(s.segment.getHoehendruck(0), static_, 1e-9) << c.what;
  }
}

TEST_F(GasSegmentTest, FollowingSegmentsTakeInletPressureDynamicChangeAndTheTeesLoss) {
  struct Case {
    const char* what;
    bool regulator;
    int kinDruck;
  } cases[] = {
      {"regulator, dynamic on", true, 1}, {"tee, dynamic on", false, 1}, {"tee, dynamic off", false, 0}};
  for (const Case& c : cases) {
    settings().kinDruck = c.kinDruck;
    TestStrecke a, b, other;
    pipeSegment(a, 10, 40, 32);
    pipeSegment(b, 5, 20, 25);
    pipeSegment(other, 5, 20, 25);
    a.segment.eingangsdruck = 2500;
    // The values 55 and 99 stand for results of an earlier run and show what gets overwritten: a
    // regulator resets both to 0, a tee replaces the 99, and the 55 survives only when the dynamic
    // pressure is off.
    b.segment.kinAenderung = 55;
    b.segment.uebergangsverlust = 99;
    if (c.regulator) {
      a.add<TestTeil>("mvkGasDruckregler")->druck = 2300;
    } else {
      TestAbzweig* tee = a.add<TestAbzweig>();
      for (mvkNetBauteil* neighbour :
           {a.parts.front().get(), b.parts.front().get(), other.parts.front().get()}) {
        gastest::addPoint(*tee, 0, 0, 0);
        tee->getAnschluss(tee->getAnschlussAnzahl() - 1)->neighbour = neighbour;
      }
      // One result per connection, in the order of the neighbours linked above: b hangs on
      // connection 1 and takes the loss of 7, not the 1 of the inflow or the 9 of the other
      // branch.
      tee->results = {{1, 0.1}, {7, 0.7}, {9, 0.9}};
    }
    a.segment.addFolgestrecke(&b.segment);
    // b is calculated first because a's run compares b's dynamic pressure with its own and then
    // writes the outcome into b.
    b.segment.checkDesign();
    a.segment.checkDesign();
    const double losses = a.segment.getDruckverlust(nullptr, 0);
    if (c.regulator) {
      EXPECT_EQ(b.segment.eingangsdruck, 2300.0) << c.what;
      EXPECT_EQ(b.segment.kinAenderung, 0.0) << c.what;
      EXPECT_EQ(b.segment.uebergangsverlust, 0.0) << c.what;
      continue;
    }
    EXPECT_EQ(b.segment.uebergangsverlust, 7.0) << c.what;
    const double kin = c.kinDruck ? b.segment.staudruck - a.segment.staudruck : 55;
    EXPECT_NEAR(b.segment.kinAenderung, kin, 1e-12) << c.what;
    EXPECT_NEAR(b.segment.eingangsdruck, 2500 - kin - a.segment.hoehendruck - (losses + 7), 1e-9) << c.what;
    // This change adds up the same terms that lower the inlet pressure, so b's inlet pressure is
    // 2500 minus this value.
    EXPECT_NEAR(a.segment.getDruckaenderung(&b.segment, 0), losses + kin + 7 + a.segment.hoehendruck, 1e-9);
  }
}

TEST_F(GasSegmentTest, TheBalancingsFixedFlowReplacesTheSegmentsFlow) {
  TestStrecke s;
  pipeSegment(s, 10, 20, 25);
  // The flow given by the container takes the place of the 20 / 8.6 = 2.33 m³/h from the load. It
  // is in m³/h, so 3.6 is 0.001 m³/s, and the velocity follows it as well.
  container_->fixedFlowMode = 1;
  container_->fixedFlow = 3.6;
  EXPECT_EQ(s.segment.getVolumenstrom(), 3.6);
  EXPECT_NEAR(s.segment.getVolumenstromSekunde(), 0.001, 1e-15);
  s.segment.checkDesign();
  EXPECT_NEAR(s.segment.w, 0.001 / (M_PI * 0.026 * 0.026 / 4), 1e-9);
}

TEST_F(GasSegmentTest, AHouseEntryFirstGivesTheInletPressure) {
  TestStrecke s;
  s.series = series_.get();
  // The house entry comes before the pipe, since its pressure becomes the segment's inlet
  // pressure. This works although the segment has neither load nor size.
  s.add<TestTeil>("mvkGasHAE")->druck = 2500;
  s.pipe(3);
  s.segment.checkDesign();
  EXPECT_EQ(s.segment.eingangsdruck, 2500.0);
}

TEST_F(GasSegmentTest, HeightsByViewWithTheHeightFactorOnlyWhenSwitchedOn) {
  struct Case {
    int view, switchOn;
    // Views 0 and 2 take the difference in z, 1000 mm = 1 m, and view 1 the one in y, 500 mm = 0.5
    // m. The factor 2 acts only when switched on.
    double expected;
  } cases[] = {{0, 0, 1.0}, {2, 0, 1.0}, {1, 0, 0.5}, {0, 1, 2.0}, {1, 1, 1.0}};
  for (const Case& c : cases) {
    container_->drawingType = c.view;
    container_->heightFactor = 2.0;
    container_->heightFactorSwitch = c.switchOn;
    TestStrecke s;
    TestTeil* part = s.add<TestTeil>();
    gastest::addPoint(*part, 0, 0, 0);
    gastest::addPoint(*part, 0, 500, 1000);
    s.segment.zusatzHoehe = 0.25;
    // The additional height is not scaled: view 0 with the factor gives 2.0 + 0.25 = 2.25 and not
    // 2.5.
    EXPECT_NEAR(s.segment.getHoehendifferenz(), c.expected + 0.25, 1e-12) << c.view << " " << c.switchOn;
  }
}

TEST_F(GasSegmentTest, TheLegOfAFeedingTeeCountsInTheHeight) {
  TestStrecke s;
  TestAbzweig tee;
  gastest::addPoint(tee, 0, 0, 0, 0);    // inflow
  gastest::addPoint(tee, 0, 0, 200, 1);  // towards the segment
  gastest::addPoint(tee, 100, 0, 0, 1);
  TestTeil* first = s.add<TestTeil>();
  gastest::addPoint(*first, 0, 0, 200, 0);
  gastest::addPoint(*first, 0, 0, 1200, 1);
  // The tee is not part of the segment and is reached through this link. Its leg towards the
  // segment climbs 200 mm from the inflow, which is added to the first part's own 1000 mm and
  // makes 1.2 m.
  first->getAnschluss(0)->neighbour = &tee;
  tee.getAnschluss(1)->neighbour = first;
  EXPECT_NEAR(s.segment.getHoehendifferenz(), 1.2, 1e-12);
}

TEST_F(GasSegmentTest, NextSizeSkipsUnavailableSizesAndStopsAtTheEnd) {
  TestStrecke s;
  s.series = series_.get();
  s.pipe(1);
  EXPECT_EQ(s.segment.getKleinsteNennweite(), 15);
  struct Case {
    int dn;
    bool found;
    int next;
  } cases[] = {{15, true, 25},
               {25, true, 32},
               {40, false, 40},
               {0, true, 25}};  // the walk starts at the second record
  for (const Case& c : cases) {
    // dn is both input and output. When no larger size is available it keeps its value, so 40
    // stays 40.
    int dn = c.dn;
    EXPECT_EQ(s.segment.getNaechsteNennweite(dn), c.found) << c.dn;
    EXPECT_EQ(dn, c.next) << c.dn;
  }
  EXPECT_FALSE(s.segment.isNennweiteVerfuegbar(20));
  EXPECT_FALSE(s.segment.setDimension(20));
  EXPECT_TRUE(s.segment.setStartDimension());
  EXPECT_EQ(s.segment.getNennweite(), 15);
  EXPECT_NEAR(s.segment.innendurchmesser, 0.016, 1e-12);
}

TEST_F(GasSegmentTest, AFixedSizeTheSeriesLacksIsFreedWithAHintAndTheCalculationGoesOn) {
  mvkNetAnlage installation;
  mvkNetFliessweg path;
  // The hint is collected by the installation, so the segment must lie in a flow path that belongs
  // to it.
  installation.addFliessweg(&path);
  TestStrecke s;
  pipeSegment(s, 10, 20, 25);
  path.addTeilstrecke(&s.segment, true);
  s.segment.setNumber(7);
  // The series ends at DN 40. Once the fixed size is freed, the DN 25 set before stays in force
  // and is calculated.
  s.segment.festeNennweite = 50;
  EXPECT_EQ(s.segment.checkDesign(), 99);
  EXPECT_FALSE(s.segment.hasFesteNennweite());
  EXPECT_EQ(s.segment.getNennweite(), 25);
  EXPECT_GT(s.segment.w, 0.0);
  ASSERT_EQ(installation.messages().getCount(), 1u);
  const auto& hint = installation.messages().getAt(0);
  EXPECT_EQ(hint.level, 1004);
  EXPECT_EQ(hint.text,
            "Hinweis Berechnung:\nFestgesetzte Dimension DN 50 in Teilstrecke Nr. 7 ist nicht vorhanden.\n"
            "Dimension wurde freigegeben.");
}

TEST_F(GasSegmentTest, SizingByGradientThenVelocity) {
  // The gradients of the sizes for 60 kW.
  TestStrecke probe;
  pipeSegment(probe, 10, 60, 25);
  probe.segment.checkDesign();
  // The order matters: the limit for DN 25 is read before the lambda changes the same probe to DN
  // 15.
  const double r25 = probe.segment.R, w15 = [&] {
    probe.segment.setDimension(15);
    probe.segment.checkDesign();
    return probe.segment.w;
  }();
  struct Case {
    const char* what;
    // An rMax of -1 cannot be met and leads on to the velocity step, and a wMax of 0 sets no
    // velocity limit. At equality the steps differ: the gradient step accepts DN 15 with w = wMax,
    // the velocity step wants less and moves on to DN 25. If nothing fits, the answer is false and
    // the segment keeps the largest size.
    double rMax, wMax;
    bool exact, answer;
    int dn;
  } cases[] = {
      {"DN 25 slightly above the limit stays", r25 * 0.99, 0, false, true, 25},
      {"exact takes the first size below", r25 * 0.99, 0, true, true, 32},
      {"even the largest is too fast", -1, 0.01, false, false, 40},
      {"w = wmax passes the gradient step", 1e9, w15, false, true, 15},
      {"w = wmax is too fast in the velocity step", -1, w15, false, true, 25},
  };
  for (const Case& c : cases) {
    // A new segment in each round, because the search leaves its result as the segment's size;
    // each one starts at DN 15.
    TestStrecke s;
    pipeSegment(s, 10, 60, 15);
    EXPECT_EQ(s.segment.dimensionieren(0, c.rMax, c.wMax, c.exact), c.answer) << c.what;
    EXPECT_EQ(s.segment.getNennweite(), c.dn) << c.what;
  }
  TestStrecke fixed;
  pipeSegment(fixed, 10, 60, 25);
  fixed.segment.festeNennweite = 25;
  // A fixed size is not searched, so the answer is false however wide the limit is. The segment is
  // still marked valid, so false alone does not mean that nothing was calculated.
  EXPECT_FALSE(fixed.segment.dimensionieren(0, 1e9, 0, false));
  EXPECT_TRUE(fixed.segment.getFlagB());
}

TEST_F(GasSegmentTest, BadInputGivesZerosAndFalseNeverNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  mvkGasTeilstrecke empty;
  empty.streckenbelastung = nan;
  empty.setBetriebsdruck(nan, 1);
  // The result is 99 here just as for a complete segment, so it does not tell whether there was
  // anything to calculate.
  EXPECT_EQ(empty.checkDesign(), 99);
  // The comparison also catches NaN, which is equal to nothing, not even itself.
  for (double value : {empty.w, empty.reynolds, empty.lambda, empty.R, empty.staudruck, empty.einzel,
                       empty.hoehendruck, empty.getVolumenstrom(), empty.getHoehendifferenz()})
    EXPECT_EQ(value, 0.0);
  int dn = 25;
  EXPECT_FALSE(empty.getNaechsteNennweite(dn));
  EXPECT_EQ(empty.getKleinsteNennweite(), 0);
  EXPECT_FALSE(empty.setStartDimension());
  EXPECT_FALSE(empty.dimensionieren(0, 100, 6, false));
  EXPECT_EQ(empty.getRohrreiheIndex(), -1);

  TestStrecke noSeries;
  // A negative length and load without a series must also end in plain zeros, with no negative
  // velocity or gradient.
  noSeries.pipe(-5);
  noSeries.segment.streckenbelastung = -20;
  EXPECT_FALSE(noSeries.segment.dimensionieren(0, 100, 6, false));
  EXPECT_EQ(noSeries.segment.w, 0.0);
  EXPECT_EQ(noSeries.segment.R, 0.0);
}

}  // namespace
}  // namespace fuelnet
