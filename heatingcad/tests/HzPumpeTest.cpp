/*
 * Checks a pump from its stored block and master data through a calculation to its labels and its
 * entry in the bill of materials. The fixed-head flag ties these together: with it the head is an
 * input and gives the pressure, without it the head is a result. Each test creates its world
 * first, so the pump is destroyed while the world's settings and tables are still installed.
 */
#include "HzComponentTestSupport.h"
#include "HzPumpe.h"
#include "StLList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using heating::Pumpe;

class HzTestPumpe : public Pumpe {
 public:
  explicit HzTestPumpe(const std::vector<uint8_t>& block = {})
      : Pumpe("", "Hersteller", "", "", hzPipeList(block, "INSERT")) {
    initValues();
  }
};

// Head as a double at byte 0 and the mode flags in the last four of 36 bytes; the rest stays zero.
std::vector<uint8_t> hzPumpBlock(double head, uint32_t flags) {
  std::vector<uint8_t> block(36, 0);
  std::memcpy(block.data(), &head, 8);
  std::memcpy(block.data() + 32, &flags, 4);
  return block;
}

// #ZTA sets the resistance coefficient, #DPP a given pressure loss and #FHP a fixed head. The
// cases also show that the order and the case of the tags do not matter and that an empty value
// counts as 0.
TEST(HzPumpe, MasterDataSetHeadAndResistanceMode) {
  HzNetworkWorld world;
  struct Case {
    std::vector<std::pair<std::string, std::string>> tags;
    bool lossGiven, headFixed;
    double head, zeta, loss;
  } cases[] = {
      {{{"#ZTA", "4.5"}}, false, false, 0, 4.5, 0},
      {{{"#ZTA", "4.5"}, {"#DPP", "800"}}, true, false, 0, 4.5, 800},
      {{{"#dpp", "800"}, {"#ZTA", "4.5"}}, true, false, 0, 4.5, 800},
      {{{"#FHP", "6.5"}, {"#ZTA", ""}}, false, true, 6.5, 0, 0},
  };
  for (const Case& c : cases) {
    HzTestPumpe pump;
    const HzStammdatensatz record = hzRecord(c.tags, "Umwälzpumpe");
    EXPECT_TRUE(pump.applyStammdaten(&record));
    EXPECT_EQ(pump.pressureLossGiven(), c.lossGiven);
    EXPECT_EQ(pump.headFixed(), c.headFixed);
    EXPECT_EQ(pump.head, c.head);
    EXPECT_EQ(pump.zeta, c.zeta);
    EXPECT_EQ(pump.pressureLoss, c.loss);
    EXPECT_EQ(pump.getTypeName(), "Umwälzpumpe");
    // A fixed head survives the reset before a run; a calculated one is cleared.
    pump.calcValues->value21 = 7;
    pump.resetCalcValues();
    EXPECT_EQ(pump.head, c.head);
    EXPECT_EQ(pump.calcValues->value21, c.headFixed ? 7.0f : 0.0f);
    // Starts at -1, a value no case expects, so an output left unwritten is noticed.
    int32_t fixed = -1;
    double head = -1;
    EXPECT_EQ(pump.accessValue(107, &fixed, 0), 1);
    EXPECT_EQ(pump.accessValue(108, &head, 0), 1);
    EXPECT_EQ(fixed, c.headFixed ? 1 : 0);
    EXPECT_EQ(head, c.head);
    // 109 is not answered: the return value is 0.
    EXPECT_EQ(pump.accessValue(109, &head, 0), 0);
  }
}

// A stored block wins as a whole: the head stays 3.25 and #FHP does not even set its flag. With
// applyMasterData the head becomes 6.5.
TEST(HzPumpe, StoredDataWinUnlessTheSettingsSayOtherwise) {
  HzNetworkWorld world;
  const HzStammdatensatz record = hzRecord({{"#FHP", "6.5"}});
  HzTestPumpe pump(hzPumpBlock(3.25, Pumpe::kPressureLossGiven));
  pump.applyStammdaten(&record);
  EXPECT_EQ(pump.head, 3.25);
  EXPECT_EQ(pump.modeFlags, Pumpe::kPressureLossGiven);
  // The pump reads these settings through the global pointer, so the change works at once.
  world.config.applyMasterData = 1;
  pump.applyStammdaten(&record);
  EXPECT_EQ(pump.head, 6.5);
  // The master values go over the stored ones: the stored mode stays beside the fixed head.
  EXPECT_EQ(pump.modeFlags, Pumpe::kHeadFixed | Pumpe::kPressureLossGiven);
}

// The pressure is density times 9.81 times head, about 38 kPa for 4 m at 70 °C. The volume flow is
// in m³/h: 0.5 kg/s gives about 1.84.
TEST(HzPumpe, HandsTheDeliveredPressureAndTakesTheVolumeFlow) {
  HzComponentWorld world;
  HzTestPumpe pump(hzPumpBlock(4.0, Pumpe::kHeadFixed));
  pump.readXData();
  pump.zeta = 3;
  pump.supplySide = 1;
  pump.calcValues->temperature = 343.15f;
  pump.calcValues->massFlow = 0.5f;
  pump.calculate();
  const double rho = HzWaterMedium::density(70);
  ASSERT_GT(rho, 950);
  EXPECT_FLOAT_EQ(pump.calcValues->value21, static_cast<float>(rho * 9.81 * 4.0));
  EXPECT_FLOAT_EQ(pump.calcValues->zeta, 3.0f);
  EXPECT_EQ(pump.calcValues->side, 1);
  EXPECT_NEAR(pump.volumeFlow, 0.5 * 3600 / rho, 1e-6);
  // A fixed head keeps its value and still takes every result's flow; a calculated one takes the height.
  HzBerechnungsWerte result;
  result.height = 9;
  result.massFlow = 1.0f;
  pump.applyCalcResult(result);
  EXPECT_EQ(pump.head, 4.0);
  EXPECT_NEAR(pump.volumeFlow, 3600 / rho, 1e-6);
  pump.modeFlags = 0;
  // A new flow, so a volume flow left over from the previous result would be noticed.
  result.massFlow = 2.0f;
  pump.applyCalcResult(result);
  EXPECT_EQ(pump.head, 9.0);
  EXPECT_NEAR(pump.volumeFlow, 7200 / rho, 1e-6);
}

TEST(HzPumpe, LabelsAndDimensions) {
  HzNetworkWorld world;
  HzTestPumpe pump;
  std::string text;
  // From 1 upwards one decimal is shown, below that three: 12.34 gives "12.3" and 0.999 stays
  // "0.999".
  for (auto [flow, expected] : {std::pair{1.0, "1.0"}, {0.999, "0.999"}, {12.34, "12.3"}}) {
    pump.volumeFlow = flow;
    ASSERT_TRUE(pump.getLabelValue("DF", text));
    EXPECT_EQ(text, expected);
  }
  pump.head = 2.345;
  ASSERT_TRUE(pump.getLabelValue("FH+", text));
  EXPECT_EQ(text.substr(0, 5), "2.35 ");
  HzTestRohr in, out;
  in.takeDn(20);
  out.takeDn(25);
  pump.neighbours[0] = &in;
  // With one neighbour missing the answer is -4. Two different sizes give 0 and no common DN,
  // though the text still shows both; equal sizes give that DN.
  EXPECT_EQ(pump.adoptDimension(), -4);
  pump.neighbours[1] = &out;
  EXPECT_EQ(pump.adoptDimension(), 0);
  EXPECT_EQ(pump.calcValues->dn, 0);
  EXPECT_EQ(pump.calcValues->dn2, 0);
  EXPECT_EQ(pump.getDimensionText(text), 20);
  EXPECT_EQ(text, "20/25");
  EXPECT_EQ(pump.getConnectionRecord(&out), &pump.connectionDims[1]);
  // The pump holds a pointer to the neighbour, so the new size counts at the next
  // adoptDimension().
  out.takeDn(20);
  EXPECT_EQ(pump.adoptDimension(), 20);
  EXPECT_EQ(pump.calcValues->dn2, 20);
}

// Without a master record the pump adds nothing to the list. With one, the sort key ends in the
// component number 12 with leading zeros, and the quantity is the factor passed in.
TEST(HzPumpe, APositionOnlyFromMasterData) {
  HzNetworkWorld world;
  HzTestPumpe pump;
  StLList list;
  pump.addBillOfMaterials(list, 1.0);
  EXPECT_EQ(list.GetSize(), 0u);
  const HzStammdatensatz record = hzRecord({{"#FHP", "5"}}, "Pumpe");
  pump.applyStammdaten(&record);
  pump.stammdaten = &record;
  pump.componentNumber = 12;
  pump.volumeFlow = 0.5;
  pump.addBillOfMaterials(list, 2.0);
  ASSERT_EQ(list.GetSize(), 1u);
  const StLEntry& entry = *list.GetAt(0);
  EXPECT_EQ(entry.sortKey, "ZZ0400012");
  EXPECT_EQ(entry.articleNumber, "4711");
  EXPECT_EQ(entry.manufacturer, "Hersteller");
  EXPECT_FLOAT_EQ(entry.quantity, 2.0f);
  EXPECT_NE(entry.text.find("Förderhöhe 5.00 m\nDurchfluss 0.500 m³/h"), std::string::npos) << entry.text;
}

}  // namespace
