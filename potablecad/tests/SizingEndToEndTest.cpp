#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Hausanschluss.h"
#include "MarvekVars.h"
#include "NetAnlage.h"
#include "NetBuildTestSupport.h"
#include "Rohr.h"
#include "RohrTestSupport.h"
#include "Tstueck.h"
#include "Verbraucher.h"
#include "WaterProperties.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Colebrook-White by fixed-point iteration: the friction gradient (Pa/m) of a flow in a round pipe.
double sizingHandGradient(double flow, double diameter, double roughness, double temperature) {
  const double area = M_PI * diameter * diameter / 4;
  const double velocity = flow / area;
  const double density = waterDensity(temperature);
  const double reynolds = velocity * diameter / waterViscosity(temperature);
  if (reynolds <= 0) return 0;
  double lambda = 0.02;
  for (int i = 0; i < 50; ++i)
    lambda =
        std::pow(-2 * std::log10(2.51 / (reynolds * std::sqrt(lambda)) + roughness / (3.71 * diameter)), -2);
  return lambda / diameter * density * velocity * velocity / 2;
}

class SizingEndToEnd : public NetBuildTest {
 protected:
  void SetUp() override {
    NetBuildTest::SetUp();
    saved_ = getC1988Config();
    vars_ = std::make_unique<MARVEKVARS>();
    setMarvekVars(vars_.get());
    C1988Config& config = getC1988Config();
    config.method = C1988Config::kDin1988_300;
    config.buildingType = 1;
    config.useHeights = 0;
    config.surcharge = 30;  // single losses as 30 % of the friction
    config.pMinTol = 100;
    config.usageUnits.removeAll();
    table_ = makeNetTestCopperTable();
  }
  void TearDown() override {
    NetBuildTest::TearDown();
    setMarvekVars(nullptr);
    getC1988Config() = saved_;
  }
  Rohr* pipe(float length, uint16_t medium = kTwKalt) {
    std::unique_ptr<Rohr> made = makeTestRohr(10);
    made->pipeTable = table_.get();
    made->setLength(length);
    return add(std::move(made), 2, medium);
  }
  Verbraucher* tap(float coldLs, float height) {
    auto made = makeComponent<Verbraucher>(kTwVerbraucher);
    made->fixture.qkw = coldLs * 0.001f;
    made->fixture.minFlowPressure = 100000;
    made->own.heightMode = 1;
    made->own.givenHeight = height;
    made->own.peakFlowMode = 1;
    return add(std::move(made), 1, kTwKalt);
  }

  // A house connection and a riser of three floors, each floor a run with a tee for each of its first
  // three taps (a WC, a basin, a shower) and a sink closing the run; built, captured and sized.
  void buildRiser(bool realTees) {
    auto house = makeComponent<Hausanschluss>(kTwHausanschluss);
    house->supplyPressure = 400000;
    Hausanschluss* start = add(std::move(house), 1, kTwKalt);
    mvkNetBauteil* riser = pipe(6);
    chain({start, riser});
    const float taps[] = {0.13f, 0.07f, 0.15f, 0.07f};  // WC, basin, shower, sink (l/s)
    for (int floor = 0; floor < 3; ++floor) {
      const float height = 1.0f + 3.0f * static_cast<float>(floor);
      mvkNetBauteil* joint = riser;
      if (floor < 2) {
        joint = tee(realTees);
        chain({riser, joint});
      }
      // The floor run: a tee for each of the first three taps, the last tap closes the run.
      mvkNetBauteil* last = pipe(2);
      chain({joint, last});
      for (int i = 0; i < 3; ++i) {
        mvkNetBauteil* floorTee = tee(realTees);
        chain({last, floorTee});
        chain({floorTee, pipe(1), tap(taps[i], height)});
        last = pipe(1.5f);
        chain({floorTee, last});
      }
      chain({last, tap(taps[3], height)});
      if (floor < 2) {
        riser = pipe(3);
        chain({joint, riser});
      }
    }
    linkConnectionRecords();
    std::string message;
    const int built = network_->buildNetwork(message);
    for (size_t i = 0; i < network_->getReportList()->getCount(); ++i)
      ADD_FAILURE() << network_->getReportList()->getAt(i).text;
    ASSERT_EQ(built, kTwOk) << message;
    ASSERT_NE(network_->currentAnlage, nullptr);
    ASSERT_EQ(network_->currentAnlage->fliesswege.size(), 12u);
    getC1988Config().calcLevel = C1988Config::kCaptured;
    network_->runCalculation();
    EXPECT_EQ(getC1988Config().calcLevel, C1988Config::kSized);
  }
  mvkNetBauteil* tee(bool real) {
    if (real) return add(makeComponent<Tstueck>(kTwTstueck), 3, kTwKalt);
    return part(kTwTstueck, 3);
  }

  std::unique_ptr<pt::CPipeSeries> table_;
  std::unique_ptr<MARVEKVARS> vars_;
  C1988Config saved_;
};

TEST_F(SizingEndToEnd, ARiserOfThreeFloorsIsSizedWithinItsLimitsAndItsPressure) {
  ASSERT_NO_FATAL_FAILURE(buildRiser(false));

  mvkNetFliessweg* collector = network_->firstFliessweg();
  for (mvkNetTeilstrecke* segment : collector->teilstrecken) {
    double limit = 0;
    ASSERT_TRUE(segment->getMaxVelocity(limit));
    EXPECT_LE(std::fabs(segment->calcRecord.velocity), limit * 1.001) << segment->number;
    if (segment->firstPipe()) {
      EXPECT_GT(segment->dimension.dn, 0) << segment->number;
    }
  }
  for (mvkNetFliessweg* path : network_->currentAnlage->fliesswege) {
    path->calculate(true);
    EXPECT_GE(path->calcRecord.getRemainingPressure(), -getC1988Config().pMinTol) << path->number;
  }
  mvkNetFliessweg* critical = network_->summen.worstCold;
  ASSERT_NE(critical, nullptr);
  double friction = 0;
  for (mvkNetTeilstrecke* segment : critical->teilstrecken)
    for (mvkNetBauteil* component : segment->bauteile)
      if (component->isRohr())
        friction += sizingHandGradient(segment->calcRecord.peakFlow, component->dimension.innerDiameter,
                                       component->dimension.roughness, getC1988Config().tempColdWater) *
                    component->getPipeLength();
  const BerechnungsWerte& record = critical->calcRecord;
  ASSERT_GT(friction, 0);
  EXPECT_NEAR(record.frictionLoss + record.singleLoss, friction * 1.3, friction * 1.3 * 0.01);
}

// A tee's loss belongs to the segments the flow leaves it by: at a division its branch takes the
// branch coefficient (1.3 under DIN 1988-3), its passage the run coefficient (0.3), the segment that
// feeds it none. So the riser's first segment, from the house connection to the first tee, has no
// single loss without surcharge; every other segment has its tee's.
TEST_F(SizingEndToEnd, EachTeeGivesItsLossToTheSegmentsLeavingIt) {
  getC1988Config().surcharge = 0;
  getC1988Config().method = C1988Config::kDin1988_3;
  ASSERT_NO_FATAL_FAILURE(buildRiser(true));
  const std::vector<mvkNetTeilstrecke*>& segments = network_->firstFliessweg()->teilstrecken;
  ASSERT_EQ(segments.size(), 23u);  // the house's, and a branch and a passage for each of 11 tees
  int branches = 0, passages = 0;
  for (const mvkNetTeilstrecke* segment : segments) {
    const float zeta = segment->calcRecord.zetaSum;
    if (segment->number == 0) {
      EXPECT_EQ(segment->bauteile.back()->typeCode, kTwTstueck);
      EXPECT_EQ(zeta, 0);
    } else {
      branches += zeta == 1.3f;
      passages += zeta == 0.3f;
    }
  }
  EXPECT_EQ(branches, 11);
  EXPECT_EQ(passages, 11);
}

TEST_F(SizingEndToEnd, ARingMainIsBalancedAfterTheTreeSizing) {
  auto house = makeComponent<Hausanschluss>(kTwHausanschluss);
  house->supplyPressure = 400000;
  Hausanschluss* start = add(std::move(house), 1, kTwKalt);
  // The feed tee, two tees along the ring and a closure on the ring-main layer back to the last one.
  NetTestBauteil* feed = part(kTwTstueck, 3);
  NetTestBauteil* first = part(kTwTstueck, 3);
  NetTestBauteil* last = part(kTwTstueck, 3);
  chain({start, pipe(5), feed, pipe(6), first, pipe(6), last});
  chain({first, pipe(1), tap(0.3f, 1)});
  chain({last, pipe(1), tap(0.4f, 1)});
  Rohr* closureStart = pipe(6, kTwRing);
  Rohr* closureEnd = pipe(6, kTwRing);
  chain({feed, closureStart, closureEnd});
  link(closureEnd, 1, last, 2);
  linkConnectionRecords();
  std::string message;
  ASSERT_EQ(network_->buildNetwork(message), kTwOk) << message;
  network_->firstBranchFliessweg();
  mvkNetFliessweg* ring = network_->nextBranchFliessweg();
  ASSERT_NE(ring, nullptr);
  ASSERT_EQ(ring->teilstrecken.size(), 3u);
  getC1988Config().calcLevel = C1988Config::kCaptured;
  network_->runCalculation();

  const mvkReportUtil& list = *network_->currentAnlage->getReportList();
  for (size_t i = 0; i < list.getCount(); ++i)
    EXPECT_EQ(list.getAt(i).text.find("Ringleitung"), std::string::npos) << list.getAt(i).text;
  const std::vector<mvkNetTeilstrecke*>& s = ring->teilstrecken;
  EXPECT_EQ(s[0]->getMedium(), kTwRing | kTwKalt);
  // Both ends of the ring feed the nodes: the closure flows against the path, the sections with it,
  // and every node takes its draw-off.
  const double toFirst = s[1]->calcRecord.peakFlow * 1000, between = s[2]->calcRecord.peakFlow * 1000;
  const double closure = s[0]->calcRecord.peakFlow * 1000;
  EXPECT_LT(closure, 0);
  EXPECT_GT(toFirst, 0);
  EXPECT_NEAR(toFirst - 0.3 - between, 0, 1e-3);
  EXPECT_NEAR(between - 0.4 - closure, 0, 1e-3);
  for (const mvkNetTeilstrecke* segment : s) {
    double limit = 0;
    ASSERT_TRUE(segment->getMaxVelocity(limit));
    EXPECT_LE(std::fabs(segment->calcRecord.velocity), limit * 1.001) << segment->number;
    EXPECT_EQ(segment->branchMarker, 1);
  }
}

}  // namespace
