/*
 * Drives the modal parameter dialogs with scripted steps and checks what they leave in the
 * settings and in the drawing's variables. Steps are queued on a ui::ScriptedHost before the
 * dialog is opened, because the opening call returns only when the dialog has closed. A step that
 * leaves the dialog open is followed by the next one. What a step sees is stored in local
 * variables and compared afterwards, together with the message boxes recorded in boxes_.
 */
#include "HeizungConfig.h"
#include "HzAbgleichDlg.h"
#include "HzDialogTestSupport.h"
#include "HzRechParDialog.h"
#include "HzTemperaturDialog.h"
#include "HzTestBauteil.h"
#include "NetCapture.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

namespace {

class HzParameterDialog : public HzComponentDialog {
 protected:
  // The base comes first, since config() reads the global settings pointer. Load() then gives the
  // starting values that the tests do not set themselves, such as the gradient limit of 150.
  void SetUp() override {
    HzComponentDialog::SetUp();
    ASSERT_TRUE(config().Load());
  }
  // Drops the network capture that a test may have installed, so its parts do not reach the next
  // test.
  void TearDown() override {
    setHzNetErfassung(nullptr);
    HzComponentDialog::TearDown();
  }
  static CHeizungConfig& config() { return *getHeizungConfig(); }
  static void type(ui::HWND modal, int id, const char* text) {
    ui::SetWindowText(ui::GetDlgItem(modal, id), text);
  }
  // Sets the state by message, without a click. Where a test needs the dialog to react, it uses
  // ui::Click() and ui::PumpMessages() instead.
  static void check(ui::HWND modal, int id, bool on) {
    ui::SendMessage(ui::GetDlgItem(modal, id), ui::BM_SETCHECK, on ? ui::BST_CHECKED : 0, 0);
  }
  static bool checked(ui::HWND modal, int id) {
    return ui::SendMessage(ui::GetDlgItem(modal, id), ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
  }
  static bool enabled(ui::HWND modal, int id) { return ui::IsWindowEnabled(ui::GetDlgItem(modal, id)); }
};

TEST_F(HzParameterDialog, CalculationParametersShowTheSettingsAndTakeThemBack) {
  config().searchCombination = 1;
  config().rlvOpen = 1;
  // Mode 1 limits the gradient but not the velocity, so just one of the two boxes should appear
  // checked.
  config().calcMode = 1;
  config().calcState = CHeizungConfig::kMaterials;
  int off = 0;
  ASSERT_TRUE(vars().setInt("HYDRAULISCHER_ABGLEICH", &off, kVarsDrawing));
  // Each flag starts as the opposite of what is expected, so a step that never ran fails the test.
  bool velocityShown = true, gradientShown = false, bestShown = false, presetEnabled = true,
       enabledAfter = false;
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    velocityShown = checked(modal, CRechParDialog::kVelocityOn);
    gradientShown = checked(modal, CRechParDialog::kPressureGradientOn);
    bestShown = checked(modal, CRechParDialog::kPresetting + 2);
    presetEnabled = enabled(modal, CRechParDialog::kPresetting);
    ui::Click(ui::GetDlgItem(modal, CRechParDialog::kBalancing));
    // The click's effect on the presetting buttons is read only after the pending messages have
    // been handled.
    ui::PumpMessages();
    enabledAfter = enabled(modal, CRechParDialog::kPresetting + 1);
    check(modal, CRechParDialog::kPressureGradientOn, false);
    // Typed with a decimal comma while the velocity box is off; the value is taken all the same.
    type(modal, CRechParDialog::kVelocity, "1,2");
    type(modal, CRechParDialog::kSurcharge, "10");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  CRechParDialog dialog;
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  EXPECT_FALSE(velocityShown);
  EXPECT_TRUE(gradientShown);
  EXPECT_TRUE(bestShown);
  EXPECT_FALSE(presetEnabled) << "balancing was off in the drawing";
  EXPECT_TRUE(enabledAfter);
  EXPECT_EQ(config().calcMode, 0);
  // The number passes through a float, so the setting equals 1.2f widened to double and not 1.2.
  // The connection velocity gets the same value.
  EXPECT_EQ(config().maxVelocity, static_cast<double>(1.2f));
  EXPECT_EQ(config().maxVelocityConnection, static_cast<double>(1.2f));
  EXPECT_EQ(config().surchargePercent, 10);
  EXPECT_EQ(config().searchCombination, 1);
  EXPECT_EQ(config().rlvOpen, 1) << "the best combination leaves HZ_RLVOPEN";
  // Accepting new parameters takes the state back from kMaterials to kCaptured, as results made
  // with the old ones no longer apply.
  EXPECT_EQ(config().calcState, CHeizungConfig::kCaptured);
  EXPECT_EQ(config().saved, 0);
  // The balancing switch goes straight to the drawing, whereas the calculation mode there still
  // holds 3 although the setting is already 0.
  EXPECT_EQ(vars().getIntValue("HYDRAULISCHER_ABGLEICH", kVarsDrawing), 1);
  EXPECT_EQ(vars().getIntValue("HZ_CALCMODE", kVarsDrawing), 3) << "the configuration dialog saves";
}

TEST_F(HzParameterDialog, AnUnreadableNumberKeepsTheCalculationParametersOpen) {
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    type(modal, CRechParDialog::kPressureGradient, "viel");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  // Runs only because the refused OK left the dialog open; without this step nothing would close
  // it.
  host.Then([&](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL)); });
  // A state beyond kCaptured, so that an unwanted reset by the refused or cancelled dialog would
  // show.
  config().calcState = CHeizungConfig::kMaterials;
  CRechParDialog dialog;
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(config().maxPressureGradient, 150.0);
  EXPECT_EQ(config().calcState, CHeizungConfig::kMaterials);
}

TEST_F(HzParameterDialog, BalancingParametersRefuseAnAuthorityOfOneAndSaveTheSettings) {
  config().calcState = CHeizungConfig::kMaterials;
  // Mode 0 works by authority and mode 1 by pressure, so the two valve groups start with opposite
  // fields enabled.
  config().thkvMode = 0;
  config().strvMode = 1;
  bool dpMaxEnabled = true, authorityEnabled = false, strvDpMaxEnabled = false, switched = false;
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    dpMaxEnabled = enabled(modal, CAbgleichDlg::kThkvDpMax);
    authorityEnabled = enabled(modal, CAbgleichDlg::kThkvAuthorityMax);
    strvDpMaxEnabled = enabled(modal, CAbgleichDlg::kStrvDpMax);
    ui::Click(ui::GetDlgItem(modal, CAbgleichDlg::kThkvByPressure));
    ui::PumpMessages();
    switched = enabled(modal, CAbgleichDlg::kThkvDpMax) && !enabled(modal, CAbgleichDlg::kThkvAuthorityMin);
    ui::Click(ui::GetDlgItem(modal, CAbgleichDlg::kThkvByAuthority));
    ui::PumpMessages();
    // An authority of exactly 1 lies outside the range: OK brings one message and the dialog stays
    // open for the second step.
    type(modal, CAbgleichDlg::kThkvAuthorityMax, "1.0");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  host.Then([&](ui::HWND modal) {
    type(modal, CAbgleichDlg::kThkvAuthorityMax, "0,99");
    type(modal, CAbgleichDlg::kStrvDpMax, "30000");
    // Removes the velocity part of the mode: 3 becomes 1, the gradient limit alone.
    check(modal, CAbgleichDlg::kVelocityOn, false);
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(runHzBalancingParameters(nullptr), ui::IDOK);
  EXPECT_FALSE(dpMaxEnabled);
  EXPECT_TRUE(authorityEnabled);
  EXPECT_TRUE(strvDpMaxEnabled);
  EXPECT_TRUE(switched);
  ASSERT_EQ(boxes_.boxes.size(), 1u) << "the range message";
  EXPECT_EQ(config().thkvAuthorityMax, 0.99);
  EXPECT_EQ(config().strvDpMax, 30000);
  EXPECT_EQ(config().calcMode, 1);
  EXPECT_EQ(config().calcState, CHeizungConfig::kCaptured);
  // Unlike the calculation parameters, these are in the drawing as soon as the dialog has closed.
  EXPECT_EQ(vars().getDoubleValue("HZ_THKVAUTMAX", kVarsDrawing), 0.99);
  EXPECT_EQ(vars().getIntValue("HZ_STRVDPMAX", kVarsDrawing), 30000);
  EXPECT_EQ(vars().getIntValue("HZ_CALCMODE", kVarsDrawing), 1);
}

TEST_F(HzParameterDialog, TheTemperatureQuestionClearsMassFlowsOnlyForOptionOneAndYes) {
  struct Case {
    int option;
    int answer;
    int result;
    float massFlow;
    int choice;
  };
  // Option 1 with yes clears the flows and stores 1. Option 0 with yes stores 0 and keeps the
  // flows. Option 1 with no returns 2 and changes nothing, so the 7 set beforehand remains.
  for (const Case& c :
       {Case{1, os::IDYES, 1, 0.0f, 1}, Case{0, os::IDYES, 1, 0.5f, 0}, Case{1, os::IDNO, 2, 0.5f, 7}}) {
    SCOPED_TRACE(c.option * 10 + c.answer);
    auto capture = std::make_unique<mvkNetErfassung>();
    // Borrowed pointers: the capture owns the parts, so they are valid only until the next pass
    // installs another capture.
    std::vector<heating::mvkNetBauteil*> parts;
    for (uint16_t code : {heating::kHzWaermeverbraucher, heating::kHzStrangausgang, heating::kHzPumpe}) {
      auto part = std::make_unique<HzTestBauteil>(code);
      part->calcValues->massFlow = 0.5f;
      parts.push_back(part.get());
      capture->add(std::move(part));
    }
    setHzNetErfassung(std::move(capture));
    // Neither option writes 7, so it shows whether the choice was left alone.
    config().temperatureChoice = 7;
    boxes_.Answer(c.answer);
    ui::ScriptedHost host;
    host.Then([&](ui::HWND modal) {
      // For option 0 nothing is clicked; the dialog's own preselection is accepted.
      if (c.option == 1) ui::Click(ui::GetDlgItem(modal, CTemperaturDialog::kOption + 1));
      ui::Click(ui::GetDlgItem(modal, ui::IDOK));
    });
    ASSERT_TRUE(getHzDialogServices());
    EXPECT_EQ(getHzDialogServices()->runTemperaturDialog(nullptr), c.result);
    EXPECT_EQ(config().temperatureChoice, c.choice);
    EXPECT_EQ(parts[0]->calcValues->massFlow, c.massFlow);
    EXPECT_EQ(parts[1]->calcValues->massFlow, c.massFlow);
    EXPECT_EQ(parts[2]->calcValues->massFlow, 0.5f) << "a pump keeps its mass flow";
  }
  // One question per pass, as the list is not cleared in between; option 0 asks as well.
  ASSERT_EQ(boxes_.boxes.size(), 3u);
  EXPECT_EQ(boxes_.boxes[0].text,
            "Die Einstellung wirkt auf alle Verbraucher des erfassten Netzes.\nSoll sie übernommen werden?");
}

}  // namespace
