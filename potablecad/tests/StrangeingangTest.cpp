/*
 * Checks the riser inlet as a start of the network: where its supply pressure comes from, how it
 * reads its two type block lengths, and how the requirements of several ends settle the pressure
 * it must supply. The flag pressureFromCalculation runs through these tests: while it is set,
 * calculation results may change the pressure, and an entered pressure clears it and stays. Tests
 * that touch the shared configuration restore it, and the record tests write to an entity and read
 * it back.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "NetCapture.h"
#include "NetTestSupport.h"
#include "Strangeingang.h"
#include "StrangeingangTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<unsigned char> strangeingangBytes(float pressure, float cold, uint8_t flag,
                                              const std::string& name, bool withHeight, float height) {
  // The long form adds the name at byte 21 and the height at 72. The name is clipped to 50, so
  // byte 71 stays zero as its terminator. In the short form name and height are ignored.
  std::vector<unsigned char> bytes(withHeight ? 76 : 21, 0);
  std::memcpy(bytes.data(), &pressure, 4);
  std::memcpy(bytes.data() + 4, &cold, 4);
  bytes[20] = flag;
  if (withHeight) {
    std::memcpy(bytes.data() + 21, name.data(), std::min<size_t>(name.size(), 50));
    std::memcpy(bytes.data() + 72, &height, 4);
  }
  return bytes;
}

class StrangeingangConfig : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = getC1988Config(); }
  void TearDown() override {
    getC1988Config() = saved_;
    // The capture height mode is not part of the saved configuration and has to be reset
    // separately.
    setCaptureHeightMode(0);
  }
  C1988Config saved_;
};

}  // namespace

TEST_F(StrangeingangConfig, FreshInletComputesItsPressureAndHasNoDesignation) {
  auto inlet = makeInlet();
  ASSERT_NE(inlet, nullptr);
  EXPECT_TRUE(inlet->isNetworkStart());
  EXPECT_EQ(inlet->pressureFromCalculation, 1);
  EXPECT_EQ(inlet->designation, "");
  // Preset so that the empty text is seen to be written. An empty designation still counts as
  // answered, but without the "Bezeichnung: " prefix.
  std::string text = "x";
  ASSERT_TRUE(inlet->getAttributeValue("BEZ", text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(inlet->queryConnection(35, nullptr, nullptr), 1);
  EXPECT_EQ(inlet->getStammdatenCategory(), "Trinkwasser_Eingang");
  inlet->designation = "Steigleitung 3";
  ASSERT_TRUE(inlet->getAttributeValue("BEZ", text));
  EXPECT_EQ(text, "Bezeichnung: Steigleitung 3");
}

TEST_F(StrangeingangConfig, MasterDataSupplyPressureAndHeight) {
  BauteilStammdatensatz record;
  record.addAttribute("#PVS", "3.5");
  record.addAttribute("#HOE", "1.2");
  struct Case {
    // Whether the inlet carries a type block with pressure 100 and flag 1. Such values yield to
    // the master data only if overwrite is set.
    bool typed;
    bool overwrite;
    int drawingType;  // 1: heights along Y
    float pressure;
    int flag;
    // Follows "#HOE" only with drawing type 1. It is taken even where the typed pressure is kept,
    // as the third case shows.
    float height;
  };
  for (const Case& c : {Case{false, false, 1, 350000, 0, 1.2f}, Case{false, false, 0, 350000, 0, 0},
                        Case{true, false, 1, 100, 1, 1.2f}, Case{true, true, 1, 350000, 0, 1.2f}}) {
    getC1988Config().drawingType = c.drawingType;
    getC1988Config().stammdatenOverTyped = c.overwrite;
    auto inlet = c.typed ? makeInlet("", componentTypeBytes(strangeingangBytes(100, 0, 1, "", false, 0)))
                         : makeInlet();
    EXPECT_EQ(inlet->applyStammdaten(&record), 1);
    // The record's 3.5 becomes 350000, and taking it over clears the flag.
    EXPECT_FLOAT_EQ(inlet->supplyPressure, c.pressure) << c.typed << c.overwrite;
    EXPECT_EQ(inlet->pressureFromCalculation, c.flag) << c.typed << c.overwrite;
    EXPECT_FLOAT_EQ(inlet->heightAboveFloor, c.height) << c.drawingType;
  }
}

TEST(Strangeingang, TypeDataBlockOfSeventySixOrTwentyOneBytes) {
  auto full =
      makeInlet("", componentTypeBytes(strangeingangBytes(250000, 0.002f, 0, "Strang A", true, 0.8f)));
  EXPECT_EQ(full->readTypeXData(), 1);
  EXPECT_FLOAT_EQ(full->supplyPressure, 250000);
  EXPECT_FLOAT_EQ(full->coldFlow, 0.002f);
  EXPECT_EQ(full->pressureFromCalculation, 0);
  EXPECT_EQ(full->designation, "Strang A");
  EXPECT_FLOAT_EQ(full->heightAboveFloor, 0.8f);

  auto older = makeInlet("", componentTypeBytes(strangeingangBytes(250000, 0.002f, 0, "", false, 0)));
  // Both presets differ from what a fresh inlet has. The short block sets the height to 0 but
  // leaves the designation alone.
  older->heightAboveFloor = 3;
  older->designation = "bleibt";
  EXPECT_EQ(older->readTypeXData(), 1);
  EXPECT_FLOAT_EQ(older->supplyPressure, 250000);
  EXPECT_FLOAT_EQ(older->heightAboveFloor, 0);
  EXPECT_EQ(older->designation, "bleibt");

  // A designation without terminator is cut at its field; other lengths are not read.
  std::vector<unsigned char> unterminated = strangeingangBytes(1, 0, 0, std::string(60, 'x'), true, 0);
  // Overwrites all 51 bytes of the name field including the terminator at 71; 50 characters remain
  // after reading.
  std::memset(unterminated.data() + 21, 'x', 51);
  auto cut = makeInlet("", componentTypeBytes(unterminated));
  EXPECT_EQ(cut->readTypeXData(), 1);
  EXPECT_EQ(cut->designation, std::string(50, 'x'));
  auto other = makeInlet("", componentTypeBytes(std::vector<unsigned char>(40, 1)));
  // Shows that a refused length leaves the existing values untouched.
  other->supplyPressure = 7;
  EXPECT_EQ(other->readTypeXData(), 0);
  EXPECT_FLOAT_EQ(other->supplyPressure, 7);
}

TEST(Strangeingang, TheLargestRequirementOfTheEndsWinsInEitherOrder) {
  BerechnungsWerte low;
  low.minFlowPressure = 300000;
  low.height = 1;
  BerechnungsWerte high;
  high.minFlowPressure = 310000;
  high.constantLoss = 4000;
  high.additionalLoss = 3000;
  high.singleLoss = 2000;
  high.frictionLoss = 2000;
  high.pressureGain = 1000;
  high.height = 0;
  // The high end needs 310000 + 4000 + 3000 + 2000 + 2000 - 1000 = 320000. Running both orders
  // makes sure that a later, smaller requirement does not replace a larger one.
  for (bool highFirst : {false, true}) {
    auto inlet = makeInlet();
    inlet->applyCalcResult(highFirst ? high : low);
    inlet->applyCalcResult(highFirst ? low : high);
    // The low end's geodetic pressure of 1 m stays below 20 kPa.
    EXPECT_FLOAT_EQ(inlet->supplyPressure, 320000) << highFirst;
    // The inlet's own values take the height of the end that won, not of the one applied last.
    EXPECT_FLOAT_EQ(inlet->ownValues.height, 0) << highFirst;
  }
  auto entered = makeInlet();
  entered->pressureFromCalculation = 0;
  entered->supplyPressure = 400000;
  entered->applyCalcResult(low);
  entered->applyCalcResult(high);
  // An entered pressure is not raised or lowered by results, though it is copied into the own
  // values. The height there is that of the low end, although the high end came last.
  EXPECT_FLOAT_EQ(entered->supplyPressure, 400000);
  EXPECT_FLOAT_EQ(entered->ownValues.minFlowPressure, 400000);
  EXPECT_FLOAT_EQ(entered->ownValues.height, 1);
  BerechnungsWerte values;
  EXPECT_EQ(entered->queryConnection(1, &values, nullptr), 1);
  EXPECT_FLOAT_EQ(values.minFlowPressure, 400000);
}

TEST(Strangeingang, FlowLabelsInLitresPerSecond) {
  auto inlet = makeInlet();
  inlet->coldFlow = 0.00125f;
  std::string text;
  ASSERT_TRUE(inlet->getAttributeValue("QKW", text));
  // 0.00125 times 1000, with two decimals. The "+" form of the key adds the unit, and a flow that
  // was not set is printed as 0.00.
  EXPECT_EQ(text, "1.25");
  ASSERT_TRUE(inlet->getAttributeValue("QKW+", text));
  EXPECT_EQ(text, std::string("1.25 ") + getUnitText("l/s"));
  ASSERT_TRUE(inlet->getAttributeValue("QS", text));
  EXPECT_EQ(text, "0.00");
  EXPECT_FALSE(inlet->getAttributeValue("UNBEKANNT", text));
}
namespace {

class StrangeingangRecords : public ComponentRecords {};
}  // namespace

TEST_F(StrangeingangRecords, RecordsReadBackAndMissingItemsClearFlagAndDesignation) {
  auto written = makeInlet(handle_);
  written->supplyPressure = 310000;
  written->hotContinuousFlow = 0.0004f;
  written->heightAboveFloor = 1.1f;
  written->pressureFromCalculation = 0;
  written->designation = "Strang B";
  written->peakFlow = 0.003f;
  auto read = makeInlet(handle_);
  EXPECT_EQ(roundTrip(*written, *read), 0);
  EXPECT_FLOAT_EQ(read->supplyPressure, 310000);
  EXPECT_FLOAT_EQ(read->hotContinuousFlow, 0.0004f);
  EXPECT_FLOAT_EQ(read->heightAboveFloor, 1.1f);
  EXPECT_EQ(read->pressureFromCalculation, 0);
  EXPECT_EQ(read->designation, "Strang B");
  EXPECT_FLOAT_EQ(read->peakFlow, 0.003f);

  // A plain component of the same type writes the base's records but none of the inlet's own.
  NetTestBauteil older(kTwStrangeingang, handle_);
  ASSERT_EQ(older.writeToEntity(&db, {}), 0);
  auto bare = makeInlet(handle_);
  // A fresh inlet has the flag at 1, and the designation is preset here, so both checks below show
  // that a failed read clears them.
  bare->designation = "alt";
  EXPECT_EQ(bare->readFromEntity(&db, {2}), kFilerFailed);
  EXPECT_EQ(bare->pressureFromCalculation, 0);
  EXPECT_EQ(bare->designation, "");
}
