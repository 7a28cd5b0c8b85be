/*
 * Runs single steps of the gas calculation one at a time. The steps take no arguments: a test sets
 * settings, extents or flow paths in the fixture's container, calls one step and reads what it
 * left behind, be it messages at the installation, changed settings or counters in the two
 * component doubles. Messages add up at the installation, so the loops that count them clear the
 * list before each case.
 */
#include "GasBerechnung.h"
#include "GasModuleHooks.h"
#include "GasTestAnlage.h"
#include "mvkGasEingang.h"

#include <gtest/gtest.h>

#include <utility>

namespace fuelnet {
namespace {

using gastest::TestTeil;

class SchrittTeil : public TestTeil {
 public:
  bool determineMaterial() override {
    ++materials;
    return true;
  }
  int materials = 0;
};

class FragendesEingang : public mvkGasEingang {
 public:
  int edit(ui::CWnd* parent) override {
    parents += parent != nullptr;
    // The comma operator counts the call first and then answers 1, whatever the count is.
    return ++edits, 1;
  }
  int edits = 0;
  int parents = 0;
};

class GasBerechnungSchritte : public gastest::AnlageTest {
 protected:
  void TearDown() override {
    // A test's progress hook captures a local vector by reference, so the saved hooks must be back
    // before anything later could call it.
    gasWait() = saved_;
    AnlageTest::TearDown();
  }
  size_t hints() { return anlage_.messages().getCount(); }
  GasWaitHooks saved_ = gasWait();
};

TEST_F(GasBerechnungSchritte, ExtentHintOnlyForSchemesDeeperThanTwoMetres) {
  struct Case {
    int drawingType;
    double depth;
    size_t hints;
  } cases[] = {{1, 2500, 1}, {1, 2000, 0}, {1, 1500, 0}, {0, 5000, 0}, {2, 5000, 0}};
  for (const Case& c : cases) {
    anlage_.messages().clear();
    container().drawingType = c.drawingType;
    // The box starts at z = -100, so a depth of 2500 ends at 2400 and the span is still 2500. The
    // case of exactly 2000 gives no hint.
    container().extents.set({0, 0, -100}, {10, 10, c.depth - 100});
    GasAusdehnungPruefen();
    EXPECT_EQ(hints(), c.hints) << c.drawingType << " " << c.depth;
  }
  // Nothing captured: no extent.
  container().drawingType = 1;
  container().extents.setEmpty();
  anlage_.messages().clear();
  GasAusdehnungPruefen();
  EXPECT_EQ(hints(), 0u);
}

TEST_F(GasBerechnungSchritte, ExtentIsMeasuredInMillimetres) {
  // One millimetre is 0.001 drawing units here, so the drawn height of 2.5 stands for 2500 mm and
  // passes the limit.
  setDrawingUnit(0.001);  // metres drawn
  container().drawingType = 1;
  container().extents.set({0, 0, 0}, {0, 0, 2.5});
  GasAusdehnungPruefen();
  EXPECT_EQ(hints(), 1u);
}

TEST_F(GasBerechnungSchritte, ResistanceTableHintOnceUnderOevgw) {
  segment({part<TestTeil>(2), part<TestTeil>(2)});
  const std::pair<int, size_t> cases[] = {{kGasOevgw, 1}, {kGasTrgi, 0}};
  for (const auto& [method, expected] : cases) {
    anlage_.messages().clear();
    container().getEinstellungen().verfahren = method;
    GasOevgwZuordnungPruefen();
    EXPECT_EQ(hints(), expected) << method;
  }
  series_->setName = "RefZeta_General";
  anlage_.messages().clear();
  container().getEinstellungen().verfahren = kGasOevgw;
  GasOevgwZuordnungPruefen();
  EXPECT_EQ(hints(), 0u);
}

TEST_F(GasBerechnungSchritte, MethodSwitches) {
  struct Case {
    int method, staticBefore, kineticBefore, staticAfter, kineticAfter;
  } cases[] = {
      {kGasTrgi, 0, 1, 1, 0}, {kGasTrf, 0, 1, 1, 0}, {kGasOevgw, 0, 0, 1, 1}, {kGasAllgemein, 0, 1, 0, 1}};
  GasEinstellungen& settings = container().getEinstellungen();
  for (const Case& c : cases) {
    settings.verfahren = c.method;
    settings.schwereDruck = c.staticBefore;
    settings.kinDruck = c.kineticBefore;
    GasVerfahrenSchalterSetzen();
    EXPECT_EQ(settings.schwereDruck, c.staticAfter) << c.method;
    EXPECT_EQ(settings.kinDruck, c.kineticAfter) << c.method;
  }
}

TEST_F(GasBerechnungSchritte, SupplyPressureIsAskedOnlyWhenZero) {
  auto* inlet = part<FragendesEingang>(1);
  path({segment({inlet, pipe(1)})});
  const std::pair<double, int> cases[] = {{0.0, 1}, {0.5, 0}};
  for (const auto& [pressure, edits] : cases) {
    inlet->edits = 0;
    inlet->anschlussdruck = pressure;
    GasNetzanfangDruckAbfragen();
    EXPECT_EQ(inlet->edits, edits) << pressure;
  }
  // The one edit that was asked for got a null parent window.
  EXPECT_EQ(inlet->parents, 0);
}

TEST_F(GasBerechnungSchritte, MaterialsOncePerComponentAlsoOnBothWaysOfARing) {
  auto* shared = part<SchrittTeil>(2);
  auto* left = part<SchrittTeil>(2);
  auto* right = part<SchrittTeil>(2);
  auto* trunk = segment({shared});
  path({trunk, segment({left})}, {trunk, segment({right})});
  std::vector<int> progress;
  gasWait().progress = [&](int percent) { progress.push_back(percent); };
  GasMaterialermittlung();
  EXPECT_EQ(shared->materials, 1);
  EXPECT_EQ(left->materials, 1);
  EXPECT_EQ(right->materials, 1);
  // Three distinct components give 100/3, 200/3 and 300/3 in whole numbers; the trunk, lying on
  // both ways, adds no fourth step.
  EXPECT_EQ(progress, (std::vector<int>{0, 33, 66, 100}));
  EXPECT_FALSE(shared->getFlagA());  // no mark left behind
}

}  // namespace
}  // namespace fuelnet
