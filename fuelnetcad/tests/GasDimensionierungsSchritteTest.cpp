#include "GasEinstellungen.h"
#include "GasHydraulik.h"
#include "GasTestAnlage.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace fuelnet {
namespace {

using gastest::TestTeil;

class GasDimensionierungsSchritte : public gastest::AnlageTest {
 protected:
  // A segment of one pipe (m) at a size.
  mvkGasTeilstrecke* sized(int dn, double length = 1.0) {
    mvkGasTeilstrecke* made = segment({pipe(length)});
    EXPECT_TRUE(made->setDimension(dn));
    return made;
  }
  // A segment whose only part loses `pa` as pipe friction.
  mvkGasTeilstrecke* losing(double pa, bool fixed, bool done = false) {
    auto* loss = part<TestTeil>(2);
    loss->withRecord(pa, 0, 0, 0);
    mvkGasTeilstrecke* made = segment({loss});
    EXPECT_TRUE(made->setDimension(25));
    if (fixed) made->festeNennweite = 25;
    if (done) made->setFlagA(1);
    return made;
  }
  size_t errors() {
    size_t count = 0;
    for (size_t i = 0; i < anlage_.messages().getCount(); ++i)
      count += anlage_.messages().getAt(i).level <= 1000;
    return count;
  }
  static std::vector<int> sizes(const std::vector<mvkGasTeilstrecke*>& way) {
    std::vector<int> dn;
    for (const mvkGasTeilstrecke* s : way) dn.push_back(s->getNennweite());
    return dn;
  }
};

TEST_F(GasDimensionierungsSchritte, SizeStepsWidenFromTheEndUpToTheSectionBefore) {
  series_ = std::make_unique<pt::CPipeSeries>();
  for (int dn : {25, 32, 40, 50}) {
    pt::CPipeDimension d;
    d.dn = dn;
    d.outerDiameter = dn + 3.0;
    d.wallThickness = 1.0;
    d.flags = pt::kDimensionEnabled | pt::kDimensionAvailable;
    series_->AddDimension(d);
  }
  const std::vector<mvkGasTeilstrecke*> way = {sized(50), sized(40), sized(40), sized(32), sized(32)};
  mvkGasFliessweg* flowPath = path({way[0], way[1], way[2], way[3], way[4]});
  const std::vector<std::vector<int>> steps = {
      {50, 40, 40, 40, 32}, {50, 40, 40, 40, 40}, {50, 50, 40, 40, 40}};
  for (const auto& expected : steps) {
    EXPECT_TRUE(GasNennweiteErhoehen(flowPath));
    EXPECT_EQ(sizes(way), expected);
  }
  // Only sized segments take part: the unsized ones are passed over.
  way[3]->setFlagA(1);
  EXPECT_FALSE(GasBemesseneNennweiteErhoehen(flowPath));
  way[2]->setFlagA(1);
  EXPECT_TRUE(GasBemesseneNennweiteErhoehen(flowPath));
  EXPECT_EQ(sizes(way), (std::vector<int>{50, 50, 50, 40, 40}));
}

TEST_F(GasDimensionierungsSchritte, AFixedSmallerSegmentIsNeverWidened) {
  mvkGasTeilstrecke* upstream = sized(40);
  mvkGasTeilstrecke* middle = sized(32);
  mvkGasTeilstrecke* fixed = sized(25);
  fixed->festeNennweite = 25;
  mvkGasFliessweg* flowPath = path({upstream, middle, fixed});
  EXPECT_TRUE(GasNennweiteErhoehen(flowPath));
  EXPECT_EQ(sizes({upstream, middle, fixed}), (std::vector<int>{40, 40, 25}));
  // The largest size reached: no step.
  mvkGasFliessweg* top = path({sized(40)});
  EXPECT_FALSE(GasNennweiteErhoehen(top));
}

TEST_F(GasDimensionierungsSchritte, CriticalGradientAgainstTheBudget) {
  struct Case {
    double fixedLoss, sizedLoss, pipeLength;
    double gradient;
    size_t m4;
  };
  // Budget 300 Pa ("GAS_ZULDP").
  const Case cases[] = {
      {310, 0, 0, 0.0, 1},    // fixed losses above the budget
      {299, 2, 0, 0.0, 0},    // sized losses use up the rest
      {300, 0, 0, 0.0, 0},    // exactly the budget
      {200, 0, 0.4, 100, 0},  // 0.4 m to size counts as 1 m
      {200, 0, 4.0, 25, 0},
  };
  for (const Case& c : cases) {
    anlage_.messages().clear();
    anlage_.flowPaths.clear();
    mvkGasTeilstrecke* fixed = losing(c.fixedLoss, true);
    mvkGasTeilstrecke* done = losing(c.sizedLoss, false, true);
    mvkGasTeilstrecke* open = sized(25, c.pipeLength);
    mvkGasFliessweg* flowPath = path({fixed, done, open});
    mvkGasFliessweg* found = nullptr;
    int way = -1;
    double r = DBL_MAX;
    GasKritischerFliessweg(found, way, r);
    EXPECT_EQ(found, flowPath) << c.fixedLoss;
    EXPECT_EQ(way, 0);
    EXPECT_NEAR(r, c.gradient, 1e-9) << c.fixedLoss << " " << c.pipeLength;
    EXPECT_EQ(errors(), c.m4) << c.fixedLoss;
  }
}

TEST_F(GasDimensionierungsSchritte, FlowPathsSharingASegmentEachSeeTheirOwnHeight) {
  // The shared segment is the last of one path, which lifts its end by 10 m, and lies inside the
  // other: the search must not hand the lifted results to the other path, in either order.
  for (const bool liftedFirst : {true, false}) {
    anlage_.flowPaths.clear();
    mvkGasTeilstrecke* shared = sized(25, 2.0);
    mvkGasTeilstrecke* behind = sized(25, 3.0);
    shared->addFolgestrecke(behind);
    mvkGasFliessweg* lifted = nullptr;
    mvkGasFliessweg* level = nullptr;
    if (liftedFirst) lifted = path({shared});
    level = path({shared, behind});
    if (!liftedFirst) lifted = path({shared});
    lifted->setHoeheOverride(10.0);

    mvkGasFliessweg* found = nullptr;
    int way = -1;
    double r = DBL_MAX;
    GasKritischerFliessweg(found, way, r);
    const double liftedHeight = lifted->getHoehendruck(0);
    const double levelHeight = level->getHoehendruck(0);
    EXPECT_NE(liftedHeight, 0.0) << liftedFirst;
    EXPECT_EQ(levelHeight, 0.0) << liftedFirst;
    // Each path computed on its own afterwards gives what the search found.
    lifted->checkDesign();
    EXPECT_EQ(lifted->getHoehendruck(0), liftedHeight);
    const double levelLoss = level->getDruckverlust(0);
    level->checkDesign();
    EXPECT_EQ(level->getHoehendruck(0), levelHeight);
    EXPECT_EQ(level->getDruckverlust(0), levelLoss) << liftedFirst;
  }
}

TEST_F(GasDimensionierungsSchritte, DoneFlowPathsAreNotCritical) {
  mvkGasTeilstrecke* only = sized(25, 2.0);
  path({only})->setFlagA(1);
  mvkGasFliessweg* found = nullptr;
  int way = -1;
  double r = DBL_MAX;
  GasKritischerFliessweg(found, way, r);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(r, DBL_MAX);
}

TEST_F(GasDimensionierungsSchritte, SizingStopsAtTheRegulatorSectionUnderTrfAndGeneral) {
  // Without load every segment takes the smallest size not below the one downstream.
  const std::pair<int, int> cases[] = {{kGasTrgi, 32}, {kGasTrf, 40}, {kGasAllgemein, 40}, {kGasOevgw, 32}};
  for (const auto& [method, upstreamDn] : cases) {
    container().getEinstellungen().verfahren = method;
    anlage_.flowPaths.clear();
    mvkGasTeilstrecke* upstream = sized(40);
    upstream->hinterRegler = 0;
    mvkGasTeilstrecke* fixed = sized(32);
    fixed->festeNennweite = 32;
    mvkGasTeilstrecke* end = sized(40);
    GasFliesswegDimensionieren(path({upstream, fixed, end}), 1.0);
    EXPECT_EQ(end->getNennweite(), 15) << method;
    EXPECT_EQ(upstream->getNennweite(), upstreamDn) << method;
  }
}

TEST_F(GasDimensionierungsSchritte, VelocityLimitCountsOnlySegmentsWithoutFixedSize) {
  mvkGasTeilstrecke* fast = sized(25);
  mvkGasFliessweg* flowPath = path({fast});
  GasEinstellungen& settings = container().getEinstellungen();
  struct Case {
    int check;
    double w;
    bool fixed, kept;
  } cases[] = {{1, 6.0, false, true}, {1, 6.1, false, false}, {1, 6.1, true, true}, {0, 9.0, false, true}};
  for (const Case& c : cases) {
    settings.wmaxPruefen = c.check;
    fast->w = c.w;
    fast->festeNennweite = c.fixed ? 25 : 0;
    EXPECT_EQ(GasGeschwindigkeitEingehalten(flowPath), c.kept) << c.w;
  }
}

TEST_F(GasDimensionierungsSchritte, StartSizesNeedAPipeSeries) {
  // The container's tables do not hold the test series; the second segment has no part at all.
  mvkGasTeilstrecke* unknown = sized(40);
  mvkGasTeilstrecke* empty = segment({});
  path({unknown, empty});
  path({unknown, empty});
  EXPECT_FALSE(GasStartdimensionenSetzen());
  // One error per segment (merged over both flow paths), then the summary.
  ASSERT_EQ(anlage_.messages().getCount(), 3u);
  EXPECT_NE(anlage_.messages().getAt(1).text.find("Teilstrecke Nr 2,"), std::string::npos);
  EXPECT_NE(anlage_.messages().getAt(2).text.find("Rohrsysteme prüfen"), std::string::npos);
  EXPECT_EQ(GasAnzahlWege(), 2);
  EXPECT_FALSE(GasAlleDimensionenFest());
  unknown->festeNennweite = 40;
  empty->festeNennweite = 25;
  EXPECT_TRUE(GasAlleDimensionenFest());
}

TEST_F(GasDimensionierungsSchritte, CaptureCheckNeedsStateSix) {
  container().calcState = 5;
  EXPECT_FALSE(GasErfassungVollstaendig());
  ASSERT_EQ(getModuleReportList().getCount(), 1u);
  EXPECT_NE(getModuleReportList().getAt(0).text.find("Dizozidariz ist nicht vollständig erfasst!"),
            std::string::npos);
  container().calcState = 6;
  EXPECT_TRUE(GasErfassungVollstaendig());
}

}  // namespace
}  // namespace fuelnet
