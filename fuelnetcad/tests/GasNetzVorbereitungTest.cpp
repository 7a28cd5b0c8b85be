/*
 * Checks the steps that prepare a gas network for calculation: line kinds, regulator marks, loads,
 * simultaneity and flow direction. Each test builds an installation from parts, segments and flow
 * paths, runs the step and reads the results from the segments or connections. The load tests keep
 * a fixed order: kinds first, then the distribution of loads, then the simultaneity that reduces
 * them. Orientation works on linked parts instead, so those tests also set neighbours.
 */
#include "GasNetzVorbereitung.h"
#include "GasTestAnlage.h"
#include "mvkGasBauteile.h"
#include "mvkGasHAE.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fuelnet {
namespace {

using gastest::TestTeil;

class GasNetzVorbereitung : public gastest::AnlageTest {
 protected:
  // A negative fg leaves the appliance without a simultaneity of its own; 0 already counts as
  // given.
  mvkGasVerbraucher* appliance(double kw, double fg = -1.0) {
    auto* made = part<mvkGasVerbraucher>(1);
    made->nominalLoad = kw;
    if (fg >= 0.0) {
      made->simultaneityGiven = 1;
      made->simultaneity = fg;
    }
    return made;
  }
  // Start, a tee and two branch lines: S1 [pipe, tee], S2 [pipe, a], S3 [pipe, b].
  void teeToTwo(mvkGasVerbraucher* a, mvkGasVerbraucher* b) {
    auto* tee = part<gastest::TestAbzweig>(3);
    s1 = segment({pipe(2), tee});
    s2 = segment({pipe(3), a});
    s3 = segment({pipe(4), b});
    // Both paths begin with s1, so it carries the load of both appliances while s2 and s3 carry
    // one each.
    path({s1, s2});
    path({s1, s3});
  }
  mvkGasTeilstrecke *s1 = nullptr, *s2 = nullptr, *s3 = nullptr;
};

TEST_F(GasNetzVorbereitung, SegmentKindsFollowTheBranchesAndTheMeter) {
  // Before the meter a distribution line, between meter and tee a consumer line, behind the tee branches.
  auto* meter = part<TestTeil>(2, "mvkGasZaehler");
  auto* tee = part<gastest::TestAbzweig>(3);
  auto* before = segment({pipe(1), meter});
  auto* between = segment({pipe(1), tee});
  auto* branchA = segment({pipe(1), appliance(10)});
  auto* branchB = segment({pipe(1), appliance(10)});
  path({before, between, branchA});
  path({before, between, branchB});
  GasLeitungsartenBestimmen();
  // Kind 4 is the distribution line before the meter, 3 the consumer line up to the tee and 2 a
  // branch behind it.
  EXPECT_EQ(before->art, 4);
  EXPECT_EQ(between->art, 3);
  EXPECT_EQ(branchA->art, 2);
  EXPECT_EQ(branchB->art, 2);
  EXPECT_EQ(branchA->getArtText(), "Abzweigleitung");
}

TEST_F(GasNetzVorbereitung, OneFlowPathWithoutBranchIsASingleSupplyLineMeterOrNot) {
  auto* first = segment({pipe(1), part<TestTeil>(2, "mvkGasZaehler")});
  auto* second = segment({pipe(1), appliance(10)});
  // A kind left from before, which must be replaced by 1 although the segment holds a meter.
  first->art = 4;
  path({first, second});
  GasLeitungsartenBestimmen();
  EXPECT_EQ(first->art, 1);
  EXPECT_EQ(second->art, 1);
}

TEST_F(GasNetzVorbereitung, RegulatorMarksAreClearedUpToTheRegulator) {
  auto* upstream = segment({pipe(1)});
  auto* regulated = segment({pipe(1), part<TestTeil>(2, "mvkGasDruckregler")});
  auto* behind = segment({pipe(1), appliance(10)});
  auto* other = segment({pipe(1), appliance(10)});
  path({upstream, regulated, behind});
  path({other});
  EXPECT_TRUE(GasReglerstreckenMarkieren());
  EXPECT_EQ(upstream->hinterRegler, 0);
  // The segment that holds the regulator is cleared as well; the mark stays at 1 only behind it. A
  // path without a regulator keeps its marks.
  EXPECT_EQ(regulated->hinterRegler, 0);
  EXPECT_EQ(behind->hinterRegler, 1);
  EXPECT_EQ(other->hinterRegler, 1);
}

TEST_F(GasNetzVorbereitung, OwnSimultaneityCountsFullyOnTheBranchAndReducedUpstream) {
  teeToTwo(appliance(20, 0.5), appliance(0));
  GasLeitungsartenBestimmen();
  GasLastenVerteilen();
  GasGleichzeitigkeitAnwenden();
  EXPECT_DOUBLE_EQ(s2->streckenbelastung, 20.0);
  // 20 kW at fg 0.5 gives 10 kW upstream, and the second appliance adds 0. The branch s2 keeps the
  // full 20.
  EXPECT_DOUBLE_EQ(s1->streckenbelastung, 10.0);
  ASSERT_EQ(anlage_.messages().getCount(), 1u);
  EXPECT_NE(anlage_.messages().getAt(0).text.find("fg = 50 %"), std::string::npos);
}

TEST_F(GasNetzVorbereitung, SimultaneityByMethod) {
  // Two appliances of 30 kW: the methods without reduction carry the plain sum.
  const std::pair<int, double> cases[] = {
      {kGasTrgi, 48.0}, {kGasTrf, 60.0}, {kGasAllgemein, 48.0}, {kGasOevgw, 60.0}};
  teeToTwo(appliance(30), appliance(30));
  GasLeitungsartenBestimmen();
  for (const auto& [method, expected] : cases) {
    container().getEinstellungen().verfahren = method;
    // Distributed anew in each round, which brings back the plain sum: the second method expects
    // 60 after the first has left 48.
    GasLastenVerteilen();
    GasGleichzeitigkeitAnwenden();
    EXPECT_DOUBLE_EQ(s1->streckenbelastung, expected) << method;
    EXPECT_EQ(s1->lastAnzahl, 2) << method;
    EXPECT_DOUBLE_EQ(s2->streckenbelastung, 30.0) << method;
  }
}

TEST_F(GasNetzVorbereitung, RingSplitsByTheSharedLengthsAndKeepsTheLoadWithoutThem) {
  // Ring halves a and b meet at the shared segment c, which holds the appliance.
  auto* a = segment({pipe(4)});
  auto* b = segment({pipe(6)});
  auto* c = segment({appliance(10)});
  auto* ring = path({a, c}, {b, c});
  // Starting at -1 shows that the function writes both sums, even when they are 0.
  double l0 = -1, l1 = -1;
  GasRingLaengenSummen(ring, a, l0, l1);
  EXPECT_DOUBLE_EQ(l0, 0.0);  // c is shared but has no length
  EXPECT_DOUBLE_EQ(l1, 0.0);
  GasRingLaengenSummen(ring, c, l0, l1);  // a shared segment splits nothing
  EXPECT_DOUBLE_EQ(l0 + l1, 0.0);

  GasLastenVerteilen();
  // Without shared lengths there is no ratio to split by, so a keeps the full 10 instead of a
  // part.
  EXPECT_DOUBLE_EQ(a->getAnschlussbelastung(1), 10.0);
  // Dividing by the length sum of 0 would give infinity or NaN here.
  EXPECT_TRUE(std::isfinite(c->getAnschlussbelastung(1)));
  EXPECT_GT(c->getAnschlussbelastung(1), 0.0);

  double load0 = -5, load1 = 3;
  // A negative load of -5 comes back as 0.
  GasRingLastVerteilen(ring, a, load0, load1, false);
  EXPECT_DOUBLE_EQ(load0, 0.0);
}

TEST_F(GasNetzVorbereitung, OrientationFollowsTheFlowAndPutsTheInflowFirst) {
  auto* start = part<mvkGasHAE>(1);
  auto* reversed = pipe(1);
  auto* tee = part<gastest::TestAbzweig>(3);
  auto* pipeA = pipe(1);
  auto* pipeB = pipe(1);
  auto* a = appliance(10);
  auto* b = appliance(10);
  link(start, 0, reversed, 1);  // reached through its second connection
  link(reversed, 0, tee, 0);
  link(tee, 1, pipeA, 0);
  link(tee, 2, pipeB, 0);
  link(pipeA, 1, a, 0);
  link(pipeB, 1, b, 0);
  auto* trunk = segment({start, reversed, tee});
  // A height from before the orientation, which must be reset to DBL_MAX.
  trunk->gezeichneteHoehe = 5.0;
  path({trunk, segment({pipeA, a})});
  path({trunk, segment({pipeB, b})});

  GasNetzOrientieren();
  // The start was linked to connection 1. Finding it at 0 shows that the pipe's connections were
  // swapped, so the inflow (kind 0) comes first and the outflow (kind 1) second.
  EXPECT_EQ(reversed->getNachbar(0), start);
  EXPECT_EQ(reversed->getAnschluss(0)->kind, 0);
  EXPECT_EQ(reversed->getAnschluss(1)->kind, 1);
  EXPECT_EQ(start->getAnschluss(0)->kind, 1);
  EXPECT_EQ(tee->getAnschluss(0)->kind, 0);
  EXPECT_EQ(tee->getAnschluss(2)->kind, 1);
  EXPECT_EQ(b->getAnschluss(0)->kind, 0);
  EXPECT_EQ(trunk->gezeichneteHoehe, DBL_MAX);
}

TEST_F(GasNetzVorbereitung, LongLinesAreOrientedToTheEnd) {
  auto* start = part<mvkGasHAE>(1);
  mvkNetBauteil* previous = start;
  int previousConnection = 0;
  // A walk that called itself for each part would be 20000 calls deep here and could exhaust the
  // stack.
  for (int i = 0; i < 20000; ++i) {
    auto* piece = pipe(1);
    link(previous, previousConnection, piece, 0);
    previous = piece;
    previousConnection = 1;
  }
  auto* end = appliance(10);
  link(previous, 1, end, 0);
  EXPECT_TRUE(GasFlussrichtungSetzen(start, 0));
  EXPECT_EQ(end->getAnschluss(0)->kind, 0);
}

TEST_F(GasNetzVorbereitung, RingInstallationsAreNotOriented) {
  auto* start = part<mvkGasHAE>(1);
  auto* p = pipe(1);
  link(start, 0, p, 1);
  auto* a = segment({start});
  auto* b = segment({p});
  // The second way makes this path a ring, so orientation leaves it alone: the start stays at
  // connection 1 and the kind stays at -1.
  path({a, b}, {a});
  GasNetzOrientieren();
  EXPECT_EQ(p->getNachbar(1), start);
  EXPECT_EQ(p->getAnschluss(0)->kind, -1);
}

TEST_F(GasNetzVorbereitung, BranchesThatCannotBeFollowedAnswerFalse) {
  auto* start = part<mvkGasHAE>(1);
  auto* odd = part<TestTeil>(5);
  auto* alone = pipe(1);
  link(start, 0, odd, 0);
  EXPECT_FALSE(GasFlussrichtungSetzen(start, 0));  // five connections
  EXPECT_FALSE(GasFlussrichtungSetzen(alone, 0));  // no neighbour
  // Set on one side only, without link(), so that the neighbour has no connection leading back.
  alone->getAnschluss(0)->neighbour = start;       // start does not point back
  EXPECT_FALSE(GasFlussrichtungSetzen(alone, 0));
}

}  // namespace
}  // namespace fuelnet
