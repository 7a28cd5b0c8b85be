/*
 * Checks what a pipe writes into its calculation record: friction over its length, the weld
 * coefficient that depends on method and pipe series, and the sizes handed to its two connections.
 * The segment supplies the input, so it must have its series, dimension and pressure values before
 * checkDesign runs; the record is read afterwards.
 */
#include "GasEinstellungen.h"
#include "GasTestBauteile.h"
#include "GasTestDrawing.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

class GasRohrTest : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    container_ = getActiveGasContainer();
    ASSERT_NE(container_, nullptr);
  }
  mvkGasNetContainer* container_ = nullptr;
  std::unique_ptr<pt::CPipeSeries> series_ = gastest::testSeries();
};

TEST_F(GasRohrTest, FrictionOverItsLengthAndWeldsOnlyUnderOevgw) {
  struct Case {
    int method;
    const char* table;
    double zeta, einzel;
  } cases[] = {
      {kGasTrgi, "RefZeta_Stahl_Schweiss", 0.0, 0.0},
      {kGasOevgw, "RefZeta_Stahl_Schweiss", 0.1, 2.0},  // 0.05 · (ceil(4 / 6) + 1)
      {kGasOevgw, "RefZeta_Kupfer", 0.0, 0.0},
      {kGasOevgw, "", 0.0, 0.0},
  };
  for (const Case& c : cases) {
    series_->setName = c.table;
    container_->getEinstellungen().verfahren = c.method;
    // A new segment for each case keeps results of the previous method or series out of the next
    // one.
    gastest::TestStrecke s;
    s.series = series_.get();
    auto* pipe = s.add<mvkGasRohr>();
    gastest::addPoint(*pipe, 0, 0, 0);
    gastest::addPoint(*pipe, 1000, 0, 0);
    // This length counts, not the 1000 units drawn above: 2.5 per metre over 4 m gives the
    // friction of 10.
    pipe->fixedLength = 4.0;
    ASSERT_TRUE(s.segment.setDimension(25));
    s.segment.R = 2.5;
    s.segment.staudruck = 20.0;

    EXPECT_EQ(pipe->checkDesign(), 99);
    GasCalcRecord record;
    ASSERT_TRUE(pipe->getCalcRecord(&record));
    EXPECT_DOUBLE_EQ(record.reibung, 10.0) << c.table;
    // For the steel series under ÖVGW, ceil(4 / 6) is 1, plus 1 makes 2 welds of 0.05 each, hence
    // 0.1. Times the staudruck of 20 this is a single loss of 2.
    EXPECT_NEAR(record.zeta, c.zeta, 1e-12) << c.method << c.table;
    EXPECT_NEAR(record.einzel, c.einzel, 1e-12) << c.method << c.table;
    EXPECT_EQ(record.apparat1 + record.apparat2, 0.0);
    for (int i = 0; i < 2; ++i) {
      const mvkNetAnschluss* connection = pipe->getAnschluss(i);
      EXPECT_EQ(connection->calcSize, 25);
      // Both diameters come from the test series by way of setDimension; the test does not assign
      // them itself.
      EXPECT_DOUBLE_EQ(connection->calcOuter, 0.028);
      EXPECT_DOUBLE_EQ(connection->calcInner, 0.026);
      EXPECT_EQ(connection->materialDone, 0);
    }
  }
}

TEST_F(GasRohrTest, WithoutSegmentTheRecordStaysZero) {
  mvkGasRohr pipe;
  pipe.fixedLength = 4.0;
  // A leftover value that the failed run must clear. getCalcRecord still succeeds afterwards, so a
  // caller cannot tell the failure from its return value.
  pipe.calc.reibung = 7.0;
  EXPECT_EQ(pipe.checkDesign(), -1);
  GasCalcRecord record;
  ASSERT_TRUE(pipe.getCalcRecord(&record));
  EXPECT_EQ(record.reibung, 0.0);
}

}  // namespace
}  // namespace fuelnet
