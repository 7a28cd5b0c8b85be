/*
 * Checks the pipe component from creation to calculation: its pipe system, size steps, length,
 * insulation, stored data, heat loss and friction. A pipe is made from entity data and a system
 * key, initType() resolves the key, and assignPipeTable() fetches the table entry for its size;
 * later calls work on these values. Many checks go through queryConnection(), whose numeric code
 * selects the action and the type expected behind the pointer. Pipe tables, registry,
 * configuration and circulation state are module-wide, so the fixtures install them and take them
 * away again.
 */
#include "CadHelpers.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "PipeHeatTransfer.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "RohrTestSupport.h"
#include "WaterProperties.h"
#include "ZirkDaten.h"
#include "ZirkRechenzustand.h"
#include "pipetables/InsulationTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A copper series (rigid) and a flexible composite series in the module's pipe tables; the module's
// pipe systems empty; a network being captured.
class RohrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setC1988ConfigPtr(&config_);
    // The copper series gets index 0 and the flexible one index 1.
    tables_.AddSeries(makeNetTestCopperTable());
    auto flex = makeNetTestCopperTable();
    flex->materialKey = "PEX";
    flex->seriesKey = "PEXAL";
    flex->displayName = "Verbundrohr";
    flex->flexible = true;
    tables_.AddSeries(std::move(flex));
    setPipeSeriesTable(&tables_);
    getPipeSystemRegistry().clear();
    // The network container takes the messages that pipes report on creation.
    setNetContainer(std::make_unique<mvkNetContainer>());
  }
  void TearDown() override {
    // The globals point at members of this fixture and are detached before those members are
    // destroyed.
    setNetContainer(nullptr);
    getPipeSystemRegistry().clear();
    setPipeSeriesTable(nullptr);
    setC1988ConfigPtr(nullptr);
  }
  std::unique_ptr<Rohr> make(const char* entity, std::string key = "") {
    std::unique_ptr<mvkNetBauteil> made = createRohr("Rohr", key, "", "", rohrTestEntity(entity));
    auto* pipe = dynamic_cast<Rohr*>(made.get());
    // Returning before release() leaves the object with made, which deletes it; ownership is given
    // up only once the cast has succeeded.
    if (!pipe) return nullptr;
    made.release();
    pipe->initType();
    return std::unique_ptr<Rohr>(pipe);
  }
  // A rigid copper pipe with its table, at the size given.
  std::unique_ptr<Rohr> copper(int dn) {
    // In an empty registry this entry gets index 0, which the key "0" below refers to. A test that
    // registers another system first can't use this helper as it stands.
    getPipeSystemRegistry().findOrAdd("CU#DIN1988#Kupferrohr EN 1057#EN1057");
    auto pipe = make("LINE", "0");
    pipe->dimension.dn = dn;
    // The assignment may change the size: it moves a DN that isn't available up to the next one,
    // so copper(13) ends with DN 20.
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
  // The entity type decides on flexible, whatever its letter case. An empty or negative key gives
  // -1, and a number is taken as it is, even if the registry has no such entry.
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
    // -51 is the default that stands for the global surrounding temperature.
    EXPECT_FLOAT_EQ(pipe->ambientTemperature, -51.0f);
  }
  EXPECT_EQ(getNetContainer()->getReportList()->getCount(), 0u);
}

TEST_F(RohrTest, AnOldStyleTableKeyBecomesItsSeriesIndexWithOneHint) {
  // With another system at index 0 already, the converted key must become 1.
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
  // An unknown key keeps its text and gets index 0, and nothing is added to the registry.
  auto unknown = make("LINE", "XY99");
  EXPECT_EQ(unknown->systemKey, "XY99");
  EXPECT_EQ(unknown->seriesIndex, 0);
  // The key names a rigid series, so a flexible entity doesn't convert it.
  EXPECT_EQ(make("LWPOLYLINE", "EN1057")->systemKey, "EN1057");
  EXPECT_EQ(getPipeSystemRegistry().getCount(), 2);
}

TEST_F(RohrTest, TheTableComesFromTheSeriesThenTheDefaultOfTheKind) {
  // With neither a system key nor a configured default there is no table, and the values taken
  // from it stay empty.
  auto none = make("LINE");
  EXPECT_FALSE(none->assignPipeTable());
  EXPECT_EQ(none->getPipeTable(true), nullptr);
  EXPECT_DOUBLE_EQ(none->dimension.roughness, 0.0);
  EXPECT_EQ(none->typeName, "");

  // A pipe without its own system falls back to the default for its kind, here the flexible one.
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
  // Roughness is 0.0015 mm, held in metres.
  EXPECT_NEAR(pipe->dimension.roughness, 0.0015e-3, 1e-15);
  std::string text;
  EXPECT_EQ(pipe->getDimensionText(text), 20);
  EXPECT_EQ(text, "Kupferrohr EN 1057 22x1");
  EXPECT_EQ(pipe->getAnschlussData(nullptr)->dimensionText, "22x1");
  // Without a matching table size the text falls back to the plain DN.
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
  // Direction 1 searches upward and -1 downward, each including the start value; other directions
  // give -1. From 13 upward DN 15 is passed over as unavailable and 20 is found. Past either end
  // the result is -3, but the entry still holds the nearest size: 25 for 26 upward, 6 for 5
  // downward.
  const Case cases[] = {{0, 1, 6, 6, "8x1"},       {13, 1, 20, 20, "22x1"},  {20, 1, 20, 20, "22x1"},
                        {26, 1, -3, 25, "28x1.5"}, {19, -1, 12, 12, "15x1"}, {15, -1, 12, 12, "15x1"},
                        {5, -1, -3, 6, "8x1"},     {10, 0, -1, 0, ""},       {10, 2, -1, 0, ""}};
  for (const Case& c : cases) {
    pt::CPipeSizeEntry entry;
    EXPECT_EQ(pt::PipeTableLookupSize(table.get(), c.start, c.direction, entry), c.result)
        << c.start << c.direction;
    EXPECT_EQ(entry.dn, c.entryDn) << c.start << c.direction;
    EXPECT_EQ(entry.name, c.text) << c.start << c.direction;
  }
  pt::CPipeSizeEntry entry;
  EXPECT_EQ(pt::PipeTableLookupSize(nullptr, 10, 1, entry), -1);
  pt::CPipeSeries closed;
  // A table whose only size is switched off behaves like one that has run out, but there is no
  // nearest size to hand back, so the entry stays empty.
  pt::CPipeDimension off = odd;
  off.flags = 0;
  closed.AddDimension(off);
  EXPECT_EQ(pt::PipeTableLookupSize(&closed, 10, 1, entry), -3);
  EXPECT_EQ(entry.dn, 0);
}

TEST_F(RohrTest, DimensionSteps) {
  auto pipe = copper(10);
  // From 10 the steps are 12 and then 20, since 15 isn't available in this table.
  EXPECT_EQ(pipe->increaseDimension(), 12);
  EXPECT_EQ(pipe->increaseDimension(), 20);
  EXPECT_NEAR(pipe->dimension.outerDiameter, 0.022, 1e-12);
  EXPECT_EQ(pipe->decreaseDimension(), 12);
  EXPECT_EQ(pipe->decreaseDimension(), 10);
  // At the smallest size the step fails with -3 and the pipe keeps its size.
  EXPECT_EQ(pipe->decreaseDimension(), -3);
  EXPECT_EQ(pipe->dimension.dn, 10);

  pipe->dimension.fixed = true;
  // -5 means that the step isn't permitted, as opposed to -3 for no further size.
  EXPECT_EQ(pipe->increaseDimension(), -5);
  EXPECT_EQ(pipe->decreaseDimension(), -5);
  EXPECT_EQ(pipe->dimension.dn, 10);

  // A fixed size above the table fixes the largest; a size not fixed starts at the smallest.
  pipe->dimension.dn = 50;
  // The -3 reports that DN 50 wasn't found, though the pipe has been set to the largest size, 25,
  // and stays fixed.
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
  // An inner record and the configuration switch are both needed before the pipe counts as an
  // inliner.
  pipe->dimension.setInner(RohrDimension());
  ASSERT_TRUE(pipe->dimension.isInliner());
  EXPECT_EQ(pipe->queryConnection(82, nullptr, nullptr), 1);
  // The table does have a DN 20 below, so it is the inliner's lower limit that refuses the step.
  EXPECT_EQ(pipe->decreaseDimension(), -5);  // not below 25
  config_.inlinerMaxDn = 25;
  EXPECT_EQ(pipe->increaseDimension(), -5);  // not past the maximum
  EXPECT_EQ(pipe->dimension.dn, 25);
  // A fixed size is brought within the limits before it is looked up.
  config_.inlinerMaxDn = 32;
  pipe->dimension.fixed = true;
  pipe->dimension.dn = 12;
  // DN 12 is in the table, but the inliner limits raise it to 25 first.
  EXPECT_EQ(pipe->setStartDimension(), 25);
  EXPECT_EQ(pipe->dimension.dn, 25);
}

TEST_F(RohrTest, LengthEnteredOrMeasured) {
  auto pipe = make("LINE");
  addConnection(*pipe, 0);
  addConnection(*pipe, 3000);
  const double unit = getDrawingUnit(false, 0);
  // The 3000 drawing units between the connections are 3.0 divided by the drawing unit.
  EXPECT_FLOAT_EQ(pipe->getLength(), static_cast<float>(3.0 / unit));
  // The length factor stretches measured lengths only: 3.0 · 1.5 = 4.5, while the entered 3.5
  // below stays 3.5.
  config_.lengthFactor = 1.5;
  const float measured = static_cast<float>(4.5 / unit);
  EXPECT_FLOAT_EQ(pipe->getLength(), measured);
  EXPECT_FLOAT_EQ(pipe->setLength(3.5f), 3.5f);
  EXPECT_TRUE(pipe->isEnteredLength());
  EXPECT_FLOAT_EQ(pipe->getPipeLength(), 3.5f);
  // A negative length withdraws the entered value and returns to measuring.
  EXPECT_FLOAT_EQ(pipe->setLength(-1), measured);
  EXPECT_EQ(pipe->lengthMode, 0);
  EXPECT_FALSE(pipe->hasEnteredLength());
  // The marker bit leaves the mode as it was for the length.
  EXPECT_EQ(pipe->queryConnection(14, nullptr, nullptr), 1);
  EXPECT_EQ(pipe->queryConnection(25, nullptr, nullptr), 4);
  EXPECT_EQ(pipe->queryConnection(15, nullptr, nullptr), 1);
  EXPECT_EQ(pipe->queryConnection(25, nullptr, nullptr), 0);

  auto point = make("LINE");
  // Connections at the same point, like a single connection further below, give the length 0.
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
  // -51 takes the global 20 °C, while -50 is already a real temperature: 273.15 - 50 = 223.15 K.
  // The configured 2 K are added in each case.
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
  // Without a circulation record there is nowhere to keep the flag, so switching it on has no
  // effect and returns 0.
  EXPECT_EQ(pipe->queryConnection(80, &on, nullptr), 0);
  pipe->zirkRecord = std::make_unique<ZirkDaten>();
  EXPECT_EQ(pipe->queryConnection(80, &on, nullptr), 1);
  // Switching the inliner flag also switches the pipe between flexible and rigid.
  EXPECT_EQ(pipe->flexible, 1);
  int32_t off = 0;
  EXPECT_EQ(pipe->queryConnection(80, &off, nullptr), 0);
  EXPECT_EQ(pipe->flexible, 0);
  EXPECT_EQ(pipe->queryConnection(999, nullptr, nullptr), 0);
}
namespace {

// A pipe's entity data with a "MARVEK_1988" block of the given bytes.
std::unique_ptr<RESBUFCLASS> rohrTestBlock(const cad::Bytes& bytes) {
  auto data = rohrTestEntity("LINE");
  // Group 1001 names the application and has to come before the 1004 binary data that belongs to
  // it.
  data->Add(1001, kTypeXDataApp);
  data->Add(1004, bytes);
  return data;
}

template <typename T>
void rohrTestPut(cad::Bytes& bytes, size_t offset, T value) {
  // The fields are packed, and some lie at odd offsets such as 27, so they are copied as bytes
  // instead of being written through a typed pointer.
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The result record at an offset: 20000 as length (implausible), zeta 2.1, loss 250, velocity 1.5, 7
// at 16, 2.0 and the share at 18 and 22, flag 1, riser 3, storey 4, room 5, last 9.
void rohrTestResult(cad::Bytes& bytes, size_t at, float share) {
  rohrTestPut(bytes, at + 0, 20000.0f);
  rohrTestPut(bytes, at + 4, 2.1f);
  rohrTestPut(bytes, at + 8, 250.0f);
  rohrTestPut(bytes, at + 12, 1.5f);
  rohrTestPut(bytes, at + 16, int16_t{7});
  rohrTestPut(bytes, at + 18, 2.0f);
  rohrTestPut(bytes, at + 22, share);
  bytes[at + 26] = 1;
  rohrTestPut(bytes, at + 27, int32_t{3});
  rohrTestPut(bytes, at + 31, int32_t{4});
  rohrTestPut(bytes, at + 35, int32_t{5});
  // The last field ends the record at 41 bytes. After a type block of 16 or 24 bytes this gives
  // the block lengths 57 and 65 used below.
  rohrTestPut(bytes, at + 39, int16_t{9});
}
}  // namespace

TEST(RohrBlocks, TypeBlockAndResultRecordByBlockLength) {
  struct Case {
    size_t length;
    size_t resultAt;
    float share;
    float readShare;
    bool shortName;  // the 24-byte type block
  };
  // The total length tells where the result begins. A share of -0.5 is kept in the 57-byte form
  // but read as 0 in the 65-byte form, and 1.5 is out of range and also becomes 0.
  const Case cases[] = {{57, 16, -0.5f, -0.5f, false},
                        {65, 24, -0.5f, 0.0f, true},
                        {65, 24, 0.25f, 0.25f, true},
                        {57, 16, 1.5f, 0.0f, false}};
  for (const Case& c : cases) {
    cad::Bytes bytes(c.length, 0);
    rohrTestPut(bytes, 0, 2.5f);
    rohrTestPut(bytes, 8, uint16_t{2});
    rohrTestPut(bytes, 10, 12.0f);
    rohrTestPut(bytes, 14, int16_t{-1});
    // Seven characters and the terminating zero fill bytes 16 to 23 exactly.
    if (c.shortName) std::memcpy(bytes.data() + 16, "ISO50AB", 8);
    rohrTestResult(bytes, c.resultAt, c.share);
    std::string key;
    auto made = createRohr("Rohr", key, "", "", rohrTestBlock(bytes));
    auto& pipe = dynamic_cast<Rohr&>(*made);
    pipe.initType();
    EXPECT_EQ(pipe.applyStammdaten(nullptr), 1);
    EXPECT_FLOAT_EQ(pipe.enteredLength, 2.5f) << c.length;
    EXPECT_EQ(pipe.lengthMode, 2);
    EXPECT_FLOAT_EQ(pipe.ambientTemperature, 12.0f);
    EXPECT_EQ(pipe.insulationCode, -1);
    EXPECT_EQ(pipe.insulationShortName, c.shortName ? "ISO50AB" : "");

    float values[12];
    ASSERT_TRUE(pipe.readResultXData(values, 12)) << c.length;
    // The implausible length of 20000 is read as 0. The output isn't in storage order: the floats
    // from offsets 18 and 22 come before the 7 stored at 16.
    const float expected[12] = {0, 2.1f, 250, 1.5f, 2.0f, c.readShare, 7, 1, 3, 4, 5, 9};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(values[i], expected[i]) << c.length << " value " << i;
  }
}

TEST(RohrBlocks, ShortOddAndMissingBlocks) {
  std::string key;
  auto none = createRohr("Rohr", key, "", "", rohrTestEntity("LINE"));
  float values[12] = {};
  EXPECT_FALSE(none->readResultXData(values, 12));
  EXPECT_EQ(none->readTypeXData(), 0);

  // A 30-byte block: the type block and 6 bytes of result; the rest of the record is 0.
  cad::Bytes bytes(30, 0);
  // 30 bytes leave 6 for the result: one whole float, the 3.0, and half of the next.
  rohrTestPut(bytes, 24, 3.0f);
  auto odd = createRohr("Rohr", key, "", "", rohrTestBlock(bytes));
  // The 99s show that the missing fields are really written as 0 and not left alone.
  std::fill(std::begin(values), std::end(values), 99.0f);
  ASSERT_TRUE(odd->readResultXData(values, 12));
  EXPECT_FLOAT_EQ(values[0], 3.0f);
  for (int i = 1; i < 12; ++i) EXPECT_FLOAT_EQ(values[i], 0) << i;

  // Ten bytes are no type block.
  auto tiny = createRohr("Rohr", key, "", "", rohrTestBlock(cad::Bytes(10, 0xFF)));
  // The two reads differ here: the type block is refused, while the result read succeeds with
  // zeros because a block does exist.
  EXPECT_EQ(tiny->readTypeXData(), 0);
  EXPECT_TRUE(tiny->readResultXData(values, 12));
  EXPECT_FLOAT_EQ(values[0], 0);
}
TEST_F(RohrRecords, RecordsReadBack) {
  // Both pipes refer to the same entity, but the values set on the first can reach the second only
  // through the written records.
  auto written = make(handle_);
  written->enteredLength = 4.25f;
  written->ambientTemperature = 18.0f;
  written->lengthMode = 2;
  written->insulationCode = -2;
  written->insulationShortName = "ISO100";
  written->insulationKind = "Mineralwolle";
  written->lineTypeIndex = 2;
  written->seriesIndex = 5;
  auto read = make(handle_);
  EXPECT_EQ(roundTrip(*written, *read), 0);
  EXPECT_FLOAT_EQ(read->enteredLength, 4.25f);
  EXPECT_FLOAT_EQ(read->ambientTemperature, 18.0f);
  EXPECT_EQ(read->lengthMode, 2);
  EXPECT_EQ(read->insulationCode, -2);
  EXPECT_EQ(read->insulationShortName, "ISO100");
  EXPECT_EQ(read->insulationKind, "Mineralwolle");
  EXPECT_EQ(read->lineTypeIndex, 2);
  EXPECT_EQ(read->seriesIndex, 5);
}

TEST_F(RohrRecords, AFlexiblePipeMeasuresItsEntity) {
  C1988Config config;
  setC1988ConfigPtr(&config);
  const cad::ObjectId entity = line("0", {0, 0, 0}, {0, 2500, 0});
  auto pipe = make(objectIdToHandle(entity));
  ASSERT_EQ(pipe->flexible, 1);
  // This pipe takes its length from the line entity, 2500 units long, and not from its
  // connections.
  EXPECT_FLOAT_EQ(pipe->measureLength(), static_cast<float>(2.5 / getDrawingUnit(false, 0)));
  // Run as inliner it measures between its connections: the line's ends, then a moved one.
  pipe->zirkRecord = std::make_unique<ZirkDaten>();
  pipe->zirkRecord->inliner = 1;
  ASSERT_EQ(pipe->getConnectionCount(), 2);
  // Moving the second connection to 1000 separates the two ways of measuring: the entity is still
  // 2500 long, but the inliner now measures 1.0.
  pipe->getConnections()[1]->point.set(0, 1000, 0);
  EXPECT_FLOAT_EQ(pipe->measureLength(), static_cast<float>(1.0 / getDrawingUnit(false, 0)));
  setC1988ConfigPtr(nullptr);
}
namespace {

// Two insulation tables: the first (the default) with rows up to 22 and 42 mm, and "Kautschuk".
class RohrInsulation : public RohrTest {
 protected:
  void SetUp() override {
    RohrTest::SetUp();
    auto first = std::make_unique<pt::CInsulationTable>();
    first->name = "Mineralwolle";
    first->description = "Mineralwolle 035";
    first->lambda = 0.035;
    // A row holds the largest diameter it applies to, then the thickness for class 50 % and for
    // class 100 %, all in mm.
    first->rows = {{22, 10, 20}, {42, 15, 30}};
    insulation_.AddTable(std::move(first));
    auto second = std::make_unique<pt::CInsulationTable>();
    second->name = "Kautschuk";
    second->lambda = 0.04;
    second->rows = {{100, 9, 19}};
    insulation_.AddTable(std::move(second));
    setInsulationTable(&insulation_);
  }
  void TearDown() override {
    // The insulation pointer goes first, as the base class then takes down the rest.
    setInsulationTable(nullptr);
    RohrTest::TearDown();
  }
  pt::CInsulationTables insulation_;
};

}  // namespace

TEST_F(RohrInsulation, ThicknessByKindCodeAndDiameter) {
  struct Case {
    const char* kind;
    uint16_t medium;
    int16_t code;
    double outer;      // mm
    double thickness;  // mm
    double lambda;
  };
  // Code -1 selects the 50 % column, -2 the 100 % column, and a positive code is itself the
  // thickness in mm. The first row that is large enough counts: 28 mm is above 22 and falls into
  // the row up to 42, giving 15 mm. A missing row or class leaves the thickness 0 but still gives
  // the table's lambda.
  const Case cases[] = {
      {"DEFAULTINSULATION", 1, 0, 22, 0, 0},        // cold water: no table
      {"DEFAULTINSULATION", 2, 0, 22, 20, 0.035},   // hot water: the full column
      {"DEFAULTINSULATION", 8, -1, 28, 15, 0.035},  // class 50 %
      {"DEFAULTINSULATION", 2, -2, 54, 0, 0.035},   // larger than every row
      {"Kautschuk", 1, -2, 54, 19, 0.04},           // a named table for any medium
      {"Kautschuk", 1, 13, 54, 13, 0.04},           // a thickness given
      {"Unbekannt", 2, -2, 22, 0, 0},               // no such table
      {"", 2, -2, 22, 0, 0},                        // no kind, no line type
      {"DEFAULTINSULATION", 2, -3, 22, 0, 0.035},   // no such class
  };
  for (const Case& c : cases) {
    auto pipe = make("LINE");
    pipe->insulationKind = c.kind;
    pipe->medium = c.medium;
    pipe->insulationCode = c.code;
    pipe->dimension.outerDiameter = c.outer * 0.001;
    EXPECT_NEAR(pipe->getInsulationValue(true), c.thickness * 0.001, 1e-12) << c.kind << " " << c.code;
    // The thickness is the same for either value of the flag.
    EXPECT_NEAR(pipe->getInsulationValue(false), c.thickness * 0.001, 1e-12);
    EXPECT_DOUBLE_EQ(pipe->getTableValue(true), c.lambda) << c.kind;
  }
}

TEST_F(RohrInsulation, TextAndDegree) {
  auto pipe = make("LINE");
  pipe->medium = 2;
  pipe->insulationCode = -2;
  pipe->dimension.outerDiameter = 0.022;
  pipe->dimension.innerDiameter = 0.020;
  std::string text;
  EXPECT_EQ(pipe->buildInsulationText(text, false), 1);
  // The 22 mm are the pipe's outer diameter, which is the inside of the insulation, not the pipe's
  // 20 mm bore.
  EXPECT_EQ(text, "Mineralwolle 035\nD(innen)=22mm, Dämmung 100%, Dicke=20mm");
  EXPECT_EQ(pipe->buildInsulationText(text, true), 1);
  EXPECT_EQ(text, "Mineralwolle 035");
  // The returned value is dropped; the look-up is made ahead of the degree and repeated once the
  // medium has changed.
  pipe->getTableValue(true);
  EXPECT_EQ(pipe->getInsulationPercent(), 100);  // 20 mm required up to 22 mm inside

  pipe->medium = 1;
  // Cold water has no default insulation, so the text becomes a notice and the return value 0.
  EXPECT_EQ(pipe->buildInsulationText(text, false), 0);
  EXPECT_EQ(text, "Unbekannte Dämmungszuweisung");
  pipe->getTableValue(true);
  EXPECT_EQ(pipe->getInsulationPercent(), 0);
}
namespace {

// A circulation pipe of 10 m, 22x1, without insulation, in surroundings of 20 °C.
std::unique_ptr<Rohr> rohrCirculationPipe(Rohr* made) {
  // The helper takes over the raw pointer, which is why callers pass release().
  std::unique_ptr<Rohr> pipe(made);
  pipe->medium = 8;
  // A kind that names no table gives no insulation, so the heat transfer is that of the bare pipe.
  pipe->insulationKind = "Unbekannt";
  pipe->setLength(10);
  pipe->dimension.innerDiameter = 0.020;
  pipe->dimension.outerDiameter = 0.022;
  pipe->ambientTemperature = 20;
  pipe->zirkRecord = std::make_unique<ZirkDaten>();
  return pipe;
}
}  // namespace

TEST_F(RohrTest, HeatLossOfTheCirculationStates) {
  // Without the added temperature difference the surroundings are exactly 20 °C, or 293.15 K.
  config_.zirkDeltaT = 0;
  auto pipe = rohrCirculationPipe(make("LINE").release());
  const double ambient = 293.15;
  const double u = pipeHeatTransfer(0.020, 0.022, 0.022, 0, 0);
  ZirkWerte& normal = pipe->zirkRecord->betrieb;
  ZirkWerte& disinfection = pipe->zirkRecord->desinfektion;
  normal.tEin = 333.15;
  normal.tAus = 330.0;
  normal.massenstrom = 0;  // no flow: the outlet stays
  disinfection.tEin = 343.15;
  disinfection.tAus = 343.15;
  disinfection.massenstrom = 0.05;
  pipe->calcZirkHeatLoss();
  // The loss is length times heat transfer per metre times the excess over the surroundings. It is
  // worked out even without flow, but there is no mass to cool, so the outlet stays.
  EXPECT_NEAR(normal.waermestrom, 10 * u * (333.15 - ambient), 1e-9);
  EXPECT_DOUBLE_EQ(normal.tAus, 330.0);
  const double cp = waterHeatCapacity(343.15);
  const double loss = 10 * u * (343.15 - ambient);
  EXPECT_NEAR(disinfection.waermestrom, loss, 1e-9);
  // The outlet is the inlet less loss / (mass flow · heat capacity), with the heat capacity taken
  // at the inlet temperature.
  EXPECT_NEAR(disinfection.tAus, 343.15 - loss / (0.05 * cp), 1e-9);

  // A trickle would cool the water below the surroundings: the loss is what the water has to give.
  normal.tEin = 303.15;
  normal.tAus = 303.15;
  normal.massenstrom = 1e-6;
  pipe->calcZirkHeatLoss();
  EXPECT_NEAR(normal.tAus, ambient, 1e-9);
  // The outlet stops at the surroundings, so the loss is limited to mass flow · heat capacity · 10
  // K, far less than the bare pipe could give off.
  EXPECT_NEAR(normal.waermestrom, 1e-6 * waterHeatCapacity(303.15) * (303.15 - ambient), 1e-12);
  // Colder than the surroundings it gains heat, at most up to them.
  normal.tEin = normal.tAus = 283.15;
  pipe->calcZirkHeatLoss();
  EXPECT_LT(normal.waermestrom, 0);
  EXPECT_NEAR(normal.tAus, ambient, 1e-9);
}

TEST_F(RohrTest, AnInlinerPipeOutsideTheDriverPassKeepsItsTemperatures) {
  auto pipe = rohrCirculationPipe(make("LINE").release());
  pipe->zirkRecord->inliner = 1;
  ZirkWerte& normal = pipe->zirkRecord->betrieb;
  normal.tEin = 333.15;
  normal.tAus = 331.15;
  normal.massenstrom = 0.02;
  pipe->calcZirkHeatLoss();
  EXPECT_DOUBLE_EQ(normal.tAus, 331.15);
  // Outside the driver pass the loss follows from the temperatures already there: a drop of 2 K,
  // with the heat capacity at their mean, 332.15 K.
  EXPECT_NEAR(normal.waermestrom, 0.02 * waterHeatCapacity(332.15) * 2, 1e-9);
  // The flag is module-wide and is reset right after the call, so that later tests don't run as
  // part of a driver pass.
  getZirkRechenzustand().treiberDurchlauf = true;
  pipe->calcZirkHeatLoss();
  getZirkRechenzustand().treiberDurchlauf = false;
  EXPECT_LT(normal.tAus, 333.15);
  EXPECT_GT(normal.waermestrom, 0);
}

TEST_F(RohrTest, SimulationPhaseWorksOnItsStateByEnthalpy) {
  auto pipe = rohrCirculationPipe(make("LINE").release());
  ZirkDaten& record = *pipe->zirkRecord;
  record.desinfektion.tEin = 343.15;
  record.desinfektion.massenstrom = 0.05;
  // An enthalpy flow is heat capacity · mass flow · absolute temperature; in this phase the loss
  // is the difference between inlet and outlet flow.
  record.enthalpiestromEinDesinfektion = waterHeatCapacity(343.15) * 0.05 * 343.15;
  record.betrieb.tAus = 1;  // the other state is left alone
  // Phase 2 works on the disinfection state only. The tAus of 1 in the other state would change if
  // both were calculated.
  getZirkRechenzustand().simulationPhase = 2;
  pipe->calcZirkHeatLoss();
  getZirkRechenzustand().simulationPhase = 0;
  const double outlet =
      pipeOutletTemperature(10, 293.15, 343.15, 0.05, pipeHeatTransfer(0.020, 0.022, 0.022, 0, 0));
  EXPECT_NEAR(record.desinfektion.tAus, outlet, 1e-9);
  EXPECT_NEAR(record.enthalpiestromAusDesinfektion, waterHeatCapacity(outlet) * 0.05 * outlet, 1e-6);
  EXPECT_NEAR(record.desinfektion.waermestrom,
              record.enthalpiestromEinDesinfektion - record.enthalpiestromAusDesinfektion, 1e-9);
  EXPECT_DOUBLE_EQ(record.betrieb.tAus, 1);
}

TEST_F(RohrTest, HydraulicValuesOfTheCalculation) {
  auto pipe = copper(20);
  pipe->medium = 2;
  pipe->setLength(4);
  // The results are written into this record, so it must exist before checkDesign() is called.
  pipe->calcRecord = std::make_unique<BerechnungsWerte>();
  pipe->calcRecord->peakFlow = 0.0005;
  EXPECT_EQ(pipe->checkDesign(), 99);
  const double area = pipe->dimension.getFlowArea();
  // 0.0005 m³/s through a 20 mm bore, about 0.000314 m², is roughly 1.59 m/s.
  EXPECT_FLOAT_EQ(pipe->calcRecord->velocity, static_cast<float>(0.0005 / area));
  EXPECT_EQ(pipe->calcRecord->mediumFlags, 2);
  const double t = config_.tempHotWater;
  const double gradient =
      pressureGradient(0.0005 / area, waterViscosity(t), waterDensity(t), pipe->dimension);
  // The friction loss is the gradient at the hot water temperature times the 4 m entered.
  EXPECT_FLOAT_EQ(pipe->calcRecord->frictionLoss, static_cast<float>(gradient * 4));
  EXPECT_GT(gradient, 0);
}

// A segment checks a plain pipe once for the check ahead of its component loop and the loop: outside
// circulation a second check must leave every value as the first did.
TEST_F(RohrTest, APlainPipeComesOutOfASecondCheckUnchanged) {
  for (const uint16_t medium : {uint16_t{1}, uint16_t{2}, uint16_t{8}}) {
    auto pipe = copper(20);
    pipe->medium = medium;
    pipe->setLength(medium == 8 ? 0 : 3.5f);
    pipe->calcRecord = std::make_unique<BerechnungsWerte>();
    pipe->calcRecord->peakFlow = 0.0007;
    pipe->checkDesign();
    // This is a copy; a reference would see the second check's values and compare them with
    // themselves.
    const BerechnungsWerte first = *pipe->calcRecord;
    const float length = pipe->storedLength;
    pipe->checkDesign();
    const BerechnungsWerte& second = *pipe->calcRecord;
    // The comparisons are exact, without a tolerance, since the second check must reproduce the
    // first bit for bit.
    EXPECT_EQ(pipe->storedLength, length) << medium;
    EXPECT_EQ(second.mediumFlags, first.mediumFlags) << medium;
    for (float BerechnungsWerte::*value :
         {&BerechnungsWerte::velocity, &BerechnungsWerte::frictionLoss, &BerechnungsWerte::height,
          &BerechnungsWerte::zetaSum, &BerechnungsWerte::singleLoss, &BerechnungsWerte::constantLoss,
          &BerechnungsWerte::additionalLoss, &BerechnungsWerte::supplyPressure,
          &BerechnungsWerte::minFlowPressure, &BerechnungsWerte::pressureGain})
      EXPECT_EQ(second.*value, first.*value) << medium;
  }
}

TEST_F(RohrRecords, ALegacyInsulationDefinitionMatchingTheShortName) {
  MARVEKVARS vars;
  setMarvekVars(&vars);
  // The fields between '^' are short name, an unused one here, kind, mode, thickness and
  // surrounding temperature. Mode 1 gives code -1, mode 0 takes the thickness as the code, and
  // other modes give -2.
  const std::string definitions[] = {"ISO50^x^Mineralwolle^1^0^15",     // class 50 %
                                     "KURZ^x^Kautschuk",                // short: not a definition
                                     "ISO13^x^Kautschuk^0^13^18.5",     // a thickness
                                     "ISO100^x^Mineralwolle^7^0^-51"};  // any other mode: class 100 %
  for (int i = 0; i < 4; ++i) {
    // The definitions are found under consecutive numbers starting at 0.
    const std::string name = "Daemmungen_DIN1988_" + std::to_string(i);
    ASSERT_EQ(vars.addString(name, &definitions[i], kVarsDrawing), 2);
  }
  struct Case {
    const char* shortName;
    bool found;
    const char* kind;
    int16_t code;
    float ambient;
  };
  // The name must match as a whole: "ISO" finds nothing although three definitions begin with it.
  // Where nothing is found, the pipe keeps its defaults.
  const Case cases[] = {
      {"ISO50", true, "Mineralwolle", -1, 15.0f},     {"ISO13", true, "Kautschuk", 13, 18.5f},
      {"ISO100", true, "Mineralwolle", -2, -51.0f},   {"KURZ", false, "DEFAULTINSULATION", 0, -51.0f},
      {"ISO", false, "DEFAULTINSULATION", 0, -51.0f}, {"", false, "DEFAULTINSULATION", 0, -51.0f}};
  for (const Case& c : cases) {
    auto pipe = make(handle_);
    pipe->insulationShortName = c.shortName;
    EXPECT_EQ(pipe->resolveInsulation(), c.found) << c.shortName;
    EXPECT_EQ(pipe->insulationKind, c.kind) << c.shortName;
    EXPECT_EQ(pipe->insulationCode, c.code) << c.shortName;
    EXPECT_FLOAT_EQ(pipe->ambientTemperature, c.ambient) << c.shortName;
  }
  setMarvekVars(nullptr);
}

TEST_F(RohrRecords, AFlexiblePipeCentresOnItsLongestPiece) {
  const cad::ObjectId entity = line("0", {0, 0, 0}, {0, 400, 0});
  auto pipe = make(objectIdToHandle(entity));
  const mvkBasePoint3d centre = pipe->getCenter();
  // The centre is the midpoint of the 400 long line.
  EXPECT_DOUBLE_EQ(centre.y, 200);
  EXPECT_DOUBLE_EQ(centre.x, 0);
  auto lost = make("FFFFF");  // no entity: the origin
  EXPECT_DOUBLE_EQ(lost->getCenter().y, 0);
}

TEST_F(RohrInsulation, QueriesOfTextsAndInsulation) {
  auto pipe = copper(20);
  std::string text;
  EXPECT_EQ(pipe->queryConnection(20, &text, nullptr), 1);
  EXPECT_EQ(text, "Kupferrohr EN 1057 DN20");
  auto bare = make("LINE");
  bare->dimension.dn = 15;
  EXPECT_EQ(bare->queryConnection(20, &text, nullptr), 1);
  EXPECT_EQ(text, "DN15");
  // The variable's type must suit the code: 22 writes an int16_t, 24 and 32 an int32_t, 33 a
  // float, and 20 a string.
  int16_t dn = 0;
  EXPECT_EQ(pipe->queryConnection(22, &dn, nullptr), 1);
  EXPECT_EQ(dn, 20);
  // Sleeves: the series' value, 0 without a series.
  int32_t sleeves = -1;
  EXPECT_EQ(bare->queryConnection(24, &sleeves, nullptr), 0);
  EXPECT_EQ(sleeves, 0);
  pipe->pipeTable->sleeves = 1;
  EXPECT_EQ(pipe->queryConnection(24, &sleeves, nullptr), 1);
  EXPECT_EQ(sleeves, 1);
  EXPECT_EQ(pipe->queryConnection(24, nullptr, nullptr), 1);
  pipe->pipeTable->sleeves = 0;

  pipe->medium = 1;  // cold water: no default insulation
  float lambda = -1;
  EXPECT_EQ(pipe->queryConnection(33, &lambda, nullptr), 0);
  int32_t value = -1;
  EXPECT_EQ(pipe->queryConnection(32, &value, nullptr), 0);
  std::string kind = "Kautschuk";
  pipe->insulationShortName = "ALT";
  // Setting the kind also clears the old short name, so the two can't contradict each other.
  EXPECT_EQ(pipe->queryConnection(37, &kind, nullptr), 1);
  EXPECT_EQ(pipe->insulationShortName, "");
  EXPECT_EQ(pipe->queryConnection(33, &lambda, nullptr), 1);
  EXPECT_FLOAT_EQ(lambda, 0.04f);
  // Code 32 reads the value of the table that the pipe's kind names, so the change is seen through
  // the pipe.
  insulation_.FindTable("Kautschuk")->value = 40;
  EXPECT_EQ(pipe->queryConnection(32, &value, nullptr), 1);
  EXPECT_EQ(value, 40);
  int16_t code = -1;
  EXPECT_EQ(pipe->queryConnection(38, &code, nullptr), 1);
  EXPECT_EQ(pipe->insulationCode, -1);
}

// The segment's loss coefficients come from the reference table its pipe's series names; a pipe
// without a series names none.
TEST_F(RohrTest, ThePipesZetaTableIsTheReferenceTableOfItsSeries) {
  // The name is set on the series itself, and the pipe reaches it through its table. The requested
  // DN 15 doesn't matter here, as the name belongs to the series and not to a size.
  tables_.FindSeries("CU", "EN1057")->setName = "RefZeta_Kunststoff";
  std::unique_ptr<Rohr> pipe = copper(15);
  const mvkNetBauteil& component = *pipe;
  EXPECT_EQ(component.getZetaTableName(), "RefZeta_Kunststoff");
  EXPECT_EQ(static_cast<const mvkNetBauteil&>(*make("LINE")).getZetaTableName(), "");
}
