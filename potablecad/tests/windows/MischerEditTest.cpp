/*
 * Types mixing temperatures into the mixer's dialog and checks the information text, the state of
 * the OK button and the stored values. The fixture supplies the cold and hot water temperatures
 * and a segment with both flows, from which the dialog works out the split. The script entries run
 * in order within one modal dialog, so the last accepted input is what OK stores.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "FluxContainer.h"
#include "MarvekLib.h"
#include "Mischer.h"
#include "MischerDlg.h"
#include "MischerTestSupport.h"
#include "ModulePaths.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class MischerDialog : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    saved_ = getC1988Config();
    // In kelvin: 10 °C cold and 60 °C hot. The flows of 0.0003 and 0.0002 m³/s add up to the 0.50
    // l/s of mixed water.
    getC1988Config().tempColdWater = 283.15;
    getC1988Config().tempHotWater = 333.15;
    segment_.getFlowParts().AddColdFlux(1, 0.0003, 8, 16, 0);
    segment_.getFlowParts().AddWarmFlux(1, 0.0002, 8, 16, 0);
  }
  void TearDown() override {
    getC1988Config() = saved_;
    ComponentRecords::TearDown();
  }
  C1988Config saved_;
  mvkNetTeilstrecke segment_;
};
}  // namespace

TEST_F(MischerDialog, TemperatureIsCheckedAndTheFlowSplit) {
  auto part = makeMischer(handle_);
  part->initType();
  part->owningSegment = &segment_;
  struct Step {
    const char* typed;
    const char* info;
    bool ok;
  };
  // At 45 °C the hot share is (45 - 10) / (60 - 10) = 0.7, so 0.35 of 0.50 l/s. 60.03 is still
  // accepted, 60.1 is not.
  const Step steps[] = {
      {"45", "Mischwasser = 0.50l/s\nKaltwasser = 0.15l/s\nWarmwasser = 0.35l/s", true},
      {"8", "Mischtemperatur (8.0 °C) ist niedriger\nals die Kaltwassertemperatur (10.0 °C).", false},
      {"60.03", nullptr, true},
      {"60.1", "Mischtemperatur (60.1 °C) ist höher\nals die Warmwassertemperatur (60.0 °C).", false},
      {"50", nullptr, true}};
  std::vector<std::function<void(ui::HWND)>> script;
  // 308.2 K from the type defaults.
  script.push_back([](ui::HWND d) { EXPECT_EQ(componentDlgText(d, 21013), "35.05"); });
  for (const Step& s : steps) {
    script.push_back([s](ui::HWND d) { componentDlgTypeKeys(d, 21013, s.typed); });
    script.push_back([s](ui::HWND d) {
      if (s.info) {
        EXPECT_EQ(componentDlgText(d, 209), s.info) << s.typed;
      }
      EXPECT_EQ(ui::IsWindowEnabled(ui::GetDlgItem(d, ui::IDOK)) != 0, s.ok) << s.typed;
    });
  }
  script.push_back([](ui::HWND d) { componentDlgType(d, 21139, "1.5"); });
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *part, script, ui::IDOK), ui::IDOK);
  EXPECT_FLOAT_EQ(part->mischTemperatur, 323.15f);
  EXPECT_FLOAT_EQ(part->zetaKalt, 1.5f);
  // A second object on the same handle reads the values back, which shows that they reached the
  // drawing.
  auto read = makeMischer(handle_);
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_FLOAT_EQ(read->mischTemperatur, 323.15f);
  EXPECT_FLOAT_EQ(read->zetaKalt, 1.5f);
}
