/*
 * Checks the loss coefficient of a bend, the hint for an unsuitable neighbour, its bill of
 * materials and its description. The fixture puts one bend on a DN 25 segment with values filled
 * in by hand. zetaWith then hangs pipes of chosen lengths on the two connections, runs checkDesign
 * and returns the coefficient this run left in the bend. A test for another method must change the
 * active container's setting before it calls zetaWith, as SetUp has already chosen ÖVGW.
 */
#include "GasEinstellungen.h"
#include "GasMaterial.h"
#include "GasTestBauteile.h"
#include "GasTestDrawing.h"
#include "ReportUtil.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

// A bend on a DN 25 segment with a pipe on either side; under ÖVGW unless the test says otherwise.
class GasBogenTest : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    ASSERT_NE(getActiveGasContainer(), nullptr);
    getActiveGasContainer()->getEinstellungen().verfahren = kGasOevgw;
    getModuleReportList().clear();
    s_.series = series_.get();
    bend_ = s_.add<mvkGasRichtungsaenderung>();
    gastest::addPoint(*bend_, 0, 0, 0);
    gastest::addPoint(*bend_, 100, 0, 0);
    ASSERT_TRUE(s_.segment.setDimension(25));
    s_.segment.staudruck = 10.0;
    s_.segment.lambda = 0.03;
    s_.segment.innendurchmesser = 0.026;
    s_.segment.aussendurchmesser = 0.028;
    // Read back after the assignments above, since zetaWith scales its lengths by it and the
    // connections are compared with it. With 0.026 m a length of 40 means a pipe of 1.04 m.
    d_ = s_.segment.getInnendurchmesser();
    ASSERT_GT(d_, 0.0);
  }
  void TearDown() override {
    getModuleReportList().clear();
    GasTestDrawing::TearDown();
  }
  // Pipes of the lengths (in inner diameters) at connection 1 and 0; 0 leaves the side open.
  double zetaWith(double second, double first) {
    for (int side : {1, 0}) {
      const double length = side == 1 ? second : first;
      // Cleared on each call, so that a pipe linked by an earlier call cannot influence this
      // result.
      bend_->getAnschluss(side)->neighbour = nullptr;
      if (length <= 0) continue;
      auto* pipe = s_.add<mvkGasRohr>();
      gastest::addPoint(*pipe, 0, 0, 0);
      gastest::addPoint(*pipe, 100, 0, 0);
      pipe->fixedLength = length * d_;
      bend_->getAnschluss(side)->neighbour = pipe;
      // The link has to run both ways; the pipe uses its opposite connection, 0 for side 1 and 1
      // for side 0.
      pipe->getAnschluss(1 - side)->neighbour = bend_;
    }
    EXPECT_EQ(bend_->checkDesign(), 99);
    // The single loss is the coefficient times the segment's staudruck of 10, so 0.7 gives 7.
    EXPECT_NEAR(bend_->calc.einzel, bend_->calc.zeta * 10.0, 1e-12);
    return bend_->calc.zeta;
  }

  std::unique_ptr<pt::CPipeSeries> series_ = gastest::testSeries();
  gastest::TestStrecke s_;
  mvkGasRichtungsaenderung* bend_ = nullptr;
  double d_ = 0.0;
};

TEST_F(GasBogenTest, ShortPipesBesideTheBendLowerItsCoefficientUnderOevgw) {
  const double zeta0 = zetaWith(40, 40);
  ASSERT_GT(zeta0, 0.0);
  // The factors relate to the bend between two long pipes. Swapping the sides changes nothing, and
  // 31 diameters on both sides already count as long.
  struct Case {
    double second, first, factor;
  } cases[] = {{40, 10, 0.6051}, {10, 40, 0.6051}, {10, 20, 0.7184}, {20, 10, 0.7184}, {31, 31, 1.0}};
  for (const Case& c : cases)
    EXPECT_NEAR(zetaWith(c.second, c.first), zeta0 * c.factor, 1e-12) << c.second << " " << c.first;
}

TEST_F(GasBogenTest, OtherMethodsTakeThePresetCoefficient) {
  getActiveGasContainer()->getEinstellungen().verfahren = kGasTrgi;
  bend_->presetZeta = 0.7;
  EXPECT_DOUBLE_EQ(zetaWith(10, 10), 0.7);
  EXPECT_DOUBLE_EQ(bend_->calc.einzel, 7.0);
}

TEST_F(GasBogenTest, ANeighbourThatIsNoPipeGivesOneHintAndEveryConnectionIsSetUp) {
  // An open connection alone gives no hint; it takes the tee linked below.
  zetaWith(0, 40);
  EXPECT_EQ(getModuleReportList().getCount(), 0);
  mvkGasAbzweig tee;
  bend_->getAnschluss(0)->neighbour = &tee;
  // The hint does not stop the calculation: the result is 99, as with proper pipes.
  EXPECT_EQ(bend_->checkDesign(), 99);
  ASSERT_EQ(getModuleReportList().getCount(), 1);
  EXPECT_EQ(getModuleReportList().getAt(0).text,
            "Hinweis:\nDer Bogen Nr. 0 muss an jedem Seite an ein Stück Rohr angeschlossen sein.\n"
            "Sonst kann es zu Fehlern bei der Materialermittlung kommen.");
  for (int i = 0; i < 2; ++i) {
    const mvkNetAnschluss* connection = bend_->getAnschluss(i);
    EXPECT_EQ(connection->calcSize, 25);
    EXPECT_DOUBLE_EQ(connection->calcInner, d_);
    EXPECT_DOUBLE_EQ(connection->calcOuter, 0.028);
    EXPECT_TRUE(connection->typeName.empty());
  }
}

}  // namespace
}  // namespace fuelnet

namespace fuelnet {
namespace {

TEST(GasBogenStueckliste, TheCountRoundsToTheNumberOfBends) {
  // 2.5 rounds up to 3 and 0.4 down to 0. Zero and negative counts give no position, yet the call
  // still returns true. The connection articles follow the rounded count, so two press rings per
  // bend become 6 for 2.5.
  struct Case {
    double count;
    float quantity;  // 0: no position
  } cases[] = {{2.5, 3}, {1.0, 1}, {0.4, 0}, {0.0, 0}, {-2.0, 0}};
  for (const Case& c : cases) {
    mvkGasRichtungsaenderung bend;
    bend.getOwnArticles().AddPosition(1, "Stck", "H", "HK", "B-90", "Bogen", "", 25, "", 0);
    bend.getConnectionArticles().AddPosition(2, "Stck", "H", "HK", "P-1", "Pressring", "", 25, "", 0);
    StLList own, connections;
    EXPECT_TRUE(bend.getBillOfMaterials(&own, &connections, c.count));
    ASSERT_EQ(own.GetSize(), c.quantity > 0 ? 1u : 0u) << c.count;
    if (c.quantity == 0) continue;
    EXPECT_FLOAT_EQ(own.GetAt(0)->quantity, c.quantity);
    EXPECT_FLOAT_EQ(connections.GetAt(0)->quantity, 2 * c.quantity);
  }
}

TEST_F(GasBogenTest, LinePartsDescribeThemselvesByTheCommonLines) {
  s_.segment.betriebsdruck = 2300.0;
  auto* pipe = s_.add<mvkGasRohr>();
  auto* reducer = s_.add<mvkGasUebergang>();
  for (mvkNetBauteil* part : std::initializer_list<mvkNetBauteil*>{bend_, pipe, reducer}) {
    mvkTecData tec;
    tec.texts[4] = "Formstück";
    part->setTecData(tec);
    dynamic_cast<mvkNetBauteilGasExt&>(*part).passiveProtection = 1;
    part->checkDesign();
  }
  const std::string common = "Formstück\nmit Passivschutz\nBetriebsdruck 23.00 mbar";
  // Only the bend appends its connection types, and the line break comes with them, so an empty
  // text leaves no blank line at the end.
  const std::string bendTypes = GasAnschlussTypenText(bend_);
  EXPECT_EQ(bend_->getBeschreibung(), common + (bendTypes.empty() ? "" : "\n" + bendTypes));
  EXPECT_EQ(pipe->getBeschreibung(), common);
  EXPECT_EQ(reducer->getBeschreibung(), common);
}

}  // namespace
}  // namespace fuelnet
