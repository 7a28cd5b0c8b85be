#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "FlushingVolume.h"
#include "Hausanschluss.h"
#include "MarvekVars.h"
#include "NetAnlage.h"
#include "NetBuildTestSupport.h"
#include "PipeSimulation.h"
#include "Rohr.h"
#include "RohrTestSupport.h"
#include "Verbraucher.h"

#include <gtest/gtest.h>

namespace {

// The final sizing run of a hot-water network checks the ejection time of its taps and stores the
// flushing volume of its automatic flushing points.
class EjectionTimeRun : public NetBuildTest {
 protected:
  void SetUp() override {
    NetBuildTest::SetUp();
    saved_ = getC1988Config();
    setMarvekVars(&vars_);
    C1988Config& config = getC1988Config();
    config.method = C1988Config::kDin1988_300;
    config.useHeights = 0;
    config.usageUnits.removeAll();
    table_ = makeNetTestCopperTable();
  }
  void TearDown() override {
    NetBuildTest::TearDown();
    setMarvekVars(nullptr);
    getC1988Config() = saved_;
  }
  Rohr* pipe(float length) {
    std::unique_ptr<Rohr> made = makeTestRohr(10);
    made->pipeTable = table_.get();
    made->setLength(length);
    return add(std::move(made), 2, kTwWarm);
  }
  Verbraucher* tap(int16_t kind, int connections = 1, uint16_t medium = kTwWarm) {
    auto made = makeComponent<Verbraucher>(kTwVerbraucher);
    made->fixture.qww = 0.15e-3f;
    made->fixture.minFlowPressure = 100000;
    made->own.peakFlowMode = 1;
    made->kind = kind;
    return add(std::move(made), connections, medium);
  }

  // A house connection, a main to a tee, a shower on 8 m and an automatic flushing point on 2 m. A
  // shower with a cold and a hot connection forms a segment of its own, its medium the cold one, as
  // the symbol of a mixing tap gets it from its first pipe.
  void buildShowerAndFlushingPoint(bool mixingTap = false) {
    auto house = makeComponent<Hausanschluss>(kTwHausanschluss);
    house->supplyPressure = 400000;
    Hausanschluss* start = add(std::move(house), 1, kTwWarm);
    Rohr* main = pipe(6);
    NetTestBauteil* tee = part(kTwTstueck, 3, kTwWarm);
    shower_ = mixingTap ? tap(Verbraucher::kOrdinary, 2, kTwKalt) : tap(Verbraucher::kOrdinary);
    flushing_ = tap(Verbraucher::kFlushingPoint);
    toFlushingPipe_ = pipe(2);
    chain({start, main, tee});
    chain({tee, pipe(8), shower_});
    chain({tee, toFlushingPipe_, flushing_});
    linkConnectionRecords();
    std::string message;
    ASSERT_EQ(network_->buildNetwork(message), kTwOk) << message;
  }
  void run() {
    getC1988Config().calcLevel = C1988Config::kCaptured;
    network_->runCalculation();
  }

  // The shower's run is its two pipes; the flushing point gets its volume and no simulation.
  void checkShowerAndFlushingPoint();

  Verbraucher* shower_ = nullptr;
  Verbraucher* flushing_ = nullptr;
  Rohr* toFlushingPipe_ = nullptr;
  MARVEKVARS vars_;
  std::unique_ptr<pt::CPipeSeries> table_;
  C1988Config saved_;
};

TEST_F(EjectionTimeRun, TapsGetTheirSimulationAndFlushingPointsTheirVolume) {
  ASSERT_NO_FATAL_FAILURE(buildShowerAndFlushingPoint());
  checkShowerAndFlushingPoint();
}

// The mixing tap's own segment, of the cold medium, does not end the hot run in front of it.
TEST_F(EjectionTimeRun, AMixingTapsOwnSegmentBelongsToItsHotRun) {
  ASSERT_NO_FATAL_FAILURE(buildShowerAndFlushingPoint(true));
  checkShowerAndFlushingPoint();
}

void EjectionTimeRun::checkShowerAndFlushingPoint() {
  run();

  mvkNetFliessweg* toShower = network_->findFliesswegWithBauteil(shower_);
  mvkNetFliessweg* toFlushing = network_->findFliesswegWithBauteil(flushing_);
  ASSERT_TRUE(toShower && toFlushing);
  ASSERT_TRUE(toShower->ejection);
  EXPECT_EQ(toShower->ejection->getPipeCount(), 2u);
  EXPECT_NEAR(toShower->ejection->getLength(), 14.0, 1e-4);
  EXPECT_GT(toShower->ejection->ejectionTime, 0);
  EXPECT_FALSE(toFlushing->ejection);  // an automatic flushing point is not a tap to check
  EXPECT_TRUE(hasEjectionResults());
  EXPECT_GT(getFlushingVolume(*toFlushing), 0);
  EXPECT_FLOAT_EQ(flushing_->warmFlushVolume, -getFlushingVolume(*toFlushing) * 1000);
}

// The network totals hold the flushed volume of the run they belong to (m³), the first run included.
TEST_F(EjectionTimeRun, FlushingTotalsHoldThisRunsVolumes) {
  buildShowerAndFlushingPoint();
  mvkNetFliessweg* toFlushing = network_->findFliesswegWithBauteil(flushing_);
  ASSERT_TRUE(toFlushing);
  for (float length : {2.0f, 5.0f}) {
    SCOPED_TRACE(length);
    toFlushingPipe_->setLength(length);
    run();
    const float volume = getFlushingVolume(*toFlushing);
    ASSERT_GT(volume, 0);
    EXPECT_FLOAT_EQ(network_->summen.hotFlushVolume, volume);
    EXPECT_EQ(network_->summen.coldFlushVolume, 0);
    EXPECT_FLOAT_EQ(flushing_->getWarmFlushVolume(), volume * 1000);
  }
}

}  // namespace
