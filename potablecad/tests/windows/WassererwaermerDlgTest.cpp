/*
 * Tests the water heater's dialog: the flow it derives from power and temperature, its range
 * checks, the fields it opens or locks, and the sizing dialog reached from it. On OK the entries
 * go to the heater, except for the hot water temperature, which goes to the shared config. The
 * test fixture installs its own vars and config as global pointers and removes them in TearDown().
 * Temperatures are kept in kelvin and shown in °C, power is kept in W and shown in kW.
 */
#include "BauteilTypen.h"
#include "CadHelpers.h"
#include "ComponentDialogTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "PressureDisplay.h"
#include "TweDaten.h"
#include "Wassererwaermer.h"
#include "WassererwaermerDlg.h"
#include "WaterProperties.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kWassererwaermerDlgQuestion[] = "Soll das berechnete Speichervolumen übernommen werden?";

class WassererwaermerDialog : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    setMarvekVars(&vars_);
    setC1988ConfigPtr(&config_);
    heater_ = makeComponent<Wassererwaermer>(kTwWassererwaermer, handle_, {});
    ASSERT_TRUE(heater_);
    heater_->typeName = "Speicher";
    heater_->pressureLoss = 15000;
    heater_->heatingPower = 20000;
    heater_->outputFlow = 0.0001f;
    heater_->valuesGiven = true;
    heater_->storageVolume = 280;
  }
  void TearDown() override {
    setC1988ConfigPtr(nullptr);
    setMarvekVars(nullptr);
    ComponentRecords::TearDown();
  }
  int Run(std::vector<std::function<void(ui::HWND)>> steps, int button = ui::IDOK) {
    return runComponentEdit(host_, *heater_, std::move(steps), button);
  }
  // Types the text and moves the focus to Cancel without pressing it, because the dialog
  // recalculates the flow when a field is left.
  static void Leave(ui::HWND d, int id, const std::string& text) {
    componentDlgType(d, id, text);
    ui::SetFocus(ui::GetDlgItem(d, ui::IDCANCEL));
  }
  // Sizing data of one dwelling with a bath; the storage volume they give at the temperatures (rounded).
  float SetSizingData(float warm) {
    TweDaten data;
    auto type = std::make_unique<Wohnungstyp>();
    type->Set(3, "Typ A", 4, 0, -1);
    type->SetZapfstellenAnzahl(1, 1);
    data.dwellingTypes.push_back(std::move(type));
    data.WriteXml(heater_->sizingData);
    data.SetTemperaturen(static_cast<float>(config_.tempColdWater - 273.15), warm);
    data.Calculate();
    return roundHalfUpF(data.storageVolume, 0);
  }

  MARVEKVARS vars_;
  C1988Config config_;
  std::unique_ptr<Wassererwaermer> heater_;
  ui::ScriptedHost host_;
  os::RecordingMessageBoxHost boxes_;
};

}  // namespace

TEST_F(WassererwaermerDialog, PowerAndTemperatureGiveTheFlowAndOkStoresEverything) {
  config_.tempHotWater = 333.15;
  config_.tempColdWater = 283.15;
  EXPECT_EQ(Run({[&](ui::HWND d) {
                   EXPECT_NEAR(std::stod(componentDlgText(d, 21189)), convertPressure(15000.0f, -1), 0.01);
                   EXPECT_EQ(componentDlgText(d, 30042), getPressureUnitText(-1));
                   EXPECT_EQ(componentDlgText(d, 21135), "20");
                   // 0.1 l/s is the stored flow, shown as it stands. Leaving the power field
                   // calculates it anew, even with the same 20 kW, and gives 0.097.
                   EXPECT_EQ(componentDlgText(d, 21133), "0.1");
                   EXPECT_EQ(componentDlgText(d, 21013), "60");
                   EXPECT_EQ(componentDlgText(d, 21190), "280");
                   EXPECT_TRUE(ui::IsWindowVisible(ui::GetDlgItem(d, 30138)));
                   // No neighbour with a circulation: the note is closed.
                   EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 30148)));
                   EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 30149)));
                   Leave(d, 21135, "20");
                   EXPECT_EQ(componentDlgText(d, 21133), "0.097");
                   // From 10 °C the water now rises by 60 K instead of 50 K, so the same 20 kW
                   // heat less of it: 0.081 l/s instead of 0.097.
                   Leave(d, 21013, "70");
                 },
                 [&](ui::HWND d) {
                   EXPECT_EQ(componentDlgText(d, 21133), "0.081");
                   // An empty field leaves the flow as it is.
                   Leave(d, 21135, "");
                   EXPECT_EQ(componentDlgText(d, 21133), "0.081");
                   Leave(d, 21135, "25");
                   componentDlgType(d, 21189, "200");
                   componentDlgType(d, 21190, "300");
                 }}),
            ui::IDOK);
  EXPECT_FLOAT_EQ(heater_->heatingPower, 25000);
  const double hot = 343.15;
  // Power divided by density, heat capacity and temperature rise, here 70 - 10 = 60 K. Both water
  // properties are taken at the hot temperature.
  const double flow = 25000 / (waterDensity(hot) * 60 * waterHeatCapacity(hot));
  EXPECT_NEAR(heater_->outputFlow, flow, 0.0000005);
  EXPECT_NEAR(heater_->pressureLoss, convertPressureToPa(200.0f, -1), 0.01);
  EXPECT_DOUBLE_EQ(config_.tempHotWater, hot);
  EXPECT_DOUBLE_EQ(heater_->storageVolume, 300);
  EXPECT_TRUE(heater_->valuesGiven);
  EXPECT_EQ(host_.modalCaptions, std::vector<std::string>{"Speicher"});
  auto read = makeComponent<Wassererwaermer>(kTwWassererwaermer, handle_, {});
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_FLOAT_EQ(read->heatingPower, 25000);
  EXPECT_DOUBLE_EQ(read->storageVolume, 300);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(WassererwaermerDialog, HotWaterTemperatureChangesOnlyAboveTheColdWater) {
  struct Case {
    double cold;  // K
    const char* entered;
    const char* flow;
    double hotAfter;
  };
  // With cold water at 40 °C and 35 entered, or at 50 °C and 50 entered, the entry is not above
  // the cold water and the config keeps 333.15 K. At 10 °C and 45 entered the rise is 35 K: 20 kW
  // give 0.138 l/s, and 318.15 K is stored.
  for (const Case& c : {Case{313.15, "35", "0.1", 333.15}, Case{323.15, "50", "0", 333.15},
                        Case{283.15, "45", "0.138", 318.15}}) {
    SCOPED_TRACE(c.entered);
    config_.tempHotWater = 333.15;
    config_.tempColdWater = c.cold;
    EXPECT_EQ(Run({[&](ui::HWND d) {
                Leave(d, 21013, c.entered);
                // Below the cold water the flow has no meaning: it is shown as an absolute value.
                if (std::string(c.entered) != "35") {
                  EXPECT_EQ(componentDlgText(d, 21133), c.flow);
                }
              }}),
              ui::IDOK);
    EXPECT_DOUBLE_EQ(config_.tempHotWater, c.hotAfter);
  }
}

TEST_F(WassererwaermerDialog, RangesKeepTheDialogOpenAndCancelKeepsTheHeater) {
  EXPECT_EQ(Run({[&](ui::HWND d) {
                   // Two entries are refused in turn, each with one message box: 20 as the
                   // temperature and 2000000 as the volume. The temperature is put right in
                   // between, so the second OK fails on the volume.
                   componentDlgType(d, 21013, "20");
                   ui::Click(ui::GetDlgItem(d, ui::IDOK));
                 },
                 [&](ui::HWND d) {
                   componentDlgType(d, 21013, "60");
                   componentDlgType(d, 21190, "2000000");
                   ui::Click(ui::GetDlgItem(d, ui::IDOK));
                 },
                 [&](ui::HWND d) {
                   EXPECT_EQ(componentDlgText(d, 21190), "2000000");
                   componentDlgType(d, 21190, "10");
                   ui::Click(ui::GetDlgItem(d, 9));  // help does nothing
                 }},
                ui::IDCANCEL),
            ui::IDCANCEL);
  // The 10 typed last was still in the field when the dialog was cancelled and must not reach the
  // heater.
  EXPECT_DOUBLE_EQ(heater_->storageVolume, 280);
  EXPECT_EQ(boxes_.boxes.size(), 2u);
}

TEST_F(WassererwaermerDialog, ValuesGivenOpensThePowerAndCirculationOpensTheNote) {
  heater_->valuesGiven = false;
  auto riser = makeComponent<Wassererwaermer>(kTwWassererwaermer, {}, {});
  // A neighbour that holds a zirkRecord is what opens the note field. The heater is given a
  // connection first, since the neighbour is set at connection 0.
  riser->zirkRecord = std::make_unique<ZirkDaten>();
  addComponentConnection(*heater_);
  heater_->setNeighbour(0, riser.get());
  const auto readOnly = [](ui::HWND d, int id) {
    return (ui::GetWindowLong(ui::GetDlgItem(d, id), ui::GWL_STYLE) & ui::ES_READONLY) != 0;
  };
  EXPECT_EQ(Run({[&](ui::HWND d) {
                   EXPECT_TRUE(readOnly(d, 21135));
                   EXPECT_TRUE(readOnly(d, 21133));
                   EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(d, 30148)));
                   ui::Click(ui::GetDlgItem(d, 21131));
                 },
                 [&](ui::HWND d) {
                   EXPECT_FALSE(readOnly(d, 21135));
                   // Ticking the box opens the power but not the flow, which follows from power
                   // and temperature.
                   EXPECT_TRUE(readOnly(d, 21133));
                   componentDlgType(d, 30148, std::string(300, 'x'));
                 }}),
            ui::IDOK);
  EXPECT_TRUE(heater_->valuesGiven);
  // The note holds at most 255 characters, so 45 of the 300 typed are dropped.
  EXPECT_EQ(heater_->note, std::string(255, 'x'));
}

TEST_F(WassererwaermerDialog, StorageSizingOffersItsVolume) {
  config_.tempHotWater = 333.15;
  config_.tempColdWater = 283.15;
  struct Case {
    const char* name;
    bool equal;        // the shown volume already is the computed one
    int sizingButton;  // how the sizing dialog is left
    int answer;        // to the question, 0 when none is expected
  };
  for (const Case& c : {Case{"yes", false, ui::IDOK, os::IDYES}, Case{"no", false, ui::IDOK, os::IDNO},
                        Case{"equal", true, ui::IDOK, 0}, Case{"cancel", false, ui::IDCANCEL, 0}}) {
    SCOPED_TRACE(c.name);
    const float computed = SetSizingData(60);
    ASSERT_GT(computed, 0);
    // The computed volume is a whole number, so adding 0.3 leaves the shown volume equal to it
    // after rounding although the stored one differs. No question may appear then.
    heater_->storageVolume = c.equal ? computed + 0.3 : 280;
    heater_->sizingData.clear();
    SetSizingData(60);
    const std::string before = heater_->sizingData;
    boxes_.boxes.clear();
    if (c.answer) boxes_.Answer(c.answer);
    std::string shownAfter;
    // The first step opens the sizing dialog, the second leaves it, and the third notes the volume
    // shown once the heater's dialog is active again.
    EXPECT_EQ(Run({[&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, 30138)); },
                   [&](ui::HWND twe) { ui::Click(ui::GetDlgItem(twe, c.sizingButton)); },
                   [&](ui::HWND d) { shownAfter = componentDlgText(d, 21190); }},
                  ui::IDCANCEL),
              ui::IDCANCEL);
    if (c.answer) {
      ASSERT_EQ(boxes_.boxes.size(), 1u);
      EXPECT_EQ(boxes_.boxes[0].text, kWassererwaermerDlgQuestion);
      EXPECT_EQ(boxes_.boxes[0].Buttons(), unsigned{os::MB_YESNO});
      EXPECT_EQ(boxes_.boxes[0].Icon(), unsigned{os::MB_ICONQUESTION});
    } else {
      EXPECT_TRUE(boxes_.boxes.empty());
    }
    const double shown = std::stod(shownAfter);
    // Only the answer yes puts the computed volume in the field. The tolerance of 0.5 allows for
    // the rounding of the shown number, which is 0.3 in the equal case.
    EXPECT_NEAR(shown, c.answer == os::IDYES ? computed : heater_->storageVolume, 0.5);
    EXPECT_EQ(heater_->sizingData.empty(), false);
    // Cancel in the sizing dialog must keep its data character for character; after OK the text
    // may differ, so only its presence is checked.
    if (c.sizingButton == ui::IDCANCEL) {
      EXPECT_EQ(heater_->sizingData, before);
    }
    // Cancelled, the heater keeps its volume.
    EXPECT_DOUBLE_EQ(heater_->storageVolume, c.equal ? computed + 0.3 : 280);
  }
}
