/*
 * Drives the dialogs for pump, terminal fittings, exchanger and manifold as a user would and
 * checks what ends up in the component. A script queued with host.Then has to be in place before
 * edit opens the modal dialog; it reads and sets controls, closes the dialog, and leaves its
 * findings in locals that are asserted once edit has returned. PumpMessages after a click lets the
 * dialog update its controls before the script looks at them. Several tests then rebuild a
 * component from the stored block to see that the values survive.
 */
#include "HeizungConfig.h"
#include "HzAnbindeverteilerDlg.h"
#include "HzComponentTestSupport.h"
#include "HzDialogTestSupport.h"
#include "HzEndbauteilDlg.h"
#include "HzEnthalpieuebertragerDlg.h"
#include "HzPumpe.h"
#include "HzPumpeDlg.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Tests the style bit, not the enabled state: an edit can be read-only and still enabled, so the
// tests ask for the two separately.
bool hzIsReadOnly(ui::HWND dialog, int id) {
  return (ui::GetWindowLong(ui::GetDlgItem(dialog, id), ui::GWL_STYLE) & ui::ES_READONLY) != 0;
}

TEST_F(HzComponentDialog, ThePumpsHeadIsFixedByTypingIt) {
  heating::Pumpe pump("Pumpe\r\nA", "", "", "", hzPipeList({}, "INSERT"));
  pump.initValues();
  pump.head = 2.504;
  pump.volumeFlow = 0.25;
  // With the head fixed, the head can be typed and the zeta edit is open, while the pressure-loss
  // edit stays disabled until its mode is chosen.
  pump.modeFlags = heating::Pumpe::kHeadFixed;
  ui::ScriptedHost host;
  std::string title, headShown, flowShown;
  // The start values are the opposite of what is expected, so the assertions fail if the script
  // does not run.
  bool headReadOnly = true, zetaEnabled = false, lossEnabled = true;
  // The shown value again: the unrounded head stays.
  host.Then([&](ui::HWND modal) {
    title = ui::GetWindowText(modal);
    headShown = ui::GetWindowText(ui::GetDlgItem(modal, CPumpeDlg::kHead));
    flowShown = ui::GetWindowText(ui::GetDlgItem(modal, CPumpeDlg::kFlow));
    headReadOnly = hzIsReadOnly(modal, CPumpeDlg::kHead);
    zetaEnabled = ui::IsWindowEnabled(ui::GetDlgItem(modal, CPumpeDlg::kZeta));
    lossEnabled = ui::IsWindowEnabled(ui::GetDlgItem(modal, CPumpeDlg::kPressureLoss));
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(pump.edit(nullptr), ui::IDOK);
  EXPECT_EQ(title, "Pumpe A");
  EXPECT_EQ(headShown, "2.50");
  EXPECT_EQ(flowShown, "0.250");
  EXPECT_FALSE(headReadOnly);
  EXPECT_TRUE(zetaEnabled);
  EXPECT_FALSE(lossEnabled);
  // Two decimals turn 2.504 into 2.50 on screen; taking that text back on OK would lose 0.004, so
  // an untouched edit must not overwrite the head.
  EXPECT_EQ(pump.head, 2.504);
  EXPECT_TRUE(pump.headFixed());
  // "2,5" is a new head; the pressure-loss mode is chosen.
  host.Then([&](ui::HWND modal) {
    ui::SetWindowText(ui::GetDlgItem(modal, CPumpeDlg::kHead), "2,6");
    ui::Click(ui::GetDlgItem(modal, CPumpeDlg::kModePressureLoss));
    ui::PumpMessages();
    lossEnabled = ui::IsWindowEnabled(ui::GetDlgItem(modal, CPumpeDlg::kPressureLoss));
    // Filled only after the mode click, once the edit is enabled.
    ui::SetWindowText(ui::GetDlgItem(modal, CPumpeDlg::kPressureLoss), "1500");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(pump.edit(nullptr), ui::IDOK);
  EXPECT_TRUE(lossEnabled);
  EXPECT_EQ(pump.head, 2.6);
  // The two flags are separate bits: choosing the pressure-loss mode leaves the fixed head set.
  EXPECT_EQ(pump.modeFlags, heating::Pumpe::kHeadFixed | heating::Pumpe::kPressureLossGiven);
  EXPECT_EQ(pump.pressureLoss, 1500.0);
  // Handing the head to the calculation makes its edit read-only and clears the fixed head.
  host.Then([&](ui::HWND modal) {
    ui::Click(ui::GetDlgItem(modal, CPumpeDlg::kCalculatedHead));
    ui::PumpMessages();
    headReadOnly = hzIsReadOnly(modal, CPumpeDlg::kHead);
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(pump.edit(nullptr), ui::IDOK);
  EXPECT_TRUE(headReadOnly);
  EXPECT_FALSE(pump.headFixed());
  // Only the flag goes; the last typed head remains as the value.
  EXPECT_EQ(pump.head, 2.6);
  heating::Pumpe again("Pumpe", "", "", "", hzPipeList(hzStoredBlock(pump), "INSERT"));
  ASSERT_TRUE(again.readXData());
  EXPECT_EQ(again.pressureLoss, 1500.0);
  EXPECT_EQ(again.modeFlags, heating::Pumpe::kPressureLossGiven);
}

}  // namespace

namespace {

// A terminal fitting set up from a single master data tag: kind names the fitting and so decides
// which sub-object edit works on. The record is a member so that the pointer passed to
// applyStammdaten stays valid through the test.
class HzDialogTerminal : public heating::Endbauteil {
 public:
  explicit HzDialogTerminal(const char* kind)
      : Endbauteil("Zubehör", "", "", "", hzPipeList({}, "INSERT")),
        record(hzRecord({{"#STP", kind}}, "MAG")) {
    initValues();
    applyStammdaten(&record);
  }
  HzStammdatensatz record;
};

TEST_F(HzComponentDialog, TheVesselDialogRecalculatesWhileTheUserTypes) {
  HzWaterTableInstalled vapour;
  HzDialogTerminal terminal("Ausdehnungsgefaess");
  // The dereference relies on this kind creating a vessel; for a kind without one, vessel()
  // returns null.
  heating::CSubAusdehnungsgefaess& vessel = *terminal.vessel();
  ui::ScriptedHost host;
  std::vector<std::string> volumes;
  std::vector<bool> readOnlyBefore, readOnlyAfter;
  bool comboEnabled = true, open = false;
  double afterEnter = 0;
  // The two arrays run in parallel: each entry of flags releases the edit at the same place in
  // edits, so keep their order the same.
  const int edits[] = {CSubAusdehnungsgefaessDlg::kVolume, CSubAusdehnungsgefaessDlg::kHeight,
                       CSubAusdehnungsgefaessDlg::kTemperature, CSubAusdehnungsgefaessDlg::kPrePressure};
  const int flags[] = {CSubAusdehnungsgefaessDlg::kVolumeByUser, CSubAusdehnungsgefaessDlg::kHeightByUser,
                       CSubAusdehnungsgefaessDlg::kTemperatureByUser,
                       CSubAusdehnungsgefaessDlg::kPrePressureByUser};
  host.Then([&](ui::HWND modal) {
    ui::HWND combo = ui::GetDlgItem(modal, CSubAusdehnungsgefaessDlg::kNominalVolume);
    const int count = static_cast<int>(ui::SendMessage(combo, ui::CB_GETCOUNT, 0, 0));
    ui::CComboBox* box = static_cast<ui::CComboBox*>(ui::CWnd::FromHandle(combo));
    for (int i = 0; i < count; ++i) volumes.push_back(box->GetLBText(i));
    comboEnabled = ui::IsWindowEnabled(combo);
    for (int id : edits) readOnlyBefore.push_back(hzIsReadOnly(modal, id));
    for (int id : flags) {
      ui::Click(ui::GetDlgItem(modal, id));
      ui::PumpMessages();
    }
    for (int id : edits) readOnlyAfter.push_back(hzIsReadOnly(modal, id));
    // A typed height with a comma; Enter takes it in and keeps the dialog open.
    ui::SetWindowText(ui::GetDlgItem(modal, CSubAusdehnungsgefaessDlg::kHeight), "2,5");
    // The key press goes to the focused window, so the height edit needs the focus first.
    ui::SetFocus(ui::GetDlgItem(modal, CSubAusdehnungsgefaessDlg::kHeight));
    ui::PressKey(ui::VK_RETURN);
    ui::PumpMessages();
    open = ui::IsWindow(modal);
    // Read before the cancel click, so that the value shows what Enter alone has done.
    afterEnter = vessel.staticHeightUser;
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  EXPECT_EQ(terminal.edit(nullptr), ui::IDCANCEL);
  // This has to stop the test on failure, because front and back of an empty vector are undefined.
  ASSERT_EQ(volumes.size(), 24u);
  EXPECT_EQ(volumes.front(), "8");
  EXPECT_EQ(volumes.back(), "5000");
  EXPECT_FALSE(comboEnabled);
  EXPECT_EQ(readOnlyBefore, std::vector<bool>(4, true));
  EXPECT_EQ(readOnlyAfter, std::vector<bool>(4, false));
  EXPECT_TRUE(open);
  EXPECT_EQ(afterEnter, 2.5);
}

TEST_F(HzComponentDialog, TheSafetyValveDialogChecksAFixedPressure) {
  HzDialogTerminal terminal("Sicherheitsventil");
  heating::CSubSicherheitsventil& valve = *terminal.safetyValve();
  valve.heatOutput = 40;
  ui::ScriptedHost host;
  bool before = false, after = true;
  host.Then([&](ui::HWND modal) {
    before = hzIsReadOnly(modal, CSubSicherheitsVentilDlg::kResponsePressure);
    // Fixing the pressure makes its edit writable; the typed 2,0 is then kept as 2.0 instead of
    // giving way to a calculated pressure.
    ui::Click(ui::GetDlgItem(modal, CSubSicherheitsVentilDlg::kFixedPressure));
    ui::PumpMessages();
    after = hzIsReadOnly(modal, CSubSicherheitsVentilDlg::kResponsePressure);
    ui::SetWindowText(ui::GetDlgItem(modal, CSubSicherheitsVentilDlg::kResponsePressure), "2,0");
    // The id is declared in CHzTerminalDlg but works here too: the valve dialog carries the fields
    // common to the terminal dialogs.
    ui::SetWindowText(ui::GetDlgItem(modal, CHzTerminalDlg::kSystemKey), "Hersteller");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(terminal.edit(nullptr), ui::IDOK);
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
  EXPECT_EQ(valve.fixedPressure, 1);
  EXPECT_EQ(valve.responsePressure, 2.0);
  EXPECT_EQ(terminal.systemKey, "Hersteller");
  // Stored with the component.
  HzDialogTerminal again("Sicherheitsventil");
  // The new terminal starts without stored data, so the block has to be written into it before
  // readXData can find anything.
  heating::hzWriteStoredBlock(again.getXData(), hzStoredBlock(terminal));
  ASSERT_TRUE(again.readXData());
  EXPECT_EQ(again.safetyValve()->responsePressure, 2.0);
}

TEST_F(HzComponentDialog, ThePlainFittingsSizeIsCopiedBack) {
  HzDialogTerminal terminal("Manometer");
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    ui::SetWindowText(ui::GetDlgItem(modal, CHzTerminalDlg::kDn), "15");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(terminal.edit(nullptr), ui::IDOK);
  EXPECT_EQ(terminal.sub->dn, 15);
  // The size for the bill of materials follows the typed one; 15 is large enough not to be raised
  // to 8.
  EXPECT_EQ(terminal.getBomDn(), 15);
}

}  // namespace

namespace {

TEST_F(HzComponentDialog, TheExchangerStoresAbsoluteValuesAndKelvin) {
  heating::Enthalpieuebertrager exchanger("WT", "", "", "", hzPipeList({}, "INSERT"));
  exchanger.initValues();
  // Kelvin inside, Celsius on screen: 343.15 - 273.15 = 70.
  exchanger.data.temperatures[0] = 343.15f;
  // Starts at 3 so that the change to 1 on OK can be seen.
  getHeizungConfig()->calcState = 3;
  ui::ScriptedHost host;
  std::string shownTemperature;
  bool zetaReadOnly = true, dpReadOnly = false, secondVisible = true;
  host.Then([&](ui::HWND modal) {
    shownTemperature = ui::GetWindowText(ui::GetDlgItem(modal, CEnthalpieuebertragerDlg::kTemperature1));
    zetaReadOnly = hzIsReadOnly(modal, CEnthalpieuebertragerDlg::kZeta1);
    secondVisible = ui::IsWindowVisible(ui::GetDlgItem(modal, CEnthalpieuebertragerDlg::kZeta2));
    // The sign is dropped when the value is taken in: -2.5 is stored as 2.5.
    ui::SetWindowText(ui::GetDlgItem(modal, CEnthalpieuebertragerDlg::kZeta1), "-2.5");
    // The coefficient typed before this click must still be stored, although the pressure loss is
    // now the chosen input.
    ui::Click(ui::GetDlgItem(modal, CEnthalpieuebertragerDlg::kModePressureLoss));
    ui::PumpMessages();
    dpReadOnly = hzIsReadOnly(modal, CEnthalpieuebertragerDlg::kDp1);
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(exchanger.edit(nullptr), ui::IDOK);
  // Only the leading digits are compared, so the number of decimals shown does not matter here.
  EXPECT_EQ(shownTemperature.substr(0, 2), "70");
  EXPECT_FALSE(zetaReadOnly);
  EXPECT_FALSE(secondVisible);
  EXPECT_FALSE(dpReadOnly);
  EXPECT_EQ(exchanger.data.zeta1, 2.5f);
  EXPECT_EQ(exchanger.data.lossMode, 1);
  // The temperature goes to Celsius text and back, which can cost float precision, hence the
  // tolerance.
  EXPECT_NEAR(exchanger.data.temperatures[0], 343.15f, 1e-3);
  EXPECT_EQ(getHeizungConfig()->calcState, 1);
  heating::Enthalpieuebertrager again("WT", "", "", "", hzPipeList(hzStoredBlock(exchanger), "INSERT"));
  ASSERT_TRUE(again.readXData());
  EXPECT_EQ(again.data.zeta1, 2.5f);
}

}  // namespace

namespace {

TEST_F(HzComponentDialog, TheManifoldsCoefficientsAreStoredOnOk) {
  heating::Anbindeverteiler manifold("Verteiler\r\n3", "", "", "", hzPipeList({}, "INSERT"));
  manifold.initValues();
  ui::ScriptedHost host;
  std::string title;
  host.Then([&](ui::HWND modal) {
    title = ui::GetWindowText(modal);
    // Comma and point both work as decimal separators: 1,5 gives 1.5 and 0.5 stays 0.5.
    ui::SetWindowText(ui::GetDlgItem(modal, CAnbindeverteilerDlg::kZetaInlet), "1,5");
    ui::SetWindowText(ui::GetDlgItem(modal, CAnbindeverteilerDlg::kZetaOutlet), "0.5");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(manifold.edit(nullptr), ui::IDOK);
  // The line break in the name becomes a single blank in the title.
  EXPECT_EQ(title, "Verteiler 3");
  heating::Anbindeverteiler again("Verteiler", "", "", "", hzPipeList(hzStoredBlock(manifold), "INSERT"));
  ASSERT_TRUE(again.readXData());
  EXPECT_EQ(again.zetaInlet, 1.5f);
  EXPECT_EQ(again.zetaOutlet, 0.5f);
  // No set was chosen in the dialog, so the index reads back as -1.
  EXPECT_EQ(again.setIndex, -1);
}

}  // namespace
