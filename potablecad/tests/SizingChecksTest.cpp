/*
 * Exercises the checks and hints around the pipe sizing: supply and static pressure, water
 * volumes, hydrants, falling sizes and sub-network depth. A test builds a small network from the
 * fixture's helpers, writes the values a check reads into path records, segments or the shared
 * C1988Config, runs the check on the network and reads the report list of the current
 * installation. Entries pile up in that list, so tests with a table of cases call freshNetwork()
 * at the start of each case, before a segment or path is made.
 */
#include "CalcDriver.h"
#include "ComponentTestSupport.h"
#include "Hydrant.h"
#include "SizingTestSupport.h"
#include "Verbraucher.h"

#include <gtest/gtest.h>

namespace {

// Adds to SizingNet the networks these checks need. Its helpers set results directly instead of
// running a sizing, so a test decides the exact pascals or litres at a limit.
class SizingChecks : public SizingNet {
 protected:
  // A main-network flow path whose record leaves the remainder (Pa) and has the medium.
  mvkNetFliessweg* pathWithRemainder(double remainderPa, uint16_t medium = kTwKalt, float supply = 300000) {
    mvkNetFliessweg* p = path({segment({start(supply), end(0)}, 0)});
    p->calcRecord.supplyPressure = supply;
    // The remainder is reached through the minimum flow pressure, as the record has no losses:
    // with 300000 Pa supply and a remainder of -240 Pa the tap asks for 300240 Pa.
    p->calcRecord.minFlowPressure = static_cast<float>(supply - remainderPa);
    p->calcRecord.mediumFlags = medium;
    return p;
  }
  // A hot (or cold) run: a circulated segment, a pipe run holding the volume (l) and the tap's own segment.
  mvkNetFliessweg* runWithVolume(double litres, uint16_t medium, mvkNetBauteil* tap) {
    // The pipe's length is worked back from the volume: a 20 mm bore has 0.000314 m² of area, so
    // 3.06 l need about 9.74 m.
    const double diameter = 0.02;
    const double area = M_PI * diameter * diameter / 4;
    mvkNetTeilstrecke* fed = segment({start(300000), pipe(1, medium)}, 0);
    // Marks where the counted run begins. This metre of pipe holds about 0.31 l; if it counted,
    // the 3.04 l case would come to 3.35 l and wrongly give a hint.
    fed->zirkPassed = true;
    fed->branchMarker = medium == kTwKalt ? 1 : 0;  // cold lines end at a ring
    mvkNetTeilstrecke* run = segment({pipe(static_cast<float>(litres * 0.001 / area), medium)}, 0, fed);
    tap->medium = medium;
    mvkNetTeilstrecke* own = segment({tap}, 0, run);
    for (mvkNetTeilstrecke* s : {fed, run, own}) {
      s->calcRecord.mediumFlags = medium;
      // The tap's segment has no pipe, so its bore is 0 and it adds nothing to the volume.
      s->dimension.innerDiameter = s == own ? 0 : diameter;
    }
    return path({fed, run, own});
  }
  template <typename Component>
  Component* component(uint16_t type) {
    return keep(makeComponent<Component>(type));
  }
  // Fetched anew on each call, so after freshNetwork() it is the new installation's list; a
  // reference held across that call would not follow.
  const mvkReportUtil& list() const { return *network->currentAnlage->getReportList(); }
};

TEST_F(SizingChecks, SupplyPressureAllowsTheToleranceAndShowsTheShortfallInMbar) {
  getC1988Config().pMinTol = 100;
  // The tolerance itself still passes: -99.5 and -100 Pa give no error with pMinTol at 100, while
  // -240 Pa does.
  struct Case {
    double remainder;
    bool error;
  } cases[] = {{-99.5, false}, {-100, false}, {-240, true}, {0, false}};
  for (const Case& c : cases) {
    freshNetwork();
    pathWithRemainder(c.remainder);
    network->checkSupplyPressure();
    EXPECT_EQ(list().hasErrors(), c.error) << c.remainder;
    if (c.error) {
      EXPECT_EQ(countContaining("Versorgungsdruck 3000 mbar reicht nicht aus."), 1u);
      // The shortfall is 240 Pa, which is 2.4 mbar and is shown as 2.
      EXPECT_EQ(countContaining("Mindestfließdruck an der Armatur wird um 2 mbar unterschritten."), 1u);
      EXPECT_EQ(list().getAt(0).number1, 1);
    }
  }
}

TEST_F(SizingChecks, TheWorstPathOfEachMediumHasTheSmallestRemainder) {
  pathWithRemainder(9999999.0, kTwKalt, 9999999.0f);
  mvkNetFliessweg* hot = pathWithRemainder(500, kTwWarm);
  pathWithRemainder(800, kTwWarm);
  network->checkSupplyPressure();
  EXPECT_EQ(network->summen.worstCold, nullptr);  // 9999999 Pa is never below the start
  EXPECT_EQ(network->summen.worstHot, hot);
  // One pascal less than the start value is enough to be chosen. Both numbers lie below 2^24, so
  // the float record holds them and their difference of 1 Pa exactly.
  mvkNetFliessweg* cold = pathWithRemainder(9999998.0, kTwKalt, 9999999.0f);
  network->checkSupplyPressure();
  EXPECT_EQ(network->summen.worstCold, cold);
}

TEST_F(SizingChecks, WithoutReducersExceededStaticPressuresMakeOneListedHint) {
  // The counter has to agree with the numbers the paths get in order of creation, because the
  // expected text lists 2, 5 and 7.
  for (int number = 1; number <= 7; ++number) {
    const bool high = number == 2 || number == 5 || number == 7;
    pathWithRemainder(0, kTwKalt, high ? 600000.0f : 300000.0f);
  }
  network->checkStaticPressure();
  ASSERT_EQ(list().getCount(), 1u);
  EXPECT_EQ(
      list().getAt(0).text,
      "Hinweis Ruhedruck-Prüfung:\nFließwege Nr. 2,5,7\nMaximaler Ruhedruck wurde überschritten.\nAbhilfe: "
      "Einbau von Druckminderern prüfen.");
  EXPECT_EQ(list().getAt(0).number1, 2);  // equal pressures: the first stays remembered
  EXPECT_EQ(list().getAt(0).level, 1003);
}

TEST_F(SizingChecks, AReducerInASegmentWithoutPipeLowersTheStaticPressure) {
  getC1988Config().maxStaticPressure = 500000;
  struct Case {
    float reducerLoss;
    // With 600000 Pa supply, a loss of 200000 leaves 400000, within the limit of 500000; a loss of
    // 50000 leaves 550000 and gives the hint.
    size_t hints;
  } cases[] = {{200000, 0}, {50000, 1}};
  for (const Case& c : cases) {
    freshNetwork();
    NetTestBauteil* reducer = part(kTwDruckminderer);
    reducer->calcRecord->constantLoss = c.reducerLoss;
    mvkNetTeilstrecke* fed = segment({start(600000), pipe(1)}, 0);
    mvkNetTeilstrecke* reduced = segment({reducer}, 0, fed);
    mvkNetFliessweg* p = path({fed, reduced, segment({end(0)}, 0, reduced)});
    // The test does not calculate the path, so its record needs the supply pressure set by hand.
    p->calcRecord.supplyPressure = 600000;
    // The run asks the material check whether any segment holds a reducer before searching the paths.
    network->checkStaticPressure(network->checkPipeMaterials());
    EXPECT_EQ(countContaining("Ruhedruck"), c.hints) << c.reducerLoss;
  }
}

// Runs the two separate checks first as the reference, then the combined walk on the same network,
// and compares the messages with their order and the worst path of each medium.
TEST_F(SizingChecks, SupplyAndStaticPressureInOneWalkFileAsTheirTwoPasses) {
  getC1988Config().pMinTol = 100;
  getC1988Config().maxStaticPressure = 500000;
  struct Case {
    bool reducerInPaths;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    freshNetwork();
    // Shortfalls and high static pressures on alternating paths, cold and hot.
    pathWithRemainder(-300, kTwKalt, 600000);
    pathWithRemainder(200, kTwWarm, 700000);
    pathWithRemainder(-500, kTwWarm);
    pathWithRemainder(-900, kTwKalt, 650000);
    if (c.reducerInPaths) {
      NetTestBauteil* reducer = part(kTwDruckminderer);
      // Even after this loss 750000 Pa remain, above the limit of 500000, so the path with the
      // reducer is still too high.
      reducer->calcRecord->constantLoss = 50000;
      mvkNetTeilstrecke* fed = segment({start(800000), pipe(1)}, 0);
      mvkNetTeilstrecke* reduced = segment({reducer}, 0, fed);
      path({fed, reduced, segment({end(0)}, 0, reduced)})->calcRecord.supplyPressure = 800000;
    }
    network->checkSupplyPressure();
    network->checkStaticPressure(c.reducerInPaths);
    const std::vector<std::string> passes = messages();
    mvkNetFliessweg* const cold = network->summen.worstCold;
    mvkNetFliessweg* const hot = network->summen.worstHot;
    EXPECT_GE(countContaining("Ruhedruck"), 1u);
    EXPECT_GE(countContaining("reicht nicht aus"), 2u);
    network->currentAnlage->getReportList()->clear();
    // Without this reset the worst paths of the first run would still stand, and the comparison
    // below would pass even if the combined walk set none.
    network->summen.worstCold = network->summen.worstHot = nullptr;
    checkSupplyAndStaticPressure(*network, c.reducerInPaths);
    EXPECT_EQ(messages(), passes) << c.reducerInPaths;
    EXPECT_EQ(network->summen.worstCold, cold);
    EXPECT_EQ(network->summen.worstHot, hot);
  }
}

// The limit of 3 l is compared with the rounded volume: 3.04 becomes 3.0 and passes, 3.06 becomes
// 3.1 and gives the hint. Cold lines are judged under kDin1988_300 but not kDin1988_3, and kSvgw
// gives no hint even at 9 l.
TEST_F(SizingChecks, WaterVolumesRoundToOneDecimalBeforeTheLimit) {
  struct Case {
    int method;
    uint16_t medium;
    double litres;
    const char* shown;  // null: no hint
  } cases[] = {
      {C1988Config::kDin1988_300, kTwWarm, 3.04, nullptr},
      {C1988Config::kDin1988_300, kTwWarm, 3.06, "Warmwasserleitungen mit Wasserinhalt von 3.1 Liter"},
      {C1988Config::kDin1988_3, kTwWarm, 3.06, "Warmwasserleitungen mit Wasserinhalt von 3.1 Liter"},
      {C1988Config::kDin1988_300, kTwKalt, 3.5,
       "Kaltwasser-Einzelanschlussleitung mit Wasserinhalt von 3.5 Liter"},
      {C1988Config::kDin1988_3, kTwKalt, 3.5, nullptr},
      {C1988Config::kSvgw, kTwWarm, 9.0, nullptr},
  };
  for (const Case& c : cases) {
    freshNetwork();
    getC1988Config().method = c.method;
    runWithVolume(c.litres, c.medium, component<Verbraucher>(kTwVerbraucher));
    network->checkWaterVolumes();
    EXPECT_EQ(list().getCount(), c.shown ? 1u : 0u) << c.method << " " << c.litres;
    if (c.shown) {
      EXPECT_EQ(countContaining(c.shown), 1u) << c.method << " " << c.litres;
    }
  }
  freshNetwork();
  auto* flushing = component<Verbraucher>(kTwVerbraucher);
  flushing->kind = Verbraucher::kFlushingPoint;
  runWithVolume(9.0, kTwWarm, flushing);
  network->checkWaterVolumes();
  EXPECT_EQ(list().getCount(), 0u);
}

TEST_F(SizingChecks, HydrantsOnlyWithEndClosuresGetTheFireWaterHintUnderSvgwOnly) {
  for (int method : {C1988Config::kSvgw, C1988Config::kDin1988_300}) {
    freshNetwork();
    getC1988Config().method = method;
    NetTestBauteil* house = start(400000);
    mvkNetTeilstrecke* trunk = segment({house, pipe(5)}, 0);
    auto* hydrant = component<Hydrant>(kTwHydrant);
    hydrant->medium = kTwKalt;
    path({trunk, segment({hydrant}, 0, trunk)});
    // The other branch ends in a closure and not in a tap, so the hydrant is the sole draw-off.
    path({trunk, segment({end(0, 0, kTwAbschluss)}, 0, trunk)});
    network->checkHydrants();
    if (method == C1988Config::kSvgw) {
      ASSERT_EQ(list().getCount(), 1u);
      EXPECT_EQ(countContaining("Hinweis Löschwasserleitungen"), 1u);
    } else {
      EXPECT_EQ(list().getCount(), 0u);
    }
  }
}

TEST_F(SizingChecks, AHydrantWithoutOwnPressureTakesItsMasterData) {
  NetTestBauteil* house = start(400000);
  mvkNetTeilstrecke* trunk = segment({house, pipe(5)}, 0);
  auto* hydrant = component<Hydrant>(kTwHydrant);
  hydrant->medium = kTwKalt;
  hydrant->calcMode = 1;
  // Below the 2 bar the check asks for; it counts as long as the hydrant has no pressure of its
  // own.
  hydrant->fixture.minFlowPressure = 150000;  // 1.5 bar
  hydrant->fixture.qkd = 0.0002f;
  path({trunk, segment({hydrant}, 0, trunk)});
  path({trunk, segment({end(100000)}, 0, trunk)});
  network->checkHydrants();
  EXPECT_EQ(countContaining("Hydranten mit einem Mindestfließdruck < 2 bar gefunden"), 1u);
  hydrant->ownMinFlowPressure = 250000;
  freshNetwork();
  // The house and the hydrant are used again in the new network, so the fixture has to keep its
  // parts alive across freshNetwork().
  trunk = segment({house, pipe(5)}, 0);
  path({trunk, segment({hydrant}, 0, trunk)});
  path({trunk, segment({end(100000)}, 0, trunk)});
  network->checkHydrants();
  EXPECT_EQ(countContaining("Mindestfließdruck < 2 bar"), 0u);
}

TEST_F(SizingChecks, FallingSizesRaiseUpstreamPipesAndReportFixedOnes) {
  SizingTestPipe* upper = pipe(2);
  SizingTestPipe* lower = pipe(2);
  mvkNetTeilstrecke* u = segment({start(300000), upper}, 0);
  mvkNetTeilstrecke* s = segment({lower, end(0)}, 0, u);
  path({u, s});
  u->setPipeSize(12, false);
  // DN 15 becomes DN 20 here, so the upstream segment at DN 12 has to rise to 20 as well, without
  // a message.
  s->setPipeSize(15, false);  // not offered by the table: the next offered size is taken
  network->enforceFallingSizes();
  EXPECT_EQ(u->dimension.dn, 20);
  EXPECT_EQ(list().getCount(), 0u);

  // No offered size reaches DN 32, so raising the upstream segment cannot restore the order and an
  // entry is made instead.
  s->setPipeSize(32, false);  // larger than any size of the table
  network->enforceFallingSizes();
  ASSERT_EQ(list().getCount(), 1u);
  EXPECT_EQ(list().getAt(0).level, 1004);
  EXPECT_EQ(list().getAt(0).number2, 1);

  // The flag is kept by the segment and by its pipe, so both are set to agree. With both ends
  // fixed nothing may be raised, and the conflict is reported with the two segment numbers.
  u->dimension.fixed = upper->dimension.fixed = true;
  s->dimension.fixed = lower->dimension.fixed = true;
  network->enforceFallingSizes();
  EXPECT_EQ(countContaining(
                "Nennweite der Teilstrecke Nr. 1 ist kleiner als die Nennweite der Folgeteilstrecke Nr. 2 "
                "in Fließrichtung"),
            1u);
  getC1988Config().dimFalling = 0;
  freshNetwork();
  network->enforceFallingSizes();
  EXPECT_EQ(list().getCount(), 0u);
}

TEST_F(SizingChecks, MoreThanTwoSubNetworkLevelsGiveTheHint) {
  // Levels count from 0, so a highest level of 2 already means three levels, while 1 means two and
  // gives no hint.
  for (int level : {1, 2}) {
    freshNetwork();
    network->maxSubNetLevel = level;
    network->addSubNetworkHint();
    EXPECT_EQ(countContaining("Es sind mehr als 2 Teilnetze zwischen Netzanfang und Verbraucher vorhanden."),
              level > 1 ? 1u : 0u);
  }
}

}  // namespace
