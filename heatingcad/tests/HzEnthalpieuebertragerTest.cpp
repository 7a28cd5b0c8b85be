/*
 * Checks a heat exchanger component of the network: reading its stored data block, taking loss
 * values from master data and adopting a size from its pipes. A small subclass prepares each
 * object, and a helper packs known values into a block of chosen length.
 */
#include "HzComponentTestSupport.h"
#include "HzEnthalpieuebertrager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using heating::Enthalpieuebertrager;

class HzTestExchanger : public Enthalpieuebertrager {
 public:
  explicit HzTestExchanger(const std::vector<uint8_t>& block = {})
      : Enthalpieuebertrager("", "", "", "", hzPipeList(block, "INSERT")) {
    initValues();
  }
};

std::vector<uint8_t> hzExchangerBlock(size_t size) {
  heating::HzExchangerData data;
  data.kv1 = 1.234f;
  data.kv2 = 5.0f;
  data.lossMode = 2;
  std::vector<uint8_t> block(size, 0);
  // The smaller length bounds the copy on both sides; a block longer than the struct ends in zero
  // bytes.
  std::memcpy(block.data(), &data, std::min(size, sizeof data));
  return block;
}

TEST(HzEnthalpieuebertrager, TheBlockIsReadOnlyAtItsLength) {
  HzNetworkWorld world;
  HzTestExchanger exact(hzExchangerBlock(52));
  ASSERT_TRUE(exact.readXData());
  EXPECT_EQ(exact.data.lossMode, 2);
  std::string text;
  ASSERT_TRUE(exact.getLabelValue("KV", text));
  EXPECT_EQ(text, "1.23 / 5.00");
  // A block of 60 bytes is refused and the data is cleared as well: the 9 put into kv1 becomes 0,
  // and the stored 2 does not reach lossMode.
  HzTestExchanger longer(hzExchangerBlock(60));
  longer.data.kv1 = 9;
  EXPECT_FALSE(longer.readXData());
  EXPECT_EQ(longer.data.kv1, 0.0f);
  EXPECT_EQ(longer.data.lossMode, 0);
}

TEST(HzEnthalpieuebertrager, MasterDataSetTheLossMode) {
  HzNetworkWorld world;
  // In these rows the last loss tag fixes the mode: ZT1 then DP1 gives 1, DP1 then ZT2 gives 0.
  // The zeta values arrive crossed, ZT1 in zeta2 and ZT2 in zeta1.
  struct Case {
    std::vector<std::pair<std::string, std::string>> tags;
    int mode;
    float zeta1, zeta2, dp1;
    uint8_t second;
  } cases[] = {{{{"#ZT1", "1.5"}, {"#DP1", "2000"}}, 1, 0, 1.5f, 2000, 0},
               {{{"#DP1", "2000"}, {"#ZT2", "0.5"}, {"#STR", "2"}}, 0, 0.5f, 0, 2000, 1},
               {{{"#STR", "0"}, {"#WA1", "12"}}, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    HzTestExchanger exchanger;
    const HzStammdatensatz record = hzRecord(c.tags, "WT");
    exchanger.applyStammdaten(&record);
    EXPECT_EQ(exchanger.data.lossMode, c.mode);
    EXPECT_EQ(exchanger.data.zeta1, c.zeta1);
    EXPECT_EQ(exchanger.data.zeta2, c.zeta2);
    EXPECT_EQ(exchanger.data.dp1, c.dp1);
    EXPECT_EQ(exchanger.hasSecondStrand, c.second);
    EXPECT_EQ(exchanger.getTypeName(), "WT");
  }
}

TEST(HzEnthalpieuebertrager, TakesTheLargerSizeOfItsFirstTwoPipes) {
  HzNetworkWorld world;
  HzTestExchanger exchanger;
  HzTestRohr pipes[4];
  const int sizes[4] = {25, 20, 15, 15};
  for (int i = 0; i < 3; ++i) {
    pipes[i].takeDn(sizes[i]);
    exchanger.neighbours[static_cast<size_t>(i)] = &pipes[i];
  }
  // Three of four neighbours give -4; with the fourth present, the larger of 25 and 20 is adopted.
  EXPECT_EQ(exchanger.adoptDimension(), -4);
  pipes[3].takeDn(sizes[3]);
  exchanger.neighbours[3] = &pipes[3];
  EXPECT_EQ(exchanger.adoptDimension(), 25);
  EXPECT_EQ(exchanger.calcValues->dn2, 25);
  EXPECT_EQ(exchanger.getConnectionRecord(&pipes[2]), &exchanger.dimension);
  std::string text;
  ASSERT_TRUE(exchanger.getLabelValue("DN", text));
  EXPECT_EQ(text, "25/ 25");
  EXPECT_EQ(exchanger.getDimensionText(text), 25);
  EXPECT_EQ(text, "DN 25");
}

}  // namespace
