// The capture of a heating scheme the scheme module drew (tests/data/SchemeRadiators.dxf: a boiler, a
// riser, four radiators on two storeys, with its fittings) with the master data the installation
// ships: one linked network from the boiler to every radiator, each with its record.
#include "HeatingTestSupport.h"
#include "HeizungConfig.h"
#include "HzCapture.h"
#include "HzFormstueck.h"
#include "HzNetModel.h"
#include "HzStammdaten.h"
#include "HzTStueck.h"
#include "HzWaermeverbraucher.h"
#include "NetCapture.h"
#include "ReportUtil.h"
#include "cad/Status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

class HzSchemeCapture : public HeatingModuleTest {
 protected:
  void SetUp() override {
    HeatingModuleTest::SetUp();
    // The installed master data, where the module looks for it.
    const std::filesystem::path installed =
        std::filesystem::path(HEATINGCAD_MODULE).parent_path() / "Support" / "Heizung.tec";
    ASSERT_TRUE(std::filesystem::exists(installed)) << installed;
    std::filesystem::copy_file(installed, module_ + "Support/Heizung.tec");
    ASSERT_EQ(db.readDxfFile(std::string(MVK_TEST_DATA_DIR) + "/SchemeRadiators.dxf"), cad::eOk);
    // No network layers set: the drawing's layer parts give them.
    config = getHeizungConfig();
    ASSERT_NE(config, nullptr);
    config->chooseAllComponents = 1;
  }
  void TearDown() override {
    setHzNetContainer(nullptr);
    setHzNetErfassung(nullptr);
    HeatingModuleTest::TearDown();
  }
  CHeizungConfig* config = nullptr;
};

using RadiatorRows = std::map<std::string, std::tuple<int, std::string, int>>;

// Room number to heat output, connection code and set index of the heat consumers among the
// components; each with the radiators' record of the installed master data.
RadiatorRows capturedRadiators(const mvkNetErfassung& capture) {
  RadiatorRows rows;
  for (size_t i = 0; i < capture.getCount(); ++i) {
    auto* component = static_cast<heating::mvkNetBauteil*>(capture.getAt(i));
    if (component->typeCode != heating::kHzWaermeverbraucher) continue;
    auto& radiator = static_cast<heating::Waermeverbraucher&>(*component);
    EXPECT_TRUE(radiator.stammdaten && radiator.stammdaten->blockName == "V_HK_*" &&
                radiator.stammdaten->description == "Heizkörper")
        << radiator.roomNumber;
    rows[radiator.roomNumber] = {radiator.heatOutput, radiator.connectionCode, radiator.connectionSetIndex};
  }
  return rows;
}

// As the scheme planned them ("AB" stays as planned: its block was built when it was measured).
const RadiatorRows kRadiators{{"0.1800", {800, "ABU", 0}},
                              {"1.01000", {1000, "HGU", 0}},
                              {"1.1600", {600, "MNU", 1}},
                              {"1.11200", {1200, "AB", -1}}};

TEST_F(HzSchemeCapture, TheWholeSchemeIsOneNetworkFromTheBoilerToEveryRadiator) {
  std::string message;
  ASSERT_EQ(captureNetwork(message), 5100) << message;
  const mvkNetErfassung& linked = *getHzNetErfassung();
  EXPECT_EQ(capturedRadiators(linked), kRadiators);
  std::map<uint16_t, size_t> kinds;
  for (size_t i = 0; i < linked.getCount(); ++i) {
    const auto* component = static_cast<heating::mvkNetBauteil*>(linked.getAt(i));
    ++kinds[component->typeCode];
    EXPECT_TRUE(component->allNeighboursSet()) << i << " " << component->typeCode;
  }
  // 27 pipes, 6 tees, 12 bends; the pump in the boiler's supply.
  const std::map<uint16_t, size_t> expected{
      {heating::kHzKessel, 1}, {heating::kHzPumpe, 1},   {heating::kHzWaermeverbraucher, 4},
      {heating::kHzRohr, 27},  {heating::kHzTStueck, 6}, {heating::kHzFormstueck, 12}};
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(config->chosenHandles.size(), linked.getCount());
  const mvkReportUtil& messages = *getHzNetContainer()->getReportList();
  for (size_t i = 0; i < messages.getCount(); ++i)
    EXPECT_EQ(messages.getAt(i).text.find("offene Enden"), std::string::npos) << messages.getAt(i).text;
}

// The shipped master data charge every bend and tee: a fitting without a coefficient would leave the
// segments' single resistances at 0.
TEST_F(HzSchemeCapture, TheShippedBendsAndTeesCarryLossCoefficients) {
  std::string message;
  ASSERT_EQ(captureNetwork(message), 5100) << message;
  const mvkNetErfassung& linked = *getHzNetErfassung();
  size_t bends = 0, tees = 0;
  for (size_t i = 0; i < linked.getCount(); ++i) {
    auto* component = static_cast<heating::mvkNetBauteil*>(linked.getAt(i));
    if (auto* bend = dynamic_cast<heating::Formstueck*>(component)) {
      ++bends;
      EXPECT_DOUBLE_EQ(bend->zetaValue, 1.0) << i;
    } else if (auto* tee = dynamic_cast<heating::TStueck*>(component)) {
      ++tees;
      const std::array<double*, 6> zeta = tee->coefficients();
      // Dividing branch, combining branch, dividing through, dividing and combining counter flow,
      // combining through.
      const std::array<double, 6> expected{1.2, 1.5, 0.7, 0.1, 2.0, 2.8};
      for (size_t k = 0; k < zeta.size(); ++k) EXPECT_DOUBLE_EQ(*zeta[k], expected[k]) << i << " " << k;
    }
  }
  EXPECT_EQ(bends, 12u);
  EXPECT_EQ(tees, 6u);
}

}  // namespace
