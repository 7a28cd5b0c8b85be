// The capture of a heating scheme the scheme module drew (tests/data/SchemeRadiators.dxf) with the
// master data the installation ships: every radiator becomes a heat consumer with its record.
#include "HeatingTestSupport.h"
#include "HeizungConfig.h"
#include "HzCapture.h"
#include "HzNetModel.h"
#include "HzStammdaten.h"
#include "HzWaermeverbraucher.h"
#include "NetCapture.h"
#include "ReportUtil.h"
#include "cad/Status.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // The scheme's network layers: symbols, supply and return.
    const std::pair<const char*, std::string> layers[] = {{"LAYER_HE_SYM", "H_HEIZKP;H_SYMBOLE"},
                                                          {"LAYER_HE_VL", "H_ZEICHNEN_VL"},
                                                          {"LAYER_HE_RL", "H_ZEICHNEN_RL"}};
    for (const auto& [key, names] : layers)
      if (!vars().setString(key, &names, kVarsDrawing, 0)) vars().addString(key, &names, kVarsDrawing);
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
const RadiatorRows kGroundFloor{{"0.1800", {800, "ABU", 0}}};
const RadiatorRows kUpperFloor{
    {"1.01000", {1000, "HGU", 0}}, {"1.1600", {600, "MNU", 1}}, {"1.11200", {1200, "AB", -1}}};

TEST_F(HzSchemeCapture, EveryDrawnRadiatorIsTakenAsHeatConsumerWithItsRecord) {
  std::string message;
  ASSERT_EQ(captureNetwork(message), 5100) << message;
  EXPECT_EQ(config->chosenHandles.size(), 32u);  // 25 pipes, 4 radiators, the pump, the boiler's body
  mvkNetErfassung taken;
  ASSERT_EQ(taken.erfasseBauteile(config->chosenHandles), cad::RTNORM);
  RadiatorRows all = kUpperFloor;
  all.insert(kGroundFloor.begin(), kGroundFloor.end());
  EXPECT_EQ(capturedRadiators(taken), all);
  size_t pipes = 0, pumps = 0;
  for (size_t i = 0; i < taken.getCount(); ++i) {
    const uint16_t type = static_cast<heating::mvkNetBauteil*>(taken.getAt(i))->typeCode;
    pipes += type == heating::kHzRohr;
    pumps += type == heating::kHzPumpe;
  }
  EXPECT_EQ(pipes, 25u);
  EXPECT_EQ(pumps, 1u);
}

// The drawn scheme links completely only on the upper floor: the exploded boiler leaves open stubs, the
// boiler's lines end on the risers' middles and the upper supply's bridge ends 70 u above the riser's
// top; the open part goes with a hint.
TEST_F(HzSchemeCapture, TheLinkedNetworkIsTheUpperFloorTheOpenPartIsNamedInAHint) {
  std::string message;
  ASSERT_EQ(captureNetwork(message), 5100) << message;
  EXPECT_EQ(capturedRadiators(*getHzNetErfassung()), kUpperFloor);
  for (size_t i = 0; i < getHzNetErfassung()->getCount(); ++i)
    EXPECT_TRUE(static_cast<heating::mvkNetBauteil*>(getHzNetErfassung()->getAt(i))->allNeighboursSet()) << i;
  const mvkReportUtil& messages = *getHzNetContainer()->getReportList();
  std::vector<std::string> texts;
  for (size_t i = 0; i < messages.getCount(); ++i) texts.push_back(messages.getAt(i).text);
  const std::string openEnd =
      "Fehler Konstruktion:\nDas Rohrnetz hat offene Enden! Hinweis: Bitte in der Schema-Vorschau nach den "
      "Fehlermarkierungen suchen.";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), openEnd), 6);
  // The dropped components by name (the pipes have none): the pump and the ground floor's radiator.
  for (const char* name : {"Umwälzpumpe", "Heizkörper"})
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Hinweis Erfassung:\n") + name), 1) << name;
}

}  // namespace
