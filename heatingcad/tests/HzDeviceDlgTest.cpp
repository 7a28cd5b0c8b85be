#include "HzComponentTestSupport.h"
#include "HzDialogTestSupport.h"
#include "HzPumpe.h"
#include "HzPumpeDlg.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool hzIsReadOnly(ui::HWND dialog, int id) {
  return (ui::GetWindowLong(ui::GetDlgItem(dialog, id), ui::GWL_STYLE) & ui::ES_READONLY) != 0;
}

TEST_F(HzComponentDialog, ThePumpsHeadIsFixedByTypingIt) {
  heating::Pumpe pump("Pumpe\r\nA", "", "", "", hzPipeList({}, "INSERT"));
  pump.initValues();
  pump.head = 2.504;
  pump.volumeFlow = 0.25;
  pump.modeFlags = heating::Pumpe::kHeadFixed;
  ui::ScriptedHost host;
  std::string title, headShown, flowShown;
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
  EXPECT_EQ(pump.head, 2.504);
  EXPECT_TRUE(pump.headFixed());
  // "2,5" is a new head; the pressure-loss mode is chosen.
  host.Then([&](ui::HWND modal) {
    ui::SetWindowText(ui::GetDlgItem(modal, CPumpeDlg::kHead), "2,6");
    ui::Click(ui::GetDlgItem(modal, CPumpeDlg::kModePressureLoss));
    ui::PumpMessages();
    lossEnabled = ui::IsWindowEnabled(ui::GetDlgItem(modal, CPumpeDlg::kPressureLoss));
    ui::SetWindowText(ui::GetDlgItem(modal, CPumpeDlg::kPressureLoss), "1500");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(pump.edit(nullptr), ui::IDOK);
  EXPECT_TRUE(lossEnabled);
  EXPECT_EQ(pump.head, 2.6);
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
  EXPECT_EQ(pump.head, 2.6);
  heating::Pumpe again("Pumpe", "", "", "", hzPipeList(hzStoredBlock(pump), "INSERT"));
  ASSERT_TRUE(again.readXData());
  EXPECT_EQ(again.pressureLoss, 1500.0);
  EXPECT_EQ(again.modeFlags, heating::Pumpe::kPressureLossGiven);
}

}  // namespace
