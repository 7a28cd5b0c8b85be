#include "Config1988.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<RESBUFCLASS> rohrTestEntity(const char* type) {
  auto data = std::make_unique<RESBUFCLASS>();
  data->Add(0, type);
  return data;
}

// A copper series (rigid) and a flexible composite series in the module's pipe tables; the module's
// pipe systems empty; a network being captured.
class RohrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setC1988ConfigPtr(&config_);
    tables_.AddSeries(makeNetTestCopperTable());
    auto flex = makeNetTestCopperTable();
    flex->materialKey = "PEX";
    flex->seriesKey = "PEXAL";
    flex->displayName = "Verbundrohr";
    flex->flexible = true;
    tables_.AddSeries(std::move(flex));
    setPipeSeriesTable(&tables_);
    getPipeSystemRegistry().clear();
    setNetContainer(std::make_unique<mvkNetContainer>());
  }
  void TearDown() override {
    setNetContainer(nullptr);
    getPipeSystemRegistry().clear();
    setPipeSeriesTable(nullptr);
    setC1988ConfigPtr(nullptr);
  }
  std::unique_ptr<Rohr> make(const char* entity, std::string key = "") {
    std::unique_ptr<mvkNetBauteil> made = createRohr("Rohr", key, "", "", rohrTestEntity(entity));
    auto* pipe = dynamic_cast<Rohr*>(made.get());
    if (!pipe) return nullptr;
    made.release();
    pipe->initType();
    return std::unique_ptr<Rohr>(pipe);
  }
  // A rigid copper pipe with its table, at the size given.
  std::unique_ptr<Rohr> copper(int dn) {
    getPipeSystemRegistry().findOrAdd("CU#DIN1988#Kupferrohr EN 1057#EN1057");
    auto pipe = make("LINE", "0");
    pipe->dimension.dn = dn;
    EXPECT_TRUE(pipe->assignPipeTable());
    return pipe;
  }
  static void addConnection(Rohr& pipe, double x) {
    auto connection = std::make_unique<mvkNetAnschluss>();
    connection->point.set(x, 0, 0);
    pipe.getConnections().push_back(std::move(connection));
  }

  C1988Config config_;
  pt::CPipeTables tables_;
};

}  // namespace

TEST_F(RohrTest, EntityKindAndSystemKeyAtCreation) {
  struct Case {
    const char* entity;
    const char* key;
    int flexible;
    int series;
  };
  const Case cases[] = {
      {"line", "12", 0, 12}, {"LWPOLYLINE", "0", 1, 0}, {"LINE", "", 0, -1}, {"LINE", "-3", 0, -1}};
  for (const Case& c : cases) {
    auto pipe = make(c.entity, c.key);
    ASSERT_TRUE(pipe) << c.entity;
    EXPECT_EQ(pipe->flexible, c.flexible) << c.entity;
    EXPECT_EQ(pipe->queryConnection(11, nullptr, nullptr), c.flexible);
    EXPECT_EQ(pipe->seriesIndex, c.series) << c.key;
    EXPECT_EQ(pipe->systemKey, c.key);
    EXPECT_EQ(pipe->insulationKind, "DEFAULTINSULATION");
    EXPECT_FLOAT_EQ(pipe->ambientTemperature, -51.0f);
  }
  EXPECT_EQ(getNetContainer()->getReportList()->getCount(), 0u);
}

TEST_F(RohrTest, AnOldStyleTableKeyBecomesItsSeriesIndexWithOneHint) {
  getPipeSystemRegistry().findOrAdd("ST#DIN1988#Stahl#ST1");
  auto pipe = make("LINE", "EN1057");
  EXPECT_EQ(pipe->systemKey, "1");
  EXPECT_EQ(pipe->seriesIndex, 1);
  EXPECT_EQ(getPipeSystemRegistry().getAt(1), "CU#DIN1988#Kupferrohr EN 1057#EN1057");
  mvkReportUtil* messages = getNetContainer()->getReportList();
  ASSERT_EQ(messages->getCount(), 1u);
  EXPECT_EQ(messages->getAt(0).level, 1010);  // a hint of level 10
  EXPECT_NE(messages->getAt(0).text.find("EN1057"), std::string::npos);
  // The same key again: the same index, and a key of the other kind or unknown stays.
  EXPECT_EQ(make("LINE", "EN1057")->systemKey, "1");
  auto unknown = make("LINE", "XY99");
  EXPECT_EQ(unknown->systemKey, "XY99");
  EXPECT_EQ(unknown->seriesIndex, 0);
  EXPECT_EQ(make("LWPOLYLINE", "EN1057")->systemKey, "EN1057");
  EXPECT_EQ(getPipeSystemRegistry().getCount(), 2);
}

TEST_F(RohrTest, TheTableComesFromTheSeriesThenTheDefaultOfTheKind) {
  auto none = make("LINE");
  EXPECT_FALSE(none->assignPipeTable());
  EXPECT_EQ(none->getPipeTable(true), nullptr);
  EXPECT_DOUBLE_EQ(none->dimension.roughness, 0.0);
  EXPECT_EQ(none->typeName, "");

  config_.defaultFlexPipe = "PEX#DIN1988#Verbundrohr#PEXAL";
  auto flex = make("LWPOLYLINE");
  ASSERT_NE(flex->getPipeTable(true), nullptr);
  EXPECT_EQ(flex->getPipeTable(false)->seriesKey, "PEXAL");
  EXPECT_EQ(flex->tableIndex, 1);
  EXPECT_EQ(flex->getDisplayName(), "Rohr");
  EXPECT_EQ(flex->getSystemKey(), "PEX");

  auto pipe = copper(13);
  EXPECT_EQ(pipe->getPipeTable(false)->seriesKey, "EN1057");
  EXPECT_EQ(pipe->dimension.dn, 20);  // 18x1 is not available
  EXPECT_NEAR(pipe->dimension.innerDiameter, 0.020, 1e-12);
  EXPECT_NEAR(pipe->dimension.roughness, 0.0015e-3, 1e-15);
  std::string text;
  EXPECT_EQ(pipe->getDimensionText(text), 20);
  EXPECT_EQ(text, "Kupferrohr EN 1057 22x1");
  EXPECT_EQ(pipe->getAnschlussData(nullptr)->dimensionText, "22x1");
  pipe->dimension.dn = 40;  // above the table: the size stays
  EXPECT_EQ(pipe->getDnText(), 40);
  EXPECT_EQ(pipe->getAdditionalText(text), 40);
  EXPECT_EQ(text, "DN40");
}

TEST(RohrSizes, LookupInAnyTableOrder) {
  auto table = makeNetTestCopperTable();  // 10, 12, (15), 20, 25
  pt::CPipeDimension odd;
  odd.name = "8x1";
  odd.dn = 6;
  odd.outerDiameter = 8;
  odd.wallThickness = 1;
  table->AddDimension(odd);  // unsorted: the smallest size last
  odd.name = "22x1 (2)";
  odd.dn = 20;
  table->AddDimension(odd);  // a duplicate size: the first one counts
  struct Case {
    int start, direction, result, entryDn;
    const char* text;
  };
  const Case cases[] = {{0, 1, 6, 6, "8x1"},       {13, 1, 20, 20, "22x1"},  {20, 1, 20, 20, "22x1"},
                        {26, 1, -3, 25, "28x1.5"}, {19, -1, 12, 12, "15x1"}, {15, -1, 12, 12, "15x1"},
                        {5, -1, -3, 6, "8x1"},     {10, 0, -1, 0, ""},       {10, 2, -1, 0, ""}};
  for (const Case& c : cases) {
    RohrSizeEntry entry;
    EXPECT_EQ(rohrLookupSize(table.get(), c.start, c.direction, entry), c.result) << c.start << c.direction;
    EXPECT_EQ(entry.dn, c.entryDn) << c.start << c.direction;
    EXPECT_EQ(entry.text, c.text) << c.start << c.direction;
  }
  RohrSizeEntry entry;
  EXPECT_EQ(rohrLookupSize(nullptr, 10, 1, entry), -1);
  pt::CPipeSeries closed;
  pt::CPipeDimension off = odd;
  off.flags = 0;
  closed.AddDimension(off);
  EXPECT_EQ(rohrLookupSize(&closed, 10, 1, entry), -3);
  EXPECT_EQ(entry.dn, 0);
}

TEST_F(RohrTest, DimensionSteps) {
  auto pipe = copper(10);
  EXPECT_EQ(pipe->increaseDimension(), 12);
  EXPECT_EQ(pipe->increaseDimension(), 20);
  EXPECT_NEAR(pipe->dimension.outerDiameter, 0.022, 1e-12);
  EXPECT_EQ(pipe->decreaseDimension(), 12);
  EXPECT_EQ(pipe->decreaseDimension(), 10);
  EXPECT_EQ(pipe->decreaseDimension(), -3);
  EXPECT_EQ(pipe->dimension.dn, 10);

  pipe->dimension.fixed = true;
  EXPECT_EQ(pipe->increaseDimension(), -5);
  EXPECT_EQ(pipe->decreaseDimension(), -5);
  EXPECT_EQ(pipe->dimension.dn, 10);

  // A fixed size above the table fixes the largest; a size not fixed starts at the smallest.
  pipe->dimension.dn = 50;
  EXPECT_EQ(pipe->setStartDimension(), -3);
  EXPECT_TRUE(pipe->dimension.fixed);
  EXPECT_EQ(pipe->dimension.dn, 25);
  pipe->dimension.fixed = false;
  EXPECT_EQ(pipe->setStartDimension(), 10);
  EXPECT_EQ(pipe->dimension.dn, 10);
}

TEST_F(RohrTest, AnInlinerPipeKeepsWithinItsLimits) {
  config_.inlinerZirkulation = 1;
  auto pipe = copper(25);
  pipe->dimension.setInner(RohrDimension());
  ASSERT_TRUE(pipe->dimension.isInliner());
  EXPECT_EQ(pipe->queryConnection(82, nullptr, nullptr), 1);
  EXPECT_EQ(pipe->decreaseDimension(), -5);  // not below 25
  config_.inlinerMaxDn = 25;
  EXPECT_EQ(pipe->increaseDimension(), -5);  // not past the maximum
  EXPECT_EQ(pipe->dimension.dn, 25);
  // A fixed size is brought within the limits before it is looked up.
  config_.inlinerMaxDn = 32;
  pipe->dimension.fixed = true;
  pipe->dimension.dn = 12;
  EXPECT_EQ(pipe->setStartDimension(), 25);
  EXPECT_EQ(pipe->dimension.dn, 25);
}

TEST_F(RohrTest, LengthEnteredOrMeasured) {
  auto pipe = make("LINE");
  addConnection(*pipe, 0);
  addConnection(*pipe, 3000);
  const double unit = getDrawingUnit(false, 0);
  EXPECT_FLOAT_EQ(pipe->getLength(), static_cast<float>(3.0 / unit));
  config_.lengthFactor = 1.5;
  const float measured = static_cast<float>(4.5 / unit);
  EXPECT_FLOAT_EQ(pipe->getLength(), measured);
  EXPECT_FLOAT_EQ(pipe->setLength(3.5f), 3.5f);
  EXPECT_TRUE(pipe->isEnteredLength());
  EXPECT_FLOAT_EQ(pipe->getPipeLength(), 3.5f);
  EXPECT_FLOAT_EQ(pipe->setLength(-1), measured);
  EXPECT_EQ(pipe->lengthMode, 0);
  EXPECT_FALSE(pipe->hasEnteredLength());
  // The marker bit leaves the mode as it was for the length.
  EXPECT_EQ(pipe->queryConnection(14, nullptr, nullptr), 1);
  EXPECT_EQ(pipe->queryConnection(25, nullptr, nullptr), 4);
  EXPECT_EQ(pipe->queryConnection(15, nullptr, nullptr), 1);
  EXPECT_EQ(pipe->queryConnection(25, nullptr, nullptr), 0);

  auto point = make("LINE");
  addConnection(*point, 100);
  addConnection(*point, 100);
  EXPECT_FLOAT_EQ(point->getLength(), 0.0f);
  auto open = make("LINE");
  addConnection(*open, 0);
  EXPECT_FLOAT_EQ(open->measureLength(), 0.0f);
}

TEST_F(RohrTest, SurroundingTemperature) {
  config_.zirkGlobalTamb = 20.0;
  config_.zirkDeltaT = 2;
  struct Case {
    float celsius;
    double kelvin;
  };
  for (const Case& c : {Case{-51.0f, 273.15 + 20 + 2}, Case{-50.0f, 223.15 + 2}, Case{25.0f, 298.15 + 2}}) {
    auto pipe = make("LINE");
    float value = c.celsius;
    EXPECT_EQ(pipe->queryConnection(39, &value, nullptr), 1);
    EXPECT_NEAR(pipe->getTemperatureK(), c.kelvin, 1e-4) << c.celsius;
  }
}

TEST_F(RohrTest, InlinerFlagNeedsACirculationRecord) {
  auto pipe = make("LINE");
  int32_t on = 1;
  EXPECT_EQ(pipe->queryConnection(80, &on, nullptr), 0);
  pipe->zirkRecord = std::make_unique<ZirkDaten>();
  EXPECT_EQ(pipe->queryConnection(80, &on, nullptr), 1);
  EXPECT_EQ(pipe->flexible, 1);
  int32_t off = 0;
  EXPECT_EQ(pipe->queryConnection(80, &off, nullptr), 0);
  EXPECT_EQ(pipe->flexible, 0);
  EXPECT_EQ(pipe->queryConnection(999, nullptr, nullptr), 0);
}
