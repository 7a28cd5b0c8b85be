/*
 * Runs checkDesign on a reducer between two hand-built segments and checks the losses, coefficient
 * and hint it leaves. SetUp ends one segment with the reducer, puts a pipe in the other and fixes
 * both segments' diameters, velocities and dynamic pressures by hand, so no network calculation is
 * needed. Each test then changes the reducer's neighbour, the method or the second segment, calls
 * checkDesign and reads the calc record, the connections or the module's report list.
 */
#include "GasEinstellungen.h"
#include "GasTestBauteile.h"
#include "GasTestDrawing.h"
#include "ReportUtil.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

// A reducer ending a DN 25 segment (dynamic pressure 10 Pa); behind it a DN 15 segment (40 Pa).
class GasUebergangTest : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    ASSERT_NE(getActiveGasContainer(), nullptr);
    // The tests compare the list's total count, so anything reported while the drawing was opened
    // has to go first.
    getModuleReportList().clear();
    series_->setName = "RefZeta_Kupfer_Loet";
    for (gastest::TestStrecke* s : {&here_, &behind_}) s->series = series_.get();
    here_.segment.betriebsdruck = 2300;
    own_ = here_.pipe(1.0);
    reducer_ = here_.add<mvkGasUebergang>();
    gastest::addPoint(*reducer_, 0, 0, 0);
    gastest::addPoint(*reducer_, 100, 0, 0);
    next_ = behind_.pipe(1.0);
    ASSERT_TRUE(here_.segment.setDimension(25));
    ASSERT_TRUE(behind_.segment.setDimension(15));
    here_.segment.staudruck = 10.0;
    behind_.segment.staudruck = 40.0;
    here_.segment.innendurchmesser = 0.026;
    behind_.segment.innendurchmesser = 0.016;
    here_.segment.w = 3.0;
    behind_.segment.w = 8.0;
    next_->getAnschluss(0)->calcSize = 15;
    next_->getAnschluss(0)->calcInner = 0.016;
    // Only the reducer's side of each joint is set; the pipes get no pointer back to it.
    link(0, own_);
    link(1, next_);
  }
  void TearDown() override {
    getModuleReportList().clear();
    GasTestDrawing::TearDown();
  }
  void link(int side, mvkNetBauteil* neighbour) { reducer_->getAnschluss(side)->neighbour = neighbour; }

  // Declared before the segments, whose helpers and parts keep raw pointers to it: members are
  // destroyed in reverse order, so the series goes after them.
  std::unique_ptr<pt::CPipeSeries> series_ = gastest::testSeries();
  gastest::TestStrecke here_, behind_;
  mvkNetBauteil *own_ = nullptr, *next_ = nullptr;
  mvkGasUebergang* reducer_ = nullptr;
};

// Linked, ζ 0.5 acts on the 40 Pa of the DN 15 side and gives 20 Pa; with that side open only the
// own 10 Pa remain, giving 5 Pa. An einzel of -1 marks a case whose single loss is not compared.
TEST_F(GasUebergangTest, PresetCoefficientOnTheLargerDynamicPressureAndTheAdditionalLoss) {
  reducer_->presetZeta = 0.5;
  reducer_->additionalLoss = 50.0;
  struct Case {
    int method;
    bool linked;
    double einzel;
  } cases[] = {{kGasTrgi, true, 20.0}, {kGasTrgi, false, 5.0}, {kGasTrf, true, 20.0}, {kGasOevgw, true, -1}};
  for (const Case& c : cases) {
    getActiveGasContainer()->getEinstellungen().verfahren = c.method;
    link(1, c.linked ? next_ : nullptr);
    EXPECT_EQ(reducer_->checkDesign(), 99);
    EXPECT_DOUBLE_EQ(reducer_->calc.apparat1, 50.0) << c.method;
    if (c.einzel >= 0) {
      EXPECT_DOUBLE_EQ(reducer_->calc.einzel, c.einzel) << c.method;
    }
  }
}

TEST_F(GasUebergangTest, AnOpenSideUsesTheOwnSegmentAndIsPassedOver) {
  getActiveGasContainer()->getEinstellungen().verfahren = kGasOevgw;
  EXPECT_EQ(reducer_->checkDesign(), 99);
  const double changing = reducer_->calc.zeta;
  EXPECT_EQ(reducer_->getAnschluss(1)->calcSize, 15);
  EXPECT_DOUBLE_EQ(reducer_->getAnschluss(1)->calcInner, 0.016);

  // Open: as if a segment like its own lay behind it.
  ASSERT_TRUE(behind_.segment.setDimension(25));
  behind_.segment.innendurchmesser = 0.026;
  behind_.segment.w = 3.0;
  behind_.segment.staudruck = 10.0;
  EXPECT_EQ(reducer_->checkDesign(), 99);
  const double same = reducer_->calc.zeta;
  // Without this difference the equality checked for the open side below would prove nothing.
  EXPECT_NE(same, changing);
  link(1, nullptr);
  // Cleared so that the check for 0 below shows that a run with an open side writes no size there.
  reducer_->getAnschluss(1)->calcSize = 0;
  EXPECT_EQ(reducer_->checkDesign(), 99);
  EXPECT_DOUBLE_EQ(reducer_->calc.zeta, same);
  EXPECT_DOUBLE_EQ(reducer_->calc.einzel, same * 10.0);
  EXPECT_EQ(reducer_->getAnschluss(1)->calcSize, 0);
  EXPECT_EQ(reducer_->pipesOnly, 1);
  EXPECT_EQ(getModuleReportList().getCount(), 0);
}

TEST_F(GasUebergangTest, ANeighbourThatIsNoPipeGivesTheHint) {
  mvkGasHahn cock;
  link(1, &cock);
  EXPECT_EQ(reducer_->checkDesign(), 99);
  EXPECT_EQ(reducer_->pipesOnly, 0);
  ASSERT_EQ(getModuleReportList().getCount(), 1);
  // The reducer never gets a number here, hence "Nr. 0".
  EXPECT_EQ(
      getModuleReportList().getAt(0).text,
      "Hinweis:\nDer Übergang Nr. 0 muss an jeder Anschlussseite an ein Stück Rohr angeschlossen sein.\n"
      "Sonst kann es zu Fehlern bei der Materialermittlung kommen.");
}

}  // namespace
}  // namespace fuelnet
