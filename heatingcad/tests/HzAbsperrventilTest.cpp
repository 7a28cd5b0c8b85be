/*
 * Tests a shut-off valve between two pipes of different size, DN 15 and DN 20, the case in which
 * its dimension is not obvious. Master data or the fields set the loss either as a zeta or as a kv
 * value, and valueMode tells which one counts. The tests follow these values into the calculation,
 * the labels and the stored block.
 */
#include "HzAbsperrventil.h"
#include "HzStammdaten.h"
#include "HzValveTestSupport.h"

#include <gtest/gtest.h>

namespace {

using heating::Absperrventil;

class HzShutOffValve : public ::testing::Test {
 protected:
  void SetUp() override {
    valve.initValues();
    small.takeDn(15);
    large.takeDn(20);
    valve.neighbours[0] = &small;
    valve.neighbours[1] = &large;
  }
  // Declared first, so it exists before the pipes and the valve and outlives them.
  HzValveWorld world;
  HzTestRohr small, large;
  Absperrventil valve{"Absperrventil", "", "", "", hzPipeList({}, "INSERT")};
};

TEST_F(HzShutOffValve, MasterDataWithKvsSwitchToKvMode) {
  HzStammdatensatz record;
  record.description = "Kugelhahn";
  record.groupName = "heizung";
  record.addAttribute("#ZTA", "0.4");
  // Each entry is a size and its kv, so "20:9" means kv 9 at DN 20. Having such entries is what
  // sets valueMode to 1.
  record.addAttribute("#KVD", "15:6.5");
  record.addAttribute("#KVD", "20:9");
  record.addAttribute("#BSN", "15:KH15");
  ASSERT_TRUE(valve.applyStammdaten(&record));
  EXPECT_EQ(valve.valueMode, 1);
  EXPECT_EQ(valve.manufacturerId, "USER");
  EXPECT_EQ(valve.systemKey, "heizung");
  EXPECT_DOUBLE_EQ(valve.zetaValue, 0.4);
  EXPECT_EQ(valve.adoptDimension(), 20) << "two sizes: the catalogue's entry for the flow";
  valve.calculate();
  EXPECT_FLOAT_EQ(valve.calcValues->kv, 9.0f) << "the entry of the size";

  HzStammdatensatz zetaOnly;
  zetaOnly.addAttribute("#ZTA", "1.5");
  Absperrventil plain("Absperrventil", "", "", "", hzPipeList({}, "INSERT"));
  plain.initValues();
  plain.applyStammdaten(&zetaOnly);
  EXPECT_EQ(plain.valueMode, 0);
  std::string text;
  ASSERT_TRUE(plain.getLabelValue("ZETA", text));
  EXPECT_EQ(text, " 1.50");
  ASSERT_TRUE(plain.getLabelValue("KV", text));
  EXPECT_EQ(text, "0.00");
}

TEST_F(HzShutOffValve, TwoSizesAreJoined) {
  // Without catalogue entries two unlike sizes give 0, no common size. The text still names both,
  // and its return value is the smaller one, 15.
  ASSERT_EQ(valve.adoptDimension(), 0);
  std::string text;
  EXPECT_EQ(valve.getDimensionText(text), 15);
  EXPECT_EQ(text, "DN 15/DN 20");
  EXPECT_EQ(valve.getDisplayName(), "Absperrventil DN 15/DN 20");
  EXPECT_EQ(valve.getConnectionRecord(&large), &valve.dimensions[1]);
  valve.neighbours[1] = nullptr;
  // A missing neighbour is an error, -4, and not the 0 of unlike sizes.
  EXPECT_EQ(valve.adoptDimension(), -4);
}

TEST_F(HzShutOffValve, TheBlockAndTheKvCalculator) {
  valve.valueMode = 1;
  valve.zetaValue = 2.5;
  valve.kvValue = 3.1623;
  ASSERT_TRUE(valve.storeBlock());
  std::vector<uint8_t> block;
  ASSERT_TRUE(heating::hzReadStoredBlock(valve.getXData(), block));
  EXPECT_EQ(block.size(), 20u);
  // A second valve gets the stored bytes through its pipe list and must read back the same values.
  Absperrventil again("Absperrventil", "", "", "", hzPipeList(block, "INSERT"));
  ASSERT_TRUE(again.readXData());
  EXPECT_EQ(again.valueMode, 1);
  EXPECT_DOUBLE_EQ(again.kvValue, 3.1623);
  // 10000 Pa are 0.1 bar, and 1 / sqrt(0.1) = 3.16228, rounded to four decimals. A loss of 0 gives
  // 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(heating::hzKvFromLoss(1.0, 10000), 3.1623);
  EXPECT_EQ(heating::hzKvFromLoss(1.0, 0), 0.0);
}

}  // namespace
